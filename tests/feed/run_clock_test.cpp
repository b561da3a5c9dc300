// The run-clock timer: run time in the ConnectTime panel and the footers once a second, and what
// the big displays show by run kind.

#include "feed/run_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

using Calls = std::vector<std::string>;

// Run-clock fixture. The offset is one hour, expressed as a fraction of a day, so noon is shown as
// 13:00:00. End mode 1 is set so the board cases below behave as for a timed race.
class RunClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bed.loop.clock().SetNow({2024, 5, 1, 12, 0, 0, 0});
    bed.state.clockOffset = 1.0 / 24;  // the timing program's clock is an hour ahead
    bed.state.runKind = RunKind::Race;
    bed.state.runEndMode = 1;
    bed.state.runDataActive = true;
  }

  // What the clock record does: the run time as of now, counting in `direction`.
  void ClockRecord(int runClock, int direction) {
    bed.state.runClock = runClock;
    bed.state.runClockDirection = int16_t(direction);
    bed.state.runClockStamp = int32_t(std::lround(bed.state.timeUnitsPerSecond * bed.stopwatch.pSplit()));
    bed.feed.runClockTag.clear();
    StartRunClock(bed.feed);
  }

  std::string Panel() const { return bed.panels.text(StatusPanel::ConnectTime); }

  FeedTestbed bed;
};

// The first tick comes after 200 ms. 65 s is shown as "1:05", and the footer is redrawn.
TEST_F(RunClockTest, IsTheFeedsRunClockAndTicksEvery200Ms) {
  EXPECT_EQ(bed.feed.runClockTimer, &bed.runClock);
  EXPECT_FALSE(RunClockActive(bed.feed));
  ClockRecord(65, 1);
  EXPECT_TRUE(RunClockActive(bed.feed));
  bed.loop.advance(199);
  EXPECT_TRUE(bed.screen(0).calls.empty());
  bed.loop.advance(1);
  EXPECT_EQ(Panel(), "  Laufdauer: 1:05");
  EXPECT_EQ(bed.screen(0).calls, Calls{"FussZeilenDarstellen(0)"});

  // Once stopped, two more seconds pass without any call.
  StopRunClock(bed.feed);
  EXPECT_FALSE(RunClockActive(bed.feed));
  bed.ClearCalls();
  bed.loop.advance(2000);
  EXPECT_TRUE(bed.screen(0).calls.empty());
}

// The shown value is rounded to whole seconds. 3599.4 still shows 59:59, and 3599.6 becomes 3600,
// which is shown with hours.
TEST_F(RunClockTest, ActsOnlyWhenTheShownSecondChanges) {
  ClockRecord(3599, 1);
  bed.loop.advance(200);  // 0.2 s after the record: still 59:59
  EXPECT_EQ(Panel(), "  Laufdauer: 59:59");
  bed.ClearCalls();
  // The panel is overwritten by hand to prove the 0.4 s tick leaves it alone.
  bed.panels.texts[size_t(StatusPanel::ConnectTime)] = "untouched";

  bed.loop.advance(200);  // 0.4 s: the same second
  EXPECT_EQ(Panel(), "untouched");
  EXPECT_TRUE(bed.screen(0).calls.empty());
  EXPECT_TRUE(bed.bigDisplays.calls.empty());

  bed.loop.advance(200);  // 0.6 s rounds to the next second
  EXPECT_EQ(Panel(), "  Laufdauer: 1:00:00");
  EXPECT_EQ(bed.screen(0).calls, Calls{"FussZeilenDarstellen(0)"});
  EXPECT_EQ(bed.bigDisplays.calls, Calls{"GaShowClock(13:00:00)"});
}

TEST_F(RunClockTest, AStoppedClockDoesNothingUntilTheRunIsFinishing) {
  // Direction 0 means a stopped clock. Nothing is drawn until runFinishing is set.
  ClockRecord(80, 0);
  bed.loop.advance(1000);
  EXPECT_EQ(Panel(), "");
  EXPECT_TRUE(bed.screen(0).calls.empty());
  EXPECT_TRUE(bed.bigDisplays.calls.empty());

  // Once the first competitor is finished the boards show the run time, the panel is left alone.
  bed.state.runFinishing = true;
  bed.loop.advance(200);
  EXPECT_EQ(Panel(), "");
  EXPECT_TRUE(bed.screen(0).calls.empty());
  // The stopped value of 80 is sent as the remaining time.
  EXPECT_EQ(bed.bigDisplays.calls, Calls{"GaShowRemaining(80)"});
}

TEST_F(RunClockTest, LapsToGoKeepThePanelButNotTheFooters) {
  ClockRecord(100, -1);
  // With tag "L" the panel keeps the laps-to-go text, but the footer is still redrawn each second.
  bed.feed.runClockTag = "L";
  bed.panels.texts[size_t(StatusPanel::ConnectTime)] = "  Final Lap";
  bed.loop.advance(200);
  EXPECT_EQ(Panel(), "  Final Lap");
  EXPECT_EQ(bed.screen(0).calls, Calls{"FussZeilenDarstellen(0)"});
  // Counting down: 0.6 s later the shown second is 99.
  bed.loop.advance(400);
  // Counting down, 100 − 0.2 rounds to 100 and 100 − 0.6 rounds to 99.
  EXPECT_EQ(bed.bigDisplays.calls, (Calls{"GaShowRemaining(100)", "GaShowRemaining(99)"}));
}

// One row of the board table: the run settings, the board slot with its clock option and
// clock-already-on flag, and the board calls expected after the first tick.
struct BoardCase {
  const char* name;
  int runKind, direction;
  bool finishing;
  int runEndMode;
  int slot, amcaOption;
  bool runDataActive, movendaOn;
  Calls expected;
};

// Counting down or finishing shows the remaining time. Races in end modes 2 and 4 counting up show
// nothing. Other runs show the time of day. A slot-2 board with clock option 1 adds the time of
// day only once run data is inactive.
TEST_F(RunClockTest, BigDisplaysShowRemainingTimeOrTimeOfDayByRunKind) {
  const BoardCase cases[] = {
      {"countdown", 4, -1, false, 1, -1, 0, true, false, {"GaShowRemaining(300)"}},
      {"finishing, counting up", 4, 1, true, 2, -1, 0, true, false, {"GaShowRemaining(300)"}},
      {"countdown, AMCA clock after the run",
       4,
       -1,
       false,
       1,
       2,
       1,
       false,
       false,
       {"GaShowRemaining(300)", "GaShowClock(13:00:00)"}},
      {"countdown, AMCA clock during the run", 4, -1, false, 1, 2, 1, true, false, {"GaShowRemaining(300)"}},
      {"countdown, AMCA without clock", 4, -1, false, 1, 2, 0, false, false, {"GaShowRemaining(300)"}},
      {"countdown, clock option on another board", 4, -1, false, 1, 3, 1, false, false, {"GaShowRemaining(300)"}},
      {"race over laps", 4, 1, false, 2, -1, 0, true, false, {}},
      {"timed race counting up", 4, 1, false, 4, -1, 0, true, false, {}},
      {"timed race", 4, 1, false, 1, -1, 0, true, false, {"GaShowClock(13:00:00)"}},
      {"regularity run", 9, 1, false, 0, 1, 0, true, false, {"GaShowClock(13:00:00)"}},
      {"training over laps", 3, 1, false, 2, -1, 0, true, false, {"GaShowClock(13:00:00)"}},
      {"training on the Movenda board", 3, 1, false, 4, 0, 0, true, false, {"GaMovendaClock(true)"}},
      {"race, Movenda clock already on", 4, 1, false, 1, 0, 0, true, true, {}},
  };
  for (const BoardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh testbed per case keeps timers and recorded calls from leaking between cases.
    FeedTestbed other;
    other.loop.clock().SetNow({2024, 5, 1, 12, 0, 0, 0});
    RaceState& s = other.state;
    s.clockOffset = 1.0 / 24;
    s.runKind = RunKind(c.runKind);
    s.runEndMode = int16_t(c.runEndMode);
    s.runFinishing = c.finishing;
    s.runDataActive = c.runDataActive;
    s.runClock = 300;
    s.runClockDirection = int16_t(c.direction);
    s.runClockStamp = 0;  // the stopwatch starts with the testbed: 0.2 s at the tick
    other.bigDisplays.slotInUse = c.slot;
    other.bigDisplays.amcaClockOption = c.amcaOption;
    other.bigDisplays.movendaClockOn = c.movendaOn;
    // The timer is started directly, with no clock record, so only the state fields above drive
    // the tick.
    other.runClock.Start();
    other.loop.advance(200);
    EXPECT_EQ(other.bigDisplays.calls, c.expected);
  }
}

}  // namespace
}  // namespace lumatafel::testing
