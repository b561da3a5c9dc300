// Scoreboard frames through a real serial line (a pty standing in for the board's adapter).
#include <gtest/gtest.h>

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

TEST(FrameSendersOnAPty, FramesArriveAndAPulledAdapterComesBack) {
  TempDir dir;
  auto board = std::make_unique<PtyPair>();
  ASSERT_TRUE(board->IsValid());
  // A stable name for the line, as /dev/serial/by-id gives a USB adapter.
  const std::filesystem::path link = dir / "ttyBoard";
  std::filesystem::create_symlink(board->SlavePath(), link);
  std::filesystem::create_directories(dir / "daten");

  QtEventLoop loop;
  QtSerialPortFactory factory;
  FolderSettingsStore store(dir / "config");
  ComPortMap map(store);
  map.Assign(6, link.string());
  RecordingPanels panels;
  ScriptedDialogs dialogs;
  const LocalDateTime day{2026, 12, 13, 20, 0, 0, 0};
  FrameSenders senders(FrameSendersPlatform{loop, factory, map, panels, dialogs,
                                            [&] { return (dir / "daten").string() + "/"; }, [&] { return day; }});

  BoardSettings settings;
  BoardSlotSettings& movenda = settings.slotSettings[board_slot::kMovenda];
  movenda.inUse = true;
  movenda.comPort = 6;
  movenda.portSettings = "19200,N,8,1";
  senders.Configure(settings);
  senders.SetPortsOpen(true);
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
  EXPECT_TRUE(dialogs.calls.empty());
  senders.CloseAll();
}

}  // namespace
}  // namespace lumatafel
