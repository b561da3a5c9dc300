/*
 * Drives the Program class end to end on a fake platform and a virtual event loop, checking what
 * it leaves in windows, dialogs, the settings store, files, serial ports and the network.
 * FakeWindows records every call the program makes on its windows, and a few of its fields script
 * the answers the program gets back. ProgramFixture joins those windows with FakeProgramPlatform
 * and builds a Program whose home folder lies under the test's own directory. Time moves only when
 * a test calls loop.advance, so waits, pauses and timers are checked in exact milliseconds. Two
 * parameterised suites take their cases from tables: EndsInOrder runs the whole program through
 * Run under faults, and Console runs one main-window command per case on a program already
 * started.
 */
#include "shell/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "shell/folder_chooser.h"
#include "shell/folders.h"
#include "shell/languages.h"
#include "shell/setting_descriptors.h"
#include "support/fake_program_platform.h"
#include "support/file_size_limit.h"
#include "support/recording_panels.h"
#include "support/time_limit.h"

namespace lumatafel {
namespace {

using namespace testing;

// Each window call is stored in a public field for the test to inspect. Five fields also steer
// what the program gets back: openSucceeds, folderToChoose, whileChoosing, chooseLanguage and the
// placements map.
class FakeWindows : public ProgramWindows {
 public:
  void SetPanelText(StatusPanel panel, const std::string& text) override { panels.SetPanelText(panel, text); }
  void SetPanelVisible(StatusPanel panel, bool visible) override { panels.SetPanelVisible(panel, visible); }
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowMainWindow() override { mainShown = true; }
  void SetOnTop(bool on) override { onTop = on; }
  // Every change is appended to inputIcons as well as kept in inputOpen, so a test can check their
  // order; a start that opens the input last leaves {false, true}.
  void SetInputOpen(bool open) override {
    inputOpen = open;
    inputIcons.push_back(open);
  }
  void SetReceiveLogOpen(bool open) override { logOpen = open; }
  void ShowTerminal(bool show) override { terminalShown = show; }
  // Only the latest echo text is kept, and the flag is ignored, so terminalText always holds the
  // whole echo as it stood at the last change.
  void TerminalTextChanged(const TerminalEcho& echo, bool) override { terminalText = echo.Text(); }
  // operator[] answers an unknown form with a default-constructed record and inserts it, so
  // reading a placement also creates its entry.
  WindowPositionRecord GetPlacement(std::string_view form) override { return placements[std::string(form)]; }
  void SetPlacement(std::string_view form, const WindowPositionRecord& r) override {
    placements[std::string(form)] = r;
  }
  // A fixed screen of 1920 x 1080 pixels at 15 twips each, so restored window placements do not
  // depend on the machine running the test.
  std::pair<int, int> PrimaryScreenTwips() override { return {1920 * 15, 1080 * 15}; }
  void ShowProgress(int percent) override { progress.push_back(percent); }
  void LineDecoded(const std::string& line) override { lines.push_back(line); }
  void Quit(int code) override { quitCode = code; }
  void SetPagingScreens(const std::vector<bool>& screens) override { paging = screens; }
  void SetPageProgress(int screen, int maximum, int value) override { pageProgress = {screen, maximum, value}; }
  void MinimiseMainWindow() override { minimised = true; }
  // The path is recorded whether or not the open works; openSucceeds decides the result, so a test
  // can make opening fail after one success.
  bool OpenDocument(const std::filesystem::path& path) override {
    opened.push_back(path);
    return openSucceeds;
  }
  // With no hook set, the dialog is left exactly as the program handed it over.
  void ChooseLanguage(LanguageDialog& dialog) override {
    if (chooseLanguage) chooseLanguage(dialog);
  }
  void TranslateWindows() override { ++translated; }
  // The caption and starting folder are recorded before anything else, so they show even when the
  // choice is cancelled. whileChoosing then runs while the chooser is still open, and the chooser
  // is accepted only if folderToChoose is set and Open takes it.
  void ChooseFolder(FolderChooser& chooser) override {
    chooserOpened.push_back(chooser.Caption() + "|" + chooser.Current());
    if (whileChoosing) whileChoosing();
    if (!folderToChoose.empty() && chooser.Open(folderToChoose)) chooser.Accept();
  }

  RecordingPanels panels;
  std::vector<std::string> chooserOpened;  // caption "|" the folder it opened on
  std::string folderToChoose;              // empty: cancelled
  std::function<void()> whileChoosing;
  std::vector<bool> paging, inputIcons;
  // -1 in all three places means SetPageProgress was never called.
  std::array<int, 3> pageProgress{-1, -1, -1};
  bool minimised = false, openSucceeds = true;
  std::vector<std::filesystem::path> opened;
  std::string caption, terminalText;
  bool mainShown = false, onTop = false, inputOpen = false, logOpen = false, terminalShown = false;
  std::map<std::string, WindowPositionRecord> placements;
  std::vector<int> progress;
  std::vector<std::string> lines;
  // -1 means Quit was never called; an ordered end sets it to 0.
  int quitCode = -1;
  std::function<void(LanguageDialog&)> chooseLanguage;
  int translated = 0;
};

// Tests reach the platform's parts directly through this fixture: loop, dialogs, store, network,
// serial, screenWindows and the temporary dir.
struct ProgramFixture : ::testing::Test, FakeProgramPlatform {
  FakeWindows windows;

  // A command line with no home gets dir/home, so every program folder lies under the test's own
  // directory. The result is a unique_ptr so a test can end one program, reset it and start
  // another on the same folder.
  std::unique_ptr<Program> Make(CommandLine cl = {}) {
    if (!cl.home) cl.home = (dir / "home").string();
    return std::make_unique<Program>(Platform(), windows, cl);
  }
};

// A start on an empty home with nothing in the store must succeed without a single box and leave
// the main window shown with the network input open.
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
  // The day comes from the virtual clock, so the folder and log names are the ones the program
  // built for that same day.
  const auto today = loop.GetClock().Now();
  EXPECT_TRUE(std::filesystem::is_directory(DailyFolder((dir / "home").string() + "/", today)));
  EXPECT_TRUE(std::filesystem::exists(dir / "home" / ReceiveLogName(today)));
  EXPECT_TRUE(windows.logOpen);
  // The caption names output screen 1's layout file.
  const std::string layout = program->screenConfig().Settings(0).Einstellung;
  EXPECT_NE(layout.find("default-cs.ini"), std::string::npos) << layout;
  EXPECT_EQ(windows.caption, "Anzeige [" + layout + "]");
}

// With the own address on loopback, every datagram must go to a 127.x address; the first one is
// the server search.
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
  // 20 seconds of virtual time in which the link, once closed, must send nothing at all.
  loop.advance(20000);
  EXPECT_EQ(network.datagrams.size(), sent);
}

// The second program shares the fixture's loop, serial, network and store and the same home
// folder, but has its own dialogs and windows, so its refusal box cannot be mixed up with the
// first program's.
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
  // Main reports the refusal as false, with one error box, before the main window is ever shown.
  EXPECT_FALSE(second.Main());
  ASSERT_EQ(otherDialogs.calls.size(), 1u);
  EXPECT_EQ(otherDialogs.calls[0].text, "Programm l\xE4uft bereits");
  EXPECT_EQ(otherDialogs.calls[0].icon, MessageIcon::Error);
  EXPECT_FALSE(otherWindows.mainShown);
}

// A home under /usr/share counts as a system folder: Main returns false after one box, and the
// folder is never made.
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

// The file named blocker makes creating blocker/data fail. folderToChoose stays empty, so the
// chooser is cancelled and the program has no data directory.
TEST_F(ProgramFixture, DataDirectoryThatCannotBeMadeEndsTheProgramWhenNoOtherIsChosen) {
  WriteBytes(dir / "blocker", "a file where a folder should be");
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "blocker" / "data").string());
  auto program = Make();
  EXPECT_FALSE(program->Main());
  // The chooser opened on the nearest folder there is above the stored one, and was cancelled.
  EXPECT_EQ(windows.chooserOpened, std::vector<std::string>{"Arbeitspfad ausw\xE4hlen |" + dir.path().string() + "/"});
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "Kein Arbeitsverzeichnis vorhanden");
  EXPECT_EQ(dialogs.calls[0].title, "Fehler");
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Error);
  EXPECT_FALSE(windows.mainShown);
}

TEST_F(ProgramFixture, DataDirectoryThatCannotBeMadeIsChosenAnewAndStored) {
  WriteBytes(dir / "blocker", "a file where a folder should be");
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "blocker" / "data").string());
  std::filesystem::create_directories(dir / "neu");
  windows.folderToChoose = (dir / "neu").string();
  std::unique_ptr<Program> program = Make();
  bool flagWhileChoosing = false;
  // Reads the display's dialogOpen flag from inside the chooser, so the test proves it is set
  // while the chooser is open and cleared again after.
  windows.whileChoosing = [&] { flagWhileChoosing = program->display().dialogOpen; };
  ASSERT_TRUE(program->Main());
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_TRUE(flagWhileChoosing);
  EXPECT_FALSE(program->display().dialogOpen);
  // The chosen folder is stored and used with a "/" at its end, the same form in which the daily
  // folder is made under it.
  const std::string chosen = (dir / "neu").string() + "/";
  EXPECT_EQ(store.Read("Lumatafel", "Pfade", "Datenverzeichnis", ""), chosen);
  EXPECT_EQ(program->generalSettings().dataFolder, chosen);
  EXPECT_TRUE(std::filesystem::is_directory(DailyFolder(chosen, loop.GetClock().Now())));
  EXPECT_TRUE(windows.mainShown);
}

// The system would take the name only up to the NUL and make a data directory the operator never named.
TEST_F(ProgramFixture, ADataDirectoryWithANulInItsNameEndsTheProgram) {
  // The stored path is dir/daten, a NUL and then "/x/"; the start must refuse it as a whole rather
  // than act on the part before the NUL.
  store.Write("Lumatafel", "Pfade", "Datenverzeichnis", (dir / "daten").string() + '\0' + "/x/");
  auto program = Make();
  EXPECT_FALSE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "Kein Arbeitsverzeichnis vorhanden");
  // Nothing was made under the name before the NUL.
  EXPECT_FALSE(std::filesystem::exists(dir / "daten"));
}

// A settings file linked to /dev/zero or a layout that is a FIFO: the program starts on the
// defaults (each start first runs in a child process with a time limit) and says why.
TEST_F(ProgramFixture, ASettingsFileLinkedToDevZeroNeitherHangsNorStopsTheStart) {
  // The settings file is a symbolic link to /dev/zero, which can be read without end.
  std::filesystem::create_directories(dir / "config");
  std::filesystem::create_symlink("/dev/zero", dir / "config" / "Lumatafel.ini");
  // First the start runs under ExitCodeWithin with a 10 second limit; exit code 0 means Main
  // returned true, and a start that hangs fails here before the second run below.
  ASSERT_EQ(ExitCodeWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
  // Then the start runs again in this process, so its boxes can be inspected.
  auto program = Make();
  ASSERT_TRUE(program->Main());
  ASSERT_FALSE(dialogs.calls.empty());
  EXPECT_EQ(dialogs.calls[0].text, (dir / "config" / "Lumatafel.ini").string() + ": not a regular file");
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Warning);
  // The link is still there and still points to /dev/zero: the start neither replaced nor wrote
  // through it.
  EXPECT_EQ(std::filesystem::read_symlink(dir / "config" / "Lumatafel.ini"), "/dev/zero");
}

TEST_F(ProgramFixture, ALayoutThatIsAFifoNeitherHangsNorStopsTheStart) {
  // mkfifo makes a named pipe, which would block a plain open for reading until a writer came.
  ASSERT_EQ(::mkfifo((dir / "layout.ini").c_str(), 0644), 0);
  // Output screen 1 is told to read its layout from the pipe.
  store.Write("Lumatafel", "Bildschirm 1", "Einstellung", (dir / "layout.ini").string());
  ASSERT_EQ(ExitCodeWithin(std::chrono::seconds(10), [&] { return Make()->Main() ? 0 : 1; }), 0);
  auto program = Make();
  ASSERT_TRUE(program->Main());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, (dir / "layout.ini").string() + ": not a regular file");
  // The pipe is still a pipe afterwards, so the start did not replace it with a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "layout.ini"));
}

TEST_F(ProgramFixture, RestoresWindowsAndTheTerminalAndSavesThemAtTheEnd) {
  // The stored placement has state 2 and two positions, -300 and 99999, that are off the screen.
  // It must come back maximised, with top and left both 0.
  store.Write("Lumatafel", "FensterPosition", "Main", "2 -300 99999 5000 6000");
  store.Write("Lumatafel", "Allgemein", "Terminal-Fenster offen", "T");
  // "T" and "wahr" are both taken as true, as the two checks below show.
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

  // The placement the window reports at the end; the program saves the first five fields of it, as
  // the check on the stored string shows.
  windows.placements["frmMain"] = {kWindowNormal, 1500, 3000, 2000, 4935, true};
  dialogs.answers = {Answer::No};
  // AskToQuit returns false on No, and the program neither quits nor tells the loop to end.
  EXPECT_FALSE(program->AskToQuit());
  EXPECT_EQ(windows.quitCode, -1);
  dialogs.answers = {Answer::Yes};
  EXPECT_TRUE(program->AskToQuit());
  EXPECT_TRUE(loop.exited()) << "the loop is told to end";
  EXPECT_EQ(windows.quitCode, -1) << "the end itself runs from the top";
  program->Prog_Ende();  // as Run does once the loop has returned
  EXPECT_EQ(windows.quitCode, 0);
  // Stored as the state followed by the four positions, separated by single spaces: state 0 here,
  // then 1500 3000 2000 4935.
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "Main", ""), "0 1500 3000 2000 4935");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Terminal-Fenster offen", ""), "F");
  EXPECT_FALSE(program->receiveLog().IsOpen());
}

// A replay of 1200 lines must not decode them all in one go, and must report its progress while it
// runs.
TEST_F(ProgramFixture, LongReplayRunsInStepsAndShowsProgress) {
  auto program = Make();
  ASSERT_TRUE(program->Main());
  std::string log;
  for (int i = 0; i < 1200; ++i) log += "%A;" + std::to_string(i) + "\r\n";
  WriteBytes(dir / "long.log", log);
  ASSERT_TRUE(program->StartReplay(dir / "long.log"));
  loop.advance(1);
  // After 1 ms only 500 of the 1200 lines are decoded, so the replay hands control back to the
  // loop between steps.
  EXPECT_EQ(windows.lines.size(), 500u);
  loop.advance(10);
  EXPECT_EQ(windows.lines.size(), 1200u);
  EXPECT_EQ(windows.lines.back(), "A;1199");
  EXPECT_EQ(windows.progress.front(), 0);
  // The first progress report is 0 and the last is -1, reported once the replay is done.
  EXPECT_EQ(windows.progress.back(), -1);
  EXPECT_FALSE(program->replaying());

  // A replay file that does not exist makes StartReplay return false and show a box titled
  // "Log-Datei".
  EXPECT_FALSE(program->StartReplay(dir / "missing.log"));
  EXPECT_EQ(dialogs.calls.back().title, "Log-Datei");
}

// Faults that used to crash the program, lose data or pile up boxes. Each case runs the whole program
// (Run, as main does) on the virtual loop for at most a minute of its time, and must end in order.
struct EndsInOrder;
// One row of the EndsInOrder table. arrange and tick may be null, as the FullDisk case shows, but
// check is called for every case and must be set.
struct EndCase {
  const char* name;
  /// Before the start: settings, files, what happens while a box is open.
  void (*arrange)(EndsInOrder& f, CommandLine& cl);
  /// Every 10 ms of the run, with the time since the loop started.
  void (*tick)(EndsInOrder& f, int64_t ms);
  /// After the end.
  void (*check)(EndsInOrder& f);
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds the program, the disk limit and Run's result, so the table's plain function pointers can
// reach all of them through f.
struct EndsInOrder : ProgramFixture, ::testing::WithParamInterface<EndCase> {
  std::unique_ptr<Program> program;
  std::unique_ptr<FileSizeLimit> disk;
  int exitCode = -1;

  // arrange runs before Make, so the settings, files and command line it sets are what the start
  // sees. Run then gets a driver that turns the loop in 10 ms steps, calling tick before each
  // step.
  void RunCase() {
    const EndCase& c = GetParam();
    CommandLine cl;
    if (c.arrange) c.arrange(*this, cl);
    program = Make(cl);
    exitCode = program->Run([this, &c] {
      // At most 6000 steps of 10 ms, that is one minute of virtual time; the loop stops early as
      // soon as the program has told it to end.
      for (int64_t ms = 0; ms < 60'000 && !loop.exited(); ms += 10) {
        if (c.tick) c.tick(*this, ms);
        loop.advance(10);
      }
      // The driver's own result is 0; exitCode holds whatever Run returns after it, and the test
      // expects that to be 0.
      return 0;
    });
  }
};

// Every case must end on its own within the minute, through the program's own end: loop told to
// exit, ended() true, exit and quit codes 0, receive log closed.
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
       // Any box shown in a way that blocks inside the replay fails the case, so the version
       // message must come posted.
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
       // The posted box is still open when the program has ended.
       EXPECT_EQ(f.dialogs.OpenPosted(), 1u);
       EXPECT_EQ(f.windows.lines.size(), 1200u);
       EXPECT_FALSE(f.program->replaying());
     }},
    // A full disk: the receive log says so in the status panel, keeps what it could not write and
    // writes it when the program ends, so the log is neither cut nor short.
    {"FullDiskUntilTheEnd", nullptr,
     [](EndsInOrder& f, int64_t ms) {
       if (ms == 0) {
         // The limit is set up only after the start, so the program folder and receive log were
         // made normally; from here on the log cannot be written.
         f.disk = std::make_unique<FileSizeLimit>(8);
         f.program->pipeline().AppendInput("%A;1;Huber\r\n");
       } else if (ms == 1000) {
         f.program->pipeline().AppendInput("%B;2\r\n");
         // By 1000 ms the status panel reports the failed write.
         EXPECT_EQ(f.windows.panels.text(StatusPanel::Status).rfind("  Protokolldatei nicht geschrieben: ", 0), 0u);
       } else if (ms == 3000) {
         // The limit is dropped at 3000 ms together with the end request, so only the end itself
         // can write what the log held back.
         f.disk.reset();  // room again, and the program is ended before the next retry
         f.program->RequestEnd();
       }
     },
     [](EndsInOrder& f) {
       const auto today = f.loop.GetClock().Now();
       // The whole log holds both lines, in the order they arrived.
       EXPECT_EQ(ReadBytes(f.dir / "home" / ReceiveLogName(today)), "%A;1;Huber\r\n%B;2\r\n");
       EXPECT_TRUE(f.dialogs.calls.empty()) << "nobody was asked";
     }},
    // The serial cable pulled five times: one box for the device, showing the latest report.
    {"CablePulledFiveTimes",
     [](EndsInOrder& f, CommandLine&) {
       // Port 3 is chosen for input and mapped to the device /dev/ttyUSB0, so the input is a
       // serial port.
       f.store.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", "3");
       f.store.Write("Lumatafel", "Schnittstellen", "COM3", "/dev/ttyUSB0");
     },
     [](EndsInOrder& f, int64_t ms) {
       // The cable fails at 0, 6000, 12000, 18000 and 24000 ms, which is five times; before each
       // failure the input must have been reopened.
       if (ms % 6000 == 0 && ms < 30'000) {
         ASSERT_TRUE(f.program->input().IsOpen()) << "reopened at " << ms;
         f.serial.Last()->Fail("Verbindung zum Ger\xE4t unterbrochen");
       }
       if (ms == 30'000) f.program->RequestEnd();
     },
     [](EndsInOrder& f) {
       // Five reports were made, but openReports keeps one box per device, showing the text of the
       // latest report.
       EXPECT_EQ(f.dialogs.calls.size(), 5u);
       for (const auto& call : f.dialogs.calls) EXPECT_EQ(call.kind, ScriptedDialogs::Kind::Report);
       EXPECT_EQ(f.dialogs.openReports,
                 (std::map<std::string, std::string>{
                     {"/dev/ttyUSB0", "COM3 (/dev/ttyUSB0): Verbindung zum Ger\xE4t unterbrochen"}}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, EndsInOrder, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Checks that command states follow the program and that Execute returns false for what cannot be
// run.
TEST_F(ProgramFixture, CommandsCarryTheProgramsStateAndRunWhatItCanDo) {
  auto program = Make();
  ASSERT_TRUE(program->Main());
  Commands& commands = program->commands();
  // The input and its receive log are open after the start.
  EXPECT_TRUE(commands.State(CommandId::OpenInput).checked);
  EXPECT_FALSE(commands.State(CommandId::OpenReceiveLog).enabled);
  EXPECT_TRUE(commands.State(CommandId::CloseReceiveLog).enabled);
  EXPECT_FALSE(commands.CanExecute(CommandId::ReplayLog)) << "diagnostic mode only";
  EXPECT_FALSE(commands.Execute(CommandId::CheckUpdate)) << "the update check is not there yet";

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
  // Escape on the screen window hides it, and the RaceData check mark follows it.
  screenWindows.created[0]->PressKey(WindowKey::Escape);
  EXPECT_FALSE(screenWindows.created[0]->IsVisible());
  EXPECT_FALSE(commands.State(CommandId::RaceData).checked);

  // The settings menu marks the kind the screen shows, and moves the mark when the kind changes.
  ASSERT_TRUE(commands.Execute(CommandId::TestRaceData));
  EXPECT_EQ(program->outputScreens()[0]->rdSx(), ScreenKind::DatenRennen);
  EXPECT_TRUE(commands.State(LayoutCommand(ScreenKind::DatenRennen)).checked);
  // Changing the kind through the screen itself moves the mark in the settings menu without any
  // command.
  program->outputScreens()[0]->Test(0, ScreenKind::ErgebnisRennen);
  EXPECT_TRUE(commands.State(LayoutCommand(ScreenKind::ErgebnisRennen)).checked);
  EXPECT_FALSE(commands.State(LayoutCommand(ScreenKind::DatenRennen)).checked);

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
    // The first program is ended and goes out of scope before the next start on the same home
    // folder, since a second running instance is refused.
    program->Prog_Ende();
  }
  // COM9 is mapped to /dev/board9, and the board is switched on and set to port 9.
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
  // The board's port is found among all fake serial ports by the device it opened.
  for (FakeSerialPort* port : serial.Ports())
    if (port->openedDevice == "/dev/board9") board = port;
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->IsOpen());
  // The idle picture is one frame: "!001", 61 spaces, then "$" and CRLF. The display test sends
  // the same frame with '8' in place of the spaces.
  const std::string clear = "!001" + std::string(61, ' ') + "$\r\n";
  EXPECT_NE(board->written.find(clear), std::string::npos) << board->written;

  ASSERT_TRUE(commands.Execute(CommandId::BigDisplayTest));
  EXPECT_NE(board->written.find("!001" + std::string(61, '8') + "$\r\n"), std::string::npos);
  // Cleared, so the check after Prog_Ende sees only what the end wrote.
  board->written.clear();
  // At the end the board is left with its idle picture and its port closed.
  program->Prog_Ende();
  EXPECT_NE(board->written.find(clear), std::string::npos) << board->written;
  EXPECT_FALSE(board->IsOpen());
}

// In diagnostic mode ReplayLog can run; the chosen file does not exist, so the replay ends in the
// "Log-Datei" box.
TEST_F(ProgramFixture, DiagnosticModeOffersTheLogReplay) {
  CommandLine cl;
  cl.diagnostic = true;
  auto program = Make(cl);
  ASSERT_TRUE(program->Main());
  dialogs.files = {(dir / "missing.log").string()};
  ASSERT_TRUE(program->commands().Execute(CommandId::ReplayLog));
  EXPECT_EQ(dialogs.calls.back().title, "Log-Datei");
}

// What the start does in its order, as far as it shows: the input's icon closed until the input opens
// last, the page bars laid out from the screen settings, one second in which the loop runs with the
// race data held back and before any output screen or the input exists, then the first screen.
TEST_F(ProgramFixture, TheStartPausesWithTheScreensHeldBackAndOpensTheInputLast) {
  // The same start is run with the race data hidden and shown at start, each on a fresh platform
  // and fresh windows so nothing carries over between the two runs.
  for (const bool raceDataAtStart : {false, true}) {
    SCOPED_TRACE(raceDataAtStart);
    FakeProgramPlatform platform;
    FakeWindows shown;
    // Race data on top is set, so clearing it during the pause and restoring it afterwards can
    // both be seen.
    platform.store.Write("Lumatafel", "Allgemein", "Renndaten im Vordergrund", "T");
    platform.store.Write("Lumatafel", "Allgemein", "Renndaten bei Programmstart einblenden",
                         raceDataAtStart ? "T" : "F");
    // Paging is switched on only when race data is hidden at start, so the expected bars are
    // {!raceDataAtStart}.
    platform.store.Write("Lumatafel", "Bildschirm 1", "weiterschalten", raceDataAtStart ? "F" : "T");
    Program program(platform.Platform(), shown, platform.Command());
    struct DuringThePause {
      bool ran = false, heldBack = false, noScreens = false, inputClosed = false;
      std::vector<bool> paging;
    } pause;
    // Posted before Main, this task can only run when the loop turns inside Main's pause, so it
    // records the state the program holds during the pause.
    platform.loop.Post([&] {
      pause.ran = true;
      pause.heldBack = !program.engine().displaySettings().raceDataOnTop;
      pause.noScreens = program.outputScreens().empty();
      pause.inputClosed = !program.input().IsOpen();
      pause.paging = shown.paging;
    });
    // Virtual time: the start must take exactly 1000 ms, the pause, and nothing more.
    const int64_t before = platform.loop.nowMs();
    ASSERT_TRUE(program.Main());
    EXPECT_EQ(platform.loop.nowMs() - before, 1000);
    ASSERT_TRUE(pause.ran) << "the loop ran during the pause";
    EXPECT_TRUE(pause.heldBack && pause.noScreens && pause.inputClosed);
    EXPECT_EQ(pause.paging, std::vector<bool>{!raceDataAtStart}) << "laid out before the pause";
    EXPECT_EQ(shown.paging, std::vector<bool>{!raceDataAtStart}) << "and again at the end";
    EXPECT_TRUE(program.engine().displaySettings().raceDataOnTop) << "restored";
    // The input icon was set closed first and open last.
    EXPECT_EQ(shown.inputIcons, (std::vector<bool>{false, true}));
    EXPECT_FALSE(program.commands().State(CommandId::ResetNetwork).visible);
    EXPECT_FALSE(program.commands().State(CommandId::Print).visible);
    // With the race data at the start they show and the main window goes out of the way.
    EXPECT_EQ(platform.screenWindows.created[0]->IsVisible(), raceDataAtStart);
    EXPECT_EQ(program.commands().State(CommandId::RaceData).checked, raceDataAtStart);
    EXPECT_EQ(shown.minimised, raceDataAtStart);
    if (raceDataAtStart) {
      // The title is "Renndaten " followed by the run's title, which is empty here.
      EXPECT_EQ(platform.screenWindows.created[0]->title, "Renndaten ");
    }
  }
}

// An end request that runs during the start pause makes Main return false before any screen or
// input is opened; Prog_Ende still ends with code 0.
TEST_F(ProgramFixture, AnEndAskedForDuringTheStartPauseOpensNothing) {
  auto program = Make();
  loop.Post([&] { program->RequestEnd(); });
  EXPECT_FALSE(program->Main());
  EXPECT_FALSE(program->input().IsOpen());
  EXPECT_TRUE(program->outputScreens().empty());
  EXPECT_FALSE(windows.mainShown);
  program->Prog_Ende();
  EXPECT_EQ(windows.quitCode, 0);
}

// Each row gives the four display flags and the current kind, and the kind the test should show.
// History wins over sectors, and sectors win over results only. Results only turns DatenRennen and
// ErgebnisTraining into ErgebnisRennen but keeps ErgebnisGleichmaessigkeit. No results turns
// ErgebnisRennen into DatenRennen but keeps ErgebnisTraining. With both flags set, DatenTraining
// becomes DatenRennen, and with no flag the current kind is kept.
TEST(TestKindFor, FollowsTheScreensOwnViewAndWhatItShows) {
  using enum ScreenKind;
  struct Case {
    bool history, sectors, onlyResults, noResults;
    ScreenKind current, tested;
  };
  const Case cases[] = {
      {true, true, false, false, DatenRennen, TickerUndMeldungen},
      {false, true, true, false, DatenRennen, Sektordarstellung},
      {false, false, true, false, DatenRennen, ErgebnisRennen},
      {false, false, true, false, ErgebnisTraining, ErgebnisRennen},
      {false, false, true, false, ErgebnisGleichmaessigkeit, ErgebnisGleichmaessigkeit},
      {false, false, false, true, ErgebnisRennen, DatenRennen},
      {false, false, false, true, ErgebnisTraining, ErgebnisTraining},
      {false, false, true, true, DatenTraining, DatenRennen},
      {false, false, false, false, Meisterschaft, Meisterschaft},
  };
  for (const Case& c : cases) {
    ScreenSettings settings;
    settings.Meldungshistory = c.history;
    settings.Sektordarstellung = c.sectors;
    settings.NurErgebnisAnzeigen = c.onlyResults;
    settings.KeinErgebnisAnzeigen = c.noResults;
    // ScreenKindNumber labels a failing row by its current kind.
    EXPECT_EQ(TestKindFor(settings, c.current), c.tested) << ScreenKindNumber(c.current);
  }
}

// The commands of the main window, each with what it leaves behind.
struct CommandCase {
  const char* name;
  // Console is named here before it is defined; it is complete by the time any run function is
  // called.
  void (*run)(struct Console& f);
};

void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

// Each case starts on a program already running on loopback, with the dialogs from the start
// cleared, and the start's layout file and data folder kept for comparison.
struct Console : ProgramFixture, ::testing::WithParamInterface<CommandCase> {
  std::unique_ptr<Program> program;
  std::string layout;  // output screen 1's layout file at the start
  std::string data;    // the data directory, "/" at its end

  void SetUp() override {
    CommandLine cl;
    cl.ip = "127.0.0.1";  // the link runs on this computer alone
    program = Make(cl);
    ASSERT_TRUE(program->Main());
    // Cleared, so every case counts only the boxes its own commands caused.
    dialogs.calls.clear();
    layout = program->screenConfig().Settings(0).Einstellung;
    data = program->generalSettings().dataFolder;
  }
  Commands& commands() { return program->commands(); }
  bool Run(CommandId id, int index = 0) { return commands().Execute(id, index); }
  const ScreenSettings& Screen1() { return program->screenConfig().Settings(0); }
  std::string StoredLayout() { return store.Read("Lumatafel", "Bildschirm 1", "Einstellung", ""); }
  // Counts only questions, not the file dialogs and messages that the same command may also show.
  size_t Asked() const {
    return size_t(std::count_if(dialogs.calls.begin(), dialogs.calls.end(),
                                [](const auto& c) { return c.kind == ScriptedDialogs::Kind::Ask; }));
  }
};

TEST_P(Console, Command) {
  GetParam().run(*this);
}

const CommandCase kCommandCases[] = {
    {"RaceDataTestShowsResultsOnAResultsOnlyScreen",
     [](Console& f) {
       // A results-only screen on a DatenRennen layout: the race data test must show
       // ErgebnisRennen, just as TestKindFor's table gives.
       f.program->screenConfig().MutableSettings(0).NurErgebnisAnzeigen = true;
       ASSERT_EQ(f.program->display().CurrentLayoutKind(), ScreenKind::DatenRennen);
       ASSERT_TRUE(f.Run(CommandId::TestRaceData));
       EXPECT_EQ(f.program->outputScreens()[0]->rdSx(), ScreenKind::ErgebnisRennen);
       EXPECT_TRUE(f.screenWindows.created[0]->IsVisible());
       EXPECT_TRUE(f.commands().State(CommandId::RaceData).checked);
     }},
    {"RaceDataNamesTheRunInEachScreensCaption",
     [](Console& f) {
       // The run title set in the race state ends up in the screen window's caption.
       f.program->raceState().runTitle = "Lauf 3 - Finale";
       ASSERT_TRUE(f.Run(CommandId::RaceData));
       EXPECT_EQ(f.screenWindows.created[0]->title, "Renndaten Lauf 3 - Finale");
     }},
    {"TestMessageGoesToTheScreensComputerNumberFor90Seconds",
     [](Console& f) {
       ScreenSettings& s = f.program->screenConfig().MutableSettings(0);
       s.Rechnernummer = 7;
       s.Fusszeile =
           "Halle S\xFC"
           "d";
       // The computer number and footer are set in the settings, then BsNrInit(0) is called before
       // the command runs.
       f.program->outputScreens()[0]->BsNrInit(0);
       ASSERT_TRUE(f.Run(CommandId::TestMessage));
       frmRenndaten& screen = *f.program->outputScreens()[0];
       EXPECT_TRUE(screen.MeldungOK());
       EXPECT_EQ(screen.Scene()
                     .At(screen.TickerPanel(0))
                     .text.rfind(" * Movenda timing service * Infokanal * Bildschirm 1 * Rechnernummer 7 * Halle S\xFC"
                                 "d",
                                 0),
                 0u)
           << screen.Scene().At(screen.TickerPanel(0)).text;
       // The message is set to end 90 seconds after the timer's current split, within half a
       // second.
       EXPECT_NEAR(f.program->messages().MessageEnd(0) - f.program->hiPerfTimer().pSplit(), 90.0, 0.5);
     }},
    {"DefaultSettingsAreAskedForThenWrittenToTheDataDirectory",
     [](Console& f) {
       // The first try answers No and must change neither the layout nor the data directory; the
       // second answers Yes.
       f.dialogs.answers = {Answer::No};
       ASSERT_TRUE(f.Run(CommandId::CreateDefaultSettings));
       EXPECT_EQ(f.dialogs.calls.back().text, "Standardeinstellungen erzeugen");
       EXPECT_EQ(f.Screen1().Einstellung, f.layout);
       EXPECT_FALSE(std::filesystem::exists(AnsiToPath(f.data) / "default-tembrix.ini"));

       f.dialogs.answers = {Answer::Yes};
       ASSERT_TRUE(f.Run(CommandId::CreateDefaultSettings));
       const std::string file = f.data + "default-tembrix.ini";
       EXPECT_EQ(f.Screen1().Einstellung, file);
       EXPECT_EQ(f.StoredLayout(), file);
       EXPECT_EQ(f.windows.caption, "Anzeige [" + file + "]");
       EXPECT_NE(ReadBytes(AnsiToPath(file)).find("[Daten Rennen]"), std::string::npos);
       // Only the two questions were shown, so writing the file raised no warning.
       EXPECT_EQ(f.dialogs.calls.size(), 2u) << "no warning";
     }},
    {"OpenLayoutFileTakesTheChosenFile",
     [](Console& f) {
       // dialogs.files is empty, so the open dialog is cancelled; the call still records its
       // title, filter and starting path.
       ASSERT_TRUE(f.Run(CommandId::OpenLayoutFile));  // cancelled
       EXPECT_EQ(f.dialogs.calls.back().title,
                 "Einstellungen \xF6"
                 "ffnen");
       EXPECT_EQ(f.dialogs.calls.back().text, "Einstellungen (*.INI)|*.ini");
       EXPECT_EQ(f.dialogs.calls.back().initialPath, f.layout);
       EXPECT_EQ(f.Screen1().Einstellung, f.layout);

       WriteBytes(f.dir / "other.ini", "[Daten Rennen]\r\nZeilenzahl=7\r\n");
       f.dialogs.files = {(f.dir / "other.ini").string()};
       ASSERT_TRUE(f.Run(CommandId::OpenLayoutFile));
       EXPECT_EQ(f.Screen1().Einstellung, (f.dir / "other.ini").string());
       EXPECT_EQ(f.StoredLayout(), (f.dir / "other.ini").string());
       // Zeilenzahl=7 comes from the new file, so the screen was laid out from it and not only
       // renamed.
       EXPECT_EQ(f.program->outputScreens()[0]->Layout().Zeilenzahl, 7) << "laid out anew";
       EXPECT_EQ(f.windows.caption, "Anzeige [" + (f.dir / "other.ini").string() + "]");
     }},
    {"NewLayoutFileWithTheCurrentNameInOtherCaseDoesNothing",
     [](Console& f) {
       // Upper-casing the layout's path gives another spelling of the same name; the ASSERT makes
       // sure the spelling really differs.
       std::string upper = f.layout;
       for (char& c : upper) c = char(AnsiUpper(static_cast<unsigned char>(c)));
       ASSERT_NE(upper, f.layout);
       f.dialogs.files = {upper};
       ASSERT_TRUE(f.Run(CommandId::NewLayoutFile));
       // Only the save dialog was shown: no question about replacing the file, and the layout
       // stays as it was.
       EXPECT_EQ(f.dialogs.calls.size(), 1u) << "nothing asked";
       EXPECT_EQ(f.dialogs.calls[0].kind, ScriptedDialogs::Kind::SaveFile);
       EXPECT_EQ(f.Screen1().Einstellung, f.layout);
     }},
    {"NewLayoutFileCopiesTheLayoutUnderTheNewNameWithItsEnding",
     [](Console& f) {
       const std::string bytes = ReadBytes(AnsiToPath(f.layout));
       // A name given without an ending gets ".ini", so the copy is neu.ini holding the layout's
       // exact bytes.
       f.dialogs.files = {(f.dir / "neu").string()};
       ASSERT_TRUE(f.Run(CommandId::NewLayoutFile));
       const std::string made = (f.dir / "neu.ini").string();
       EXPECT_EQ(ReadBytes(made), bytes);
       EXPECT_EQ(f.Screen1().Einstellung, made);
       EXPECT_EQ(f.StoredLayout(), made);
       EXPECT_EQ(f.windows.caption, "Anzeige [" + made + "]");
     }},
    {"NewLayoutFileOverAnExistingOneAsksAgainOnCancel",
     [](Console& f) {
       const std::string bytes = ReadBytes(AnsiToPath(f.layout));
       // a.INI already exists with its upper-case ending. Cancel on the question about it leaves
       // a.INI alone and opens the save dialog again on b.ini, which after the answer No holds the
       // layout's bytes and becomes the layout.
       WriteBytes(f.dir / "a.INI", "alt");
       WriteBytes(f.dir / "b.ini", "alt");
       f.dialogs.files = {(f.dir / "a.INI").string(), (f.dir / "b.ini").string()};
       f.dialogs.answers = {Answer::Cancel, Answer::No};
       ASSERT_TRUE(f.Run(CommandId::NewLayoutFile));
       EXPECT_EQ(f.Asked(), 2u);
       EXPECT_EQ(f.dialogs.calls[1].text, "Bestehende Datei ersetzen - " + (f.dir / "a.INI").string() + "?");
       EXPECT_EQ(f.dialogs.calls[1].buttons, Buttons::YesNoCancel);
       EXPECT_EQ(ReadBytes(f.dir / "a.INI"), "alt");
       EXPECT_EQ(ReadBytes(f.dir / "b.ini"), bytes);
       EXPECT_EQ(f.Screen1().Einstellung, (f.dir / "b.ini").string());
     }},
    {"NewLayoutFileThatCannotBeWrittenWarnsAndKeepsTheOld",
     [](Console& f) {
       // The folder does not exist, so the write fails: a warning that starts with the path, and
       // the old layout is kept.
       f.dialogs.files = {(f.dir / "missing" / "neu.ini").string()};
       ASSERT_TRUE(f.Run(CommandId::NewLayoutFile));
       ASSERT_EQ(f.dialogs.calls.size(), 2u);
       EXPECT_EQ(f.dialogs.calls[1].icon, MessageIcon::Warning);
       EXPECT_EQ(f.dialogs.calls[1].text.rfind((f.dir / "missing" / "neu.ini").string() + ": ", 0), 0u);
       EXPECT_EQ(f.Screen1().Einstellung, f.layout);
     }},
    {"ReceiveLogClosesAndOpensAgainAppendingOrReplacing",
     [](Console& f) {
       ASSERT_TRUE(f.program->receiveLog().IsOpen());
       // Both items are made visible first, so Execute is refused because of the open log and not
       // because the item is hidden.
       f.commands().SetVisible(CommandId::OpenReceiveLog, true);
       f.commands().SetVisible(CommandId::CloseReceiveLog, true);
       EXPECT_FALSE(f.Run(CommandId::OpenReceiveLog)) << "disabled while a log is open";
       ASSERT_TRUE(f.Run(CommandId::CloseReceiveLog));
       EXPECT_FALSE(f.program->receiveLog().IsOpen());
       EXPECT_FALSE(f.commands().State(CommandId::CloseReceiveLog).enabled);

       WriteBytes(f.dir / "rx.log", "vorher\r\n");
       f.dialogs.files = {(f.dir / "rx.log").string()};
       // With No the existing file is kept and the new input is appended to it; the file dialog
       // and the question make calls 0 and 1.
       f.dialogs.answers = {Answer::No};
       ASSERT_TRUE(f.Run(CommandId::OpenReceiveLog));
       EXPECT_EQ(f.dialogs.calls[0].title,
                 "Log File \xF6"
                 "ffnen");
       EXPECT_EQ(f.dialogs.calls[0].text, "Protokolldateien (*.LOG)|*.log|Alle Dateien (*.*)|*.*");
       EXPECT_EQ(f.dialogs.calls[1].text, "Bestehende Datei ersetzen - " + (f.dir / "rx.log").string() + "?");
       ASSERT_TRUE(f.program->receiveLog().IsOpen());
       f.program->pipeline().AppendInput("%A;1\r\n");
       f.loop.advance(50);
       ASSERT_TRUE(f.Run(CommandId::CloseReceiveLog));
       EXPECT_EQ(ReadBytes(f.dir / "rx.log"), "vorher\r\n%A;1\r\n") << "No appends";

       f.dialogs.files = {(f.dir / "rx.log").string()};
       // Yes empties the file: closing it straight away leaves nothing in it.
       f.dialogs.answers = {Answer::Yes};
       ASSERT_TRUE(f.Run(CommandId::OpenReceiveLog));
       ASSERT_TRUE(f.Run(CommandId::CloseReceiveLog));
       EXPECT_EQ(ReadBytes(f.dir / "rx.log"), "") << "Yes starts afresh";

       const size_t before = f.dialogs.calls.size();
       // The folder does not exist: the file dialog and a warning make two more calls, the log
       // stays closed, and opening is enabled again.
       f.dialogs.files = {(f.dir / "missing" / "rx.log").string()};
       ASSERT_TRUE(f.Run(CommandId::OpenReceiveLog));
       ASSERT_EQ(f.dialogs.calls.size(), before + 2);
       EXPECT_EQ(f.dialogs.calls.back().icon, MessageIcon::Warning);
       EXPECT_FALSE(f.program->receiveLog().IsOpen());
       EXPECT_TRUE(f.commands().State(CommandId::OpenReceiveLog).enabled);
     }},
    {"QuitAnsweredNoKeepsRunning",
     [](Console& f) {
       f.dialogs.answers = {Answer::No};
       bool flagWhileAsked = false;
       // Records whether the display is flagged while the question is open.
       f.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Call&) {
         flagWhileAsked = f.program->engine().display().dialogOpen;
       };
       ASSERT_TRUE(f.Run(CommandId::Quit));
       EXPECT_TRUE(flagWhileAsked);
       EXPECT_FALSE(f.program->engine().display().dialogOpen);
       EXPECT_EQ(f.dialogs.calls.back().text, " Programm wirklich beenden ?");
       EXPECT_EQ(f.dialogs.calls.back().title, "Anzeigeprogramm");
       EXPECT_FALSE(f.loop.exited());
       EXPECT_FALSE(f.program->endRequested());
       EXPECT_EQ(f.windows.quitCode, -1);
     }},
    {"ResetNetworkIsHiddenAndClearsTheIpPanel",
     [](Console& f) {
       // Hidden, the command is refused; once shown it only clears the IP panel and sends no
       // datagram.
       EXPECT_FALSE(f.Run(CommandId::ResetNetwork));
       f.commands().SetVisible(CommandId::ResetNetwork, true);
       const size_t sent = f.network.datagrams.size();
       ASSERT_TRUE(f.Run(CommandId::ResetNetwork));
       EXPECT_EQ(f.windows.panels.text(StatusPanel::IP), "");
       EXPECT_EQ(f.network.datagrams.size(), sent) << "the own address stays: the link is not restarted";
     }},
    {"PageBarsFollowTheScreensPageCountdownAndItsSettings",
     [](Console& f) {
       // At the start paging is off. The stored setting and the in-memory setting are both
       // switched on, and then a layout file is opened again, after which the bars are laid out
       // anew.
       EXPECT_EQ(f.windows.paging, std::vector<bool>{false});
       f.store.Write("Lumatafel", "Bildschirm 1", "weiterschalten", "T");
       WriteBytes(f.dir / "other.ini", "[Daten Rennen]\r\n");
       f.dialogs.files = {(f.dir / "other.ini").string()};
       ASSERT_TRUE(f.Run(CommandId::OpenLayoutFile));
       f.program->screenConfig().MutableSettings(0).Weiterschalten = true;
       f.dialogs.files = {f.layout};
       ASSERT_TRUE(f.Run(CommandId::OpenLayoutFile));
       EXPECT_EQ(f.windows.paging, std::vector<bool>{true}) << "laid out after the change of layout file";
     }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, Console, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// The manual command is shown only when the PDF is in the home folder at the start; a failed open
// gives one warning.
TEST_F(ProgramFixture, TheManualIsOfferedWhileItsFileIsThere) {
  {
    auto program = Make();
    ASSERT_TRUE(program->Main());
    EXPECT_FALSE(program->commands().State(CommandId::Manual).visible);
    program->Prog_Ende();
  }
  WriteBytes(dir / "home" / "Lumatafel-V20_2.pdf", "%PDF-1.4\n");
  auto program = Make();
  ASSERT_TRUE(program->Main());
  ASSERT_TRUE(program->commands().Execute(CommandId::Manual));
  EXPECT_EQ(windows.opened, std::vector<std::filesystem::path>{dir / "home" / "Lumatafel-V20_2.pdf"});
  EXPECT_TRUE(dialogs.calls.empty());
  windows.openSucceeds = false;
  ASSERT_TRUE(program->commands().Execute(CommandId::Manual));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].icon, MessageIcon::Warning);
}

// While the operator moves the mouse over a screen, a screen that keeps itself in front stays back
// for five seconds after the last move.
TEST_F(ProgramFixture, MouseMovesHoldTheScreensBackForFiveSeconds) {
  store.Write("Lumatafel", "Allgemein", "Renndaten im Vordergrund", "T");
  auto program = Make();
  ASSERT_TRUE(program->Main());
  FakeCellWindow& window = *screenWindows.created[0];
  frmRenndaten& screen = *program->outputScreens()[0];
  ASSERT_FALSE(window.IsVisible());
  RaceState& s = program->raceState();  // competitor 1 in first place
  // Competitor 1 is placed first in every array the screen reads, so ZeigeFahrer(1) has a driver
  // to show.
  s.position[1] = s.evaluatedPosition[1] = s.competitorAtPosition[1] = 1;
  s.activeInRun[1] = 1;
  s.rankedCount = 1;
  s.competitorCount = 1;
  window.MoveMouse();
  loop.advance(4000);
  // The second move at 4000 ms restarts the five seconds, so the timer still runs at 8000 ms.
  window.MoveMouse();  // restarts it
  loop.advance(4000);
  EXPECT_TRUE(program->MouseMoveTimerRunning());
  screen.ZeigeFahrer(1);
  EXPECT_FALSE(window.IsVisible()) << "held back";
  // At 9000 ms five seconds have passed since the last move, the timer has stopped, and the screen
  // comes forward again.
  loop.advance(1000);
  EXPECT_FALSE(program->MouseMoveTimerRunning());
  screen.ZeigeFahrer(1);
  EXPECT_TRUE(window.IsVisible()) << "forward again";
}

}  // namespace
}  // namespace lumatafel
namespace lumatafel {
namespace {

using namespace testing;

// The language: German without language files; with one, the dialog at the first start, its default
// kept over the menu's choice at the next start; the menu asks in the new language and the windows
// follow at once.
TEST_F(ProgramFixture, TheLanguageIsChosenAtStartAndChangedThroughTheMenu) {
  {
    // Without a language file the language menu is hidden, language 0 is current and nothing is
    // asked.
    auto program = Make();
    ASSERT_TRUE(program->Main());
    EXPECT_FALSE(program->commands().Shown({CommandId::MenuLanguage, 0}));
    EXPECT_EQ(program->engine().languages().Current(), 0);
    EXPECT_TRUE(dialogs.calls.empty());
    program->Prog_Ende();
  }
  // A language file in the home folder adds English as language 1. Its [Main] section turns the
  // caption word into "Display", and its [Allgemein] section gives the question text, with # where
  // the language name goes.
  WriteBytes(dir / "home" / "English.lng",
             "[Main]\r\nAnzeige=Display\r\n"
             "[Allgemein]\r\nSprache \xE4ndern in #=Change language to #\r\nSprachauswahl=Language\r\n");
  int asked = 0;
  std::unique_ptr<Program> program;
  // The hook checks that the display is flagged while the dialog is open and that the built-in
  // language comes first. It then picks English and takes it.
  windows.chooseLanguage = [&](LanguageDialog& dialog) {
    ++asked;
    EXPECT_TRUE(program->display().dialogOpen);
    EXPECT_EQ(dialog.Languages(), (std::vector<std::string>{"Deutsch", "English"}));
    dialog.Select(1);
    dialog.Take(true);
  };
  program = Make();
  ASSERT_TRUE(program->Main());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(program->engine().languages().Current(), 1);
  // The dialog's choice is stored under Sprachauswahl, apart from the menu's choice under Sprache.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Sprachauswahl", ""), "English");
  Commands& commands = program->commands();
  EXPECT_TRUE(commands.Shown({CommandId::MenuLanguage, 0}));
  EXPECT_EQ(commands.Text({CommandId::LanguageItem, 0}), "Deutsch");
  EXPECT_EQ(commands.Text({CommandId::LanguageItem, 1}), "English");
  // Only as many language items are shown as there are languages, two here.
  EXPECT_FALSE(commands.Shown({CommandId::LanguageItem, 2}));
  EXPECT_FALSE(commands.State(CommandId::LanguageItem, 0).checked);
  EXPECT_TRUE(commands.State(CommandId::LanguageItem, 1).checked);
  EXPECT_GE(windows.translated, 1);
  EXPECT_EQ(windows.caption.rfind("Display [", 0), 0u) << windows.caption;

  // "No" keeps English; "yes" to German stores it and the windows show German at once.
  dialogs.answers = {Answer::No, Answer::Yes};
  const int translatedBefore = windows.translated;
  ASSERT_TRUE(commands.Execute(CommandId::LanguageItem, 0));
  EXPECT_EQ(program->engine().languages().Current(), 1);
  EXPECT_TRUE(commands.State(CommandId::LanguageItem, 1).checked);
  EXPECT_EQ(windows.translated, translatedBefore);
  ASSERT_TRUE(commands.Execute(CommandId::LanguageItem, 0));
  ASSERT_EQ(dialogs.calls.size(), 2u);
  // The question is the template with # replaced by the language name, and a second line is added
  // after a blank line.
  EXPECT_EQ(dialogs.calls[1].text, "Sprache \xE4ndern in Deutsch\n\n\xC4nderung wird nach Neustart wirksam");
  EXPECT_EQ(dialogs.calls[1].title, "Sprachauswahl");
  EXPECT_EQ(program->engine().languages().Current(), 0);
  EXPECT_TRUE(commands.State(CommandId::LanguageItem, 0).checked);
  EXPECT_FALSE(commands.State(CommandId::LanguageItem, 1).checked);
  EXPECT_GT(windows.translated, translatedBefore);
  EXPECT_EQ(windows.caption.rfind("Anzeige [", 0), 0u) << windows.caption;
  // The menu's choice is stored under Sprache.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Sprache", ""), "Deutsch");

  // Back to English: the question speaks English.
  dialogs.answers = {Answer::Yes};
  ASSERT_TRUE(commands.Execute(CommandId::LanguageItem, 1));
  // The question now comes from the English file, with # replaced by "English", while its second
  // line has no English text and stays as it was.
  EXPECT_EQ(dialogs.calls.back().text, "Change language to English\n\n\xC4nderung wird nach Neustart wirksam");
  EXPECT_EQ(dialogs.calls.back().title, "Language");
  program->Prog_Ende();
  program.reset();

  // The dialog's default wins over the menu's last choice, and is not asked again.
  store.Write("Lumatafel", "Allgemein", "Sprache", "Deutsch");
  program = Make();
  ASSERT_TRUE(program->Main());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(program->engine().languages().Current(), 1);
  // The texts English still lacks were collected.
  EXPECT_NE(ReadBytes(dir / "home" / "English.lng-neu").find("\xC4nderung wird nach Neustart wirksam="),
            std::string::npos);
}

}  // namespace
}  // namespace lumatafel
