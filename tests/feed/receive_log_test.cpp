#include "feed/receive_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "feed/input_pipeline.h"
#include "feed/log_replay.h"
#include "feed/race_state.h"
#include "support/file_size_limit.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::RecordingPanels;
using testing::TempDir;
using testing::VirtualEventLoop;
using testing::WriteBytes;

struct CollectingDecoder : LineDecoder {
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

struct LogFixture : ::testing::Test {
  TempDir dir;
  VirtualEventLoop loop;
  RecordingPanels panels;
  ReceiveLog log{loop, panels};
  std::string Status() const { return panels.text(StatusPanel::Status); }
};

TEST(ReceiveLog, NameCarriesTheTwoDigitDate) {
  EXPECT_EQ(ReceiveLogName({2026, 5, 9, 23, 59, 59, 0}), "TempLog-260509.log");
  EXPECT_EQ(ReceiveLogName({2000, 12, 31, 0, 0, 0, 0}), "TempLog-001231.log");
}

TEST_F(LogFixture, IsAByteCopyOfWhatWasReceivedButNotOfAReplay) {
  WriteBytes(dir / "TempLog-260516.log", "earlier\r\n");
  ASSERT_TRUE(log.Open(dir / "TempLog-260516.log"));
  RaceState state;
  CollectingDecoder decoder;
  InputPipeline pipeline(loop, state, decoder);
  pipeline.SetReceiveLog(&log);
  const std::string chunks[] = {"noise%A;1;M\xFC", "ller\r\n|x\r", "!B\n", "%u 12:00:00\r\n\xA7\x01\xFF"};
  std::string all = "earlier\r\n";
  for (const auto& chunk : chunks) {
    pipeline.AppendInput(chunk);
    loop.advance(InputPipeline::kInputTimerMs);
    all += chunk;
  }
  EXPECT_EQ(ReadBytes(log.Path()), all) << "appended, unchanged, nothing added";
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"A;1;M\xFCller", "B", "u 12:00:00"}));

  // "Logdatei einlesen" and --replay frame a log the same way, but nothing of it was received today.
  WriteBytes(dir / "old.log", "%C;3\r\n%D;4\r\n");
  LogReplay replay;
  ASSERT_TRUE(replay.Open(dir / "old.log"));
  replay.RunToEnd(pipeline);
  EXPECT_EQ(decoder.lines.back(), "D;4");
  EXPECT_EQ(ReadBytes(log.Path()), all);
  EXPECT_EQ(Status(), "Status:") << "nothing to report";
}

// A full disk cuts the write in the middle of a line and takes nothing more. The log neither stops
// the program to ask nor loses the rest: it says so in the status panel and writes what it holds,
// in order, once there is room again, on its timed retry or when it closes.
TEST_F(LogFixture, FailedWriteIsShownAndWhatIsHeldIsWrittenWhenThereIsRoomAgain) {
  struct Case {
    const char* name;
    bool byClosing;
  };
  for (const Case c : {Case{"on the timed retry", false}, Case{"when the log closes", true}}) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".log");
    ASSERT_TRUE(log.Open(path));
    FileSizeLimit disk(10);
    log.Append("%A;1;Huber\r\n");  // 10 bytes fit
    log.Append("%B;2\r\n");
    EXPECT_TRUE(log.Failing());
    EXPECT_EQ(log.HeldBytes(), 8u);
    EXPECT_EQ(Status(),
              "  Protokolldatei nicht geschrieben: " + std::string(std::strerror(EFBIG)) + " (2 Bytes warten)");
    loop.advance(ReceiveLog::kRetryMs);
    EXPECT_EQ(Status(),
              "  Protokolldatei nicht geschrieben: " + std::string(std::strerror(EFBIG)) + " (8 Bytes warten)");
    EXPECT_EQ(ReadBytes(path), "%A;1;Huber") << "cut in the middle of the line";

    disk.Lift();
    if (c.byClosing) {
      std::string error;
      EXPECT_TRUE(log.Close(&error)) << error;
      EXPECT_EQ(Status(), "  Status:");
      EXPECT_EQ(ReadBytes(path), "%A;1;Huber\r\n%B;2\r\n");
    } else {
      loop.advance(ReceiveLog::kRetryMs);
      EXPECT_FALSE(log.Failing());
      EXPECT_EQ(Status(), "  Protokolldatei wieder geschrieben");
      EXPECT_EQ(loop.activeTimers(), 0) << "no retrying once written";
      log.Append("%C\r\n");
      EXPECT_EQ(ReadBytes(path), "%A;1;Huber\r\n%B;2\r\n%C\r\n");
      log.Close();
    }
  }
}

// A disk that stays full for hours: the log holds a bounded amount and drops the rest, counting it.
TEST_F(LogFixture, HeldTextIsBoundedAndTheGapIsCounted) {
  ASSERT_TRUE(log.Open(dir / "TempLog.log"));
  FileSizeLimit disk(0);
  const std::string mebibyte(size_t(1) << 20, 'x');
  const size_t limitMiB = ReceiveLog::kMaxHeldBytes >> 20;
  for (size_t i = 0; i < limitMiB - 1; ++i) log.Append(mebibyte);
  log.Append(std::string(mebibyte.size() - 10, 'y'));  // 10 bytes short of the limit
  log.Append("%A;1;too much\r\n");
  log.Append("%B\r\n");  // would fit, but the stream is not patched together around a gap
  EXPECT_EQ(log.HeldBytes(), ReceiveLog::kMaxHeldBytes - 10);
  EXPECT_EQ(log.DroppedBytes(), 19u);
  loop.advance(ReceiveLog::kRetryMs);
  EXPECT_NE(Status().find("Bytes warten, 19 verworfen)"), std::string::npos) << Status();

  disk.Lift();
  loop.advance(ReceiveLog::kRetryMs);
  EXPECT_EQ(Status(), "  Protokolldatei wieder geschrieben (19 Bytes fehlen)");
  EXPECT_EQ(std::filesystem::file_size(log.Path()), ReceiveLog::kMaxHeldBytes - 10);
  log.Append("%C\r\n");
  EXPECT_EQ(log.DroppedBytes(), 19u);
  EXPECT_EQ(std::filesystem::file_size(log.Path()), ReceiveLog::kMaxHeldBytes - 6);
}

TEST_F(LogFixture, TextThatCannotBeWrittenAtTheEndIsReported) {
  std::vector<bool> openStates;
  log.OnOpenChanged([&](bool open) { openStates.push_back(open); });
  // Every write to /dev/full fails with "no space left", like a full USB stick that stays full.
  ASSERT_TRUE(log.Open("/dev/full"));
  log.Append("%A;1\r");
  log.Append("%B\r");
  std::string error;
  EXPECT_FALSE(log.Close(&error));
  EXPECT_EQ(error, "full: " + std::string(std::strerror(ENOSPC)) + ", 8 von 8 Bytes nicht geschrieben");
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(openStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(loop.activeTimers(), 0);
  log.Append("%C\r");  // a closed log takes nothing
  EXPECT_EQ(log.HeldBytes(), 0u);
}

TEST_F(LogFixture, OpenFailureReportsTheSystemsReason) {
  std::string error;
  EXPECT_FALSE(log.Open(dir / "missing-folder" / "TempLog-260516.log", &error));
  EXPECT_EQ(error, std::strerror(ENOENT));
  EXPECT_FALSE(log.IsOpen());
}

TEST(LogReplay, HandsEveryLineButKeepAlivesToTheFramingWithCrLf) {
  TempDir dir;
  // CR LF, bare CR and bare LF line ends; "%u" and "%~" lines are the link's own chatter; the last
  // line has no line end at all.
  WriteBytes(dir / "TempLog.log", "%A;1\r\n%u 12:00:00\r\n!B;2\r%~x\n|dropped\r\ngarbage\n%C;3\r\n%D;4");
  VirtualEventLoop loop;
  RaceState state;
  CollectingDecoder decoder;
  InputPipeline pipeline(loop, state, decoder);
  LogReplay replay;
  ASSERT_TRUE(replay.Open(dir / "TempLog.log"));
  EXPECT_TRUE(replay.Step(pipeline, 2));
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"A;1", "B;2"}));
  replay.RunToEnd(pipeline);
  EXPECT_EQ(decoder.lines, (std::vector<std::string>{"A;1", "B;2", "C;3", "D;4"}));
  EXPECT_EQ(replay.LinesReplayed(), 6u);
  EXPECT_EQ(replay.BytesDone(), replay.TotalBytes());
  EXPECT_FALSE(loop.activeTimers()) << "a replay does not use the input timer";
}

TEST(LogReplay, UnreadableFileGivesTheReason) {
  TempDir dir;
  LogReplay replay;
  std::string error;
  EXPECT_FALSE(replay.Open(dir / "nope.log", &error));
  EXPECT_EQ(error, std::strerror(ENOENT));
  EXPECT_FALSE(replay.Open(dir.path(), &error));
  EXPECT_EQ(error, std::strerror(EISDIR));
}

}  // namespace
}  // namespace lumatafel
