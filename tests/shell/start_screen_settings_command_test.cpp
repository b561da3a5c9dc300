// "Startbildschirm" in the settings menu, in a whole program on fakes: the dialog opens on the start
// screen of its item with the dialog flag set; "Anzeigen" shows the look without making it current; OK
// makes it current, rebuilds the start screen and sets the general clock flag; cancel changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "shell/program.h"
#include "shell/setting_descriptors.h"
#include "shell/start_screen_dialog.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;

// Windows whose start screen dialog does what the test says.
struct EditingWindows : testing::NoWindows {
  std::function<bool(StartScreenDialog&)> edit;
  bool EditStartScreen(StartScreenDialog& dialog) override { return edit(dialog); }
};

struct StartScreenSettingsCommand : ::testing::Test, FakeProgramPlatform {
  EditingWindows windows;
  std::unique_ptr<Program> program;

  void SetUp() override {
    program = std::make_unique<Program>(Platform(), windows, Command());
    ASSERT_TRUE(program->Main());
  }
  StartScreens& startScreens() { return *program->engine().startScreens(); }
  std::string Stored(std::string_view key) { return store.Read("Lumatafel", "StartBildschirm 1", key, "<none>"); }
};

TEST_F(StartScreenSettingsCommand, ShowLooksCancelKeepsOkMakesCurrent) {
  ASSERT_TRUE(program->commands().CanExecute(CommandId::StartScreenSettings));
  const ScreenSettings before = startScreens().Settings(0);
  bool flagWhileOpen = false;
  windows.edit = [&](StartScreenDialog& d) {
    flagWhileOpen = program->display().dialogOpen;
    EXPECT_EQ(d.Index(), 0);
    d.SetFooter("Probe");
    d.SetClock(true);
    d.Show();  // "Anzeigen"
    EXPECT_EQ(startScreens().At(0).Settings().Fusszeile, "Probe");
    EXPECT_TRUE(startScreens().At(0).ClockTimer().IsActive());
    return false;  // "Abbrechen"
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::StartScreenSettings));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(startScreens().Settings(0).Fusszeile, before.Fusszeile);
  EXPECT_EQ(Stored("Fusszeile"), "<none>");
  EXPECT_FALSE(program->generalSettings().startScreenShowsTime);

  windows.edit = [](StartScreenDialog& d) {
    d.SetFooter("Willkommen");
    d.SetClock(true);
    return d.Accept({});
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::StartScreenSettings));
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(startScreens().Settings(0).Fusszeile, "Willkommen");
  EXPECT_EQ(startScreens().At(0).Settings().Fusszeile, "Willkommen");
  EXPECT_TRUE(startScreens().At(0).ClockTimer().IsActive());
  EXPECT_EQ(Stored("Fusszeile"), "Willkommen");
  EXPECT_TRUE(program->generalSettings().startScreenShowsTime);
  EXPECT_TRUE(settings::ReadFlag(store, settings::kStartbildschirmUhrzeitZeigen));
  // A start screen beyond those there are opens nothing.
  windows.edit = [](StartScreenDialog&) -> bool { ADD_FAILURE() << "opened"; return false; };
  program->commands().Execute(CommandId::StartScreenSettings, 3);
}

}  // namespace
}  // namespace lumatafel
