#include "shell/display_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "screens/race_data_fixture.h"

namespace lumatafel {
namespace {

// The timer on a real race data window: highlights fade on every tick (the running lap clock),
// their end is looked at on every sixth tick, and the timer stops once nothing needs it.
class DisplayTimerTest : public testing::RaceDataTest {
 protected:
  DisplayTimerTest() { screens.push_back(&Screen()); }
  std::vector<frmRenndaten*> screens;
  DisplayTimer timer{tb.loop, screens};
};

TEST_F(DisplayTimerTest, DrivesLapClocksAndHighlightsAndStopsWhenNothingNeedsIt) {
  frmRenndaten& s = Screen();
  Rank(5, 1);
  Name(5, "Muster");
  tb.loop.advance(10000);
  tb.state.lastPassingStamp[5] = 10000;
  tb.state.raceStateReady = true;
  HighlightOf(5) = 255;
  s.SetMarker(true);
  s.FahrerAnzeigen(1, 1);  // the first row of a run starts the lap clock
  ASSERT_TRUE(s.LTz());

  timer.Start();
  tb.loop.advance(DisplayTimer::kIntervalMs * 2);
  EXPECT_EQ(HighlightOf(5), 255 - 2 * 3) << "every tick fades the highlight";

  // The highlight ends on the first sixth tick after its five seconds.
  tb.loop.advance(5000 - 2 * DisplayTimer::kIntervalMs);
  EXPECT_NE(HighlightOf(5), 0);
  tb.loop.advance(DisplayTimer::kHighlightTicks * DisplayTimer::kIntervalMs);
  EXPECT_EQ(HighlightOf(5), 0);
  EXPECT_FALSE(s.Marker());
  EXPECT_TRUE(timer.IsRunning()) << "the lap clock still runs";

  s.LaptimeAus();
  tb.loop.advance(DisplayTimer::kIntervalMs);
  EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
}  // namespace lumatafel
