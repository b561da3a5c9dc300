// Message delivery: which windows a message reaches, how long it stays, "OFF", the switch-off after
// a connection message, and the display timer stepping the tickers; and the program passing a
// "MELDUNG" line of the feed to its output screen.

#include "shell/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "screens/race_data_fixture.h"
#include "shell/display_timer.h"
#include "shell/program.h"
#include "shell/setting_descriptors.h"
#include "support/fake_cell_window.h"
#include "support/fake_dialogs.h"
#include "support/fake_fonts.h"
#include "support/fake_network.h"
#include "support/fake_program_platform.h"
#include "support/fake_serial.h"
#include "support/no_windows.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::FakeCellWindow;

// Records what MessageDelivery does to a start screen (each started text, each ticker step, the
// strip and the MeldungOK flag), so tests can check start screens without a window.
class FakeStartScreen : public StartScreenTicker {
 public:
  // Starting a message also shows the strip, and only HideMessageStrip clears it. So stripShown
  // being false after an "OFF" or a timeout means the delivery hid it.
  void StartMessage(const std::string& text) override {
    started.push_back(text);
    stripShown = true;
  }
  void TickerStep() override { ++steps; }
  void HideMessageStrip() override { stripShown = false; }
  bool MeldungOK() const override { return ok; }
  void SetMeldungOK(bool on) override { ok = on; }

  std::vector<std::string> started;
  int steps = 0;
  bool stripShown = false;
  bool ok = false;
};

// Four real output screens: computer numbers 1, 2 and 3, and a message history screen with number 2;
// one start screen.
class MessagesTest : public testing::RaceDataTest {
 protected:
  // Copies screen 0's settings and layout to four entries and gives them computer numbers 1, 2 and
  // 3. The fourth is a history screen that also has number 2; in every case of the first test it
  // never shows a message, not even for "alle".
  MessagesTest() {
    config.settings.resize(4, config.settings[0]);
    config.layouts.resize(4, config.layouts[0]);
    for (int i = 0; i < 3; ++i) config.settings[size_t(i)].Rechnernummer = int16_t(i + 1);
    config.settings[3].Rechnernummer = 2;
    config.settings[3].Meldungshistory = true;
    tb.state.outputScreenCount = 4;
    ResetRaceState(tb.state, 20, false);
    // The fixture's Screen() becomes screens[0]. The three others are made with indices 1 to 3 and
    // set to race data; `others` owns them and `screens` holds plain pointers in index order.
    screens.push_back(&Screen());
    for (int i = 1; i < 4; ++i) {
      others.push_back(std::make_unique<frmRenndaten>(ctx, std::make_unique<FakeCellWindow>(), i));
      others.back()->RennenZeigen(ScreenKind::DatenRennen);
      screens.push_back(others.back().get());
    }
    // Screen 1 shows its race data; the start screen stands behind it.
    screens[0]->startScreenInFront = false;
    // The start screen is registered with the delivery, and the timer gets a link back to it, so
    // each timer tick can reach the messages.
    messages.SetStartScreens({&start});
    timer.SetMessages(&messages);
  }

  // Besides collecting MeldungOK in screen order, this checks that each screen's visible strip
  // agrees with that flag.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (frmRenndaten* s : screens) {
      const bool strip = s->Scene().At(s->MessageStrip()).visible;
      EXPECT_EQ(strip, s->MeldungOK()) << "screen " << s->ScreenIndex();
      shown.push_back(s->MeldungOK());
    }
    return shown;
  }
  // Left edge of the first ticker panel; the tests subtract it from an earlier value to measure
  // how far the ticker has moved.
  int32_t PanelLeft(int screen) const {
    const frmRenndaten& s = *screens[size_t(screen)];
    return s.Scene().At(s.TickerPanel(0)).rect.left;
  }

  std::vector<frmRenndaten*> screens;
  std::vector<std::unique_ptr<frmRenndaten>> others;
  // timer must stay declared before messages, because messages takes timer by reference in its
  // initializer.
  DisplayTimer timer{tb.loop, screens};
  MessageDelivery messages{tb.loop, tb.stopwatch, display, screens, timer};
  FakeStartScreen start;
};

// Each case first sends "OFF" to "alle" so no earlier message lingers. "12" names no screen and
// neither does "", yet the start screen still receives every message.
TEST_F(MessagesTest, AMessageReachesTheScreensItNamesAndEveryStartScreen) {
  const struct {
    const char* targets;
    std::vector<bool> shown;
  } cases[] = {
      {"2,3", {false, true, true, false}},  {"alle", {true, true, true, false}}, {"1", {true, false, false, false}},
      {"12", {false, false, false, false}}, {"", {false, false, false, false}},
  };
  for (const auto& c : cases) {
    messages.MeldungAusgeben("alle", "OFF", 0);
    start.started.clear();
    messages.MeldungAusgeben(c.targets, "Gelb in Sektor 2", 20);
    EXPECT_EQ(Shown(), c.shown) << c.targets;
    ASSERT_EQ(start.started.size(), 1u) << c.targets;
    EXPECT_EQ(start.started[0], "Gelb in Sektor 2");
    EXPECT_TRUE(start.ok && start.stripShown);
  }
  // The ticker text begins with " * " followed by the message.
  EXPECT_EQ(screens[1]->Scene().At(screens[1]->TickerPanel(0)).text.rfind(" * Gelb in Sektor 2", 0), 0u);
  EXPECT_TRUE(timer.IsRunning());
}

TEST_F(MessagesTest, OffEndsTheMessagesOfItsTargetsAtOnce) {
  messages.MeldungAusgeben("alle", "Rennen & Siegerehrung", 60);
  EXPECT_EQ(screens[0]->Scene().At(screens[0]->TickerPanel(0)).text.rfind(" * Rennen & Siegerehrung", 0), 0u)
      << "an ampersand shows as it is";
  messages.MeldungAusgeben("2", "OFF", 5);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(start.ok || start.stripShown) << "start screens take every message, OFF too";

  messages.MeldungAusgeben("alle", "OFF", 5);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  // After everything is switched off, one more tick passes before the timer finds nothing to drive
  // and stops.
  tb.loop.advance(DisplayTimer::kIntervalMs);
  EXPECT_FALSE(timer.IsRunning()) << "nothing left to drive";
}

TEST_F(MessagesTest, AMessageEndsWhenItsTimeIsOver) {
  messages.MeldungAusgeben("1,3", "Startaufstellung in 5 Minuten", 5);
  messages.MeldungAusgeben("2", "Boxengasse offen", 10);
  // At exactly 5000 ms the 5-second message still shows; it ends on the next timer tick.
  tb.loop.advance(5000);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false}));
  tb.loop.advance(DisplayTimer::kIntervalMs);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(start.stripShown) << "the strip of the start screen goes with its output screen's message";
  tb.loop.advance(5000);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(timer.IsRunning());
}

// A "you are connected" message is held 30 s instead of 5 s. At 10000 + 19990 ms everything still
// shows; at 30000 ms the switch-off clears all screens, including the 90 s message started at 10
// s.
TEST_F(MessagesTest, AConnectionMessageStaysThirtySecondsAndSwitchesEverythingOffThen) {
  messages.MeldungAusgeben("alle", "Anzeige 1 * you are connected", 5);
  EXPECT_TRUE(messages.SwitchOffTimer().IsActive());
  tb.loop.advance(10000);
  messages.MeldungAusgeben("2", "Rennen ab 14 Uhr", 90);
  tb.loop.advance(19990);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false})) << "30 s instead of 5 s";
  EXPECT_TRUE(start.ok);

  tb.loop.advance(10);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false})) << "the 90 s message too";
  EXPECT_FALSE(start.ok || start.stripShown);
  EXPECT_FALSE(messages.SwitchOffTimer().IsActive());
}

// Three ticks per step and 2 pixels per step: the table fits a 45 ms tick. Nothing moves until 3 ×
// 45 = 135 ms, and each step moves the panel 2 × 15 = 30 px.
TEST_F(MessagesTest, TickerStepsOnEveryMeldungZeitTickByMeldungPixel) {
  display.tickerTicksPerStep = 3;
  display.tickerPixelsPerStep = 2;
  messages.MeldungAusgeben("1", "Hallo", 60);
  const int32_t left = PanelLeft(0);
  const struct {
    int64_t atMs;
    int32_t moved;
  } steps[] = {{45, 0}, {90, 0}, {134, 0}, {135, 30}, {269, 30}, {270, 60}, {405, 90}};
  int64_t now = 0;
  for (const auto& s : steps) {
    tb.loop.advance(s.atMs - now);
    now = s.atMs;
    EXPECT_EQ(left - PanelLeft(0), s.moved) << s.atMs << " ms";
  }
  // startScreenInFront is false here, so the start screen's ticker never steps.
  EXPECT_EQ(start.steps, 0) << "the start screen is behind its output screen";
}

// While the start screen covers the output screen, each tick steps the start screen once and the
// covered panel stays put. Once uncovered, the output ticker moves and the start screen's steps
// stop.
TEST_F(MessagesTest, ACoveredScreenMovesItsStartScreensTickerOnceAStep) {
  screens[0]->startScreenInFront = true;
  messages.MeldungAusgeben("1", "Hallo", 60);
  const int32_t left = PanelLeft(0);
  tb.loop.advance(DisplayTimer::kIntervalMs);
  EXPECT_EQ(start.steps, 1) << "its own message and its output screen's move it one step together";
  EXPECT_EQ(PanelLeft(0), left) << "the covered ticker stands";

  screens[0]->startScreenInFront = false;
  tb.loop.advance(DisplayTimer::kIntervalMs);
  EXPECT_EQ(start.steps, 1);
  EXPECT_LT(PanelLeft(0), left);
}

// --- The program ------------------------------------------------------------------------------------

TEST(ProgramMessages, AMeldungLineOfTheFeedRunsTheTickerOfOutputScreenOne) {
  testing::FakeProgramPlatform platform;
  testing::NoWindows windows;
  // These settings are written before the Program is built so it reads them at start: MeldungZeit
  // 2 means a step every 2 × 45 = 90 ms, and MeldungPixel 3 moves the panel 3 × 15 = 45 px per
  // step.
  settings::WriteInt(platform.store, settings::kMeldungZeit, 2);
  settings::WriteInt(platform.store, settings::kMeldungPixel, 3);
  Program program(platform.Platform(), windows, platform.Command());
  VirtualEventLoop& loop = platform.loop;
  ASSERT_TRUE(program.Main());
  frmRenndaten& screen = *program.outputScreens().at(0);
  // The race data in front: the start screen, in front since the start, steps aside with its ticker.
  program.ShowRaceData();

  // The feed line carries the targets "alle", then a backslash, the duration 5, another backslash
  // and the text. Screen 1 shows it, and 5 s later the message is gone and the display timer has
  // stopped.
  program.DecodeLine(">MELDUNGalle\\5\\Hallo Fahrer");
  ASSERT_TRUE(screen.MeldungOK());
  const int32_t left = screen.Scene().At(screen.TickerPanel(0)).rect.left;
  loop.advance(45);
  EXPECT_EQ(screen.Scene().At(screen.TickerPanel(0)).rect.left, left);
  loop.advance(45);
  EXPECT_EQ(screen.Scene().At(screen.TickerPanel(0)).rect.left, left - 3 * 15);

  loop.advance(5000);
  EXPECT_FALSE(screen.MeldungOK());
  EXPECT_FALSE(program.displayTimer().IsRunning());
}

}  // namespace
}  // namespace lumatafel
