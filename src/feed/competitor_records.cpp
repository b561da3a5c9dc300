// The competitor records of the feed: a competitor's state and line passings ("A", "a", "T"),
// intermediate timing points ("Q"), best split and sector times ("W") and speed traps ("V").
//
// Slot 0 of the split, sector and speed tables holds the best of the run; a split or sector time is
// better when lower and above 0, a speed when higher.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "feed/big_displays.h"
#include "feed/evaluation.h"
#include "feed/fields.h"
#include "feed/formatters.h"
#include "feed/notifications.h"
#include "feed/output_screen.h"
#include "feed/records.h"
#include "feed/status_panels.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

constexpr char kNoBreakSpace = '\xA0';

/// The rest of the line from a 1-based character position on.
std::string RestFrom(const std::string& line, size_t position) {
  return line.size() >= position ? line.substr(position - 1) : std::string();
}

void TrimRight(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

/// True when the line ends with `mark`; the mark and the blanks before it are then removed.
bool TakeEndMark(std::string& rest, char mark) {
  if (rest.empty() || rest.back() != mark) return false;
  rest.pop_back();
  TrimRight(rest);
  return true;
}

/// A sector time becomes the run's best of its sector when the run has none, it is better, or the
/// sector has no holder.
void OfferRunBestSector(RaceState& s, int sector, int c, int32_t time) {
  int32_t& best = s.sectorTime[sector][0];
  if (best <= 0 || time < best || s.bestSectorHolder[sector] == 0) {
    best = time;
    s.bestSectorHolder[sector] = int16_t(c);
  }
}

/// A split time of a competitor in the run becomes the run's best of its point when the run has
/// none or it is better.
void OfferRunBestSplit(RaceState& s, int point, int c, int32_t time) {
  if (!s.activeInRun[c] || time <= 0) return;
  int32_t& best = s.splitTime[point][0];
  if (best <= 0 || time < best) {
    best = time;
    s.bestSplitHolder[point] = int16_t(c);
  }
}

/// A competitor's personal best of a sector, kept when it has none or the time is better.
void OfferPersonalBestSector(RaceState& s, int sector, int c, int32_t time) {
  int32_t& best = s.bestSectorTime[sector][c];
  if (best <= 0 || time < best) best = time;
}

/// The projected end of the run for competitor c, as the column "Prognose" shows it: laps and final
/// time when the run ends after a time, "fertig" once c is finished.
std::string ProjectionText(const RaceState& s, int c) {
  if (s.finished[c]) return "fertig";
  if (s.runEndMode <= 0) return "";
  const CompetitorLaps& record = s.lapData[c];
  // The average of the last three laps, as far as they have times.
  int64_t sum = 0;
  for (int lap = record.laps - 2; lap <= record.laps; ++lap) {
    const int64_t time = std::llabs(int64_t(record.LapTime(lap)));
    if (time < 1) break;
    sum += time;
  }
  const int64_t average = sum / 3;
  // One or two laps of a few units give an average of 0: no projection rather than a division by it.
  if (average <= 0) return "";
  if (s.runEndMode != 1 && s.runEndMode != 4) return "";
  const int64_t remaining = int64_t(s.runDuration) * s.timeUnitsPerSecond - record.totalTime;
  int64_t lapsToDrive = remaining / average;
  if (remaining > 0 && remaining % average != 0) ++lapsToDrive;  // rounded up
  const int64_t finalTime = record.totalTime + average * lapsToDrive;
  return std::to_string(record.laps + lapsToDrive) + "L" + kNoBreakSpace + FormatTime(s, finalTime, 3);
}

/// Whether the layout of the first output screen places the projection column.
bool FirstScreenShowsProjection(const FeedContext& feed) {
  return !feed.screens.empty() && feed.screens[0] != nullptr && feed.screens[0]->NotifyFlags().PlacesPrognose;
}

// --- "A", "a", "T" ---------------------------------------------------------------------------------

void DecodeCompetitorState(FeedContext& feed, const std::string& line) {
  RaceState& s = feed.state;
  const char kind = line[0];
  const bool passing = kind == 'T';
  std::string rest = RestFrom(line, 3);

  const int c = NextNumber(rest);
  if (!s.IsCompetitor(c)) return;
  const int classBefore = s.classOf[c];
  const int classPositionBefore = s.classPosition[c];
  s.lastChange = 0;

  // Marks at the very end of the line, in this order: each is seen only when the ones after it in
  // the line are gone, so "W Z F" sets all three and "F Z W" only W.
  if (TakeEndMark(rest, 'F')) {
    s.finished[c] = 1;
    RecomputeStatusText(s, c);
    if (!s.runFinishing) {
      s.runFinishing = true;
      SetStatus(feed.panels, StatusPanel::ConnectTime, feed.translator.Text("Lauf wird beendet"));
    }
  }
  s.markZ[c] = TakeEndMark(rest, 'Z') ? 1 : 0;
  s.markW[c] = TakeEndMark(rest, 'W') ? 1 : 0;

  const std::string startNumber = NextWord(rest);
  if (startNumber != s.competitorText[c].startNumber) {
    s.competitorText[c].startNumber = startNumber;
    s.lastChange = 1;
  }
  if (!s.hundredthsMode) s.competitorTag[c] = NextNumber(rest);
  if (rest.find('\\') != std::string::npos) ParseNameFields(feed, c, s.competitorText[c], rest);

  // The reference position only tells whether it moved; the evaluation keeps its own.
  if (NextNumber(rest) != s.referencePosition[c]) s.lastChange = 4;
  s.rankedCount = int16_t(NextNumber(rest));

  if (!rest.empty()) {
    CompetitorLaps& record = s.lapData[c];
    int32_t position = NextNumber(rest);
    if (position != s.position[c]) {
      if (position > s.rankedCount) position = s.rankedCount;
      s.referencePosition[c] = s.evaluatedPosition[c];
      s.position[c] = int16_t(position);
      s.lastChange = 5;
    }
    const int32_t totalTime = NextNumber(rest);
    if (totalTime != record.totalTime) {
      record.totalTime = totalTime;
      s.lastChange = 6;
    }
    const int32_t lastLapTime = NextNumber(rest);
    int32_t replacedLapTime = 0;
    if (lastLapTime != s.lastLapTime[c]) {
      replacedLapTime = s.lastLapTime[c];
      s.lastLapTime[c] = lastLapTime;
      s.lastChange = 7;
    }
    const int32_t laps = NextNumber(rest);
    if (laps != record.laps) {
      record.laps = int16_t(laps);
      s.lastChange = 8;
      s.previousLapTime[c] = replacedLapTime;
    }

    if (passing) {
      s.inPit[c] = 0;
      s.outOfRace[c] = 0;
      s.pitEntryStamp[c] = 0;
      s.pitStopDuration[c] = 0;
      s.onTrack[c] = 1;
      s.activeInRun[c] = 1;
      // Crossing the line starts sector 1; the status shows that, not the sector of the lap before.
      s.currentSector[c] = 1;
      RecomputeStatusText(s, c);
      const int lastPoint = s.splitCount;
      if (lastPoint >= 1 && lastPoint <= RaceState::kMaxSplitPoints && s.splitTime[lastPoint][c] > 0) {
        // Passed the last intermediate point in this lap: the rest of the lap is the last sector.
        const int lastSector = lastPoint + 1;
        const int32_t sector = s.lastLapTime[c] - s.splitTime[lastPoint][c];
        s.sectorTime[lastSector][c] = sector;
        s.sectorTime[0][c] = sector;
        if (sector > 0) {
          OfferRunBestSector(s, lastSector, c, sector);
          OfferPersonalBestSector(s, lastSector, c, sector);
        }
      }
      if (s.sectorTime[0][c] > 0) OfferRunBestSector(s, 0, c, s.sectorTime[0][c]);
      MarkPassing(feed, c);
    }

    record.SetLapTime(record.laps, s.lastLapTime[c]);

    // The passing time of the timing program only tells that the competitor passed; the screens
    // time the lap clock from the moment the line arrived here.
    const int32_t passingTime = NextNumber(rest);
    if (passing) {
      if (passingTime != s.lastPassingStamp[c]) s.lastChange = 9;
      s.lastPassingStamp[c] = RoundToInt32(s.timeUnitsPerSecond * feed.stopwatch.pSplit());
    }

    if (rest.empty() || rest[0] != 'G') {
      const int32_t bestLap = NextNumber(rest);
      if (bestLap != record.bestLap) {
        record.bestLap = bestLap;
        s.lastChange = 10;
      }
      const int32_t bestLapNumber = NextNumber(rest);
      if (bestLapNumber != record.bestLapNumber) {
        record.bestLapNumber = int16_t(bestLapNumber);
        s.lastChange = 11;
      }
      if (record.bestLap > 0 && (s.bestLapHolder == 0 || record.bestLap < s.bestLapTime || s.bestLapTime < 1)) {
        s.previousBestLapHolder = s.bestLapHolder;
        s.bestLapHolder = int16_t(c);
        s.bestLapTime = record.bestLap;
      }

      s.projectionText[c].clear();
      if (s.runKind > RunKind::Training && FirstScreenShowsProjection(feed) && record.laps > 3) {
        s.projectionText[c] = ProjectionText(s, c);
      }

      if (s.splitCount >= 1 && s.splitCount <= RaceState::kMaxSplitPoints) {
        const int lastSector = s.splitCount + 1;
        const int32_t best = NextNumber(rest);
        if (best > 0) {
          s.bestSectorTime[lastSector][c] = best;
          if (best < s.sectorTime[lastSector][0]) {
            s.sectorTime[lastSector][0] = best;
            s.bestSectorHolder[lastSector] = int16_t(c);
          }
        }
      }
    } else if (s.runKind == RunKind::Regularity) {
      rest.erase(0, 1);
      const int32_t reference = NextNumber(rest);
      if (reference != record.regularityReference) {
        record.regularityLast = reference;
        // The first target time of the run stays.
        if (record.regularityReference < 1) record.regularityReference = reference;
        s.lastChange = 10;
      }
      const double value = ParseNumber(NextWord(rest));
      if (value != record.regularityValue) {
        record.regularityValue = value;
        s.lastChange = 11;
      }
    }

    if (passing && s.runKind > RunKind::Training) {
      if (s.runEndMode == 2 && s.position[c] == 1) {
        const int lapsToGo = s.runLapCount - record.laps;
        feed.bigDisplays.LapsToGo(lapsToGo);
        ShowLaps(feed, lapsToGo);
      } else if (s.runEndMode == 4 && s.runClockDirection != -1 && s.lapsToGo >= 0) {
        feed.bigDisplays.LapsToGo(s.lapsToGo);
      }
    }

    if (s.previousBestLapHolder > 0 && s.previousBestLapHolder != s.bestLapHolder) {
      NotifyRow(feed, s.previousBestLapHolder);
      s.previousBestLapHolder = s.bestLapHolder;
    }
    NotifyFooters(feed);
  }

  if (s.lastChange > 0 || !passing) {
    if (passing) {
      s.currentSector[c] = 1;
      EvaluateStandings(feed, c, classBefore, classPositionBefore);
    } else if (s.runKind == RunKind::Training) {
      EvaluateStandings(feed, c, classBefore, classPositionBefore);
    } else {
      EvaluateStandings(feed, c, classBefore, classPositionBefore);
      ComputeClassPositions(s);
      if (s.classOf[c] == classBefore && s.classPosition[c] == classPositionBefore) {
        NotifyRow(feed, c);
      } else {
        NotifyRows(feed, s.position[c], s.competitorCount);
      }
    }
    s.evaluatedPosition[c] = s.position[c];
  }
  if (passing) s.currentSector[c] = 1;
  // Without intermediate timing points the line is the lap's only point: the place held there is
  // what the next lap's gains and losses count from, as a point's place is when the run has points
  // ("Q"). Else a competitor that kept its place would show a gain or loss from long ago on every lap.
  if (passing && s.splitCount == 0) s.referencePosition[c] = s.position[c];
  if (kind != 'a') feed.bigDisplays.OrderChanged(s.position[c]);
}

// --- "Q" -------------------------------------------------------------------------------------------

void DecodeTimingPoint(FeedContext& feed, const std::string& line) {
  RaceState& s = feed.state;
  std::string rest = RestFrom(line, 2);

  const int c = NextNumber(rest);
  if (c == 0) {
    int count = NextNumber(rest);
    if (count > RaceState::kMaxSplitPoints) count = RaceState::kMaxSplitPoints;
    if (count < 0) count = 0;
    s.splitCount = int16_t(count);
    feed.shell.InitSpedSek();
    return;
  }
  if (!s.IsCompetitor(c)) return;
  const int32_t lap = NextNumber(rest);
  const int point = NextNumber(rest);
  const int32_t time = NextNumber(rest);
  // Points 1..3 have their own split times; point 0 (and 4, the finish line) only the most recent one.
  if (point < 0 || point >= int(s.splitLap.size())) return;
  const bool ownSplit = point >= 1 && point <= RaceState::kMaxSplitPoints;

  if (point > s.splitCount) {
    const int16_t count = int16_t(std::min(point, RaceState::kMaxSplitPoints));
    if (count != s.splitCount) {
      s.splitCount = count;
      feed.shell.InitSpedSek();
    }
  }
  const int32_t storedTime = s.splitTime[ownSplit ? point : 0][c];
  if (lap == s.splitLap[point][c] && time == storedTime) return;  // the same point again

  s.splitLap[point][c] = int16_t(lap);
  s.splitTime[0][c] = time;
  OfferRunBestSplit(s, 0, c, time);

  if (ownSplit) {
    const int k = point;
    s.splitTime[k][c] = time;
    OfferRunBestSplit(s, k, c, time);
    if (k == 1) {
      s.sectorTime[1][c] = time;
      for (int sector = 2; sector <= 4; ++sector) s.sectorTime[sector][c] = 0;
      s.splitTime[2][c] = 0;
      s.splitTime[3][c] = 0;
    } else {
      s.sectorTime[k][c] = time - s.splitTime[k - 1][c];
    }
    s.currentSector[c] = int16_t(k + 1);
    const int32_t sector = s.sectorTime[k][c];
    if (sector > 0) OfferRunBestSector(s, k, c, sector);
    s.sectorTime[0][c] = sector;
    if (sector > 0) {
      OfferRunBestSector(s, 0, c, sector);
      OfferPersonalBestSector(s, k, c, sector);
      // The timing program may add c's best split and best sector time of this point.
      const int32_t bestSplit = NextNumber(rest);
      if (bestSplit > 0 && bestSplit != s.bestSplitTime[k][c]) {
        s.bestSplitTime[k][c] = bestSplit;
        if (s.splitTime[k][0] >= bestSplit) {
          s.splitTime[k][0] = bestSplit;
          s.bestSplitHolder[k] = int16_t(c);
        }
      }
      const int32_t bestSector = NextNumber(rest);
      if (bestSector > 0 && bestSector != s.bestSectorTime[k][c]) {
        s.bestSectorTime[k][c] = bestSector;
        if (bestSector < s.sectorTime[k][0]) {
          s.sectorTime[k][0] = bestSector;
          s.bestSectorHolder[k] = int16_t(c);
        }
      }
    }
  }

  s.inPit[c] = 0;
  s.outOfRace[c] = 0;
  s.onTrack[c] = 1;
  RecomputeStatusText(s, c);
  if (s.position[c] > 0) {
    s.referencePosition[c] = s.position[c];
    NotifyRow(feed, c, true);
    NotifyFooters(feed);
  }
}

// --- "W" -------------------------------------------------------------------------------------------

void DecodeBestTimes(FeedContext& feed, const std::string& line) {
  RaceState& s = feed.state;
  std::string rest = RestFrom(line, 3);
  if (!rest.empty() && rest[0] == 'X') {
    NotifyFooters(feed);
    return;
  }
  if (!rest.empty() && rest[0] == '0') {
    s.bestSplitHolder.fill(0);
    s.bestSectorHolder.fill(0);
    for (auto& table : s.bestSplitTime) std::fill(table.begin(), table.end(), 0);
    for (auto& table : s.bestSectorTime) std::fill(table.begin(), table.end(), 0);
    return;
  }

  // The timing program does not check this number; one outside the tables is ignored (every split
  // and sector table is sized alike by the reset).
  const int c = NextNumber(rest);
  if (c < 1 || !InTable(s.bestSplitTime[0], c)) return;
  const int points = std::clamp<int>(s.splitCount, 0, RaceState::kMaxSplitPoints);

  // The run's best as the timing program sends it lives in slot 0 of the best tables, and in slot 0
  // of the split and sector tables as well, where the screens read the run's bests.
  for (int k = 1; k <= points; ++k) {
    const int32_t time = NextNumber(rest);
    if (time <= 0) continue;
    s.bestSplitTime[k][c] = time;
    int32_t& best = s.bestSplitTime[k][0];
    if (best <= 0 || time < best) {
      best = time;
      s.bestSplitHolder[k] = int16_t(c);
      s.splitTime[k][0] = time;
    }
  }
  for (int k = 1; k <= points + 1; ++k) {
    const int32_t time = NextNumber(rest);
    if (time <= 0) continue;
    s.bestSectorTime[k][c] = time;
    int32_t& best = s.bestSectorTime[k][0];
    if (best <= 0 || time < best) {
      best = time;
      s.bestSectorHolder[k] = int16_t(c);
      s.sectorTime[k][0] = time;
    }
  }
}

// --- "V" -------------------------------------------------------------------------------------------

void DecodeSpeedTrap(FeedContext& feed, const std::string& line) {
  RaceState& s = feed.state;
  std::string rest = RestFrom(line, 3);

  const int c = NextNumber(rest);
  if (c == 0) {
    NextNumber(rest);  // the number of traps: the screens work out what they show themselves
    feed.shell.InitSpedSek();
    return;
  }
  if (!s.IsCompetitor(c)) return;
  const int32_t lap = NextNumber(rest);
  const int32_t speed = NextNumber(rest);
  const int32_t trap = NextNumber(rest);
  if (s.position[c] <= 0 || trap < 1 || trap > 3) return;

  const int k = trap - 1;
  s.speedLap[k][c] = int16_t(lap);
  s.speed[k][c] = int16_t(speed);
  // A reading of a lap the competitor has not completed yet is no best yet.
  if (s.lapData[c].laps < lap) return;
  if (speed > 0) {
    int16_t& best = s.speed[k][0];
    if (best <= 0 || speed > best || s.bestSpeedHolder[k] == 0) {
      best = int16_t(speed);
      s.bestSpeedHolder[k] = int16_t(c);
      NotifyFooters(feed);
    }
    if (speed > s.bestSpeed[k][c]) s.bestSpeed[k][c] = int16_t(speed);
  }
  NotifyRow(feed, c);
}

}  // namespace

void RecomputeStatusText(RaceState& s, int c) {
  if (!InTable(s.statusText, c) || c < 1) return;
  std::string text;
  if (s.inPit[c]) text = "PIT";
  if (s.outOfRace[c]) text = "OUT!";
  if (s.onTrack[c]) text = s.currentSector[c] > 1 ? "S" + std::to_string(s.currentSector[c]) : "S1";
  if (s.finished[c]) text = "Finished";
  if (text != s.statusText[c]) s.statusText[c] = text;
}

void DecodeCompetitorRecord(FeedContext& feed, DecoderState& /*decoder*/, const std::string& line) {
  if (line.empty()) return;
  switch (line[0]) {
    case 'A':
    case 'a':
    case 'T':
      DecodeCompetitorState(feed, line);
      break;
    case 'Q':
      DecodeTimingPoint(feed, line);
      break;
    case 'W':
      DecodeBestTimes(feed, line);
      break;
    case 'V':
      DecodeSpeedTrap(feed, line);
      break;
    default:
      break;
  }
}

}  // namespace lumatafel
