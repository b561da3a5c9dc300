// The big display module turns what the feed tells into the operations of the board in use. The run
// clock's rules by run kind and board are exercised through the feed's own tests (the feed testbed
// drives this module); here what each event does to the boards.

#include "bigdisplay/big_display_module.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "feed/race_state.h"
#include "support/fake_outputs.h"
#include "support/virtual_event_loop.h"

namespace lumatafel::testing {
namespace {

using Calls = std::vector<std::string>;

struct ModuleTest : ::testing::Test {
  VirtualEventLoop loop;
  RaceState state;
  RecordingBoards boards;
  BigDisplayModule module{boards, state, loop.GetClock()};

  ModuleTest() { loop.clock().SetNow({2026, 5, 16, 14, 0, 7, 0}); }
};

TEST_F(ModuleTest, EachEventBecomesTheBoardOperationsItNeeds) {
  struct Case {
    const char* name;
    std::function<void(BigDisplays&)> tell;
    Calls expected;
  };
  const Case cases[] = {
      {"input opened: ports first, then the idle picture",
       [](BigDisplays& b) { b.InputSwitched(true); },
       {"SetPortsOpen(true)", "GaReset"}},
      {"input closed", [](BigDisplays& b) { b.InputSwitched(false); }, {"SetPortsOpen(false)"}},
      {"input about to close", [](BigDisplays& b) { b.InputClosing(); }, {"GaReset"}},
      {"CLEARBOARD", [](BigDisplays& b) { b.BoardCleared(); }, {"GaReset"}},
      {"first start of a run", [](BigDisplays& b) { b.RunStarted(true); }, {"GaReset", "GaStopResultPages"}},
      {"a later start record", [](BigDisplays& b) { b.RunStarted(false); }, {"GaStopResultPages"}},
      {"new order from 3", [](BigDisplays& b) { b.OrderChanged(3); }, {"GaShowOrder(3)"}},
      {"result list", [](BigDisplays& b) { b.ResultListReady(RunKind::Regularity); }, {"GaBuildResults(9,false)"}},
      {"championship", [](BigDisplays& b) { b.ChampionshipShown(); }, {"GaBuildResults(0,true)"}},
      {"screens back to running data", [](BigDisplays& b) { b.ScreensLeftResults(); }, {"GaStopResultPages"}},
      {"laps to go", [](BigDisplays& b) { b.LapsToGo(2); }, {"GaLapsToGo(2)"}},
  };
  for (const Case& c : cases) {
    boards.calls.clear();
    c.tell(module);
    EXPECT_EQ(boards.calls, c.expected) << c.name;
  }
}

TEST_F(ModuleTest, TimeOfDayCarriesTheTimingProgramsClockOffset) {
  state.runKind = RunKind::Training;
  state.clockOffset = 1.0 / 24;
  module.RunClockReceived(100);
  module.RunClockTick(101);
  EXPECT_EQ(boards.calls, (Calls{"GaShowClock(15:00:07)", "GaShowClock(15:00:07)"}));
}

TEST_F(ModuleTest, TheMovendaBoardRunsItsOwnClockExceptForTheTimingProgramsTrainingClock) {
  boards.slotInUse = board_slot::kMovenda;
  state.runKind = RunKind::Training;
  module.RunClockReceived(100);  // the record in training: the clock text, on every board
  module.RunClockTick(100);
  module.RunClockTick(101);  // already on: nothing more
  EXPECT_EQ(boards.calls, (Calls{"GaShowClock(14:00:07)", "GaMovendaClock(true)"}));
}

}  // namespace
}  // namespace lumatafel::testing
