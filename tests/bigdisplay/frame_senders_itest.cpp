// Scoreboard frames through a real serial line (a pty standing in for the board's adapter).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bigdisplay/frame_senders.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/serial.h"
#include "platform/settings_store.h"
#include "support/fake_dialogs.h"
#include "support/pty_pair.h"
#include "support/qt/qt_wait.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"


namespace lumatafel {
namespace {

using testing::PtyPair;
using testing::ReadBytes;
using testing::RecordingPanels;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WaitUntil;

// Reads from the board's end until `expected` has arrived (or the limit passes) and returns what came.
std::string ReadFrames(PtyPair& board, size_t bytes) {
  std::string received;
  WaitUntil([&] {
    received += board.ReadAvailable(0);  // the port writes from the event loop: keep it running
    return received.size() >= bytes;
  });
  return received;
}

// The senders with their Movenda slot on COM6, which is `device`, opened; send logs in dir/daten.
struct MovendaOnCom6 {
  MovendaOnCom6(const std::filesystem::path& dir, const std::string& device)
      : store(dir / "config"), logFolder((dir / "daten").string() + "/") {
    std::filesystem::create_directories(dir / "daten");
    map.Assign(6, device);
    BoardSettings settings;
    BoardSlotSettings& movenda = settings.slotSettings[board_slot::kMovenda];
    movenda.inUse = true;
    movenda.comPort = 6;
    movenda.portSettings = "19200,N,8,1";
    senders.Configure(settings);
    senders.SetPortsOpen(true);
  }

  QtEventLoop loop;
  QtSerialPortFactory factory;
  FolderSettingsStore store;
  ComPortMap map{store};
  RecordingPanels panels;
  ScriptedDialogs dialogs;
  std::string logFolder;
  LocalDateTime day{2026, 12, 13, 20, 0, 0, 0};
  FrameSenders senders{
      FrameSendersPlatform{loop, factory, map, panels, dialogs, [this] { return logFolder; }, [this] { return day; },
                           nullptr, nullptr}};
};

TEST(FrameSendersOnAPty, FramesArriveAndAPulledAdapterComesBack) {
  TempDir dir;
  auto board = std::make_unique<PtyPair>();
  ASSERT_TRUE(board->IsValid());
  // A stable name for the line, as /dev/serial/by-id gives a USB adapter.
  const std::filesystem::path link = dir / "ttyBoard";
  std::filesystem::create_symlink(board->SlavePath(), link);
  MovendaOnCom6 slot(dir.path(), link.string());
  FrameSenders& senders = slot.senders;
  RecordingPanels& panels = slot.panels;
  ASSERT_TRUE(senders.PortOpen(board_slot::kMovenda));

  // Every byte value a frame may carry goes through unchanged, "$" CR LF after it.
  std::string text;
  for (int c = 0x20; c < 0x100; ++c) text.push_back(char(c));
  senders.Send(board_slot::kMovenda, "!008" + text);
  senders.Send(board_slot::kMovenda, "!017  2 12 1:02");
  const std::string expected = "!008" + text + "$\r\n!017  2 12 1:02$\r\n";
  EXPECT_EQ(ReadFrames(*board, expected.size()), expected);

  board.reset();  // the adapter is pulled
  ASSERT_TRUE(WaitUntil([&] { return !senders.PortOpen(board_slot::kMovenda); }));
  senders.Send(board_slot::kMovenda, "!026lost");  // logged and dropped
  testing::ProcessEventsFor(300);
  const std::string fault = panels.text(StatusPanel::Status);
  EXPECT_NE(fault.find("Gro\337anzeige MOVENDA: COM6"), std::string::npos) << fault;

  // The adapter comes back under the same name and the next frame reaches it.
  board = std::make_unique<PtyPair>();
  ASSERT_TRUE(board->IsValid());
  std::filesystem::remove(link);
  std::filesystem::create_symlink(board->SlavePath(), link);
  ASSERT_TRUE(WaitUntil([&] { return senders.PortOpen(board_slot::kMovenda); }, kBoardPortRetryMs + 5000));
  EXPECT_EQ(panels.text(StatusPanel::Status), "  Gro\337anzeige MOVENDA: COM6 wieder verbunden");
  senders.Send(board_slot::kMovenda, "!035back");
  EXPECT_EQ(ReadFrames(*board, 11), "!035back$\r\n");

  const std::string log = ReadBytes(dir / "daten" / "GaMovenda-261213.log");
  EXPECT_NE(log.find("!026lost$\t20:00:00\r\n"), std::string::npos);
  EXPECT_NE(log.find("!035back$\t20:00:00\r\n"), std::string::npos);
  EXPECT_TRUE(slot.dialogs.calls.empty());
  senders.CloseAll();
}

// A board whose reader stops: the line fills up, and the program neither waits for it nor keeps
// more than the slot's bounds of frames; once the board reads again it gets the newest frames.
TEST(FrameSendersOnAPty, ABoardThatStopsReadingHoldsUpNothingAndGetsTheNewestFramesLater) {
  TempDir dir;
  PtyPair board;
  ASSERT_TRUE(board.IsValid());
  MovendaOnCom6 slot(dir.path(), board.SlavePath());
  FrameSenders& senders = slot.senders;
  ASSERT_TRUE(senders.PortOpen(board_slot::kMovenda));

  // 4 MB of frames, with the event loop running between them as in the program: nobody reads.
  const int frames = 20000;
  const std::string filler(190, 'x');
  const auto frame = [&](int n) {
    char number[8];
    std::snprintf(number, sizeof number, "%06d", n);
    return "!008" + std::string(number) + filler;
  };
  for (int n = 1; n <= frames; ++n) {
    senders.Send(board_slot::kMovenda, frame(n));
    if (n % 1000 == 0) testing::ProcessEventsFor(1);
  }
  testing::ProcessEventsFor(100);
  const std::string note = "Gro\337anzeige MOVENDA: COM6 nimmt keine Daten an: \344lteste Rahmen verworfen";
  EXPECT_EQ(slot.panels.text(StatusPanel::Status), "  " + note);

  // The board reads again: what waited in the line and the slot, ending with the newest frame.
  std::string received;
  const std::string last = frame(frames) + "$\r\n";
  WaitUntil([&] {
    received += board.ReadAvailable(0);
    return received.size() >= last.size() && received.compare(received.size() - last.size(), last.size(), last) == 0;
  });
  ASSERT_GE(received.size(), last.size());
  EXPECT_EQ(received.substr(received.size() - last.size()), last);
  // Far less than was sent: the line's own buffer, the port's bound and the slot's queue at most.
  EXPECT_LT(received.size(), size_t(frames) * last.size() / 4);
  senders.Send(board_slot::kMovenda, "!035back");
  EXPECT_EQ(ReadFrames(board, 11), "!035back$\r\n");

  const std::string log = ReadBytes(dir / "daten" / "GaMovenda-261213.log");
  EXPECT_NE(log.find(frame(1) + "$\t20:00:00\r\n"), std::string::npos) << "every frame is logged";
  EXPECT_NE(log.find(frame(frames) + "$\t20:00:00\r\n"), std::string::npos);
  senders.CloseAll();
}

}  // namespace
}  // namespace lumatafel
