#pragma once
// What the program knows about the current run and its competitors. Written only by the feed
// decoder, the evaluation of standings and ResetRaceState; read by screens, big displays and the
// result file.
//
// Competitors are addressed by their competitor number 1..competitorCount; slot 0 of a table is
// scratch space or, where noted, the best of the run. Times are integers in feed time units
// (timeUnitsPerSecond per second); 0 or less means "no time".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumatafel {

/// The kind of run the timing program announced; the values are the feed's and the files'.
enum class RunKind : int16_t { None = -1, Training = 3, Race = 4, Regularity = 9 };

struct CompetitorText {
  std::string startNumber;  ///< as shown; may hold letters
  std::string surname;      ///< "? " + second name part for a driver without a registered name
  std::string firstName;
  std::array<std::string, 5> extraField;
};

struct CompetitorLaps {
  static constexpr int kMaxLap = 5000;  ///< lap numbers above this store no lap time
  int16_t laps = 0;
  int32_t totalTime = 0;
  int32_t bestLap = 0;
  int16_t bestLapNumber = 0;
  /// By lap number 0..kMaxLap. It grows with the laps received, so a field announced far too large
  /// costs no memory until laps arrive; read and write it through LapTime and SetLapTime.
  std::vector<int32_t> lapTime;
  int32_t regularityReference = 0;  ///< target time of a regularity run; the first value received stays
  int32_t regularityLast = 0;
  double regularityValue = 0.0;  ///< penalty points; negative means none

  /// The time of a lap; 0 for a lap without a stored time.
  int32_t LapTime(int lap) const { return lap >= 0 && size_t(lap) < lapTime.size() ? lapTime[size_t(lap)] : 0; }
  /// Stores the time of a lap 0..kMaxLap; other lap numbers store nothing.
  void SetLapTime(int lap, int32_t time) {
    if (lap < 0 || lap > kMaxLap) return;
    if (size_t(lap) >= lapTime.size()) lapTime.resize(size_t(lap) + 1);
    lapTime[size_t(lap)] = time;
  }
};

/// Whether `index` addresses an entry of `table`: indices that come from the feed are checked first.
template <typename T>
bool InTable(const std::vector<T>& table, int index) {
  return index >= 0 && size_t(index) < table.size();
}

/// The entry of `table` at `index`, or the type's empty value outside the table.
template <typename T>
T TableValue(const std::vector<T>& table, int index) {
  return InTable(table, index) ? table[size_t(index)] : T{};
}

struct RaceState {
  static constexpr int kMaxSplitPoints = 3;
  static constexpr int kMaxClasses = 120;
  static constexpr int kMaxChampionship = 3200;  ///< championship entries and columns stay below this

  // --- Run-level values ------------------------------------------------------------------------
  int16_t competitorCount = 0;
  int16_t rankedCount = 0;
  RunKind runKind = RunKind::None;
  bool runDataActive = false;
  bool runInProgress = false;
  bool runStartSeen = false;
  std::string runTitle;
  int16_t runEndMode = 0;  ///< 2: ends after runLapCount laps; 1 or 4: after runDuration
  int16_t runLapCount = 0;
  int32_t runDuration = 0;        ///< seconds
  int32_t trackLength = 0;        ///< track length times 100
  int32_t runClock = 0;           ///< seconds, as of the last clock record
  int16_t runClockDirection = 0;  ///< +1 up, -1 down, 0 stopped
  int32_t runClockStamp = 0;      ///< stopwatch reading in feed time units at the last clock record
  int16_t lapsToGo = -1;
  bool runFinishing = false;
  bool startNumbersShown = true;
  int16_t infoGreen = 0, infoYellow = 0;
  std::string runStartTimeText;   ///< "HH:NN:SS"
  std::string feedStartTimeText;  ///< last 8 characters of the start record
  int16_t startLapOffset = 0;
  bool countFromStart = false;
  int16_t bestLapHolder = 0;
  int32_t bestLapTime = 0;
  int16_t previousBestLapHolder = 0;
  int16_t lastChange = 0;
  bool raceStateReady = false;
  /// Set by the first ResetRaceState with n >= 1: the first reset of the program's
  /// life is always a full one, whatever the caller asks.
  bool resetDone = false;
  double clockOffset = 0.0;  ///< days: timing program's clock minus the local clock
  // Time format of the feed: a line opened with "!" carries times in 1/100 s, one opened with "%" in 1/1000 s.
  bool hundredthsMode = false;
  int16_t timeUnitsPerSecond = 1000;
  bool tenthsDisplay = false;
  bool countdownRunning = false;
  int32_t countdownEnd = 0;  ///< stopwatch seconds at which the countdown reaches zero

  // --- Per competitor (0..competitorCount) ------------------------------------------------------
  std::vector<CompetitorText> competitorText;
  std::vector<CompetitorLaps> lapData;
  std::vector<int32_t> competitorTag;
  std::vector<int16_t> classOf;
  std::vector<int16_t> classPosition;
  std::vector<int16_t> position;
  std::vector<int16_t> evaluatedPosition;
  std::vector<int16_t> referencePosition;
  std::vector<int16_t> positionChange;
  std::vector<int16_t> gridSlotOf;
  std::vector<int32_t> lastLapTime;
  std::vector<int32_t> previousLapTime;
  std::vector<int32_t> lastPassingStamp;
  std::vector<uint8_t> activeInRun;  // flags as bytes: std::vector<bool> hands out no references
  std::vector<uint8_t> finished;
  std::vector<uint8_t> markW, markZ;
  std::vector<std::string> statusText;
  std::vector<uint8_t> onTrack;
  std::vector<uint8_t> inPit;
  std::vector<int32_t> pitEntryStamp;
  std::vector<int32_t> pitStopDuration;
  std::vector<uint8_t> outOfRace;
  std::vector<uint8_t> stopAndGo;
  std::vector<int16_t> currentSector;
  std::vector<std::string> projectionText;
  std::vector<int16_t> transponderHits, transponderSignal;
  std::vector<uint8_t> transponderLowBattery;

  /// Running order: the competitor at each position 1..competitorCount.
  std::vector<int16_t> competitorAtPosition;

  // --- Sectors, intermediate points, speed traps: [index][competitor], slot 0 = best of the run ---
  int16_t splitCount = 0;
  std::array<std::vector<int32_t>, 4> splitTime;      ///< [point 0..3]
  std::array<std::vector<int32_t>, 5> bestSplitTime;  ///< [point 0..4]
  std::array<int16_t, 4> bestSplitHolder{};
  std::array<std::vector<int16_t>, 5> splitLap;    ///< [point 0..4]
  std::array<std::vector<int32_t>, 5> sectorTime;  ///< [sector 0..4]; 0 = last completed sector
  std::array<std::vector<int32_t>, 5> bestSectorTime;
  std::array<int16_t, 5> bestSectorHolder{};
  std::array<std::vector<int16_t>, 3> speedLap;  ///< [trap 0..2]
  std::array<std::vector<int16_t>, 3> speed;
  std::array<std::vector<int16_t>, 3> bestSpeed;
  std::array<int16_t, 3> bestSpeedHolder{};

  // --- Classes ----------------------------------------------------------------------------------
  int16_t classCount = 0;
  std::array<std::string, kMaxClasses + 1> className;       ///< 1..classCount
  std::array<std::string, kMaxClasses + 1> classShortName;  ///< class name up to its first blank

  // --- Starting grid ----------------------------------------------------------------------------
  /// Competitor at each grid slot 1..competitorCount; element 0 holds the highest slot filled so far.
  std::vector<int16_t> competitorAtGridSlot;

  std::array<int16_t, 4> transponderExtra{};

  // --- Result list ------------------------------------------------------------------------------
  RunKind resultKind = RunKind(0);  ///< the run kind of the result list; the feed may send others
  std::string resultTitle;
  int16_t resultCount = 0;
  int16_t resultGreen = 0, resultYellow = 0;
  std::vector<CompetitorText> resultText;  ///< entries 1..
  std::vector<CompetitorLaps> resultLaps;
  std::vector<int16_t> resultClass, resultClassPosition;
  std::vector<std::string> resultLines;  ///< line 0 is the header
  std::vector<std::string> resultHeadings;

  // --- Championship -----------------------------------------------------------------------------
  int16_t championshipCount = 0;
  int16_t championshipRaceCount = 0;
  std::string championshipTitle;
  std::vector<CompetitorText> championshipText;        ///< entries 1..
  std::vector<std::vector<float>> championshipPoints;  ///< [entry][0..championshipRaceCount]
  std::vector<std::vector<int16_t>> championshipRank;  ///< [entry][0..]; column 0 = rank

  std::array<std::string, 5> extraFieldName;

  // --- Result files that could not be written (result_file.h); a timer and each later result write
  // try them again, so a result is never lost while the program runs.
  struct UnwrittenResultFile {
    std::string folder;  ///< result folder, Windows-1252, "/" at its end
    std::string name;    ///< "erg_" + title + ".txt"
    std::string text;    ///< the whole file, Windows-1252 with CR LF
    std::string error;   ///< why the last attempt failed (Windows-1252)
  };
  std::vector<UnwrittenResultFile> unwrittenResultFiles;

  // --- Display-side tables, sized and cleared with the race state; their contents belong to the screens
  /// Highlight counter per output screen and competitor ([screen][competitor]).
  std::vector<std::vector<uint8_t>> highlight;
  std::vector<int16_t> regularityPosition;  ///< per competitor
  std::vector<int16_t> competitorAtRegularityPosition;

  /// Number of output screens the highlight table holds rows for.
  int outputScreenCount = 1;

  /// True when c is a competitor slot of the current tables (1..competitorCount, and allocated).
  bool IsCompetitor(int c) const { return c >= 1 && c <= competitorCount && size_t(c) < position.size(); }
};

/// Sizes the per-competitor tables (and the display-side ones) to n + 1 elements, indexes 0..n.
/// preserve = false re-creates them empty (competitor names survive); preserve = true grows them
/// keeping their contents and never shrinks them. n < 1 changes nothing. The first reset of the
/// program's life is always full. `keyLog` (may be null) receives the line "ReInit" with n and the flag.
class KeyLog;
void ResetRaceState(RaceState& state, int n, bool preserve, KeyLog* keyLog = nullptr);

}  // namespace lumatafel
