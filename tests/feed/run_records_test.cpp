// The run records ("K", "I", "L", "Z", "S", "U"/"u"/"^", "D", "P", "N", "X") and the name block,
// driven through DecodeLine with lines as the timing program sends them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "feed/records.h"
#include "feed/run_clock.h"
#include "feed/status_panels.h"
#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

// True when the exact call text appears anywhere among the recorded calls.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// One second as a fraction of a day, the unit clockOffset is kept in.
constexpr double kSecond = 1.0 / 86400.0;

// Every test starts at 12:00:05 local time, which the time-of-day board calls and the offset cases
// use.
class RunRecords : public ::testing::Test {
 protected:
  RunRecords() { bed.loop.clock().SetNow({2024, 5, 1, 12, 0, 5, 0}); }

  void Decode(const std::string& line) { decoder.DecodeLine(line); }
  // A race of `n` competitors that ends after a time (end mode 1), header and parameters.
  void Race(int n, int endMode = 1) {
    Decode("KV Rennen");
    Decode("L 600 0 " + std::to_string(n) + " 0 " + std::to_string(endMode) + " 20 1.2 0");
    bed.ClearCalls();
  }
  const std::string& connectTime() const { return bed.panels.text(StatusPanel::ConnectTime); }
  std::vector<std::string>& screenCalls() { return bed.screen(0).calls; }

  FeedTestbed bed;
  FeedDecoder decoder{bed.feed};
  RaceState& state = bed.state;
};

// --- N, X ---------------------------------------------------------------------------------------------------

TEST_F(RunRecords, ReinitialiseOnlyAfterTheStart) {
  Race(5);
  // "N" does nothing until a start record has been seen. After one, it reinitialises the run data
  // on the screens.
  Decode("N");
  EXPECT_TRUE(screenCalls().empty());
  Decode("S 12:00:00");
  bed.ClearCalls();
  Decode("N");
  EXPECT_EQ(screenCalls(), std::vector<std::string>{"Renndaten_Init(1)"});
}

TEST_F(RunRecords, ClearCompetitorCounts) {
  bed.screen(0).flags.Weiterschalten = true;
  Race(5);
  // "Z" fields: clock value, an unnamed field, run kind, ranked count, competitor count and
  // direction sign, followed by the running order.
  Decode("Z 10 0 4 3 5 + 1 2 3");
  bed.ClearCalls();
  // "X" zeroes both counts. Because the screen's Weiterschalten flag is set, WSset is called.
  Decode("X");
  EXPECT_EQ(state.competitorCount, 0);
  EXPECT_EQ(state.rankedCount, 0);
  EXPECT_EQ(screenCalls(), std::vector<std::string>{"WSset"});
}

// --- K: run header, field names, classes -----------------------------------------------------------------

TEST_F(RunRecords, RunHeaderStartsARunOfItsKind) {
  // Header letters: T gives training (3); V and Z give race (4); G gives regularity (9); anything
  // else gives -1. Spaces before the title are dropped.
  struct Case {
    const char* line;
    int runKind;
    const char* title;
  } const cases[] = {
      {"KT   Training 1", 3, "Training 1"}, {"KVRennen", 4, "Rennen"},
      {"KZ Zeitrennen", 4, "Zeitrennen"},   {"KG GLP", 9, "GLP"},
      {"KR Sonstwas", -1, "Sonstwas"},      {"K", -1, ""},
  };
  for (const Case& c : cases) {
    // A fresh testbed per case, so each header starts a run from nothing and sizes the tables for
    // 500 competitors.
    FeedTestbed fresh;
    fresh.screen(0).flags.Weiterschalten = true;
    FeedDecoder local(fresh.feed);
    local.DecodeLine(c.line);
    EXPECT_EQ(fresh.state.runKind, RunKind(c.runKind)) << c.line;
    EXPECT_EQ(fresh.state.runTitle, c.title) << c.line;
    EXPECT_TRUE(fresh.state.runDataActive) << c.line;
    EXPECT_EQ(fresh.state.position.size(), 501u) << c.line;  // room for 500 competitors
    EXPECT_EQ(fresh.screen(0).calls, std::vector<std::string>{"WSset"}) << c.line;
  }
}

// Once a run is active, a new header changes only kind and title: positions and table size stay,
// and WSset is not called.
TEST_F(RunRecords, RunHeaderDuringARunResetsNothing) {
  bed.screen(0).flags.Weiterschalten = true;
  Race(5);
  Decode("Z 10 0 4 2 5 + 4 2");
  Decode("KT Training 2");
  EXPECT_EQ(state.runKind, RunKind::Training);
  EXPECT_EQ(state.runTitle, "Training 2");
  EXPECT_EQ(state.position[4], 1);
  EXPECT_EQ(state.position.size(), 6u);
  EXPECT_FALSE(Has(screenCalls(), "WSset"));
}

TEST_F(RunRecords, RunHeaderMakesRoomForALargeField) {
  // Parameters sent before the header: the header then sizes the tables from the 640 competitors.
  Decode("L 600 0 640 0 1 0 1.2 0");
  Decode("KV Rennen");
  EXPECT_EQ(state.position.size(), 641u);
}

TEST_F(RunRecords, ExtraFieldNamesAreKeptForTheNextProgramRun) {
  // Names are split at ';', trimmed, padded to five, and saved as zFeld0…zFeld4 for later program
  // runs.
  Decode("KI Team; Nation ;Motor");
  const std::array<std::string, 5> expected{"Team", "Nation", "Motor", "", ""};
  EXPECT_EQ(state.extraFieldName, expected);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bed.store.Read("Lumatafel", "Allgemein", "zFeld" + std::to_string(i), "?"), expected[size_t(i)]) << i;

  // An empty list keeps both the names in memory and the saved values.
  Decode("KI");
  EXPECT_EQ(state.extraFieldName, expected);
  EXPECT_EQ(bed.store.Read("Lumatafel", "Allgemein", "zFeld0", "?"), "Team");
}

TEST_F(RunRecords, ClassList) {
  // Tab-separated: the count, then the names. The short name is the first word, so "Senioren A"
  // becomes "Senioren".
  Decode("KN\t3\tSenioren A\tJunioren\tDamen offen");
  EXPECT_EQ(state.classCount, 3);
  EXPECT_EQ(state.className[1], "Senioren A");
  EXPECT_EQ(state.className[3], "Damen offen");
  EXPECT_EQ(state.classShortName[1], "Senioren");
  EXPECT_EQ(state.classShortName[2], "Junioren");

  Decode("KN\t\tX");  // no count: nothing changes
  EXPECT_EQ(state.classCount, 3);
  EXPECT_EQ(state.className[1], "Senioren A");

  // The class tables hold 120 names.
  std::string line = "KN\t125";
  for (int k = 1; k <= 125; ++k) line += "\tK" + std::to_string(k);
  Decode(line);
  // A count above 120 is capped at 120.
  EXPECT_EQ(state.classCount, 120);
  EXPECT_EQ(state.className[120], "K120");
}

// --- I: run information ---------------------------------------------------------------------------------

TEST_F(RunRecords, RunInformation) {
  Race(5);
  // Fields: a start-number flag (1 hides start numbers), green, yellow, then ';'-separated extra
  // field names.
  Decode("I 1 0 3 2 Team;Nation");
  EXPECT_FALSE(state.startNumbersShown);
  EXPECT_EQ(state.infoGreen, 3);
  EXPECT_EQ(state.infoYellow, 2);
  EXPECT_EQ(state.extraFieldName[1], "Nation");

  Decode("KT Training");
  // In a training run the green and yellow values read as 0. Missing names leave the old ones.
  Decode("I 0 0 3 2");
  EXPECT_TRUE(state.startNumbersShown);
  EXPECT_EQ(state.infoGreen, 0);
  EXPECT_EQ(state.infoYellow, 0);
  EXPECT_EQ(state.extraFieldName[0], "Team");
}

// --- L: run parameters ----------------------------------------------------------------------------------

TEST_F(RunRecords, RunParameters) {
  Decode("KV Rennen");
  // The track length is stored in hundredths, so 1.25 becomes 125. It is followed by the class
  // count and ';'-separated names.
  Decode("L 600 0 12 0 4 25 1.25 2 Senioren;Junioren");
  EXPECT_EQ(state.runDuration, 600);
  EXPECT_EQ(state.competitorCount, 12);
  EXPECT_EQ(state.position.size(), 13u);
  EXPECT_EQ(state.runEndMode, 4);
  EXPECT_EQ(state.runLapCount, 25);
  EXPECT_EQ(state.trackLength, 125);
  EXPECT_EQ(state.classCount, 2);
  EXPECT_EQ(state.className[2], "Junioren");

  // 121 classes are too many: the names stay. Decimal commas are read too.
  Decode("L abc 0 12 0 2 30 0,8 121 A;B");
  EXPECT_EQ(state.runDuration, 0);
  EXPECT_EQ(state.runEndMode, 2);
  EXPECT_EQ(state.trackLength, 80);
  EXPECT_EQ(state.classCount, 2);
  EXPECT_EQ(state.className[1], "Senioren");

  // An empty class field keeps that class's name.
  Decode("L 600 0 12 0 4 25 1.25 2 ;Neu");
  EXPECT_EQ(state.className[1], "Senioren");
  EXPECT_EQ(state.className[2], "Neu");
}

TEST_F(RunRecords, RunParametersResetOnlyForANewField) {
  Race(12);
  // Parameters with the same competitor count keep lap data. A different count rebuilds the
  // tables.
  state.lapData[3].laps = 4;
  Decode("L 600 0 12 0 1 0 1.2 0");
  EXPECT_EQ(state.lapData[3].laps, 4);
  Decode("L 600 0 14 0 1 0 1.2 0");
  EXPECT_EQ(state.lapData[3].laps, 0);
  EXPECT_EQ(state.position.size(), 15u);
  // Not a 16-bit count: the field stays as it is.
  Decode("L 600 0 70000 0 1 0 1.2 0");
  EXPECT_EQ(state.competitorCount, 14);
  EXPECT_EQ(state.position.size(), 15u);
}

// --- Z: run clock ---------------------------------------------------------------------------------------

TEST_F(RunRecords, RunClockPanelAndBigDisplays) {
  // Each case sets the end mode, board slot, laps to go and finishing flag, then checks the panel,
  // the timer, the tag, the board calls and the footer.
  struct Case {
    const char* name;
    int endMode;
    const char* line;
    int slot;
    bool movendaOn;
    int lapsToGo;
    bool finishing;
    const char* panel;  // "vorher" when left alone
    bool clockRuns;
    std::vector<std::string> boards;
  };
  const std::vector<Case> cases = {
      {"race counting up",
       1,
       "Z 100 0 4 0 5 +",
       -1,
       false,
       -1,
       false,
       "  Laufdauer: 1:40",
       true,
       {"GaShowClock(12:00:05)"}},
      {"counting down",
       1,
       "Z 100 0 4 0 5 -",
       -1,
       false,
       -1,
       false,
       "  Laufdauer: 1:40",
       true,
       {"GaShowRemaining(100)"}},
      {"stopped", 1, "Z 100 0 4 0 5 =", -1, false, -1, false, "", false, {"GaShowClock(12:00:05)"}},
      {"ends after laps", 2, "Z 100 0 4 0 5 +", -1, false, -1, false, "vorher", false, {}},
      {"ends after laps, down", 2, "Z 100 0 4 0 5 -", -1, false, -1, false, "vorher", false, {"GaShowRemaining(100)"}},
      {"time out", 4, "Z 100 0 4 0 5 +", -1, false, -1, false, "  Zeit aus", false, {}},
      {"end mode 4 counting down",
       4,
       "Z 100 0 4 0 5 -",
       -1,
       false,
       -1,
       false,
       "  Laufdauer: 1:40",
       true,
       {"GaShowRemaining(100)"}},
      {"training", 2, "Z 100 0 3 0 5 +", -1, false, -1, false, "vorher", false, {"GaShowClock(12:00:05)"}},
      {"Movenda runs its own clock",
       1,
       "Z 100 0 5 0 5 +",
       0,
       false,
       -1,
       false,
       "  Laufdauer: 1:40",
       true,
       {"GaMovendaClock(true)"}},
      {"Movenda clock already on", 1, "Z 100 0 4 0 5 +", 0, true, -1, false, "  Laufdauer: 1:40", true, {}},
      {"laps to go shown", 1, "Z 100 0 4 0 5 +", -1, false, 3, false, "vorher", false, {"GaShowClock(12:00:05)"}},
      {"finishing", 1, "Z 100 0 4 0 5 +", -1, false, -1, true, "vorher", false, {"GaShowRemaining(100)"}},
  };
  // Each case gets a fresh testbed and a header with parameters. The panel is preset to "vorher"
  // so untouched text can be recognised.
  for (const Case& c : cases) {
    FeedTestbed fresh;
    fresh.loop.clock().SetNow({2024, 5, 1, 12, 0, 5, 0});
    FeedDecoder local(fresh.feed);
    local.DecodeLine("KV Rennen");
    local.DecodeLine("L 600 0 5 0 " + std::to_string(c.endMode) + " 20 1.2 0");
    fresh.bigDisplays.slotInUse = c.slot;
    fresh.bigDisplays.movendaClockOn = c.movendaOn;
    fresh.state.lapsToGo = int16_t(c.lapsToGo);
    fresh.state.runFinishing = c.finishing;
    // The tag is preset to "L" to see whether a started clock clears it.
    fresh.feed.runClockTag = "L";
    fresh.panels.texts[size_t(StatusPanel::ConnectTime)] = "vorher";
    fresh.ClearCalls();
    local.DecodeLine(c.line);
    EXPECT_EQ(fresh.panels.text(StatusPanel::ConnectTime), c.panel) << c.name;
    EXPECT_EQ(RunClockActive(fresh.feed), c.clockRuns) << c.name;
    // A running clock writes the run time again: the laps-to-go tag is gone.
    EXPECT_EQ(fresh.feed.runClockTag, c.clockRuns ? "" : "L") << c.name;
    EXPECT_EQ(fresh.bigDisplays.calls, c.boards) << c.name;
    // The footer is redrawn unless the run is finishing.
    EXPECT_EQ(Has(fresh.screen(0).calls, "FussZeilenDarstellen(0)"), !c.finishing) << c.name;
  }
}

TEST_F(RunRecords, RunClockStampAndKind) {
  Race(5);
  // After 2.5 s the stamp reads 2500 time units, taken from the stopwatch.
  bed.loop.advance(2500);
  Decode("Z 100 0 3 0 5 -");
  EXPECT_EQ(state.runClock, 100);
  EXPECT_EQ(state.runClockDirection, -1);
  EXPECT_EQ(state.runClockStamp, 2500);
  EXPECT_EQ(state.runKind, RunKind::Training);
  // Training shows the training layout.
  EXPECT_EQ(bed.shell.layoutKind, ScreenKind::DatenTraining);
  EXPECT_TRUE(Has(screenCalls(), "RennenZeigen(0)"));

  // Not while a settings dialog is open.
  bed.shell.dialogOpen = true;
  bed.ClearCalls();
  Decode("Z 90 0 4 0 5 -");
  EXPECT_EQ(state.runKind, RunKind::Race);
  EXPECT_EQ(bed.shell.layoutKind, ScreenKind::DatenTraining);
  EXPECT_FALSE(Has(screenCalls(), "RennenZeigen(1)"));
}

TEST_F(RunRecords, RunningOrder) {
  Race(10);
  // Position k is given to the k-th listed competitor, and each listed competitor is marked active
  // in the run.
  Decode("Z 100 0 4 3 10 + 5 3 7");
  EXPECT_EQ(state.position[5], 1);
  EXPECT_EQ(state.position[3], 2);
  EXPECT_EQ(state.position[7], 3);
  EXPECT_EQ(state.competitorAtPosition[2], 3);
  EXPECT_TRUE(state.activeInRun[7]);
  EXPECT_FALSE(state.activeInRun[1]);
  EXPECT_TRUE(Has(screenCalls(), "AlleAnzeigen"));

  // The same order again: only the footer line.
  bed.ClearCalls();
  // An unchanged order only redraws the footer, with no full redraw.
  Decode("Z 101 0 4 3 10 + 5 3 7");
  EXPECT_EQ(screenCalls(), std::vector<std::string>{"FussZeilenDarstellen(0)"});

  // A new order; beyond the ranked count nothing is taken.
  Decode("Z 102 0 4 2 10 + 3 5 7");
  EXPECT_EQ(state.position[3], 1);
  EXPECT_EQ(state.position[5], 2);
  EXPECT_EQ(state.position[7], 0);
  EXPECT_FALSE(state.activeInRun[7]);

  // Without an order the record ends after the clock.
  Decode("Z 103 0 4 2 10 +");
  EXPECT_EQ(state.position[3], 1);
  EXPECT_TRUE(state.activeInRun[5]);
}

TEST_F(RunRecords, RunningOrderPassesOverNumbersOutsideTheTables) {
  Race(10);
  Decode("Z 100 0 4 3 10 + 5 3 7");
  bed.ClearCalls();
  // Numbers beyond the field, beyond 16 bits or negative leave the order at 5, 3, 7, and no full
  // redraw is made.
  Decode("Z 101 0 4 3 10 + 5 999 7");
  Decode("Z 102 0 4 3 10 + 5 70000 7");
  Decode("Z 103 0 4 3 10 + 5 -4 7");
  EXPECT_EQ(state.competitorAtPosition[2], 3);
  EXPECT_EQ(state.position[3], 2);
  EXPECT_FALSE(Has(screenCalls(), "AlleAnzeigen"));

  // More ranked than there are slots: the order stops at the end of the tables.
  Decode("Z 104 0 4 40 10 + 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
  EXPECT_EQ(state.position[10], 10);
  EXPECT_EQ(state.competitorAtPosition.size(), 11u);
}

TEST_F(RunRecords, RunClockGrowsTheTablesKeepingTheLaps) {
  Race(10);
  state.lapData[3].laps = 5;
  state.lapData[3].SetLapTime(2, 61234);
  // A larger competitor count in "Z" grows the tables without losing lap data.
  Decode("Z 100 0 4 0 20 +");
  EXPECT_EQ(state.competitorCount, 20);
  EXPECT_EQ(state.position.size(), 21u);
  EXPECT_EQ(state.lapData[3].laps, 5);
  EXPECT_EQ(state.lapData[3].LapTime(2), 61234);
}

TEST_F(RunRecords, RunClockWithoutARunStartsOneAfresh) {
  Decode("L 600 0 10 0 1 0 1.2 0");
  state.lapData[3].laps = 5;
  // Without a header the run is not active, so the "Z" record starts one and clears lap data.
  Decode("Z 100 0 4 0 10 +");
  EXPECT_TRUE(state.runDataActive);
  EXPECT_EQ(state.lapData[3].laps, 0);
}

// --- S: start, laps to go, end ----------------------------------------------------------------------------

TEST_F(RunRecords, RunStartInitialisesTheScreensOnce) {
  Race(5);
  state.resultHeadings = {"Ergebnis"};
  bed.loop.clock().SetNow({2024, 5, 1, 14, 3, 0, 0});
  // "N" after "S" sets a lap offset of 1 and counting from the start. The feed's time is kept as
  // sent; the start time shown is the local clock, 14:03:00.
  Decode("SN 14:02:58");
  EXPECT_EQ(state.startLapOffset, 1);
  EXPECT_TRUE(state.countFromStart);
  EXPECT_EQ(state.feedStartTimeText, "14:02:58");
  EXPECT_EQ(state.runStartTimeText, "14:03:00");
  EXPECT_TRUE(state.runStartSeen);
  EXPECT_TRUE(state.runInProgress);
  EXPECT_TRUE(state.resultHeadings.empty());
  EXPECT_TRUE(Has(screenCalls(), "Renndaten_Init(1)"));
  EXPECT_TRUE(Has(screenCalls(), "StopResultTimers"));
  EXPECT_EQ(bed.bigDisplays.calls, (std::vector<std::string>{"GaReset", "GaStopResultPages"}));

  // A second start record: no new initialisation; "E" keeps the lap offset.
  bed.ClearCalls();
  // A second start keeps the local start time and skips the screen init and GaReset. Result timers
  // and pages are still stopped.
  Decode("SE 14:05:00");
  EXPECT_EQ(state.startLapOffset, 1);
  EXPECT_TRUE(state.countFromStart);
  EXPECT_EQ(state.feedStartTimeText, "14:05:00");
  EXPECT_EQ(state.runStartTimeText, "14:03:00");
  EXPECT_FALSE(Has(screenCalls(), "Renndaten_Init(1)"));
  EXPECT_TRUE(Has(screenCalls(), "StopResultTimers"));
  EXPECT_EQ(bed.bigDisplays.calls, std::vector<std::string>{"GaStopResultPages"}) << "no second GaReset";

  // A plain "S" clears both the offset and counting from the start.
  Decode("S 14:06:00");
  EXPECT_EQ(state.startLapOffset, 0);
  EXPECT_FALSE(state.countFromStart);
}

TEST_F(RunRecords, RunStartShowsTheLayoutOfTheRunKind) {
  struct Case {
    const char* header;
    bool dialogOpen;
    int layoutKind;
  } const cases[] = {{"KT Training", false, 0}, {"KV Rennen", false, 1}, {"KG GLP", false, 2}, {"KG GLP", true, 1}};
  for (const Case& c : cases) {
    FeedTestbed fresh;
    FeedDecoder local(fresh.feed);
    local.DecodeLine(c.header);
    fresh.shell.dialogOpen = c.dialogOpen;
    local.DecodeLine("S 14:00:00");
    EXPECT_EQ(fresh.shell.layoutKind, ScreenKind(c.layoutKind)) << c.header << c.dialogOpen;
  }
}

// Every end stops the clock, clears laps to go and run data, and resets the start flag. "F"
// (aborted) keeps the run in progress; "E" and "X" end it. Lap times are switched off for "F" and
// "E" only.
TEST_F(RunRecords, RunEnds) {
  struct Case {
    const char* line;
    const char* panel;
    bool inProgress;
    bool lapTimesOff;
  } const cases[] = {
      {"SF8", "  Lauf abgebrochen", true, true},
      {"S E", "  Lauf ist beendet", false, true},
      {"S X", "  Lauf ist gewertet", false, false},
      {"S XYZ", "  Lauf ist gewertet", false, false},
  };
  for (const Case& c : cases) {
    FeedTestbed fresh;
    FeedDecoder local(fresh.feed);
    local.DecodeLine("KV Rennen");
    local.DecodeLine("L 600 0 5 0 1 20 1.2 0");
    local.DecodeLine("S 14:00:00");
    local.DecodeLine("Z 100 0 4 0 5 +");
    local.DecodeLine("SL 3");
    fresh.ClearCalls();
    local.DecodeLine(c.line);
    EXPECT_EQ(fresh.panels.text(StatusPanel::ConnectTime), c.panel) << c.line;
    EXPECT_EQ(fresh.state.runClockDirection, 0) << c.line;
    EXPECT_EQ(fresh.state.lapsToGo, -1) << c.line;
    EXPECT_FALSE(fresh.state.runDataActive) << c.line;
    EXPECT_FALSE(fresh.state.runStartSeen) << c.line;
    EXPECT_EQ(fresh.state.runInProgress, c.inProgress) << c.line;
    EXPECT_EQ(Has(fresh.screen(0).calls, "LaptimeAus"), c.lapTimesOff) << c.line;
  }
}

TEST_F(RunRecords, LapsToGo) {
  struct Case {
    const char* line;
    int laps;
    const char* panel;
  } const cases[] = {
      {"SL 1", 1, "  Final Lap"}, {"SL 0", 0, "  Finish"}, {"SL ", 0, "  Finish"}, {"SL 12", 12, "  12 Laps"}};
  for (const Case& c : cases) {
    bed.ClearCalls();
    bed.feed.runClockTag.clear();
    Decode(c.line);
    EXPECT_EQ(state.lapsToGo, c.laps) << c.line;
    EXPECT_EQ(connectTime(), c.panel) << c.line;
    EXPECT_EQ(bed.feed.runClockTag, "L") << c.line;
    EXPECT_EQ(bed.bigDisplays.calls, std::vector<std::string>{"GaLapsToGo(" + std::to_string(c.laps) + ")"}) << c.line;
  }
}

// --- U, u, ^: time of day of the timing program ------------------------------------------------------------

TEST_F(RunRecords, ClockOffsetFromTheTimingProgramsTime) {
  // Local time is 11:59:00, so a feed time of 12:00:05 is 65 s ahead. The offset adds one more
  // second: 66.
  bed.loop.clock().SetNow({2024, 5, 1, 11, 59, 0, 0});
  struct Case {
    const char* line;
    double offsetSeconds;
  } const cases[] = {
      {"U12:00:05 05/01/2024", 66},          // 65 s ahead, and one second for the way
      {"u12:00:05 05/02/2024", 86400 + 66},  // a day ahead
      {"^11:58:00 05-01-24", -59},           // two-digit year, the clock behind
      {"U99:00:05 05/01/2024", 0},           // no valid time: the date alone
      {"U12:00:05 02/29/2024", -62 * 86400 + 66},
  };
  for (const Case& c : cases) {
    state.clockOffset = 0.5;
    Decode(c.line);
    EXPECT_NEAR(state.clockOffset / kSecond, c.offsetSeconds, 1e-3) << c.line;
  }
  // Without takeOverClock the system clock is never touched.
  EXPECT_TRUE(bed.systemClock.calls.empty());
}

TEST_F(RunRecords, ClockRecordWithoutAValidDateKeepsTheOffset) {
  // Month 13, February 30, February 29 in a non-leap year, a missing date, letters in the date, a
  // missing year and a bare "U" all keep the offset.
  for (const char* line : {"U12:00:05 13/01/2024", "U12:00:05 02/30/2024", "U12:00:05 02/29/2023", "U12:00:05",
                           "U12:00:05 ab/cd/2024", "U", "U12:00:05 05/01/"}) {
    state.clockOffset = 0.5;
    Decode(line);
    EXPECT_EQ(state.clockOffset, 0.5) << line;
  }
}

TEST_F(RunRecords, TenthsDisplayInHundredthsMode) {
  // Only in hundredths mode: "U" turns tenths on, "u" turns them off and "^" leaves them. Outside
  // that mode nothing changes.
  struct Case {
    bool hundredths;
    const char* line;
    bool before;
    bool after;
  } const cases[] = {
      {true, "U12:00:05 13/45/2024", false, true},  // applies even without a valid date
      {true, "u12:00:05 05/01/2024", true, false},  {true, "^12:00:05 05/01/2024", true, true},
      {true, "^12:00:05 05/01/2024", false, false}, {false, "U12:00:05 05/01/2024", false, false},
      {false, "u12:00:05 05/01/2024", true, true},
  };
  for (const Case& c : cases) {
    state.hundredthsMode = c.hundredths;
    state.tenthsDisplay = c.before;
    Decode(c.line);
    EXPECT_EQ(state.tenthsDisplay, c.after) << c.line << " " << c.hundredths;
  }
}

TEST_F(RunRecords, TakingOverTheTimingProgramsClock) {
  bed.settings.takeOverClock = true;
  state.clockOffset = 0.25;
  Decode("U12:00:05 05/01/2024");
  // The offset becomes 0 and the system date is set before the time.
  EXPECT_EQ(state.clockOffset, 0.0);
  EXPECT_EQ(bed.systemClock.calls, (std::vector<std::string>{"SetDate(2024-05-01)", "SetTime(12:00:05)"}));
  bed.systemClock.calls.clear();
  // An invalid time sets only the date.
  Decode("U25:00:05 05/01/2024");
  EXPECT_EQ(bed.systemClock.calls, std::vector<std::string>{"SetDate(2024-05-01)"});
  EXPECT_TRUE(bed.dialogs.calls.empty());
}

TEST_F(RunRecords, ClockThatCannotBeSetIsReportedOnceAndNotTakenOverAgain) {
  bed.settings.takeOverClock = true;
  bed.systemClock.succeed = false;
  bed.loop.clock().SetNow({2024, 5, 1, 12, 0, 0, 0});
  Decode("U12:00:05 05/01/2024");
  ASSERT_EQ(bed.dialogs.calls.size(), 1u);
  // The failure message carries the system error text and a trailing 1.
  EXPECT_EQ(bed.dialogs.calls[0].text, "Fehler beim Uhrzeit Auswerten / Stellen\nOperation not permitted\n1");
  EXPECT_EQ(bed.dialogs.calls[0].icon, MessageIcon::Error);
  // The setting is switched off, so later records fall back to the offset.
  EXPECT_FALSE(bed.settings.takeOverClock);
  EXPECT_EQ(bed.systemClock.calls, std::vector<std::string>{"SetDate(2024-05-01)"});

  // From now on the clock offset follows the timing program instead.
  Decode("U12:00:05 05/01/2024");
  EXPECT_EQ(bed.dialogs.calls.size(), 1u);
  EXPECT_EQ(bed.systemClock.calls.size(), 1u);
  // 12:00:05 against local 12:00:00 is 5 s, plus 1: 6 s.
  EXPECT_NEAR(state.clockOffset / kSecond, 6, 1e-3);
}

// --- D: starting grid and names ------------------------------------------------------------------------------

TEST_F(RunRecords, GridRecordWithNames) {
  Race(10);
  // Fields: competitor, start number, tag, name block, then the grid slot after the class's
  // backslash. '@' becomes " / ".
  Decode(R"(D 3 12 4711 Muster\Hans\Team@A\\\\\2\5)");
  EXPECT_EQ(state.competitorText[3].startNumber, "12");
  EXPECT_EQ(state.competitorTag[3], 4711);
  EXPECT_EQ(state.competitorText[3].surname, "Muster");
  EXPECT_EQ(state.competitorText[3].firstName, "Hans");
  EXPECT_EQ(state.competitorText[3].extraField[0], "Team / A");
  EXPECT_EQ(state.classOf[3], 2);
  EXPECT_EQ(state.gridSlotOf[3], 5);
  EXPECT_EQ(state.competitorAtGridSlot[5], 3);
  // Slot 0 holds the slot written by the latest record: 5 here and 2 after the next line.
  EXPECT_EQ(state.competitorAtGridSlot[0], 5);
  EXPECT_TRUE(screenCalls().empty());  // the grid is shown by its own command

  // Hundredths mode carries no tag.
  state.hundredthsMode = true;
  // In hundredths mode there is no tag field, so the name block follows the start number.
  Decode(R"(D 4 B7 Beispiel\Eva\\\\\\1\2)");
  EXPECT_EQ(state.competitorText[4].startNumber, "B7");
  EXPECT_EQ(state.competitorTag[4], 0);
  EXPECT_EQ(state.competitorText[4].surname, "Beispiel");
  EXPECT_EQ(state.gridSlotOf[4], 2);
  EXPECT_EQ(state.competitorAtGridSlot[0], 2);
}

TEST_F(RunRecords, GridRecordWithoutNamesSetsOnlyTheStartNumber) {
  Race(10);
  Decode("D 4 15 99");
  EXPECT_EQ(state.competitorText[4].startNumber, "15");
  EXPECT_EQ(state.competitorTag[4], 99);
  EXPECT_EQ(state.gridSlotOf[4], 0);
  EXPECT_EQ(state.competitorAtGridSlot[0], 0);

  // A grid slot outside the field is not taken; the names are.
  Decode(R"(D 5 16 0 Probe\Max\\\\\\1\11)");
  EXPECT_EQ(state.competitorText[5].surname, "Probe");
  EXPECT_EQ(state.gridSlotOf[5], 0);
}

TEST_F(RunRecords, GridRecordForOtherNumbersChangesNothing) {
  Race(10);
  // Competitor 11, a negative number, a non-number and 600 are all outside the field, so nothing
  // is written.
  for (const char* line : {R"(D 11 1 0 A\B\\\\\\1\1)", R"(D -3 1 0 A\B\\\\\\1\1)", "D X", "D 600 1"}) Decode(line);
  EXPECT_TRUE(std::all_of(state.competitorText.begin(), state.competitorText.end(),
                          [](const CompetitorText& t) { return t.surname.empty() && t.startNumber.empty(); }));
  EXPECT_TRUE(screenCalls().empty());
}

TEST_F(RunRecords, NewGrid) {
  RecordingScreen& screen = bed.screen(0);
  Race(10);
  Decode("S 14:00:00");
  Decode("Z 100 0 4 5 10 + 1 2 3 4 5");
  Decode("SL 4");
  state.bestLapHolder = 3;
  state.bestLapTime = 61000;
  state.previousBestLapHolder = 2;
  state.lapData[3].laps = 7;
  state.competitorText[3].surname = "Muster";
  screen.timerWeiterRunning = true;
  screen.flags.Zeilenzahl = 3;
  bed.ClearCalls();
  // "D 0" starts a new grid: best lap, laps, ranking and laps to go are cleared and the run is no
  // longer in progress, while run data stays active.
  Decode("D 0");
  EXPECT_EQ(state.bestLapHolder, 0);
  EXPECT_EQ(state.bestLapTime, 0);
  EXPECT_EQ(state.previousBestLapHolder, 0);
  EXPECT_EQ(state.lapData[3].laps, 0);
  EXPECT_EQ(state.competitorText[3].surname, "Muster");  // names survive
  EXPECT_EQ(state.rankedCount, 0);
  EXPECT_EQ(state.lapsToGo, -1);
  EXPECT_TRUE(state.runDataActive);
  EXPECT_FALSE(state.runInProgress);
  // The Weiter timer is stopped before the result overlay timer is started.
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"StopTimerWeiter", "StartTimerErgEinblenden(0)"}));
}

// --- P: positions -----------------------------------------------------------------------------------------------

TEST_F(RunRecords, Positions) {
  Race(10);
  Decode("Z 100 0 4 3 10 + 5 3 7");
  bed.ClearCalls();
  // Competitors take positions in list order, followed by one full redraw.
  Decode("P 7 5 3");
  EXPECT_EQ(state.position[7], 1);
  EXPECT_EQ(state.position[5], 2);
  EXPECT_EQ(state.position[3], 3);
  EXPECT_EQ(state.competitorAtPosition[1], 7);
  EXPECT_EQ(state.competitorAtPosition[3], 3);
  EXPECT_EQ(screenCalls(), (std::vector<std::string>{"AlleAnzeigen"}));

  // Competitor 9 has no position: its place keeps its competitor.
  Decode("P 3 9 7");
  EXPECT_EQ(state.position[3], 1);
  EXPECT_EQ(state.competitorAtPosition[1], 3);
  EXPECT_EQ(state.competitorAtPosition[2], 5);
  EXPECT_EQ(state.position[7], 3);
  EXPECT_EQ(state.position[9], 0);

  bed.ClearCalls();
  // Out-of-range numbers and an empty record change nothing and trigger no redraw.
  Decode("P 9 999 -2");
  Decode("P");
  EXPECT_TRUE(screenCalls().empty());
  EXPECT_EQ(state.competitorAtPosition[1], 3);
}

// --- The name block ------------------------------------------------------------------------------------------

TEST_F(RunRecords, NameBlock) {
  // Backslash fields: surname, first name, five extras, class, and the rest is returned in text.
  // '~' and '@' become " / ", and a "-" first name becomes empty. Placeholder surnames clear both
  // names. An invalid class (0, negative, above 120 or empty) gives 1.
  struct Case {
    const char* text;
    const char* surname;
    const char* firstName;
    std::array<const char*, 5> extra;
    int classOf;
    const char* rest;
  } const cases[] = {
      {R"(Muster\Hans\a\b\c\d\e\7\ 5)", "Muster", "Hans", {"a", "b", "c", "d", "e"}, 7, " 5"},
      {R"(Muster\Hans\a~b\x@y\\\\x\y\12\9)", "Muster", "Hans", {"a / b", "x / y", "", "", ""}, 12, "9"},
      {R"(Muster\-\\\\\\3\)", "Muster", "", {"", "", "", "", ""}, 3, ""},
      {R"(unbekannt\4711\\\\\\2\)", "? 4711", "", {"", "", "", "", ""}, 2, ""},
      {R"(Dummy 3\Hans\\\\\\2\)", "", "", {"", "", "", "", ""}, 2, ""},
      {R"(Kart_12\Hans\\\\\\2\)", "", "", {"", "", "", "", ""}, 2, ""},
      {R"(~\Hans\\\\\\2\)", "", "", {"", "", "", "", ""}, 2, ""},
      // Fewer than five additional fields: the class is taken as one of them.
      {R"(Muster\Hans\a\b\3\)", "Muster", "Hans", {"a", "b", "3", "", ""}, 1, ""},
      {R"(Muster\Hans\\\\\\-4\)", "Muster", "Hans", {"", "", "", "", ""}, 1, ""},
      {R"(Muster\Hans\\\\\\121\)", "Muster", "Hans", {"", "", "", "", ""}, 1, ""},
      {R"(Muster\Hans\\\\\\\)", "Muster", "Hans", {"", "", "", "", ""}, 1, ""},
      {R"(Muster\Hans\\\\\\0\)", "Muster", "Hans", {"", "", "", "", ""}, 1, ""},
  };
  Race(5);
  for (const Case& c : cases) {
    CompetitorText record;
    // Every case checks that a stale value in extra field 5 is overwritten with "".
    record.extraField[4] = "alt";
    std::string text = c.text;
    // Preset to 9 so each case shows its class being written.
    state.classOf[2] = 9;
    ParseNameFields(bed.feed, 2, record, text);
    EXPECT_EQ(record.surname, c.surname) << c.text;
    EXPECT_EQ(record.firstName, c.firstName) << c.text;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(record.extraField[i], c.extra[i]) << c.text << " field " << i;
    EXPECT_EQ(state.classOf[2], c.classOf) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST_F(RunRecords, NameBlockWithoutSecondBackslashOnlySetsTheClass) {
  Race(5);
  CompetitorText record{"7", "Alt", "Name", {}};
  std::string text = R"(Neu\Rest)";
  state.classOf[0] = 5;
  state.lastChange = 0;
  // With no second backslash only the class is set, to 1. The record, the text and lastChange all
  // stay as they were.
  ParseNameFields(bed.feed, 0, record, text);  // slot 0 is the scratch slot
  EXPECT_EQ(state.classOf[0], 1);
  EXPECT_EQ(record.surname, "Alt");
  EXPECT_EQ(text, R"(Neu\Rest)");
  EXPECT_EQ(state.lastChange, 0);
}

TEST_F(RunRecords, NameBlockNotesAChangedName) {
  Race(5);
  CompetitorText record{"7", "Muster", "Hans", {}};
  std::string same = R"(Muster\Hans\\\\\\1\)";
  state.lastChange = 0;
  // Identical names leave lastChange at 0.
  ParseNameFields(bed.feed, 1, record, same);
  EXPECT_EQ(state.lastChange, 0);
  std::string other = R"(Muster\Eva\\\\\\1\)";
  // A different first name is stored, and lastChange becomes 2.
  ParseNameFields(bed.feed, 1, record, other);
  EXPECT_EQ(state.lastChange, 2);
  EXPECT_EQ(record.firstName, "Eva");
}

}  // namespace
}  // namespace lumatafel::testing
