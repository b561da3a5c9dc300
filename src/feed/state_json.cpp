/*
 * Turns a RaceState into one JSON object by driving a JsonWriter through the run-level values,
 * then one object per competitor slot, the position and grid lists, a result object and a
 * championship object. Competitors, result entries, championship entries and classes are read from
 * index 1 upward, so entry 0 of those tables is never written. Every per-slot read of a plain
 * table goes through At, so a table shorter than its count yields defaults instead of reading past
 * its end. WriteText and WriteLaps give competitor, result and championship entries the same
 * record layout. Each Begin call is closed by its End call in reverse order, as the writer nests
 * them.
 */
#include "feed/state_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "feed/race_state.h"
#include "platform/json_writer.h"

namespace lumatafel {
namespace {

// Bounds-checked read: past the end it returns a value-initialized T (0, false or an empty
// string), so the record still gets its key with that default.
template <typename T>
T At(const std::vector<T>& table, size_t i) {
  return i < table.size() ? table[i] : T{};
}

// Writes the name fields and every extra field of one entry as strings; shared by competitor,
// result and championship records.
void WriteText(JsonWriter& w, const CompetitorText& t) {
  w.Value("startNumber", t.startNumber);
  w.Value("surname", t.surname);
  w.Value("firstName", t.firstName);
  w.BeginArray("extraField");
  for (const auto& field : t.extraField) w.ItemString(field);
  w.EndArray();
}

// Writes the lap counters, best lap and regularity values of one entry.
void WriteLaps(JsonWriter& w, const CompetitorLaps& l) {
  w.Value("laps", int(l.laps));
  w.Value("totalTime", (long long)l.totalTime);
  w.Value("bestLap", (long long)l.bestLap);
  w.Value("bestLapNumber", int(l.bestLapNumber));
  // Lap times 0..laps as the tables answer them (0 where none is stored).
  std::vector<int32_t> times;
  // The bound is inclusive, so laps = 3 gives four times, for laps 0..3; laps above kMaxLap are
  // cut at kMaxLap, and a negative lap count gives an empty array.
  for (int lap = 0; lap <= std::min<int>(l.laps, CompetitorLaps::kMaxLap); ++lap) times.push_back(l.LapTime(lap));
  w.InlineArray("lapTime", times, 0, times.size());
  w.Value("regularityReference", (long long)l.regularityReference);
  w.Value("regularityLast", (long long)l.regularityLast);
  w.Value("regularityValue", l.regularityValue);
}

}  // namespace

// Keys come out in the fixed order of the calls below, so two states with equal values give equal
// text.
std::string RaceStateToJson(const RaceState& s) {
  JsonWriter w;
  w.BeginObject();
  w.Value("competitorCount", int(s.competitorCount));
  w.Value("rankedCount", int(s.rankedCount));
  w.Value("runKind", int(s.runKind));
  w.Value("runDataActive", s.runDataActive);
  w.Value("runInProgress", s.runInProgress);
  w.Value("runStartSeen", s.runStartSeen);
  w.Value("runTitle", s.runTitle);
  w.Value("runEndMode", int(s.runEndMode));
  w.Value("runLapCount", int(s.runLapCount));
  w.Value("runDuration", (long long)s.runDuration);
  w.Value("trackLength", (long long)s.trackLength);
  w.Value("runClock", (long long)s.runClock);
  w.Value("runClockDirection", int(s.runClockDirection));
  w.Value("lapsToGo", int(s.lapsToGo));
  w.Value("runFinishing", s.runFinishing);
  w.Value("startNumbersShown", s.startNumbersShown);
  w.Value("infoGreen", int(s.infoGreen));
  w.Value("infoYellow", int(s.infoYellow));
  w.Value("runStartTimeText", s.runStartTimeText);
  w.Value("feedStartTimeText", s.feedStartTimeText);
  w.Value("startLapOffset", int(s.startLapOffset));
  w.Value("countFromStart", s.countFromStart);
  w.Value("bestLapHolder", int(s.bestLapHolder));
  w.Value("bestLapTime", (long long)s.bestLapTime);
  w.Value("previousBestLapHolder", int(s.previousBestLapHolder));
  w.Value("lastChange", int(s.lastChange));
  w.Value("hundredthsMode", s.hundredthsMode);
  w.Value("timeUnitsPerSecond", int(s.timeUnitsPerSecond));
  w.Value("tenthsDisplay", s.tenthsDisplay);
  w.Value("countdownRunning", s.countdownRunning);
  w.Value("splitCount", int(s.splitCount));
  w.Value("classCount", int(s.classCount));
  w.BeginArray("className");
  // Class 0 is skipped, and the count is capped at kMaxClasses: classCount 12 with a cap of 8
  // writes classes 1..8.
  for (int k = 1; k <= s.classCount && k <= RaceState::kMaxClasses; ++k) w.ItemString(s.className[size_t(k)]);
  w.EndArray();
  w.BeginArray("extraFieldName");
  for (const auto& name : s.extraFieldName) w.ItemString(name);
  w.EndArray();
  w.InlineArray("bestSplitHolder", s.bestSplitHolder, 0, s.bestSplitHolder.size());
  w.InlineArray("bestSectorHolder", s.bestSectorHolder, 0, s.bestSectorHolder.size());
  w.InlineArray("bestSpeedHolder", s.bestSpeedHolder, 0, s.bestSpeedHolder.size());
  w.InlineArray("transponderExtra", s.transponderExtra, 0, s.transponderExtra.size());

  w.BeginArray("competitors");
  // Slot 0 is not written; a count of 0 or less gives an empty competitors array.
  for (int c = 1; c <= s.competitorCount; ++c) {
    const auto i = size_t(c);
    w.BeginObject();
    w.Value("competitor", c);
    // Unlike the At reads below, the text and lap keys are left out entirely when their table has
    // no entry for this slot.
    if (i < s.competitorText.size()) WriteText(w, s.competitorText[i]);
    if (i < s.lapData.size()) WriteLaps(w, s.lapData[i]);
    w.Value("competitorTag", (long long)At(s.competitorTag, i));
    w.Value("classOf", int(At(s.classOf, i)));
    w.Value("classPosition", int(At(s.classPosition, i)));
    w.Value("position", int(At(s.position, i)));
    w.Value("evaluatedPosition", int(At(s.evaluatedPosition, i)));
    w.Value("referencePosition", int(At(s.referencePosition, i)));
    w.Value("positionChange", int(At(s.positionChange, i)));
    w.Value("gridSlotOf", int(At(s.gridSlotOf, i)));
    w.Value("lastLapTime", (long long)At(s.lastLapTime, i));
    w.Value("previousLapTime", (long long)At(s.previousLapTime, i));
    w.Value("activeInRun", At(s.activeInRun, i) != 0);
    w.Value("finished", At(s.finished, i) != 0);
    w.Value("markW", At(s.markW, i) != 0);
    w.Value("markZ", At(s.markZ, i) != 0);
    w.Value("statusText", At(s.statusText, i));
    w.Value("onTrack", At(s.onTrack, i) != 0);
    w.Value("inPit", At(s.inPit, i) != 0);
    w.Value("pitStopDuration", (long long)At(s.pitStopDuration, i));
    w.Value("outOfRace", At(s.outOfRace, i) != 0);
    w.Value("stopAndGo", At(s.stopAndGo, i) != 0);
    w.Value("currentSector", int(At(s.currentSector, i)));
    w.Value("projectionText", At(s.projectionText, i));
    w.Value("transponderHits", int(At(s.transponderHits, i)));
    w.Value("transponderSignal", int(At(s.transponderSignal, i)));
    w.Value("transponderLowBattery", At(s.transponderLowBattery, i) != 0);
    w.BeginArray("splitTime");
    // One item per split table, taken at this competitor's index; the sector and speed arrays
    // below follow the same pattern.
    for (const auto& table : s.splitTime) w.Item(At(table, i));
    w.EndArray();
    w.BeginArray("bestSplitTime");
    for (const auto& table : s.bestSplitTime) w.Item(At(table, i));
    w.EndArray();
    w.BeginArray("sectorTime");
    for (const auto& table : s.sectorTime) w.Item(At(table, i));
    w.EndArray();
    w.BeginArray("bestSectorTime");
    for (const auto& table : s.bestSectorTime) w.Item(At(table, i));
    w.EndArray();
    w.BeginArray("speed");
    for (const auto& table : s.speed) w.Item(At(table, i));
    w.EndArray();
    w.BeginArray("bestSpeed");
    for (const auto& table : s.bestSpeed) w.Item(At(table, i));
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();

  // The clamp keeps a negative count from wrapping when cast to size_t; rankedCount -2 becomes 0,
  // so the range starts and ends at 1.
  const size_t ranked = size_t(std::max<int>(s.rankedCount, 0));
  w.InlineArray("competitorAtPosition", s.competitorAtPosition, 1, ranked + 1);
  // Entry 0 of this table holds the number of grid slots, and slots start at 1; an empty table
  // reads as 0 through At.
  const size_t gridSlots = size_t(std::max<int>(At(s.competitorAtGridSlot, 0), 0));
  w.InlineArray("competitorAtGridSlot", s.competitorAtGridSlot, 1, gridSlots + 1);

  w.BeginObject("result");
  w.Value("resultKind", int(s.resultKind));
  w.Value("resultTitle", s.resultTitle);
  w.Value("resultCount", int(s.resultCount));
  w.Value("resultGreen", int(s.resultGreen));
  w.Value("resultYellow", int(s.resultYellow));
  w.BeginArray("entries");
  // Result entries are numbered from 1, like competitors, and entry 0 is never written.
  for (int n = 1; n <= s.resultCount; ++n) {
    const auto i = size_t(n);
    w.BeginObject();
    w.Value("entry", n);
    if (i < s.resultText.size()) WriteText(w, s.resultText[i]);
    if (i < s.resultLaps.size()) WriteLaps(w, s.resultLaps[i]);
    w.Value("resultClass", int(At(s.resultClass, i)));
    w.Value("resultClassPosition", int(At(s.resultClassPosition, i)));
    w.EndObject();
  }
  w.EndArray();
  w.BeginArray("resultLines");
  for (const auto& line : s.resultLines) w.ItemString(line);
  w.EndArray();
  w.BeginArray("resultHeadings");
  for (const auto& heading : s.resultHeadings) w.ItemString(heading);
  w.EndArray();
  w.EndObject();

  w.BeginObject("championship");
  w.Value("championshipCount", int(s.championshipCount));
  w.Value("championshipRaceCount", int(s.championshipRaceCount));
  w.Value("championshipTitle", s.championshipTitle);
  w.BeginArray("entries");
  for (int n = 1; n <= s.championshipCount; ++n) {
    const auto i = size_t(n);
    w.BeginObject();
    w.Value("entry", n);
    if (i < s.championshipText.size()) WriteText(w, s.championshipText[i]);
    w.BeginArray("championshipPoints");
    // Points are floats, written as numbers; a missing row leaves the array empty but keeps the
    // key.
    if (i < s.championshipPoints.size())
      for (float p : s.championshipPoints[i]) w.ItemNumber(p);
    w.EndArray();
    // Unlike the points, the rank key is omitted when the rank table has no row for this entry.
    if (i < s.championshipRank.size())
      w.InlineArray("championshipRank", s.championshipRank[i], 0, s.championshipRank[i].size());
    w.Value("resultClass", int(At(s.resultClass, i)));
    w.Value("resultClassPosition", int(At(s.resultClassPosition, i)));
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();

  // This closes the outer object; the newline is added directly to the buffer, so the returned
  // text always ends with one.
  w.EndObject();
  w.out += '\n';
  return w.out;
}

}  // namespace lumatafel
