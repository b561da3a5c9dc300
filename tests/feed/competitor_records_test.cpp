// Competitor records through the decoder: state and line passings ("A", "a", "T"), intermediate
// timing points ("Q"), best split and sector times ("W") and speed traps ("V"), checked on the race
// state and on what the screens and big displays were told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "feed/race_state.h"
#include "feed/state_json.h"
#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

using Calls = std::vector<std::string>;

bool Has(const Calls& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A race of 10 competitor slots with 8 ranked; competitor 5 runs in 3rd place.
class CompetitorRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRaceState(s, 10, false);
    s.competitorCount = 10;
    s.rankedCount = 8;
    s.runKind = RunKind::Race;
    s.classCount = 3;
  }

  void Feed(const std::string& line) { decoder.DecodeLine(line); }
  Calls& ScreenCalls() { return tb.screen(0).calls; }
  Calls& BoardCalls() { return tb.bigDisplays.calls; }
  Calls& ShellCalls() { return tb.shell.calls; }
  bool NothingTold() { return ScreenCalls().empty() && BoardCalls().empty() && ShellCalls().empty(); }

  /// Competitor 5 at position 3 and active in the run, as the running order would have it.
  void PlaceFive() {
    s.position[5] = 3;
    s.evaluatedPosition[5] = 3;
    s.competitorAtPosition[3] = 5;
    s.activeInRun[5] = 1;
  }

  FeedTestbed tb;
  RaceState& s = tb.state;
  FeedDecoder decoder{tb.feed};
};

// c=5, start number 12, tag 77, name block, reference 0, ranked 8, position 3, total 250000,
// last lap 62000, 4 laps, passing 0, best lap 61000 in lap 3.
const std::string kStateLine = R"(A 5 12 77 Muster\Max\Team A\\\\\2\ 0 8 3 250000 62000 4 0 61000 3)";

TEST_F(CompetitorRecords, StateRecordStoresEveryFieldAndShowsTheCompetitor) {
  Feed(kStateLine);

  EXPECT_EQ(s.competitorText[5].startNumber, "12");
  EXPECT_EQ(s.competitorTag[5], 77);
  EXPECT_EQ(s.competitorText[5].surname, "Muster");
  EXPECT_EQ(s.competitorText[5].firstName, "Max");
  EXPECT_EQ(s.competitorText[5].extraField[0], "Team A");
  EXPECT_EQ(s.classOf[5], 2);
  EXPECT_EQ(s.rankedCount, 8);
  EXPECT_EQ(s.position[5], 3);
  EXPECT_EQ(s.evaluatedPosition[5], 3);
  EXPECT_EQ(s.competitorAtPosition[3], 5);
  EXPECT_EQ(s.lapData[5].totalTime, 250000);
  EXPECT_EQ(s.lastLapTime[5], 62000);
  EXPECT_EQ(s.lapData[5].laps, 4);
  EXPECT_EQ(s.lapData[5].LapTime(4), 62000);
  EXPECT_EQ(s.lapData[5].bestLap, 61000);
  EXPECT_EQ(s.lapData[5].bestLapNumber, 3);
  EXPECT_EQ(s.bestLapHolder, 5);
  EXPECT_EQ(s.bestLapTime, 61000);
  EXPECT_EQ(s.lastChange, 11);
  EXPECT_TRUE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
  EXPECT_TRUE(Has(ScreenCalls(), "FussZeilenDarstellen(0)"));
  EXPECT_EQ(BoardCalls(), Calls{"GaShowOrder(3)"});
  // A state change is no line passing.
  EXPECT_FALSE(s.activeInRun[5]);
  EXPECT_EQ(s.lastPassingStamp[5], 0);

  // The next lap: the lap time it replaces becomes the previous lap time.
  Feed(R"(A 5 12 77 0 8 3 313000 63000 5 0 61000 3)");
  EXPECT_EQ(s.previousLapTime[5], 62000);
  EXPECT_EQ(s.lapData[5].LapTime(5), 63000);
  EXPECT_EQ(s.lapData[5].LapTime(4), 62000);
}

TEST_F(CompetitorRecords, PositionIsLimitedToTheRankedCount) {
  Feed("A 5 12 0 0 4 7 250000 62000 4 0 61000 3");
  EXPECT_EQ(s.position[5], 4);
}

TEST_F(CompetitorRecords, LinePassingTakesACompetitorOutOfThePitOntoTheTrack) {
  PlaceFive();
  s.activeInRun[5] = 0;
  s.inPit[5] = 1;
  s.outOfRace[5] = 1;
  s.onTrack[5] = 0;
  s.pitEntryStamp[5] = 1234;
  s.pitStopDuration[5] = 20000;
  s.currentSector[5] = 3;
  s.statusText[5] = "OUT!";
  tb.loop.advance(2500);

  Feed("T 5 12 0 3 8 3 250000 62000 4 9999 61000 3");

  EXPECT_FALSE(s.inPit[5]);
  EXPECT_FALSE(s.outOfRace[5]);
  EXPECT_EQ(s.pitEntryStamp[5], 0);
  EXPECT_EQ(s.pitStopDuration[5], 0);
  EXPECT_TRUE(s.onTrack[5]);
  EXPECT_TRUE(s.activeInRun[5]);
  EXPECT_EQ(s.currentSector[5], 1);
  EXPECT_EQ(s.statusText[5], "S1");
  // The lap clock starts from the moment the line arrived, not from the timing program's time.
  EXPECT_EQ(s.lastPassingStamp[5], std::lround(1000 * tb.stopwatch.pSplit()));
  EXPECT_GT(s.lastPassingStamp[5], 0);
  EXPECT_EQ(s.highlight[0][5], 255);
  EXPECT_TRUE(Has(ShellCalls(), "StartDisplayTimer"));
  EXPECT_EQ(BoardCalls(), Calls{"GaShowOrder(3)"});
}

TEST_F(CompetitorRecords, MarksAreTakenFromTheVeryEndOfTheLineOnly) {
  struct Case {
    const char* ending;
    bool finished, markZ, markW;
  };
  const Case cases[] = {
      {"", false, false, false},    {" W", false, false, true},     {" Z", false, true, false},
      {" W Z F", true, true, true}, {" F Z W", false, false, true}, {" Z F", true, true, false},
      {" WZF", true, true, true},   {" W F Z", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ending \"") + c.ending + "\"");
    SetUp();
    s.runFinishing = false;
    s.finished[5] = 0;
    s.markZ[5] = 1;  // a mark of the previous record goes unless this one has it again
    s.markW[5] = 1;
    Feed(std::string("A 5 12 0 0 8 3 250000 62000 4 0 61000 3") + c.ending);
    EXPECT_EQ(bool(s.finished[5]), c.finished);
    EXPECT_EQ(bool(s.markZ[5]), c.markZ);
    EXPECT_EQ(bool(s.markW[5]), c.markW);
    // The marks are no part of the fields before them.
    EXPECT_EQ(s.lapData[5].bestLapNumber, 3);
    EXPECT_EQ(s.runFinishing, c.finished);
    EXPECT_EQ(s.statusText[5], c.finished ? "Finished" : "");
  }
}

TEST_F(CompetitorRecords, FirstFinisherAnnouncesTheEndOfTheRunOnce) {
  Feed("A 5 12 0 0 8 3 250000 62000 4 0 61000 3 F");
  EXPECT_TRUE(s.runFinishing);
  EXPECT_EQ(tb.panels.text(StatusPanel::ConnectTime), "  Lauf wird beendet");

  tb.panels.SetPanelText(StatusPanel::ConnectTime, "");
  Feed("A 6 14 0 0 8 4 251000 62000 4 0 61000 3 F");
  EXPECT_TRUE(s.finished[6]);
  EXPECT_EQ(tb.panels.text(StatusPanel::ConnectTime), "");
}

TEST_F(CompetitorRecords, UnchangedStateStillRedrawsButUnchangedPassingEvaluatesNothing) {
  // "A" evaluates and redraws the competitor even when nothing changed.
  Feed(kStateLine);
  tb.ClearCalls();
  Feed(kStateLine);
  EXPECT_EQ(s.lastChange, 0);
  EXPECT_TRUE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
  EXPECT_EQ(BoardCalls(), Calls{"GaShowOrder(3)"});

  // "a" is the same without the big displays.
  tb.ClearCalls();
  Feed("a" + kStateLine.substr(1));
  EXPECT_TRUE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
  EXPECT_TRUE(BoardCalls().empty());

  // "T" with every field as it was (the passing time equals the stamp, the reference position is the
  // place at the last passing, as a run without timing points keeps it): no evaluation, but the
  // competitor is back in sector 1 and the big displays show the order.
  const std::string passing = "T 5 12 77 3 8 3 250000 62000 4 0 61000 3";
  Feed(passing);
  ASSERT_EQ(s.lastPassingStamp[5], 0);  // no time has passed on the stopwatch
  s.currentSector[5] = 3;
  tb.ClearCalls();
  Feed(passing);
  EXPECT_EQ(s.lastChange, 0);
  EXPECT_EQ(s.currentSector[5], 1);
  EXPECT_FALSE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
  EXPECT_FALSE(Has(ScreenCalls(), "DifferenzAnzeigen(3)"));
  EXPECT_TRUE(Has(ScreenCalls(), "FussZeilenDarstellen(0)"));
  EXPECT_EQ(BoardCalls(), Calls{"GaShowOrder(3)"});
}

TEST_F(CompetitorRecords, ShortRecordEndsAfterTheRankedCount) {
  PlaceFive();
  Feed("A 5 12 0 3 8");
  EXPECT_EQ(s.competitorText[5].startNumber, "12");
  EXPECT_EQ(s.position[5], 3);
  EXPECT_EQ(s.lapData[5].laps, 0);
  EXPECT_FALSE(Has(ScreenCalls(), "FussZeilenDarstellen(0)"));  // the footer belongs to the full record
  EXPECT_TRUE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
}

TEST_F(CompetitorRecords, PassingAfterTheLastPointStoresTheLastSector) {
  PlaceFive();
  s.splitCount = 2;
  s.splitTime[1][5] = 20000;
  s.splitTime[2][5] = 40000;
  s.sectorTime[3][0] = 23000;  // the run's best of sector 3 so far, by competitor 2
  s.bestSectorHolder[3] = 2;

  Feed("T 5 12 0 3 8 3 250000 62000 4 0 61000 3");

  EXPECT_EQ(s.sectorTime[3][5], 22000);
  EXPECT_EQ(s.sectorTime[0][5], 22000);
  EXPECT_EQ(s.sectorTime[3][0], 22000);
  EXPECT_EQ(s.bestSectorHolder[3], 5);
  EXPECT_EQ(s.bestSectorTime[3][5], 22000);
  EXPECT_EQ(s.sectorTime[0][0], 22000);
  EXPECT_EQ(s.bestSectorHolder[0], 5);

  // The record may close with c's best of the last sector; below the run's best it becomes that too.
  Feed("T 5 12 0 3 8 3 312000 62000 5 0 61000 3 21500");
  EXPECT_EQ(s.bestSectorTime[3][5], 21500);
  EXPECT_EQ(s.sectorTime[3][0], 21500);
}

TEST_F(CompetitorRecords, PassingWithoutTheLastPointStoresNoSector) {
  PlaceFive();
  s.splitCount = 2;
  s.splitTime[1][5] = 20000;  // passed point 1 only
  Feed("T 5 12 0 3 8 3 250000 62000 4 0 61000 3");
  EXPECT_EQ(s.sectorTime[3][5], 0);
  EXPECT_EQ(s.bestSectorHolder[3], 0);
}

TEST_F(CompetitorRecords, ProjectionOfTheFinalLapsAndTime) {
  struct Case {
    const char* what;
    int runKind, runEndMode, laps;
    bool finished, hundredths;
    int32_t lapTimes[3];  // laps - 2, laps - 1, laps
    const char* expected;
  };
  const Case cases[] = {
      // A = 61000; R = 600000 - 245000 = 355000; 355000 / 61000 = 5.8 -> 6 laps; 245000 + 366000 = 10:11.
      {"time race",
       4,
       1,
       4,
       false,
       false,
       {60000, 61000, 62000},
       "10L\xA0"
       "10:11"},
      {"regularity run",
       9,
       4,
       4,
       false,
       false,
       {60000, 61000, 62000},
       "10L\xA0"
       "10:11"},
      // Negative lap times count by their amount.
      {"negative lap time",
       4,
       1,
       4,
       false,
       false,
       {-60000, 61000, 62000},
       "10L\xA0"
       "10:11"},
      // In hundredths the run duration counts in hundredths too: 60000 - 24500 = 35500 / 6100 -> 6.
      {"hundredths",
       4,
       1,
       4,
       false,
       true,
       {6000, 6100, 6200},
       "10L\xA0"
       "10:10.00"},
      {"finished", 4, 1, 4, true, false, {60000, 61000, 62000}, "fertig"},
      {"lap race", 4, 2, 4, false, false, {60000, 61000, 62000}, ""},
      {"no end mode", 4, 0, 4, false, false, {60000, 61000, 62000}, ""},
      {"training", 3, 1, 4, false, false, {60000, 61000, 62000}, ""},
      {"three laps", 4, 1, 3, false, false, {60000, 61000, 62000}, ""},
      {"lap without time", 4, 1, 4, false, false, {0, 61000, 62000}, ""},
      // Two laps of 1 unit average 0: no projection instead of a division by zero.
      {"average of 0", 4, 1, 4, false, false, {1, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    tb.screen(0).flags.PlacesPrognose = true;
    s.runKind = RunKind(c.runKind);
    s.runEndMode = int16_t(c.runEndMode);
    s.runDuration = 600;
    s.finished[5] = c.finished;
    s.hundredthsMode = c.hundredths;
    s.timeUnitsPerSecond = c.hundredths ? 100 : 1000;
    s.projectionText[5] = "old";
    for (int i = 0; i < 3; ++i) s.lapData[5].SetLapTime(c.laps - 2 + i, c.lapTimes[i]);
    const int32_t total = c.hundredths ? 24500 : 245000;
    // The record writes the last lap time into the table for its lap: send that lap's time.
    Feed("A 5 12 " + std::string(c.hundredths ? "" : "0 ") + "0 8 3 " + std::to_string(total) + " " +
         std::to_string(c.lapTimes[2]) + " " + std::to_string(c.laps) + " 0 61000 3");
    EXPECT_EQ(s.projectionText[5], c.expected);
  }

  // Without the column on the first screen's layout nothing is projected.
  SetUp();
  tb.screen(0).flags.PlacesPrognose = false;
  s.runEndMode = 1;
  s.runDuration = 600;
  for (int lap = 2; lap <= 4; ++lap) s.lapData[5].SetLapTime(lap, 61000);
  s.projectionText[5] = "old";
  Feed("A 5 12 0 0 8 3 245000 61000 4 0 61000 3");
  EXPECT_EQ(s.projectionText[5], "");
}

TEST_F(CompetitorRecords, BetterBestLapTakesOverAndRedrawsTheFormerHolder) {
  s.bestLapHolder = 3;
  s.bestLapTime = 61000;
  s.lapData[3].bestLap = 61000;
  Feed("A 5 12 0 0 8 3 250000 60000 4 0 60000 4");
  EXPECT_EQ(s.bestLapHolder, 5);
  EXPECT_EQ(s.bestLapTime, 60000);
  EXPECT_EQ(s.previousBestLapHolder, 5);
  EXPECT_TRUE(Has(ScreenCalls(), "ZeigeFahrer(3)"));

  // A slower best lap leaves the holder.
  tb.ClearCalls();
  Feed("A 6 14 0 0 8 4 251000 60500 4 0 60500 4");
  EXPECT_EQ(s.bestLapHolder, 5);
  EXPECT_FALSE(Has(ScreenCalls(), "ZeigeFahrer(5)"));
}

TEST_F(CompetitorRecords, RegularityValuesFollowTheG) {
  s.runKind = RunKind::Regularity;
  Feed("A 5 12 0 0 8 3 250000 62000 4 0 G 60000 1,5");
  EXPECT_EQ(s.lapData[5].regularityReference, 60000);
  EXPECT_EQ(s.lapData[5].regularityLast, 60000);
  EXPECT_DOUBLE_EQ(s.lapData[5].regularityValue, 1.5);
  EXPECT_EQ(s.lastChange, 11);
  EXPECT_EQ(s.lapData[5].bestLap, 0);  // no best lap in a regularity record

  // The first target time of the run stays; a new one is only noted.
  Feed("A 5 12 0 0 8 3 312000 62000 5 0 G 61000 1,5");
  EXPECT_EQ(s.lapData[5].regularityReference, 60000);
  EXPECT_EQ(s.lapData[5].regularityLast, 61000);
  EXPECT_EQ(s.lastChange, 10);

  // Outside regularity runs "G" carries nothing.
  s.runKind = RunKind::Race;
  Feed("A 5 12 0 0 8 3 374000 62000 6 0 G 62000 3");
  EXPECT_EQ(s.lapData[5].regularityLast, 61000);
  EXPECT_EQ(s.lapData[5].bestLap, 0);
}

TEST_F(CompetitorRecords, LeaderPassingCountsDownTheLapsToGo) {
  s.runEndMode = 2;
  s.runLapCount = 10;
  Feed("T 5 12 0 0 8 1 250000 62000 4 0 61000 3");
  EXPECT_TRUE(Has(BoardCalls(), "GaLapsToGo(6)"));
  EXPECT_EQ(tb.panels.text(StatusPanel::ConnectTime), "  6 Laps");
  EXPECT_EQ(tb.feed.runClockTag, "L");

  // Not the leader: nothing counted.
  tb.ClearCalls();
  Feed("T 6 14 0 0 8 2 251000 62000 4 0 61000 3");
  EXPECT_FALSE(Has(BoardCalls(), "GaLapsToGo(6)"));

  // Time race with laps to go announced: the announced value.
  tb.ClearCalls();
  s.runEndMode = 4;
  s.lapsToGo = 2;
  s.runClockDirection = 1;
  Feed("T 6 14 0 0 8 2 312000 62000 5 0 61000 3");
  EXPECT_EQ(BoardCalls(), (Calls{"GaLapsToGo(2)", "GaShowOrder(2)"}));
}

TEST_F(CompetitorRecords, LapsAbove5000StoreNoLapTime) {
  Feed("A 5 12 0 0 8 3 250000 62000 5000 0 61000 3");
  EXPECT_EQ(s.lapData[5].LapTime(5000), 62000);
  Feed("A 5 12 0 0 8 3 250000 63000 5001 0 61000 3");
  EXPECT_EQ(s.lapData[5].laps, 5001);
  EXPECT_EQ(s.lastLapTime[5], 63000);
  EXPECT_EQ(s.lapData[5].LapTime(5000), 62000);
  EXPECT_EQ(s.lapData[5].lapTime.size(), size_t(CompetitorLaps::kMaxLap + 1));
}

TEST_F(CompetitorRecords, IntermediatePointsBuildTheSectorsOfTheLap) {
  PlaceFive();
  s.referencePosition[5] = 6;

  Feed("Q 5 5 1 20000");
  EXPECT_EQ(s.splitCount, 1);
  EXPECT_TRUE(Has(ShellCalls(), "InitSpedSek"));
  EXPECT_EQ(s.splitLap[1][5], 5);
  EXPECT_EQ(s.splitTime[0][5], 20000);
  EXPECT_EQ(s.splitTime[1][5], 20000);
  EXPECT_EQ(s.splitTime[1][0], 20000);
  EXPECT_EQ(s.bestSplitHolder[1], 5);
  EXPECT_EQ(s.bestSplitHolder[0], 5);
  EXPECT_EQ(s.sectorTime[1][5], 20000);
  EXPECT_EQ(s.sectorTime[0][5], 20000);
  EXPECT_EQ(s.bestSectorTime[1][5], 20000);
  EXPECT_EQ(s.bestSectorHolder[1], 5);
  EXPECT_EQ(s.currentSector[5], 2);
  EXPECT_EQ(s.statusText[5], "S2");
  EXPECT_EQ(s.referencePosition[5], 3);
  EXPECT_EQ(ScreenCalls(), (Calls{"ZeigeFahrer(5)", "FussZeilenDarstellen(0)"}));

  tb.ClearCalls();
  Feed("Q 5 5 2 45000");
  EXPECT_EQ(s.splitCount, 2);
  EXPECT_EQ(s.sectorTime[2][5], 25000);
  EXPECT_EQ(s.sectorTime[0][5], 25000);
  EXPECT_EQ(s.currentSector[5], 3);
  EXPECT_EQ(s.statusText[5], "S3");

  // The same point again changes nothing and tells no one.
  const std::string before = RaceStateToJson(s);
  tb.ClearCalls();
  Feed("Q 5 5 2 45000");
  EXPECT_EQ(RaceStateToJson(s), before);
  EXPECT_TRUE(NothingTold());

  // Point 1 of the next lap starts the sectors anew; the timing program adds c's best split (not
  // below the run's best here) and best sector (below it).
  Feed("Q 5 6 1 19000 19500 18800");
  EXPECT_EQ(s.sectorTime[1][5], 19000);
  EXPECT_EQ(s.sectorTime[2][5], 0);
  EXPECT_EQ(s.splitTime[2][5], 0);
  EXPECT_EQ(s.currentSector[5], 2);
  EXPECT_EQ(s.splitTime[1][0], 19000);
  EXPECT_EQ(s.bestSplitTime[1][5], 19500);
  EXPECT_EQ(s.bestSectorTime[1][5], 18800);
  EXPECT_EQ(s.sectorTime[1][0], 18800);
}

TEST_F(CompetitorRecords, IntermediatePointTakesACompetitorBackOnTrack) {
  PlaceFive();
  s.inPit[5] = 1;
  s.onTrack[5] = 0;
  s.statusText[5] = "PIT";
  Feed("Q 5 5 1 20000");
  EXPECT_FALSE(s.inPit[5]);
  EXPECT_TRUE(s.onTrack[5]);
  EXPECT_EQ(s.statusText[5], "S2");
}

TEST_F(CompetitorRecords, SplitsOfCompetitorsOutsideTheRunAreNoRunBest) {
  s.position[5] = 3;  // ranked but not active in this run
  Feed("Q 5 5 1 20000");
  EXPECT_EQ(s.splitTime[1][5], 20000);
  EXPECT_EQ(s.splitTime[1][0], 0);
  EXPECT_EQ(s.bestSplitHolder[1], 0);
  // Sectors count whoever drives them.
  EXPECT_EQ(s.bestSectorHolder[1], 5);
}

TEST_F(CompetitorRecords, PointCountRecordAndPointsBeyondTheTables) {
  Feed("Q 0 2");
  EXPECT_EQ(s.splitCount, 2);
  EXPECT_EQ(ShellCalls(), Calls{"InitSpedSek"});
  Feed("Q 0 7");
  EXPECT_EQ(s.splitCount, 3);

  // Point 4 (the line itself) has no split time of its own: the most recent point takes it.
  PlaceFive();
  Feed("Q 5 5 4 61000");
  EXPECT_EQ(s.splitLap[4][5], 5);
  EXPECT_EQ(s.splitTime[0][5], 61000);
  EXPECT_EQ(s.splitTime[0][0], 61000);
  tb.ClearCalls();
  Feed("Q 5 5 4 61000");  // and a repetition of it is still recognised
  EXPECT_TRUE(NothingTold());

  // Points outside 0..4 are ignored.
  for (const char* line : {"Q 5 5 5 20000", "Q 5 5 -1 20000", "Q 5 5 300 20000"}) {
    SCOPED_TRACE(line);
    const std::string before = RaceStateToJson(s);
    tb.ClearCalls();
    Feed(line);
    EXPECT_EQ(RaceStateToJson(s), before);
    EXPECT_TRUE(NothingTold());
  }
}

TEST_F(CompetitorRecords, BestTimesRecordSetsClearsAndRedrawsFooters) {
  s.splitCount = 2;
  Feed("W 5 20000 45000 20000 25000 17000");
  EXPECT_EQ(s.bestSplitTime[1][5], 20000);
  EXPECT_EQ(s.bestSplitTime[2][5], 45000);
  EXPECT_EQ(s.bestSectorTime[1][5], 20000);
  EXPECT_EQ(s.bestSectorTime[2][5], 25000);
  EXPECT_EQ(s.bestSectorTime[3][5], 17000);
  EXPECT_EQ(s.bestSplitTime[2][0], 45000);
  EXPECT_EQ(s.splitTime[2][0], 45000);
  EXPECT_EQ(s.bestSplitHolder[2], 5);
  EXPECT_EQ(s.bestSectorTime[3][0], 17000);
  EXPECT_EQ(s.sectorTime[3][0], 17000);
  EXPECT_EQ(s.bestSectorHolder[3], 5);
  EXPECT_TRUE(NothingTold());

  // A slower competitor keeps its own bests but not the run's; 0 leaves a time as it was.
  Feed("W 6 21000 0 21000 24000 18000");
  EXPECT_EQ(s.bestSplitTime[1][6], 21000);
  EXPECT_EQ(s.bestSplitHolder[1], 5);
  EXPECT_EQ(s.bestSectorHolder[2], 6);
  EXPECT_EQ(s.bestSectorTime[2][0], 24000);
  EXPECT_EQ(s.bestSplitTime[2][6], 0);

  Feed("W X");
  EXPECT_EQ(ScreenCalls(), Calls{"FussZeilenDarstellen(0)"});

  Feed("W 0");
  EXPECT_EQ(s.bestSplitHolder, (std::array<int16_t, 4>{}));
  EXPECT_EQ(s.bestSectorHolder, (std::array<int16_t, 5>{}));
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(s.bestSplitTime[k], std::vector<int32_t>(11, 0));
    EXPECT_EQ(s.bestSectorTime[k], std::vector<int32_t>(11, 0));
  }
}

TEST_F(CompetitorRecords, SpeedTrapCountsOnlyCompletedLapsOfRankedCompetitors) {
  Feed("V 0 2");
  EXPECT_EQ(ShellCalls(), Calls{"InitSpedSek"});

  // Without a position: ignored.
  Feed("V 5 4 2000 1");
  EXPECT_EQ(s.speed[0][5], 0);

  PlaceFive();
  s.lapData[5].laps = 4;
  tb.ClearCalls();
  // A lap not completed yet: stored, but no best and no redraw.
  Feed("V 5 5 2100 2");
  EXPECT_EQ(s.speedLap[1][5], 5);
  EXPECT_EQ(s.speed[1][5], 2100);
  EXPECT_EQ(s.bestSpeed[1][5], 0);
  EXPECT_EQ(s.bestSpeedHolder[1], 0);
  EXPECT_TRUE(ScreenCalls().empty());

  Feed("V 5 4 2050 2");
  EXPECT_EQ(s.speed[1][0], 2050);
  EXPECT_EQ(s.bestSpeedHolder[1], 5);
  EXPECT_EQ(s.bestSpeed[1][5], 2050);
  EXPECT_EQ(ScreenCalls(), (Calls{"FussZeilenDarstellen(0)", "ZeigeFahrer(5)"}));

  // A lower speed is no best of anyone's; the row still shows it.
  tb.ClearCalls();
  Feed("V 5 4 1900 2");
  EXPECT_EQ(s.speed[1][5], 1900);
  EXPECT_EQ(s.bestSpeed[1][5], 2050);
  EXPECT_EQ(s.speed[1][0], 2050);
  EXPECT_EQ(ScreenCalls(), Calls{"ZeigeFahrer(5)"});

  // Traps outside 1..3 are ignored.
  tb.ClearCalls();
  Feed("V 5 4 2500 4");
  Feed("V 5 4 2500 0");
  EXPECT_EQ(s.speed[1][0], 2050);
  EXPECT_TRUE(ScreenCalls().empty());
}

TEST_F(CompetitorRecords, NumbersOutsideTheTablesChangeNothing) {
  PlaceFive();
  s.splitCount = 2;
  const std::string before = RaceStateToJson(s);
  const char* lines[] = {
      "A 0 12 0 0 8 3 250000 62000 4 0 61000 3",
      "A 11 12 0 0 8 3 250000 62000 4 0 61000 3",
      "T -3 12 0 0 8 3 250000 62000 4 0 61000 3",
      "a 32000 12 0 0 8 3 250000 62000 4 0 61000 3",
      "Q 11 5 1 20000",
      "Q -2 5 1 20000",
      "V 11 4 2000 1",
      "V -1 4 2000 1",
      "W 11 20000 45000 20000 25000 17000",
      "W 5000 20000 45000 20000 25000 17000",
      "W -5 20000 45000 20000 25000 17000",
      "A",
      "T",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Feed(line);
    EXPECT_EQ(RaceStateToJson(s), before);
    EXPECT_TRUE(NothingTold());
  }
  EXPECT_EQ(s.bestSplitTime[1].size(), 11u);
}

}  // namespace
}  // namespace lumatafel::testing
