// The frames each board family receives from whole feeds, replayed with lumatafel-replay --frames
// and compared byte for byte with the reviewed streams in tests/data/boards (regenerate.sh there
// says how they are made).

#include <gtest/gtest.h>

#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;

/// The replay tool with what it prints on standard error after its standard output; a run that
/// takes longer than a minute is killed, so a hang fails instead of stalling the suite.
testing::CommandResult RunReplay(const std::string& args) {
  return testing::RunCommand("timeout -s KILL 60 " + std::string(LUMATAFEL_REPLAY_TOOL) + " " + args + " 2>&1");
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

struct FrameCase {
  const char* family;
  const char* feed;
  const char* settle;
};

class BoardFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BoardFrames, MatchTheReviewedStream) {
  const FrameCase& c = GetParam();
  const std::string boards = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/boards/";
  const std::string feed = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/" + c.feed + ".log";
  TempDir dir;
  const std::string out = (dir / "frames.txt").string();
  const auto result =
      RunReplay(Quoted(feed) + " --config " + Quoted(boards + c.family) +
                " --now '2026-05-16 14:00:00' --quiet --settle " + c.settle + " --frames " + Quoted(out));
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(ReadBytes(out), ReadBytes(boards + c.family + "/" + c.feed + ".frames"));
}

INSTANTIATE_TEST_SUITE_P(Feeds, BoardFrames,
                         ::testing::Values(FrameCase{"movenda", "race", "30"}, FrameCase{"movenda", "training", "10"},
                                           FrameCase{"movenda", "regularity", "25"}, FrameCase{"kloft", "race", "30"},
                                           FrameCase{"kloft", "training", "10"}, FrameCase{"kloft", "regularity", "25"},
                                           FrameCase{"amca", "race", "30"}, FrameCase{"amca", "training", "10"},
                                           FrameCase{"amca", "regularity", "25"}, FrameCase{"dmc", "race", "50"},
                                           FrameCase{"dmc", "training", "30"}, FrameCase{"dmc", "regularity", "80"}),
                         [](const auto& info) { return std::string(info.param.family) + "_" + info.param.feed; });

TEST(BoardFramesTool, WithoutABoardInUseSaysSo) {
  TempDir dir;
  const std::string feed = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/race.log";
  const auto result = RunReplay(Quoted(feed) + " --frames " + Quoted((dir / "f.txt").string()));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.out.find("no scoreboard is in use"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace lumatafel
