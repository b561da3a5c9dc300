#include "feed/receive_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "feed/input_pipeline.h"
#include "feed/log_replay.h"
#include "feed/race_state.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WriteBytes;

struct CollectingDecoder : LineDecoder {
  void DecodeLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

TEST(ReceiveLog, NameCarriesTheTwoDigitDate) {
  EXPECT_EQ(ReceiveLogName({2026, 5, 9, 23, 59, 59, 0}), "TempLog-260509.log");
  EXPECT_EQ(ReceiveLogName({2000, 12, 31, 0, 0, 0, 0}), "TempLog-001231.log");
}

TEST(ReceiveLog, IsAByteCopyOfEveryChunkWhateverTheFraming) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReceiveLog log(dialogs);
  WriteBytes(dir / "TempLog-260516.log", "earlier\r\n");
  ASSERT_TRUE(log.Open(dir / "TempLog-260516.log"));

  VirtualEventLoop loop;
  RaceState state;
  CollectingDecoder decoder;
  InputPipeline pipeline(loop, state, decoder);
  pipeline.SetReceiveLog(&log);
  const std::string chunks[] = {"noise%A;1;M\xFC", "ller\r\n|x\r", "!B\n", "%u 12:00:00\r\n\xA7\x01\xFF"};
  std::string all = "earlier\r\n";
  for (const auto& chunk : chunks) {
    pipeline.SplitLines(chunk, false);
    all += chunk;
  }
  EXPECT_EQ(ReadBytes(dir / "TempLog-260516.log"), all) << "appended, unchanged, nothing added";
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST(ReceiveLog, WriteErrorAsksRetryOrCancelAndCancelClosesTheLog) {
  ScriptedDialogs dialogs;
  ReceiveLog log(dialogs);
  std::vector<bool> openStates;
  log.OnOpenChanged([&](bool open) { openStates.push_back(open); });
  // Every write to /dev/full fails with "no space left", like a full USB stick.
  ASSERT_TRUE(log.Open("/dev/full"));
  dialogs.answers = {Answer::Retry, Answer::Cancel};
  log.Append("%A;1\r");
  ASSERT_EQ(dialogs.calls.size(), 2u) << "Retry wrote again and failed again";
  for (const auto& call : dialogs.calls) {
    EXPECT_EQ(call.text, std::strerror(ENOSPC));
    EXPECT_EQ(call.buttons, Buttons::RetryCancel);
    EXPECT_EQ(call.icon, MessageIcon::Error);
  }
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(openStates, (std::vector<bool>{true, false}));
  log.Append("%B\r");  // a closed log takes nothing and asks nothing
  EXPECT_EQ(dialogs.calls.size(), 2u);
}

TEST(ReceiveLog, OpenFailureReportsTheSystemsReason) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ReceiveLog log(dialogs);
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
