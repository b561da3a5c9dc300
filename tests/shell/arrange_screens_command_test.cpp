// "Bildschirmanordnung" and "&Monitor" in a whole program on fakes: the dialog opens with the dialog
// flag set, OK moves output screen 1, cancel leaves everything as it was.
#include <gtest/gtest.h>

#include <functional>

#include "shell/program.h"
#include "shell/screen_arrangement.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;
using testing::ScriptedDialogs;

// Windows whose arrangement dialog does what the test says.
struct ArrangingWindows : testing::NoWindows {
  std::function<bool(ScreenArrangement&)> arrange;
  bool ArrangeScreens(ScreenArrangement& arrangement) override { return arrange(arrangement); }
};

struct ArrangeScreensCommand : ::testing::Test, FakeProgramPlatform {
  ArrangingWindows windows;
  std::unique_ptr<Program> program;

  void Start(bool monitorMenu = false) {
    monitors = FixedMonitors({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    CommandLine commandLine = Command();
    commandLine.monitorMenu = monitorMenu;
    program = std::make_unique<Program>(Platform(), windows, commandLine);
    ASSERT_TRUE(program->Main());
  }
  TwipsRect ScreenWindow() const { return screenWindows.created[0]->Geometry(); }
};

TEST_F(ArrangeScreensCommand, OkPlacesOutputScreenOneCancelChangesNothing) {
  Start();
  const TwipsRect before = ScreenWindow();
  bool flagWhileOpen = false;
  windows.arrange = [&](ScreenArrangement& a) {
    flagWhileOpen = program->display().dialogOpen;
    a.UseMonitor(1);
    return false;  // "Abbrechen"
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::ScreenArrangement));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(ScreenWindow(), before);
  EXPECT_EQ(store.Read("Lumatafel", "Bildschirm 1", "Position links", "<none>"), "<none>");

  windows.arrange = [](ScreenArrangement& a) {
    a.UseMonitor(1);
    return a.Accept();
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::ScreenArrangement));
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(ScreenWindow(), (TwipsRect{1920 * 15, 0, 1280 * 15, 1024 * 15}));
  EXPECT_EQ(program->screenConfig().Settings(0).PositionLinks, 1920);
  EXPECT_EQ(store.Read("Lumatafel", "Bildschirm 1", "Position links", ""), "1920");
  EXPECT_EQ(store.Read("Lumatafel", "StartBildschirm 1", "Breite", ""), "1280");
  // Start screen 1 follows output screen 1 at once, so it still covers exactly that screen.
  ASSERT_EQ(screenWindows.created.size(), 2u);
  EXPECT_EQ(screenWindows.created[1]->Geometry(), ScreenWindow());
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(ArrangeScreensCommand, MonitorListsTheMonitorsFound) {
  Start(true);  // "/MM"
  ASSERT_TRUE(program->commands().Execute(CommandId::Monitors));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text,
            "2 Monitore gefunden\nM1: L:0 T:0 W:1920 H:1080 SX:15 SY:15\nM2: L:1920 T:0 W:1280 H:1024 SX:15 SY:15");
}

}  // namespace
}  // namespace lumatafel
