/*
 * Unit tests for FrameSenders that run it on a virtual event loop with fake serial ports, so no
 * time passes for real and every byte written can be inspected. The fixture maps COM1 to COM5 to
 * fake devices and builds the senders from fakes: recording status panels, scripted dialogs, a
 * daily folder for send logs and a clock read from the loop. Each test first calls Configure, then
 * SetPortsOpen(true) to open the ports in use, then Send or ScheduleAmca; loop.advance then runs
 * whatever pacing or retry timers fell due. The tests cover framing and logging per slot, pacing,
 * reports of port and log faults, bounded queues for stalled boards, and draining when the ports
 * close.
 */
#include "bigdisplay/frame_senders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "platform/settings_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::FakeSerialPort;
using testing::FakeSerialPortFactory;
using testing::ReadBytes;
using testing::RecordingPanels;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::VirtualEventLoop;
using testing::WriteBytes;

// Start time of the virtual clock; because the fixture's time source reads this clock, log
// timestamps and the daily log name both come from it.
const LocalDateTime kStart{2026, 12, 13, 21, 5, 7, 0};

// The device of COM port n in these tests.
std::string Device(int com) {
  // For example, Device(4) is "/dev/board4"; PortOf matches slot s against Device(s + 1).
  return "/dev/board" + std::to_string(com);
}

// Wires one FrameSenders to fakes so a test can drive it and then read back the port bytes, log
// files, status text and dialogs.
class FrameSendersTest : public ::testing::Test {
 protected:
  // Using puts a slot on COM slot+1, so mapping COM1 to COM5 gives slots 0 to 4 a device; the
  // expected texts show kMovenda on COM1, kKloft on COM4 and kDmc on COM5.
  FrameSendersTest() {
    loop.clock().SetNow(kStart);
    for (int com = 1; com <= 5; ++com) map.Assign(com, Device(com));
  }

  /// `slot` in use on COM slot+1 with `delayMs`.
  static BoardSettings Using(int slot, int delayMs = 0) {
    // Only the given slot is marked in use; every other slot keeps the BoardSettings defaults, so
    // Configure with this result leaves a single slot active.
    BoardSettings s;
    s.slotSettings[size_t(slot)].inUse = true;
    s.slotSettings[size_t(slot)].comPort = slot + 1;
    s.slotSettings[size_t(slot)].portSettings = "19200,N,8,1";
    s.slotSettings[size_t(slot)].delayMs = delayMs;
    return s;
  }

  // Yields nullptr when no fake port has opened that slot's device, for example before
  // SetPortsOpen(true) or after a failed open.
  FakeSerialPort* PortOf(int slot) {
    for (FakeSerialPort* port : factory.Ports())
      if (port->openedDevice == Device(slot + 1)) return port;
    return nullptr;
  }
  // An empty string when no port exists, so tests can expect "" without checking for null first.
  std::string Written(int slot) {
    FakeSerialPort* port = PortOf(slot);
    return port ? port->written : "";
  }
  /// The Movenda slot in use and open; its port.
  FakeSerialPort* OpenMovenda() {
    senders.Configure(Using(board_slot::kMovenda));
    senders.SetPortsOpen(true);
    return PortOf(board_slot::kMovenda);
  }
  // Only valid while the clock stays on kStart's day, because the name is built from kStart and
  // not from the current time.
  std::filesystem::path LogPath(int slot) { return dir / "daten" / BoardSendLogName(slot, kStart); }
  std::string Log(int slot) { return ReadBytes(LogPath(slot)); }
  // Counts CR LF pairs, one per log line; frame lines and "Fehler" fault lines both count.
  // Resuming the search at at + 2 skips the pair just found.
  int LogLines(int slot) {
    const std::string log = Log(slot);
    int lines = 0;
    for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++lines;
    return lines;
  }

  TempDir dir;
  VirtualEventLoop loop;
  FakeSerialPortFactory factory;
  FolderSettingsStore store{dir / "config"};
  ComPortMap map{store};
  RecordingPanels panels;
  ScriptedDialogs dialogs;
  // The trailing slash is kept because the senders are handed a folder string, not a path. The
  // lambda below reads this member on every call, so when a test clears or redirects it, the
  // change applies to the next send.
  std::string dailyFolder = (dir / "daten").string() + "/";
  // Declared last, so every member it refers to is built before it. The final hook is the wait
  // used at the program's end; it moves the virtual clock instead of sleeping, which keeps
  // CloseAll fast and lets tests measure its elapsed time.
  FrameSenders senders{FrameSendersPlatform{loop, factory, map, panels, dialogs, [this] { return dailyFolder; },
                                            [this] { return loop.GetClock().Now(); }, nullptr,
                                            // The program's end waits on the virtual clock.
                                            [this](int ms) { loop.clock().AdvanceNs(int64_t(ms) * 1'000'000); }}};

  // An empty "daten" folder lets tests assert that nothing was logged.
  void SetUp() override { std::filesystem::create_directories(dir / "daten"); }
};

TEST_F(FrameSendersTest, EachFamilyFramesAndLogsItsOwnWay) {
  struct Case {
    int slot;
    std::string frame, bytes, logLine;
    std::string logName;
  };
  // The NUL is built as a one-char std::string because a "\0" inside a literal would end the C
  // string and the byte would be lost.
  const std::string nul(1, '\0');
  const std::vector<Case> cases = {
      {board_slot::kMovenda, "!008 1 12 1:23", "!008 1 12 1:23$\r\n", "!008 1 12 1:23$\t21:05:07\r\n",
       "GaMovenda-261213.log"},
      {board_slot::kKloft, "#R_1#G12", "#R_1#G12\r", "#R_1#G12\t21:05:07\r\n", "GaKloftLed-261213.log"},
      {board_slot::kAmca, "\033L01TEXT", "\033L01TEXT\r\n", "\033L01TEXT\t21:05:07\r\n", "GaAmCa-261213.log"},
      {board_slot::kDmc, "L01Text", "\x01L01Text\x04" + nul, "\x01L01Text\x04" + nul + "\t21:05:07\r\n",
       "GaDMCLed-261213.log"},
  };
  // Each case ends with CloseAll, so the next Configure starts from closed ports.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logName);
    senders.Configure(Using(c.slot, 10));
    senders.SetPortsOpen(true);
    ASSERT_TRUE(senders.PortOpen(c.slot));
    senders.Send(c.slot, c.frame);
    // advance(0) runs work that is already due without moving the clock, so the log time stays at
    // kStart.
    loop.advance(0);
    EXPECT_EQ(Written(c.slot), c.bytes);
    EXPECT_EQ(BoardSendLogName(c.slot, kStart), c.logName);
    EXPECT_EQ(Log(c.slot), c.logLine);
    senders.CloseAll();
  }
}

TEST_F(FrameSendersTest, SlotOneSendsAndLogsNothing) {
  // Shows the kMovendaLed slot is configured and opened like the others, yet sends nothing and
  // creates no log file.
  senders.Configure(Using(board_slot::kMovendaLed));
  senders.SetPortsOpen(true);
  EXPECT_TRUE(senders.PortOpen(board_slot::kMovendaLed));  // opened and closed like the others
  senders.Send(board_slot::kMovendaLed, "X");
  loop.advance(1000);
  EXPECT_EQ(Written(board_slot::kMovendaLed), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "daten"));
}

TEST_F(FrameSendersTest, AClosedPortLogsButWritesNothing) {
  senders.Configure(Using(board_slot::kKloft));
  // Sent before SetPortsOpen: the frame is still logged, and no port exists yet.
  senders.Send(board_slot::kKloft, "#R1");
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(Log(board_slot::kKloft), "#R1\t21:05:07\r\n");
  // Opening and then closing again must leave nothing written; the second frame only adds a second
  // log line.
  senders.SetPortsOpen(true);
  senders.SetPortsOpen(false);
  senders.Send(board_slot::kKloft, "#R2");
  EXPECT_EQ(LogLines(board_slot::kKloft), 2);
  EXPECT_EQ(Written(board_slot::kKloft), "");
}

TEST_F(FrameSendersTest, NoDailyFolderNoLogButFramesStillGo) {
  dailyFolder.clear();
  senders.Configure(Using(board_slot::kMovenda));
  senders.SetPortsOpen(true);
  // Checked without advancing the loop: with delay 0 on an open port, the first frame is written
  // during Send itself.
  senders.Send(board_slot::kMovenda, "!001");
  EXPECT_EQ(Written(board_slot::kMovenda), "!001$\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "daten"));
}

// When each frame leaves (is logged), on the virtual clock, for frames sent and ports opened at given times.
TEST_F(FrameSendersTest, PacingOnTheVirtualClock) {
  // OpenPorts lets a case open the ports in the middle of a run, to test how a frame sent while
  // closed affects the gap.
  enum Action { SendFrame, OpenPorts };
  struct Step {
    int atMs;
    Action action;
  };
  // loggedAtMs lists the millisecond at which each frame appears in the log; framesWritten counts
  // the last frames that reach the port.
  struct Case {
    const char* what;
    int slot, delayMs;
    bool openAtStart;
    std::vector<Step> steps;
    std::vector<int> loggedAtMs;
    int framesWritten;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"AMCA burst on an open port keeps the delay", board_slot::kAmca, 100, true,
       {{0, SendFrame}, {0, SendFrame}, {0, SendFrame}}, {0, 100, 200}, 3},
      {"AMCA on a closed port starts no gap", board_slot::kAmca, 100, false,
       {{0, SendFrame}, {0, SendFrame}, {0, SendFrame}}, {0, 0, 0}, 0},
      {"AMCA after a closed frame goes at once when the port opens", board_slot::kAmca, 100, false,
       {{0, SendFrame}, {10, OpenPorts}, {10, SendFrame}, {20, SendFrame}}, {0, 10, 110}, 2},
      {"AMCA frames spaced wider than the delay do not wait", board_slot::kAmca, 100, true,
       {{0, SendFrame}, {150, SendFrame}}, {0, 150}, 2},
      {"DMC burst on an open port keeps the delay", board_slot::kDmc, 50, true,
       {{0, SendFrame}, {0, SendFrame}, {0, SendFrame}}, {0, 50, 100}, 3},
      {"DMC gap advances on a closed port", board_slot::kDmc, 50, false,
       {{0, SendFrame}, {10, OpenPorts}, {10, SendFrame}}, {0, 50}, 1},
      {"DMC keeps the order of frames sent while others wait", board_slot::kDmc, 200, true,
       {{0, SendFrame}, {10, SendFrame}, {300, SendFrame}, {310, SendFrame}}, {0, 200, 400, 600}, 4},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the previous case's ports, log file and recorded bytes are
    // cleared first; PortOf may return that case's old fake port for the same device.
    senders.CloseAll();
    std::filesystem::remove(LogPath(c.slot));
    if (FakeSerialPort* port = PortOf(c.slot)) port->written.clear();
    senders.Configure(Using(c.slot, c.delayMs));
    if (c.openAtStart) senders.SetPortsOpen(true);

    std::vector<int> loggedAt;
    size_t step = 0;
    int frame = 0;
    // Steps one millisecond at a time: run the steps due at ms, record new log lines, then advance
    // 1. In the AMCA burst, the first frame is logged at 0; the second is logged while advancing
    // from 99 and is recorded at 100.
    for (int ms = 0; ms <= 1000; ++ms) {
      for (; step < c.steps.size() && c.steps[step].atMs == ms; ++step) {
        if (c.steps[step].action == OpenPorts)
          senders.SetPortsOpen(true);
        else
          senders.Send(c.slot, "F" + std::to_string(++frame));
      }
      // One entry is added per line that appeared since the last check, so two frames logged in
      // the same millisecond get the same time.
      for (int lines = LogLines(c.slot); int(loggedAt.size()) < lines;) loggedAt.push_back(ms);
      loop.advance(1);
    }
    EXPECT_EQ(loggedAt, c.loggedAtMs);
    // The frames reach the port in the order they were sent.
    std::string expected;
    // Only the last framesWritten frames are expected. For example, in "AMCA after a closed frame"
    // F1 was sent while closed, and F2 and F3 follow.
    for (int f = frame - c.framesWritten + 1; f <= frame; ++f) {
      const std::string text = "F" + std::to_string(f);
      // '\x01' + text uses the char-plus-std::string overload, and + '\0' appends a real NUL byte,
      // matching the kDmc framing in the first test.
      expected += c.slot == board_slot::kDmc ? '\x01' + text + '\x04' + '\0' : text + "\r\n";
    }
    EXPECT_EQ(Written(c.slot), expected);
  }
}

// ScheduleAmca replaces the pending frame, and the one kept goes out one delay after the first
// frame of the burst. A at 0, B at 30 and C at 60 give only C, at 100; D, scheduled at 100, goes
// out at 200. Replaced frames are never logged, so the log has two lines.
TEST_F(FrameSendersTest, AmcaBurstSendsOnlyTheLatestFrame) {
  senders.Configure(Using(board_slot::kAmca, 100));
  senders.SetPortsOpen(true);
  senders.ScheduleAmca("A");
  loop.advance(30);
  senders.ScheduleAmca("B");
  loop.advance(30);
  senders.ScheduleAmca("C");
  loop.advance(39);
  EXPECT_EQ(Written(board_slot::kAmca), "");
  loop.advance(1);  // one delay after the first of the burst
  EXPECT_EQ(Written(board_slot::kAmca), "C\r\n");
  senders.ScheduleAmca("D");
  loop.advance(100);
  EXPECT_EQ(Written(board_slot::kAmca), "C\r\nD\r\n");
  EXPECT_EQ(LogLines(board_slot::kAmca), 2);
}

TEST_F(FrameSendersTest, APortThatCannotBeOpenedIsReportedOnceAndReopenedWhenItReturns) {
  senders.Configure(Using(board_slot::kKloft));
  // Every open fails with this text until a test clears it; it ends up in the status and log texts
  // with COM number and device.
  factory.failOpenWith = "No such file or directory";
  senders.SetPortsOpen(true);
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(panels.text(StatusPanel::Status),
            "  Gro\337anzeige Kloft-LED: COM4 (/dev/board4): No such file or directory");
  // Clears the recorded status so a repeated report would show up.
  panels.texts[0].clear();

  senders.Send(board_slot::kKloft, "#R1");
  // Two retry intervals mean at least one more failed open, and it must stay silent. The log holds
  // the fault once, then the frame.
  loop.advance(2 * kBoardPortRetryMs);  // tried again, still missing: no second report
  EXPECT_EQ(panels.text(StatusPanel::Status), "");
  EXPECT_EQ(Log(board_slot::kKloft),
            "Fehler: COM4 (/dev/board4): No such file or directory\t21:05:07\r\n#R1\t21:05:07\r\n");

  factory.failOpenWith.clear();
  // One interval after the failure is cleared, the retry succeeds and reports the reconnection.
  loop.advance(kBoardPortRetryMs);
  ASSERT_TRUE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige Kloft-LED: COM4 wieder verbunden");
  senders.Send(board_slot::kKloft, "#R2");
  EXPECT_EQ(Written(board_slot::kKloft), "#R2\r");
  // A successful reopen must stop the retry timer.
  EXPECT_EQ(loop.activeTimers(), 0);  // no retry timer left running
}

TEST_F(FrameSendersTest, APulledDeviceIsReportedOnceFramesDroppedAndReopened) {
  senders.Configure(Using(board_slot::kMovenda));
  senders.SetPortsOpen(true);
  FakeSerialPort* port = PortOf(board_slot::kMovenda);
  ASSERT_NE(port, nullptr);
  // Set before the fault, so the first retry after the fault also fails and the dropped frame can
  // be observed.
  factory.failOpenWith = "No such device";
  port->Fail("Input/output error");
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige MOVENDA: COM1 (/dev/board1): Input/output error");
  senders.Send(board_slot::kMovenda, "!008A");
  loop.advance(kBoardPortRetryMs);
  EXPECT_EQ(port->written, "");
  // The frame is logged even though it is dropped, together with the one fault line.
  EXPECT_EQ(LogLines(board_slot::kMovenda), 2);  // the fault and the frame

  factory.failOpenWith.clear();
  loop.advance(kBoardPortRetryMs);
  EXPECT_TRUE(senders.PortOpen(board_slot::kMovenda));
  // The same fake object is opened a second time, so written and openCount span both opens.
  EXPECT_EQ(port->openCount, 2);
  senders.Send(board_slot::kMovenda, "!008B");
  EXPECT_EQ(port->written, "!008B$\r\n");
}

TEST_F(FrameSendersTest, FailedWritesAreReportedOnceUntilAWriteSucceeds) {
  senders.Configure(Using(board_slot::kDmc, 20));
  senders.SetPortsOpen(true);
  FakeSerialPort* port = PortOf(board_slot::kDmc);
  ASSERT_NE(port, nullptr);
  port->failWritesWith = "Resource temporarily unavailable";
  // With a 20 ms delay the three frames go out within the 100 ms advanced; each write fails, but
  // only one fault is reported.
  for (int i = 0; i < 3; ++i) senders.Send(board_slot::kDmc, "L0" + std::to_string(i));
  loop.advance(100);
  EXPECT_EQ(panels.text(StatusPanel::Status),
            "  Gro\337anzeige DMC-LED: COM5 (/dev/board5): Resource temporarily unavailable");
  EXPECT_EQ(LogLines(board_slot::kDmc), 4);  // one fault, three frames

  port->failWritesWith.clear();
  // The first write that succeeds after failures turns the status into a reconnected message.
  senders.Send(board_slot::kDmc, "L04");
  loop.advance(100);
  EXPECT_EQ(port->written, "\x01L04\x04" + std::string(1, '\0'));
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige DMC-LED: COM5 wieder verbunden");
}

TEST_F(FrameSendersTest, AClosedPortIsNotRetried) {
  senders.Configure(Using(board_slot::kKloft));
  factory.failOpenWith = "No such file or directory";
  senders.SetPortsOpen(true);
  // Closing while the open is failing must cancel the retry, even though the device can be opened
  // again later.
  senders.SetPortsOpen(false);
  factory.failOpenWith.clear();
  loop.advance(3 * kBoardPortRetryMs);
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(loop.activeTimers(), 0);
}

TEST_F(FrameSendersTest, AnUnwritableLogIsReportedOnceAndFramesStillGo) {
  // A file in place of the folder makes the log impossible to open while frames still go out; only
  // fragments of the status text are checked.
  WriteBytes(dir / "blocked", "a file, not a folder");
  dailyFolder = (dir / "blocked").string() + "/";
  senders.Configure(Using(board_slot::kMovenda));
  senders.SetPortsOpen(true);
  senders.Send(board_slot::kMovenda, "!0081");
  const std::string reported = panels.text(StatusPanel::Status);
  EXPECT_NE(reported.find("Sendeprotokoll"), std::string::npos) << reported;
  EXPECT_NE(reported.find("nicht geschrieben"), std::string::npos) << reported;
  panels.texts[0].clear();
  senders.Send(board_slot::kMovenda, "!0082");
  EXPECT_EQ(panels.text(StatusPanel::Status), "");
  EXPECT_EQ(Written(board_slot::kMovenda), "!0081$\r\n!0082$\r\n");

  // Pointing the folder back at "daten" lets the next frame be logged and a recovery note be
  // posted.
  dailyFolder = (dir / "daten").string() + "/";
  senders.Send(board_slot::kMovenda, "!0083");
  EXPECT_EQ(Log(board_slot::kMovenda), "!0083$\t21:05:07\r\n");
  EXPECT_NE(panels.text(StatusPanel::Status).find("wieder geschrieben"), std::string::npos);
}

TEST_F(FrameSendersTest, RefusedSettingsAtStartWarnAndKeepTheSlot) {
  BoardSettings s = Using(board_slot::kAmca, 1);
  // Settings that cannot be parsed post one dialog at Configure time, but the slot stays in use
  // and its port opens with the baud the fake port already had.
  s.slotSettings[board_slot::kAmca].portSettings = "schnell";
  senders.Configure(s);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Gro\337anzeige AMCA");
  EXPECT_EQ(dialogs.calls[0].text,
            "Einstellungen Gro\337Anzeige AMCA\r\nUng\xFCltige Schnittstelleneinstellungen: schnell");
  EXPECT_TRUE(dialogs.calls[0].posted);
  senders.SetPortsOpen(true);
  ASSERT_TRUE(senders.PortOpen(board_slot::kAmca));
  EXPECT_EQ(PortOf(board_slot::kAmca)->openedSettings.baud, 9600);  // the port's previous settings
}

TEST_F(FrameSendersTest, ReconfigureClosesReopensAndDropsASlotWhosePortFails) {
  senders.Configure(Using(board_slot::kMovenda));
  senders.SetPortsOpen(true);
  FakeSerialPort* movenda = PortOf(board_slot::kMovenda);
  ASSERT_NE(movenda, nullptr);

  BoardSettings s = Using(board_slot::kKloft);
  // Reconfigure closes the ports it had open, then opens the ports of the new settings right away
  // because its second argument is true.
  senders.Reconfigure(s, true);
  EXPECT_FALSE(movenda->IsOpen());
  EXPECT_TRUE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(PortOf(board_slot::kKloft)->openedSettings.baud, 19200);
  EXPECT_TRUE(dialogs.calls.empty());

  factory.failOpenWith = "Permission denied";
  // An open that fails during Reconfigure clears inUse in the caller's settings and shows a
  // dialog, not just a status line.
  senders.Reconfigure(s, true);
  EXPECT_FALSE(s.slotSettings[board_slot::kKloft].inUse);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "COM4 (/dev/board4): Permission denied\r\nKloft-LED\r\nCOM4");
  // Not in use: the input opening again leaves it alone.
  factory.failOpenWith.clear();
  senders.SetPortsOpen(true);
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));

  // With the input closed the slot is configured but stays closed until the input opens.
  BoardSettings closed = Using(board_slot::kDmc, 200);
  // With false, the slot keeps inUse but opens only when SetPortsOpen(true) is called.
  senders.Reconfigure(closed, false);
  EXPECT_TRUE(closed.slotSettings[board_slot::kDmc].inUse);
  EXPECT_FALSE(senders.PortOpen(board_slot::kDmc));
  senders.SetPortsOpen(true);
  EXPECT_TRUE(senders.PortOpen(board_slot::kDmc));
}

// The frames a port got, one per "$" CR LF, as their numbers.
std::vector<int> FrameNumbers(const std::string& written) {
  std::vector<int> numbers;
  // Each frame is "!008 " followed by four digits, so the number is read at offset 5. For example,
  // "!008 0042xx$\r\n" gives 42.
  for (size_t at = 0, end; (end = written.find("$\r\n", at)) != std::string::npos; at = end + 3)
    numbers.push_back(std::stoi(written.substr(at + 5, 4)));
  return numbers;
}

// Counts overlapping matches, since the search resumes one character after each hit.
size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A board that stops taking bytes: the port holds little, the slot keeps the newest frames up to a
// bound of frames or of bytes, drops the oldest, and says so once until the line has drained.
TEST_F(FrameSendersTest, AStalledBoardKeepsTheNewestFramesWithinTheBoundsAndSaysSoOnce) {
  struct Case {
    const char* what;
    // The layout is "!008 " (5) + 4 digits + filler + "$\r\n" (3), which is why the filler is
    // frameSize - 12. At 12 there is no filler.
    size_t frameSize;  // bytes on the line, "$" CR LF included
  };
  // Two sizes chosen so that each of the two bounds, frame count or bytes, is the one that limits
  // kept in one case.
  for (const Case& c : {Case{"short frames: the count bounds", 12}, Case{"long frames: the bytes bound", 1000}}) {
    SCOPED_TRACE(c.what);
    senders.CloseAll();
    std::filesystem::remove(LogPath(board_slot::kMovenda));
    if (FakeSerialPort* old = PortOf(board_slot::kMovenda)) old->written.clear();
    panels.texts[size_t(StatusPanel::Status)].clear();
    FakeSerialPort* port = OpenMovenda();
    ASSERT_NE(port, nullptr);
    // A stalled fake port holds written bytes in waiting instead of passing them on.
    port->stalled = true;

    const int sent = 600;
    const auto frame = [&](int number) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", number);
      return "!008 " + std::string(digits) + std::string(c.frameSize - 12, 'x');
    };
    for (int n = 1; n <= sent; ++n) senders.Send(board_slot::kMovenda, frame(n));
    // The port was given frames only while it held less than its bound.
    EXPECT_LT(port->waiting.size(), kBoardPortPendingBytes + c.frameSize);
    // The frames taken by the port are the oldest ones, 1 to inPort; later frames go to the slot's
    // queue, which drops from its front.
    const size_t inPort = FrameNumbers(port->waiting).size();
    // Queue capacity in frames. For example, if the byte bound allows fewer 1000-byte frames than
    // the frame bound, the byte bound decides.
    const size_t kept = std::min(kBoardQueueFrames, kBoardQueueBytes / c.frameSize);
    // Every frame is in the send log, and the drop once, in the log and the status bar.
    const std::string log = Log(board_slot::kMovenda);
    // Counts "$\t" because each frame line in the log ends its frame with "$" and then a tab
    // before the time, so dropped frames are counted too.
    EXPECT_EQ(Count(log, "$\t"), size_t(sent));
    const std::string note = "COM1 nimmt keine Daten an: \344lteste Rahmen verworfen";
    EXPECT_EQ(Count(log, "Fehler: " + note), 1u);
    EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige MOVENDA: " + note);

    // The board takes bytes again: the frames in the port, then the newest that were kept, in order.
    port->stalled = false;
    while (!port->waiting.empty()) port->Take(100);
    std::vector<int> expected;
    for (int n = 1; n <= int(inPort); ++n) expected.push_back(n);
    for (int n = sent - int(kept) + 1; n <= sent; ++n) expected.push_back(n);
    EXPECT_EQ(FrameNumbers(port->written), expected);

    // Drained, a new stall is news again.
    port->stalled = true;
    for (int n = 1; n <= sent; ++n) senders.Send(board_slot::kMovenda, frame(n));
    // Once the line has drained, a new stall adds a second note to the log.
    EXPECT_EQ(Count(Log(board_slot::kMovenda), "Fehler: " + note), 2u);
  }
}

TEST_F(FrameSendersTest, ABoardThatKeepsUpGetsEveryFrameAtOnce) {
  FakeSerialPort* port = OpenMovenda();
  ASSERT_NE(port, nullptr);
  // A slow line: the port holds what it cannot pass on yet, and the slot waits for room.
  port->stalled = true;
  // Two hundred short frames stay within the queue bounds, so the stall drops nothing and adds no
  // fault to the log.
  for (int n = 1; n <= 200; ++n) senders.Send(board_slot::kMovenda, "!008 " + std::to_string(1000 + n));
  port->stalled = false;
  port->Take();
  EXPECT_EQ(FrameNumbers(port->written).size(), 200u);
  EXPECT_EQ(Count(Log(board_slot::kMovenda), "Fehler"), 0u);
  // The status keeps the panel's initial text, so no note was posted.
  EXPECT_EQ(panels.text(StatusPanel::Status), "Status:");
}

TEST_F(FrameSendersTest, ClosingHandsTheWaitingFramesToThePortFirst) {
  FakeSerialPort* port = OpenMovenda();
  ASSERT_NE(port, nullptr);
  port->stalled = true;
  for (int n = 1; n <= 150; ++n) senders.Send(board_slot::kMovenda, "!008 " + std::to_string(1000 + n));
  // The idle picture at the program's end comes after them, and the line lets it all out as it closes.
  senders.Send(board_slot::kMovenda, "!001");
  // The stall is lifted before CloseAll so that closing can hand over and pass on all 151 frames,
  // the last one being "!001".
  port->stalled = false;
  senders.CloseAll();
  const std::string written = port->written;
  EXPECT_EQ(Count(written, "$\r\n"), 151u);
  EXPECT_EQ(written.substr(written.size() - 7), "!001$\r\n");
}

TEST_F(FrameSendersTest, TheProgramsEndLetsThePacedFramesOutWithTheirGapsWithinItsLimit) {
  struct Case {
    int slot, delayMs, frames;
    size_t written;  // the first at once, then one per gap within kBoardFinishMs
  };
  // kDmc: the first frame goes out at once, then one per 200 ms gap until kBoardFinishMs runs out.
  // kAmca at 50 ms is expected to send all 20 frames within the limit.
  const Case cases[] = {{board_slot::kDmc, 200, 20, 1 + kBoardFinishMs / 200}, {board_slot::kAmca, 50, 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    senders.Configure(Using(c.slot, c.delayMs));
    senders.SetPortsOpen(true);
    FakeSerialPort* port = PortOf(c.slot);
    ASSERT_NE(port, nullptr);
    for (int n = 0; n < c.frames; ++n) senders.Send(c.slot, "F" + std::to_string(n));
    // Measured on the virtual monotonic clock, which advances only through the fixture's wait hook
    // during CloseAll.
    const int64_t before = loop.GetClock().MonotonicNanoseconds();
    senders.CloseAll();
    EXPECT_EQ(Count(port->written, "F"), c.written);
    // The last frame expected, c.written - 1, must appear, which shows the earliest frames were
    // the ones sent.
    EXPECT_NE(port->written.find("F" + std::to_string(c.written - 1)), std::string::npos) << "in their order";
    EXPECT_LE(loop.GetClock().MonotonicNanoseconds() - before, int64_t(kBoardFinishMs) * 1'000'000);
    EXPECT_FALSE(port->IsOpen());
  }
}

}  // namespace
}  // namespace lumatafel
