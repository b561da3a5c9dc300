/*
 * Tests ResetRaceState, which sizes every table indexed by competitor number to n+1 entries. A
 * full reset clears run data but keeps competitor names. A preserving reset keeps everything,
 * grows the tables and stops without changing anything when asked to shrink. A size below one does
 * nothing. FillCompetitor writes data into each kind of table, and ExpectTablesSized checks every
 * table by name, so each test can see what a reset kept, cleared or resized.
 */
#include "feed/race_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "feed/key_log.h"
#include "platform/hi_perf_timer.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::VirtualClock;

/// The sizes of every table indexed by competitor number, by name, so a failure says which one.
std::vector<std::pair<std::string, size_t>> CompetitorTableSizes(const RaceState& s) {
  std::vector<std::pair<std::string, size_t>> sizes = {
      {"competitorText", s.competitorText.size()},
      {"lapData", s.lapData.size()},
      {"competitorTag", s.competitorTag.size()},
      {"classOf", s.classOf.size()},
      {"classPosition", s.classPosition.size()},
      {"position", s.position.size()},
      {"evaluatedPosition", s.evaluatedPosition.size()},
      {"referencePosition", s.referencePosition.size()},
      {"positionChange", s.positionChange.size()},
      {"gridSlotOf", s.gridSlotOf.size()},
      {"lastLapTime", s.lastLapTime.size()},
      {"previousLapTime", s.previousLapTime.size()},
      {"lastPassingStamp", s.lastPassingStamp.size()},
      {"activeInRun", s.activeInRun.size()},
      {"finished", s.finished.size()},
      {"markW", s.markW.size()},
      {"markZ", s.markZ.size()},
      {"statusText", s.statusText.size()},
      {"onTrack", s.onTrack.size()},
      {"inPit", s.inPit.size()},
      {"pitEntryStamp", s.pitEntryStamp.size()},
      {"pitStopDuration", s.pitStopDuration.size()},
      {"outOfRace", s.outOfRace.size()},
      {"stopAndGo", s.stopAndGo.size()},
      {"currentSector", s.currentSector.size()},
      {"projectionText", s.projectionText.size()},
      {"transponderHits", s.transponderHits.size()},
      {"transponderSignal", s.transponderSignal.size()},
      {"transponderLowBattery", s.transponderLowBattery.size()},
      {"competitorAtPosition", s.competitorAtPosition.size()},
      {"competitorAtGridSlot", s.competitorAtGridSlot.size()},
      {"regularityPosition", s.regularityPosition.size()},
      {"competitorAtRegularityPosition", s.competitorAtRegularityPosition.size()},
  };
  // Adds one entry per inner row of a table of tables, named like "sectorTime[2]", so each row's
  // size is checked on its own.
  auto add = [&sizes](const std::string& name, const auto& tables) {
    for (size_t i = 0; i < tables.size(); ++i)
      sizes.emplace_back(name + "[" + std::to_string(i) + "]", tables[i].size());
  };
  add("splitTime", s.splitTime);
  add("bestSplitTime", s.bestSplitTime);
  add("splitLap", s.splitLap);
  add("sectorTime", s.sectorTime);
  add("bestSectorTime", s.bestSectorTime);
  add("speedLap", s.speedLap);
  add("speed", s.speed);
  add("bestSpeed", s.bestSpeed);
  add("highlight", s.highlight);
  return sizes;
}

void ExpectTablesSized(const RaceState& s, int n) {
  // Index 0 exists beside competitors 1..n, so n=40 expects 41 entries in each table.
  for (const auto& [name, size] : CompetitorTableSizes(s)) EXPECT_EQ(size, size_t(n) + 1) << name;
}

/// Puts a run's worth of data on competitor c: a name, laps with lap times, a place, a sector time.
void FillCompetitor(RaceState& s, int c) {
  s.competitorText[c].surname = "Fahrer " + std::to_string(c);
  s.competitorText[c].startNumber = std::to_string(c);
  s.lapData[c].laps = 3;
  s.lapData[c].totalTime = 180000 + c;
  // Lap 1 and lap 5000 are the first and last laps that store a time, so both ends of the lap
  // table are shown to survive a preserving reset.
  s.lapData[c].SetLapTime(1, 60000 + c);
  s.lapData[c].SetLapTime(5000, 59000 + c);
  s.position[c] = int16_t(c);
  s.competitorAtPosition[c] = int16_t(c);
  s.statusText[c] = "PIT";
  // Touches one row of two two-level tables, so the tests can see whether a reset clears those
  // rows as well.
  s.sectorTime[2][c] = 20000 + c;
  s.speed[1][c] = int16_t(1500 + c);
}

TEST(ResetRaceState, SizesEveryCompetitorTableToIndexesZeroToN) {
  RaceState s;
  s.outputScreenCount = 3;
  ResetRaceState(s, 40, false);
  ExpectTablesSized(s, 40);
  // The number of highlight rows follows outputScreenCount at the time of the reset, not the
  // competitor count.
  EXPECT_EQ(s.highlight.size(), 3u) << "one highlight row per output screen";
  EXPECT_TRUE(s.raceStateReady);

  // Lap 5000 is the last lap with a stored time; lap 5001 stores nothing.
  s.lapData[40].SetLapTime(5000, 61234);
  // Laps 5001 and -1 are outside 0..kMaxLap: they store nothing and the lap table does not grow.
  s.lapData[40].SetLapTime(5001, 1);
  s.lapData[40].SetLapTime(-1, 1);
  EXPECT_EQ(s.lapData[40].lapTime.size(), size_t(CompetitorLaps::kMaxLap) + 1);
  EXPECT_EQ(s.lapData[40].LapTime(5001), 0);
  // Competitor 39 never got a lap time, so its lap table stays empty and LapTime still answers 0.
  EXPECT_EQ(s.lapData[39].LapTime(1), 0) << "a competitor without laps holds no lap table";
  EXPECT_TRUE(s.lapData[39].lapTime.empty());

  // Growing from 40 to 45 with preservation keeps competitor 40's stored lap time.
  ResetRaceState(s, 45, true);
  ExpectTablesSized(s, 45);
  EXPECT_EQ(s.lapData[40].LapTime(5000), 61234);
}

TEST(ResetRaceState, FirstCallOfTheProgramIsAlwaysFull) {
  RaceState s;
  // Whatever lies in the tables before the first reset is not a run to keep.
  s.lapData.resize(5);
  s.lapData[2].laps = 7;
  s.position.assign(5, 3);
  s.bestLapHolder = 4;
  s.runFinishing = true;
  // Although preservation is asked for, this first reset clears the leftover laps, positions and
  // run flags.
  ResetRaceState(s, 20, true);
  ExpectTablesSized(s, 20);
  EXPECT_EQ(s.lapData[2].laps, 0);
  EXPECT_EQ(s.position[2], 0);
  EXPECT_EQ(s.bestLapHolder, 0);
  EXPECT_FALSE(s.runFinishing);

  // From then on a preserving reset keeps.
  s.lapData[2].laps = 7;
  ResetRaceState(s, 20, true);
  EXPECT_EQ(s.lapData[2].laps, 7);
}

TEST(ResetRaceState, SizeBelowOneChangesNothingAndIsNotTheFirstCall) {
  RaceState s;
  ResetRaceState(s, 0, false);
  // Sizes of 0 and -3 return at once, and they do not count as the first call.
  ResetRaceState(s, -3, true);
  EXPECT_TRUE(s.competitorText.empty());
  EXPECT_TRUE(s.lapData.empty());
  EXPECT_FALSE(s.raceStateReady);

  s.lapData.resize(3);
  s.lapData[1].laps = 9;
  // The first reset that sizes anything is the full one, so the planted 9 laps are cleared.
  ResetRaceState(s, 10, true);
  EXPECT_EQ(s.lapData[1].laps, 0) << "the first reset that sizes anything is the full one";

  FillCompetitor(s, 4);
  s.runFinishing = true;
  // A size of 0 leaves even the run flag and the 10-entry tables untouched.
  ResetRaceState(s, 0, false);
  ExpectTablesSized(s, 10);
  EXPECT_EQ(s.lapData[4].laps, 3);
  EXPECT_TRUE(s.runFinishing);
}

TEST(ResetRaceState, FullResetKeepsOnlyTheNames) {
  // A run of 40 competitors, then the next run header (500 slots), then a run of 30.
  RaceState s;
  ResetRaceState(s, 40, false);
  for (int c = 1; c <= 40; ++c) FillCompetitor(s, c);
  s.bestLapHolder = 12;
  s.runFinishing = true;

  // A full reset may grow or shrink, unlike a preserving one. Names 1..40 survive the growth to
  // 500, and name 30 survives the shrink to 30.
  ResetRaceState(s, 500, false);
  ExpectTablesSized(s, 500);
  for (int c = 1; c <= 40; ++c) {
    EXPECT_EQ(s.competitorText[c].surname, "Fahrer " + std::to_string(c));
    EXPECT_EQ(s.lapData[c].laps, 0);
    EXPECT_EQ(s.lapData[c].LapTime(1), 0);
    EXPECT_EQ(s.position[c], 0);
    EXPECT_EQ(s.statusText[c], "");
    EXPECT_EQ(s.sectorTime[2][c], 0);
    EXPECT_EQ(s.speed[1][c], 0);
  }
  EXPECT_EQ(s.competitorText[41].surname, "");
  EXPECT_EQ(s.bestLapHolder, 0);
  EXPECT_FALSE(s.runFinishing);

  ResetRaceState(s, 30, false);
  ExpectTablesSized(s, 30);
  EXPECT_EQ(s.competitorText[30].surname, "Fahrer 30");
}

TEST(ResetRaceState, PreservingResetGrowsWithoutLosingLaps) {
  RaceState s;
  ResetRaceState(s, 20, false);
  for (int c = 1; c <= 20; ++c) FillCompetitor(s, c);
  s.bestLapHolder = 7;
  s.runFinishing = true;

  // Growing from 20 to 32 keeps each filled competitor's data and leaves the new slots 21..32
  // empty. Only runFinishing is reset.
  ResetRaceState(s, 32, true);
  ExpectTablesSized(s, 32);
  for (int c = 1; c <= 20; ++c) {
    EXPECT_EQ(s.competitorText[c].surname, "Fahrer " + std::to_string(c));
    EXPECT_EQ(s.lapData[c].laps, 3);
    EXPECT_EQ(s.lapData[c].totalTime, 180000 + c);
    EXPECT_EQ(s.lapData[c].LapTime(1), 60000 + c);
    EXPECT_EQ(s.lapData[c].LapTime(5000), 59000 + c);
    EXPECT_EQ(s.position[c], c);
    EXPECT_EQ(s.competitorAtPosition[c], c);
    EXPECT_EQ(s.statusText[c], "PIT");
    EXPECT_EQ(s.sectorTime[2][c], 20000 + c);
    EXPECT_EQ(s.speed[1][c], 1500 + c);
  }
  EXPECT_EQ(s.lapData[32].laps, 0);
  EXPECT_EQ(s.bestLapHolder, 7) << "only a full reset forgets the best lap holder";
  EXPECT_FALSE(s.runFinishing);
}

TEST(ResetRaceState, PreservingResetNeverShrinks) {
  RaceState s;
  ResetRaceState(s, 40, false);
  for (int c = 1; c <= 40; ++c) FillCompetitor(s, c);
  s.highlight[0][5] = 255;
  s.runFinishing = true;

  // 30 is below the current 40, so the call stops before doing anything: the sizes, the highlight
  // and runFinishing all stay as they were.
  ResetRaceState(s, 30, true);
  ExpectTablesSized(s, 40);
  EXPECT_EQ(s.lapData[40].laps, 3);
  EXPECT_EQ(s.highlight[0][5], 255) << "a reset that stops clears nothing";
  EXPECT_TRUE(s.runFinishing) << "a reset that stops leaves the run as it is";

  // The same size goes through: nothing is lost, the run-level flags are reset.
  ResetRaceState(s, 40, true);
  ExpectTablesSized(s, 40);
  EXPECT_EQ(s.lapData[40].laps, 3);
  EXPECT_FALSE(s.runFinishing);
}

TEST(ResetRaceState, DisplaySideTablesAreClearedByEveryReset) {
  RaceState s;
  s.outputScreenCount = 2;
  ResetRaceState(s, 10, false);
  s.highlight[1][4] = 255;
  s.regularityPosition[4] = 2;
  s.competitorAtRegularityPosition[2] = 4;

  s.outputScreenCount = 3;  // a screen was added meanwhile
  // Even a preserving reset clears the highlight and regularity tables. It also rebuilds the
  // highlight with one row per screen of the new count of 3.
  ResetRaceState(s, 12, true);
  ExpectTablesSized(s, 12);
  ASSERT_EQ(s.highlight.size(), 3u);
  EXPECT_EQ(s.highlight[1][4], 0);
  EXPECT_EQ(s.regularityPosition[4], 0);
  EXPECT_EQ(s.competitorAtRegularityPosition[2], 0);
}

TEST(ResetRaceState, LogsEveryCallAsReInitOnceTheKeyLogIsEnabled) {
  TempDir dir;
  VirtualClock clock;
  clock.SetNow({2024, 5, 1, 10, 0, 0, 0});
  clsGSHiPerfTimer stopwatch(clock);
  RaceState s;
  KeyLog keyLog(clock, stopwatch, s);
  keyLog.SetDailyFolder(dir.path().string() + "/");

  // Calls made before Enable are not written to the key log.
  ResetRaceState(s, 1, false, &keyLog);  // start-up: not logged
  keyLog.Enable();
  ResetRaceState(s, 500, false, &keyLog);
  // The call with size 0 is still logged before it returns without changing anything.
  ResetRaceState(s, 0, true, &keyLog);  // logged, then stops
  ResetRaceState(s, 30, true, &keyLog);

  // The file name comes from the virtual clock's date. Each line holds the size, the preserve flag
  // as "True"/"False" and the clock's time.
  EXPECT_EQ(ReadBytes(dir / "Tasten240501.txt"),
            "ReInit\t500 False\t01.05.24 10:00:00\t0\r\n"
            "ReInit\t0 True\t01.05.24 10:00:00\t0\r\n"
            "ReInit\t30 True\t01.05.24 10:00:00\t0\r\n");
}

}  // namespace
}  // namespace lumatafel
