// The information window in a whole program on fakes: shown with the busy pointer while the program
// loads and closed before the main window takes over, closed before the box that ends a start without
// data directory, shown in front before the end work runs, and on "über diese &Software" with the
// dialog flag set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/information_window.h"
#include "shell/program.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;
using testing::ScriptedDialogs;
using testing::WriteBytes;

// Windows that write down, in order, what the program does with the information window and around it.
struct RecordingWindows : testing::NoWindows {
  std::vector<std::string> events;
  std::function<void(InformationWindow&, bool)> shown;
  InformationWindow* open = nullptr;

  void ShowInformation(InformationWindow& window, bool modal) override {
    events.push_back(std::string(modal ? "show modal: " : "show: ") + window.Waiting() + " | " + window.Status());
    open = &window;
    if (shown) shown(window, modal);
    if (modal) open = nullptr;
  }
  void CloseInformation() override {
    if (open) events.push_back("close");
    open = nullptr;
  }
  void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "not busy"); }
  void ShowMainWindow() override { events.push_back("main window"); }
  void Quit(int) override { events.push_back("quit"); }
};

struct InformationCommand : ::testing::Test, FakeProgramPlatform {
  RecordingWindows windows;
  std::unique_ptr<Program> program;

  void SetUp() override {
    dialogs.whileOpen = [this](const ScriptedDialogs::Call& call) { windows.events.push_back("box: " + call.text); };
    program = std::make_unique<Program>(Platform(), windows, Command());
  }
};

TEST_F(InformationCommand, TheStartShowsItWhileLoadingAndClosesItBeforeTheMainWindow) {
  std::vector<std::string> statusLines;
  program->information().OnChanged([&] { statusLines.push_back(program->information().Status()); });
  ASSERT_TRUE(program->Main());
  const std::vector<std::string> expected = {"busy", "show: Bitte Geduld, Programm wird geladen | ", "close",
                                             "not busy", "main window"};
  EXPECT_EQ(windows.events, expected);
  // The main window's menus are built with the status line saying so; it is clear again before the
  // window shows.
  ASSERT_GE(statusLines.size(), 2u);
  EXPECT_EQ(statusLines[0], "Initialisiere Men\xFCs");
  EXPECT_EQ(statusLines[1], "");
}

TEST_F(InformationCommand, ItIsClosedBeforeTheBoxThatEndsAStartWithoutDataDirectory) {
  WriteBytes(dir / "blocker", "a file where a folder should be");
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "blocker" / "data").string());
  EXPECT_FALSE(program->Main());
  const std::vector<std::string> expected = {"busy", "show: Bitte Geduld, Programm wird geladen | ", "close",
                                             "box: Kein Arbeitsverzeichnis vorhanden", "not busy"};
  EXPECT_EQ(windows.events, expected);
}

TEST_F(InformationCommand, TheEndShowsItBeforeTheWorkOfTheEndRuns) {
  ASSERT_TRUE(program->Main());
  ASSERT_TRUE(program->input().IsOpen());
  windows.events.clear();
  bool inputOpenWhenShown = false;
  windows.shown = [&](InformationWindow&, bool) { inputOpenWhenShown = program->input().IsOpen(); };
  program->Prog_Ende();
  const std::vector<std::string> expected = {"show: Programm wird beendet | ", "quit"};
  EXPECT_EQ(windows.events, expected);
  EXPECT_TRUE(inputOpenWhenShown) << "shown before the input closes";
  EXPECT_FALSE(program->input().IsOpen());
}

TEST_F(InformationCommand, TheOperatorOpensItWithTheDialogFlagSet) {
  ASSERT_TRUE(program->Main());
  windows.events.clear();
  bool flagWhileOpen = false;
  windows.shown = [&](InformationWindow& window, bool) {
    flagWhileOpen = program->display().dialogOpen;
    EXPECT_EQ(window.ProductName(), "Lumatafel");
  };
  ASSERT_TRUE(program->commands().CanExecute(CommandId::About));
  ASSERT_TRUE(program->commands().Execute(CommandId::About));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  const std::vector<std::string> expected = {"show modal:  | "};
  EXPECT_EQ(windows.events, expected);
}

TEST_F(InformationCommand, AnOpenWindowIsClosedWithTheProgram) {
  ASSERT_TRUE(program->Main());
  program->Prog_Ende();
  ASSERT_NE(windows.open, nullptr) << "the end's window stands until the windows go";
  program.reset();
  EXPECT_EQ(windows.open, nullptr) << "no window is left showing a program that is gone";
}

}  // namespace
}  // namespace lumatafel
