#include "shell/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/settings_store.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"
#include "support/fake_program_platform.h"
#include "support/file_size_limit.h"
#include "support/recording_panels.h"
#include "support/time_limit.h"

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

struct ProgramFixture : ::testing::Test, FakeProgramPlatform {
  FakeWindows windows;

  std::unique_ptr<Program> Make(CommandLine cl = {}) {
    if (!cl.home) cl.home = (dir / "home").string();
    return std::make_unique<Program>(Platform(), windows, cl);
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
  // The caption names output screen 1's layout file.
  const std::string layout = program->screenConfig().Settings(0).Einstellung;
  EXPECT_NE(layout.find("default-cs.ini"), std::string::npos) << layout;
  EXPECT_EQ(windows.caption, "Anzeige [" + layout + "]");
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
  Program second(
      ProgramPlatform{loop, otherDialogs, serial, network, store, &screens, dir / "installed", dir / "config"},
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
  ASSERT_EQ(ExitCodeWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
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
  ASSERT_EQ(ExitCodeWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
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
  program->pipeline().AppendInput("%A;1\r\n");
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
  EXPECT_TRUE(loop.exited()) << "the loop is told to end";
  EXPECT_EQ(windows.quitCode, -1) << "the end itself runs from the top";
  program->Prog_Ende();  // as Run does once the loop has returned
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

// Faults that used to crash the program, lose data or pile up boxes. Each case runs the whole program
// (Run, as main does) on the virtual loop for at most a minute of its time, and must end in order.
struct EndsInOrder;
struct EndCase {
  const char* name;
  /// Before the start: settings, files, what happens while a box is open.
  void (*arrange)(EndsInOrder& f, CommandLine& cl);
  /// Every 10 ms of the run, with the time since the loop started.
  void (*tick)(EndsInOrder& f, int64_t ms);
  /// After the end.
  void (*check)(EndsInOrder& f);
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

struct EndsInOrder : ProgramFixture, ::testing::WithParamInterface<EndCase> {
  std::unique_ptr<Program> program;
  std::unique_ptr<FileSizeLimit> disk;
  int exitCode = -1;

  void RunCase() {
    const EndCase& c = GetParam();
    CommandLine cl;
    if (c.arrange) c.arrange(*this, cl);
    program = Make(cl);
    exitCode = program->Run([this, &c] {
      for (int64_t ms = 0; ms < 60'000 && !loop.exited(); ms += 10) {
        if (c.tick) c.tick(*this, ms);
        loop.advance(10);
      }
      return 0;
    });
  }
};

TEST_P(EndsInOrder, WithinAMinute) {
  RunCase();
  EXPECT_TRUE(loop.exited()) << "still running after a minute";
  EXPECT_TRUE(program->ended());
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(windows.quitCode, 0);
  EXPECT_FALSE(program->receiveLog().IsOpen());
  GetParam().check(*this);
}

const EndCase kEndCases[] = {
    // SIGTERM while a message waits during a replay: the message was posted from the decoder, so the
    // replay ran on to its end meanwhile, and the signal ends the program in order with the box open.
    {"SignalWhileAMessageWaitsDuringAReplay",
     [](EndsInOrder& f, CommandLine& cl) {
       std::string log = "%>VERSION9.9\r\n";  // newer than this program: "Versions-Konflikt" waits
       for (int i = 1; i < 1200; ++i) log += "%A;" + std::to_string(i) + "\r\n";
       WriteBytes(f.dir / "replay.log", log);
       cl.replay = (f.dir / "replay.log").string();
       f.dialogs.whileOpen = [](const ScriptedDialogs::Call& call) {
         ADD_FAILURE() << "a box waited inside the replay: " << call.text;
       };
     },
     [](EndsInOrder& f, int64_t ms) {
       if (ms == 100) f.program->RequestEnd();  // the operator has not closed the box yet
     },
     [](EndsInOrder& f) {
       ASSERT_EQ(f.dialogs.calls.size(), 1u);
       EXPECT_EQ(f.dialogs.calls[0].text.rfind("Versions-Konflikt", 0), 0u);
       EXPECT_TRUE(f.dialogs.calls[0].posted);
       EXPECT_EQ(f.dialogs.OpenPosted(), 1u);
       EXPECT_EQ(f.windows.lines.size(), 1200u);
       EXPECT_FALSE(f.program->replaying());
     }},
    // A full disk: the receive log says so in the status panel, keeps what it could not write and
    // writes it when the program ends, so the log is neither cut nor short.
    {"FullDiskUntilTheEnd", nullptr,
     [](EndsInOrder& f, int64_t ms) {
       if (ms == 0) {
         f.disk = std::make_unique<FileSizeLimit>(8);
         f.program->pipeline().AppendInput("%A;1;Huber\r\n");
       } else if (ms == 1000) {
         f.program->pipeline().AppendInput("%B;2\r\n");
         EXPECT_EQ(f.windows.panels.text(StatusPanel::Status).rfind("  Protokolldatei nicht geschrieben: ", 0), 0u);
       } else if (ms == 3000) {
         f.disk.reset();  // room again, and the program is ended before the next retry
         f.program->RequestEnd();
       }
     },
     [](EndsInOrder& f) {
       const auto today = f.loop.GetClock().Now();
       EXPECT_EQ(ReadBytes(f.dir / "home" / ReceiveLogName(today)), "%A;1;Huber\r\n%B;2\r\n");
       EXPECT_TRUE(f.dialogs.calls.empty()) << "nobody was asked";
     }},
    // The serial cable pulled five times: one box for the device, showing the latest report.
    {"CablePulledFiveTimes",
     [](EndsInOrder& f, CommandLine&) {
       f.store.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", "3");
       f.store.Write("Lumatafel", "Schnittstellen", "COM3", "/dev/ttyUSB0");
     },
     [](EndsInOrder& f, int64_t ms) {
       if (ms % 6000 == 0 && ms < 30'000) {
         ASSERT_TRUE(f.program->input().IsOpen()) << "reopened at " << ms;
         f.serial.Last()->Fail("Verbindung zum Ger\xE4t unterbrochen");
       }
       if (ms == 30'000) f.program->RequestEnd();
     },
     [](EndsInOrder& f) {
       EXPECT_EQ(f.dialogs.calls.size(), 5u);
       for (const auto& call : f.dialogs.calls) EXPECT_EQ(call.kind, ScriptedDialogs::Kind::Report);
       EXPECT_EQ(f.dialogs.openReports,
                 (std::map<std::string, std::string>{
                     {"/dev/ttyUSB0", "COM3 (/dev/ttyUSB0): Verbindung zum Ger\xE4t unterbrochen"}}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, EndsInOrder, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(ProgramFixture, CommandsCarryTheProgramsStateAndRunWhatItCanDo) {
  auto program = Make();
  ASSERT_TRUE(program->Main());
  Commands& commands = program->commands();
  // The input and its receive log are open after the start.
  EXPECT_TRUE(commands.State(CommandId::OpenInput).checked);
  EXPECT_FALSE(commands.State(CommandId::OpenReceiveLog).enabled);
  EXPECT_TRUE(commands.State(CommandId::CloseReceiveLog).enabled);
  EXPECT_FALSE(commands.CanExecute(CommandId::ReplayLog)) << "diagnostic mode only";
  EXPECT_FALSE(commands.Execute(CommandId::GeneralSettings)) << "the settings dialog is not there yet";

  ASSERT_TRUE(commands.Execute(CommandId::Terminal));
  EXPECT_TRUE(windows.terminalShown);
  EXPECT_TRUE(commands.State(CommandId::Terminal).checked);
  program->TerminalClosed();
  EXPECT_FALSE(commands.State(CommandId::Terminal).checked);

  ASSERT_TRUE(commands.Execute(CommandId::OnTop));
  EXPECT_TRUE(windows.onTop);
  EXPECT_TRUE(commands.State(CommandId::OnTop).checked);
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "OT", ""), "T");

  ASSERT_TRUE(commands.Execute(CommandId::RaceData));
  EXPECT_TRUE(screenWindows.created[0]->IsVisible());
  EXPECT_TRUE(commands.State(CommandId::RaceData).checked);
  screenWindows.created[0]->PressKey(WindowKey::Escape);
  EXPECT_FALSE(screenWindows.created[0]->IsVisible());
  EXPECT_FALSE(commands.State(CommandId::RaceData).checked);

  // Hidden, "Anschluß öffnen" is run by the start only; shown, it toggles the input.
  commands.SetVisible(CommandId::OpenInput, true);
  dialogs.answers = {Answer::Yes};
  ASSERT_TRUE(commands.Execute(CommandId::OpenInput));
  EXPECT_FALSE(commands.State(CommandId::OpenInput).checked);
}

TEST_F(ProgramFixture, TheScoreboardInUseOffersItsCommandsAndFollowsTheInput) {
  {
    // Without a board the board commands stay out of sight.
    auto program = Make();
    ASSERT_TRUE(program->Main());
    EXPECT_FALSE(program->commands().State(CommandId::ClearBigDisplay).visible);
    EXPECT_FALSE(program->commands().State(CommandId::BigDisplayTest).visible);
    program->Prog_Ende();
  }
  store.Write("Lumatafel", "Schnittstellen", "COM9", "/dev/board9");
  store.Write("Lumatafel", "GrossAnzeige MOVENDA", "verwenden", "T");
  store.Write("Lumatafel", "GrossAnzeige MOVENDA", "COM-Anschlu\xDF", "9");
  auto program = Make();
  ASSERT_TRUE(program->Main());
  Commands& commands = program->commands();
  EXPECT_TRUE(commands.State(CommandId::ClearBigDisplay).visible);
  EXPECT_TRUE(commands.State(CommandId::BigDisplayTest).visible);
  EXPECT_TRUE(commands.State(CommandId::BigDisplayClock).visible);

  // The board's port opened with the input and the board got its idle picture.
  FakeSerialPort* board = nullptr;
  for (FakeSerialPort* port : serial.Ports())
    if (port->openedDevice == "/dev/board9") board = port;
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->IsOpen());
  const std::string clear = "!001" + std::string(61, ' ') + "$\r\n";
  EXPECT_NE(board->written.find(clear), std::string::npos) << board->written;

  ASSERT_TRUE(commands.Execute(CommandId::BigDisplayTest));
  EXPECT_NE(board->written.find("!001" + std::string(61, '8') + "$\r\n"), std::string::npos);
  board->written.clear();
  // At the end the board is left with its idle picture and its port closed.
  program->Prog_Ende();
  EXPECT_NE(board->written.find(clear), std::string::npos) << board->written;
  EXPECT_FALSE(board->IsOpen());
}

TEST_F(ProgramFixture, DiagnosticModeOffersTheLogReplay) {
  CommandLine cl;
  cl.diagnostic = true;
  auto program = Make(cl);
  ASSERT_TRUE(program->Main());
  dialogs.files = {(dir / "missing.log").string()};
  ASSERT_TRUE(program->commands().Execute(CommandId::ReplayLog));
  EXPECT_EQ(dialogs.calls.back().title, "Log-Datei");
}

}  // namespace
}  // namespace lumatafel
