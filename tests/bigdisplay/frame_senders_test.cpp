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

const LocalDateTime kStart{2026, 12, 13, 21, 5, 7, 0};

// The device of COM port n in these tests.
std::string Device(int com) {
  return "/dev/board" + std::to_string(com);
}

class FrameSendersTest : public ::testing::Test {
 protected:
  FrameSendersTest() {
    loop.clock().SetNow(kStart);
    for (int com = 1; com <= 5; ++com) map.Assign(com, Device(com));
  }

  /// `slot` in use on COM slot+1 with `delayMs`.
  static BoardSettings Using(int slot, int delayMs = 0) {
    BoardSettings s;
    s.slotSettings[size_t(slot)].inUse = true;
    s.slotSettings[size_t(slot)].comPort = slot + 1;
    s.slotSettings[size_t(slot)].portSettings = "19200,N,8,1";
    s.slotSettings[size_t(slot)].delayMs = delayMs;
    return s;
  }

  FakeSerialPort* PortOf(int slot) {
    for (FakeSerialPort* port : factory.Ports())
      if (port->openedDevice == Device(slot + 1)) return port;
    return nullptr;
  }
  std::string Written(int slot) {
    FakeSerialPort* port = PortOf(slot);
    return port ? port->written : "";
  }
  std::filesystem::path LogPath(int slot) { return dir / "daten" / BoardSendLogName(slot, kStart); }
  std::string Log(int slot) { return ReadBytes(LogPath(slot)); }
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
  std::string dailyFolder = (dir / "daten").string() + "/";
  FrameSenders senders{FrameSendersPlatform{loop, factory, map, panels, dialogs, [this] { return dailyFolder; },
                                            [this] { return loop.GetClock().Now(); }}};

  void SetUp() override { std::filesystem::create_directories(dir / "daten"); }
};

TEST_F(FrameSendersTest, EachFamilyFramesAndLogsItsOwnWay) {
  struct Case {
    int slot;
    std::string frame, bytes, logLine;
    std::string logName;
  };
  const std::string nul(1, '\0');
  const std::vector<Case> cases = {
      {board_slot::kMovenda, "!008 1 12 1:23", "!008 1 12 1:23$\r\n", "!008 1 12 1:23$\t21:05:07\r\n",
       "GaMovenda-261213.log"},
      {board_slot::kKloft, "#R_1#G12", "#R_1#G12\r", "#R_1#G12\t21:05:07\r\n", "GaKloftLed-261213.log"},
      {board_slot::kAmca, "\033L01TEXT", "\033L01TEXT\r\n", "\033L01TEXT\t21:05:07\r\n", "GaAmCa-261213.log"},
      {board_slot::kDmc, "L01Text", "\x01L01Text\x04" + nul, "\x01L01Text\x04" + nul + "\t21:05:07\r\n",
       "GaDMCLed-261213.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logName);
    senders.Configure(Using(c.slot, 10));
    senders.SetPortsOpen(true);
    ASSERT_TRUE(senders.PortOpen(c.slot));
    senders.Send(c.slot, c.frame);
    loop.advance(0);
    EXPECT_EQ(Written(c.slot), c.bytes);
    EXPECT_EQ(BoardSendLogName(c.slot, kStart), c.logName);
    EXPECT_EQ(Log(c.slot), c.logLine);
    senders.CloseAll();
  }
}

TEST_F(FrameSendersTest, SlotOneSendsAndLogsNothing) {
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
  senders.Send(board_slot::kKloft, "#R1");
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(Log(board_slot::kKloft), "#R1\t21:05:07\r\n");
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
  senders.Send(board_slot::kMovenda, "!001");
  EXPECT_EQ(Written(board_slot::kMovenda), "!001$\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "daten"));
}

// When each frame leaves (is logged), on the virtual clock, for frames sent and ports opened at given times.
TEST_F(FrameSendersTest, PacingOnTheVirtualClock) {
  enum Action { SendFrame, OpenPorts };
  struct Step {
    int atMs;
    Action action;
  };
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
    senders.CloseAll();
    std::filesystem::remove(LogPath(c.slot));
    if (FakeSerialPort* port = PortOf(c.slot)) port->written.clear();
    senders.Configure(Using(c.slot, c.delayMs));
    if (c.openAtStart) senders.SetPortsOpen(true);

    std::vector<int> loggedAt;
    size_t step = 0;
    int frame = 0;
    for (int ms = 0; ms <= 1000; ++ms) {
      for (; step < c.steps.size() && c.steps[step].atMs == ms; ++step) {
        if (c.steps[step].action == OpenPorts)
          senders.SetPortsOpen(true);
        else
          senders.Send(c.slot, "F" + std::to_string(++frame));
      }
      for (int lines = LogLines(c.slot); int(loggedAt.size()) < lines;) loggedAt.push_back(ms);
      loop.advance(1);
    }
    EXPECT_EQ(loggedAt, c.loggedAtMs);
    // The frames reach the port in the order they were sent.
    std::string expected;
    for (int f = frame - c.framesWritten + 1; f <= frame; ++f) {
      const std::string text = "F" + std::to_string(f);
      expected += c.slot == board_slot::kDmc ? '\x01' + text + '\x04' + '\0' : text + "\r\n";
    }
    EXPECT_EQ(Written(c.slot), expected);
  }
}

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
  factory.failOpenWith = "No such file or directory";
  senders.SetPortsOpen(true);
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(panels.text(StatusPanel::Status),
            "  Gro\337anzeige Kloft-LED: COM4 (/dev/board4): No such file or directory");
  panels.texts[0].clear();

  senders.Send(board_slot::kKloft, "#R1");
  loop.advance(2 * kBoardPortRetryMs);  // tried again, still missing: no second report
  EXPECT_EQ(panels.text(StatusPanel::Status), "");
  EXPECT_EQ(Log(board_slot::kKloft),
            "Fehler: COM4 (/dev/board4): No such file or directory\t21:05:07\r\n#R1\t21:05:07\r\n");

  factory.failOpenWith.clear();
  loop.advance(kBoardPortRetryMs);
  ASSERT_TRUE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige Kloft-LED: COM4 wieder verbunden");
  senders.Send(board_slot::kKloft, "#R2");
  EXPECT_EQ(Written(board_slot::kKloft), "#R2\r");
  EXPECT_EQ(loop.activeTimers(), 0);  // no retry timer left running
}

TEST_F(FrameSendersTest, APulledDeviceIsReportedOnceFramesDroppedAndReopened) {
  senders.Configure(Using(board_slot::kMovenda));
  senders.SetPortsOpen(true);
  FakeSerialPort* port = PortOf(board_slot::kMovenda);
  ASSERT_NE(port, nullptr);
  factory.failOpenWith = "No such device";
  port->Fail("Input/output error");
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige MOVENDA: COM1 (/dev/board1): Input/output error");
  senders.Send(board_slot::kMovenda, "!008A");
  loop.advance(kBoardPortRetryMs);
  EXPECT_EQ(port->written, "");
  EXPECT_EQ(LogLines(board_slot::kMovenda), 2);  // the fault and the frame

  factory.failOpenWith.clear();
  loop.advance(kBoardPortRetryMs);
  EXPECT_TRUE(senders.PortOpen(board_slot::kMovenda));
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
  for (int i = 0; i < 3; ++i) senders.Send(board_slot::kDmc, "L0" + std::to_string(i));
  loop.advance(100);
  EXPECT_EQ(panels.text(StatusPanel::Status),
            "  Gro\337anzeige DMC-LED: COM5 (/dev/board5): Resource temporarily unavailable");
  EXPECT_EQ(LogLines(board_slot::kDmc), 4);  // one fault, three frames

  port->failWritesWith.clear();
  senders.Send(board_slot::kDmc, "L04");
  loop.advance(100);
  EXPECT_EQ(port->written, "\x01L04\x04" + std::string(1, '\0'));
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige DMC-LED: COM5 wieder verbunden");
}

TEST_F(FrameSendersTest, AClosedPortIsNotRetried) {
  senders.Configure(Using(board_slot::kKloft));
  factory.failOpenWith = "No such file or directory";
  senders.SetPortsOpen(true);
  senders.SetPortsOpen(false);
  factory.failOpenWith.clear();
  loop.advance(3 * kBoardPortRetryMs);
  EXPECT_FALSE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(loop.activeTimers(), 0);
}

TEST_F(FrameSendersTest, AnUnwritableLogIsReportedOnceAndFramesStillGo) {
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

  dailyFolder = (dir / "daten").string() + "/";
  senders.Send(board_slot::kMovenda, "!0083");
  EXPECT_EQ(Log(board_slot::kMovenda), "!0083$\t21:05:07\r\n");
  EXPECT_NE(panels.text(StatusPanel::Status).find("wieder geschrieben"), std::string::npos);
}

TEST_F(FrameSendersTest, RefusedSettingsAtStartWarnAndKeepTheSlot) {
  BoardSettings s = Using(board_slot::kAmca, 1);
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
  senders.Reconfigure(s, true);
  EXPECT_FALSE(movenda->IsOpen());
  EXPECT_TRUE(senders.PortOpen(board_slot::kKloft));
  EXPECT_EQ(PortOf(board_slot::kKloft)->openedSettings.baud, 19200);
  EXPECT_TRUE(dialogs.calls.empty());

  factory.failOpenWith = "Permission denied";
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
  senders.Reconfigure(closed, false);
  EXPECT_TRUE(closed.slotSettings[board_slot::kDmc].inUse);
  EXPECT_FALSE(senders.PortOpen(board_slot::kDmc));
  senders.SetPortsOpen(true);
  EXPECT_TRUE(senders.PortOpen(board_slot::kDmc));
}

}  // namespace
}  // namespace lumatafel
