#include "shell/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/settings_store.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"
#include "support/fake_cell_window.h"
#include "support/fake_dialogs.h"
#include "support/fake_fonts.h"
#include "support/fake_network.h"
#include "support/fake_serial.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using namespace testing;

class FakeWindows : public ProgramWindows {
 public:
  void SetPanelText(StatusPanel panel, const std::string& text) override { panels.SetPanelText(panel, text); }
  void SetPanelVisible(StatusPanel panel, bool visible) override { panels.SetPanelVisible(panel, visible); }
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowMainWindow() override { mainShown = true; }
  void SetOnTop(bool on) override { onTop = on; }
  void SetInputOpen(bool open) override { inputOpen = open; }
  void SetReceiveLogOpen(bool open) override { logOpen = open; }
  void ShowTerminal(bool show) override { terminalShown = show; }
  void TerminalTextChanged(const TerminalEcho& echo, bool) override { terminalText = echo.Text(); }
  WindowPositionRecord GetPlacement(std::string_view form) override { return placements[std::string(form)]; }
  void SetPlacement(std::string_view form, const WindowPositionRecord& r) override {
    placements[std::string(form)] = r;
  }
  std::pair<int, int> PrimaryScreenTwips() override { return {1920 * 15, 1080 * 15}; }
  void ShowProgress(int percent) override { progress.push_back(percent); }
  void LineDecoded(const std::string& line) override { lines.push_back(line); }
  void Quit(int code) override { quitCode = code; }

  RecordingPanels panels;
  std::string caption, terminalText;
  bool mainShown = false, onTop = false, inputOpen = false, logOpen = false, terminalShown = false;
  std::map<std::string, WindowPositionRecord> placements;
  std::vector<int> progress;
  std::vector<std::string> lines;
  int quitCode = -1;
};

struct ProgramFixture : ::testing::Test {
  TempDir dir;
  VirtualEventLoop loop;
  ScriptedDialogs dialogs;
  FakeSerialPortFactory serial;
  FakeNetwork network;
  FolderSettingsStore store{dir / "config"};
  FakeWindows windows;
  testing::FakeCellWindowFactory screenWindows;
  testing::FakeFonts fonts;
  FixedMonitors monitors{{{0, 0, 1920, 1080}}};

  std::unique_ptr<Program> Make(CommandLine cl = {}) {
    if (!cl.home) cl.home = (dir / "home").string();
    std::filesystem::create_directories(dir / "installed");
    WriteBytes(dir / "installed" / "default-cs.ini", "[Daten Rennen]\r\n");
    return std::make_unique<Program>(ProgramPlatform{loop, dialogs, serial, network, store, screenWindows, fonts,
                                                     monitors, dir / "installed", dir / "config"},
                                     windows, cl);
  }
};

TEST_F(ProgramFixture, StartsOnEmbeddedDefaultsWithTheNetworkInputOpen) {
  auto program = Make();
  ASSERT_TRUE(program->Main());
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(windows.mainShown);
  EXPECT_TRUE(windows.inputOpen);
  EXPECT_TRUE(program->generalSettings().inputViaNetwork) << "no serial port configured";
  EXPECT_TRUE(program->hiPerfTimer().IsRunning());
  // The program folder was seeded from the installation, and output screen 1 read its race layout
  // from the seeded file (which every read leaves in the current format); the data directory and
  // daily folder exist.
  EXPECT_EQ(ReadBytes(dir / "home" / "default-cs.ini").rfind("[Daten Rennen]\r\nVersion=1.3\r\n", 0), 0u);
  ASSERT_EQ(program->outputScreens().size(), 1u);
  // Laid out from its settings: 640 x 480 pixels at 0,0 on the embedded defaults.
  EXPECT_EQ(screenWindows.created[0]->Geometry(), (TwipsRect{0, 0, 640 * 15, 480 * 15}));
  EXPECT_FALSE(screenWindows.created[0]->IsVisible()) << "the start shows no race data unless asked to";
  const auto today = loop.GetClock().Now();
  EXPECT_TRUE(std::filesystem::is_directory(DailyFolder((dir / "home").string() + "/", today)));
  EXPECT_TRUE(std::filesystem::exists(dir / "home" / ReceiveLogName(today)));
  EXPECT_TRUE(windows.logOpen);
}

TEST_F(ProgramFixture, NetworkInputSearchesTheServerOnLoopbackWithALoopbackOwnAddress) {
  CommandLine cl;
  cl.ip = "127.0.0.1";
  auto program = Make(cl);
  ASSERT_TRUE(program->Main());
  ASSERT_FALSE(network.datagrams.empty());
  for (const auto& datagram : network.datagrams) EXPECT_EQ(datagram.address.rfind("127.", 0), 0u) << datagram.address;
  EXPECT_EQ(network.datagrams.front().port, NetworkLink::kSearchServerPort);
  EXPECT_EQ(network.datagrams.front().bytes.rfind("Hallo Server;", 0), 0u);
  // Closing the input closes the link: nothing more is sent.
  dialogs.answers = {Answer::Yes};
  program->ToggleInput();
  const size_t sent = network.datagrams.size();
  loop.advance(20000);
  EXPECT_EQ(network.datagrams.size(), sent);
}

TEST_F(ProgramFixture, SecondInstanceOnTheSameSettingsIsRefused) {
  auto first = Make();
  ASSERT_TRUE(first->Main());
  ScriptedDialogs otherDialogs;
  FakeWindows otherWindows;
  CommandLine cl;
  cl.home = (dir / "home").string();
  Program second(ProgramPlatform{loop, otherDialogs, serial, network, store, screenWindows, fonts, monitors,
                                 dir / "installed", dir / "config"},
                 otherWindows, cl);
  EXPECT_FALSE(second.Main());
  ASSERT_EQ(otherDialogs.calls.size(), 1u);
  EXPECT_EQ(otherDialogs.calls[0].text, "Programm l\xE4uft bereits");
  EXPECT_EQ(otherDialogs.calls[0].icon, MessageIcon::Error);
  EXPECT_FALSE(otherWindows.mainShown);
}

TEST_F(ProgramFixture, ProgramFolderInASystemFolderStopsUnlessNoCp) {
  CommandLine cl;
  cl.home = "/usr/share/lumatafel-test-never-created";
  auto program = Make(cl);
  EXPECT_FALSE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title,
            "Bitte Programminstallation pr\xFC"
            "fen");
  EXPECT_FALSE(std::filesystem::exists(*cl.home)) << "nothing is created in a refused folder";
}

TEST_F(ProgramFixture, DataDirectoryThatCannotBeMadeEndsTheProgram) {
  WriteBytes(dir / "blocker", "a file where a folder should be");
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "blocker" / "data").string());
  auto program = Make();
  EXPECT_FALSE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "Kein Arbeitsverzeichnis vorhanden");
  EXPECT_EQ(dialogs.calls[0].title, "Fehler");
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Error);
  EXPECT_FALSE(windows.mainShown);
}

// The system would take the name only up to the NUL and make a data directory the operator never named.
TEST_F(ProgramFixture, ADataDirectoryWithANulInItsNameEndsTheProgram) {
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "daten").string() + '\0' + "/x/");
  auto program = Make();
  EXPECT_FALSE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "Kein Arbeitsverzeichnis vorhanden");
  EXPECT_FALSE(std::filesystem::exists(dir / "daten"));
}

// A settings file linked to /dev/zero or a layout that is a FIFO: the program starts on the
// defaults (each start first runs in a child process with a time limit) and says why.
TEST_F(ProgramFixture, ASettingsFileLinkedToDevZeroNeitherHangsNorStopsTheStart) {
  std::filesystem::create_directories(dir / "config");
  std::filesystem::create_symlink("/dev/zero", dir / "config" / "Lumatafel.ini");
  ASSERT_EQ(RunInChildWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
  auto program = Make();
  ASSERT_TRUE(program->Main());
  ASSERT_FALSE(dialogs.calls.empty());
  EXPECT_EQ(dialogs.calls[0].text, (dir / "config" / "Lumatafel.ini").string() + ": not a regular file");
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Warning);
  EXPECT_EQ(std::filesystem::read_symlink(dir / "config" / "Lumatafel.ini"), "/dev/zero");
}

TEST_F(ProgramFixture, ALayoutThatIsAFifoNeitherHangsNorStopsTheStart) {
  ASSERT_EQ(::mkfifo((dir / "layout.ini").c_str(), 0644), 0);
  store.Write("Lumatafel", "Bildschirm 1", "Einstellung", (dir / "layout.ini").string());
  ASSERT_EQ(RunInChildWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
  auto program = Make();
  ASSERT_TRUE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, (dir / "layout.ini").string() + ": not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "layout.ini"));
}

TEST_F(ProgramFixture, RestoresWindowsAndTheTerminalAndSavesThemAtTheEnd) {
  store.Write("Lumatafel", "FensterPosition", "Main", "2 -300 99999 5000 6000");
  store.Write("Lumatafel", "Allgemein", "Terminal-Fenster offen", "T");
  store.Write("Lumatafel", "Allgemein", "OT", "wahr");
  auto program = Make();
  ASSERT_TRUE(program->Main());
  const WindowPositionRecord main = windows.placements["frmMain"];
  EXPECT_EQ(main.state, kWindowMaximised);
  EXPECT_EQ(main.topTwips, 0);
  EXPECT_EQ(main.leftTwips, 0);
  EXPECT_TRUE(windows.terminalShown);
  EXPECT_TRUE(windows.onTop);

  // The terminal echoes what arrives; closing it only hides it.
  program->pipeline().AppendNetworkInput("%A;1\r\n");
  loop.advance(50);
  EXPECT_EQ(windows.terminalText, "%A;1\r\n");
  EXPECT_EQ(windows.lines, std::vector<std::string>{"A;1"});
  program->TerminalClosed();
  EXPECT_FALSE(windows.terminalShown);

  windows.placements["frmMain"] = {kWindowNormal, 1500, 3000, 2000, 4935, true};
  dialogs.answers = {Answer::No};
  EXPECT_FALSE(program->AskToQuit());
  EXPECT_EQ(windows.quitCode, -1);
  dialogs.answers = {Answer::Yes};
  EXPECT_TRUE(program->AskToQuit());
  EXPECT_EQ(windows.quitCode, 0);
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "Main", ""), "0 1500 3000 2000 4935");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Terminal-Fenster offen", ""), "F");
  EXPECT_FALSE(program->receiveLog().IsOpen());
}

TEST_F(ProgramFixture, LongReplayRunsInStepsAndShowsProgress) {
  auto program = Make();
  ASSERT_TRUE(program->Main());
  std::string log;
  for (int i = 0; i < 1200; ++i) log += "%A;" + std::to_string(i) + "\r\n";
  WriteBytes(dir / "long.log", log);
  ASSERT_TRUE(program->StartReplay(dir / "long.log"));
  loop.advance(1);
  EXPECT_EQ(windows.lines.size(), 500u);
  loop.advance(10);
  EXPECT_EQ(windows.lines.size(), 1200u);
  EXPECT_EQ(windows.lines.back(), "A;1199");
  EXPECT_EQ(windows.progress.front(), 0);
  EXPECT_EQ(windows.progress.back(), -1);
  EXPECT_FALSE(program->replaying());

  EXPECT_FALSE(program->StartReplay(dir / "missing.log"));
  EXPECT_EQ(dialogs.calls.back().title, "Log-Datei");
}

}  // namespace
}  // namespace lumatafel
