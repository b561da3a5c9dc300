// The program drives an emulated board: a race replayed in the program goes out of its Movenda slot
// onto one end of a pty pair made by socat, and the board emulator on the other end receives the
// frames byte for byte, as a board on a serial line would.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/board_line.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using namespace std::chrono_literals;

TEST(BoardFromProgram, ARaceReplayedInTheProgramReachesTheEmulatedBoard) {
  TempDir dir;
  BoardLine line(dir.path());
  ASSERT_TRUE(line.Ready()) << "socat made no pty pair";
  const std::string& boardSide = line.boardSide;
  // The Movenda slot on COM9, which is the program's end of the pair; the input comes over the
  // network (loopback only), so the ports open with it at start.
  WriteMovendaBoardSettings(dir / "config", line.programSide);

  const std::filesystem::path log = dir / "board.log";
  ChildProcess board({"/bin/sh", "-c",
                      std::string("exec timeout -s KILL 60 ") + LUMATAFEL_BOARD_TOOL +
                          " --family movenda --serial '" + boardSide + "' --log --png '" + (dir / "face.png").string() +
                          "' --at-end > '" + log.string() + "' 2>&1"});
  ASSERT_TRUE(board.Started());

  const std::string race = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/race.log";
  ChildProcess program({LUMATAFEL_PROGRAM, "--config", (dir / "config").string(), "--home", (dir / "home").string(),
                        "--ip", "127.0.0.1", "--replay", race},
                       {{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(program.Started());
  // The race's result list starts the page cycle: its first page shows the winner with his laps.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log).find("!008 1  9 4LP") != std::string::npos; }, 20s))
      << ReadBytes(log);
  EXPECT_EQ(program.Terminate(10), 0);
  // At its end the program leaves the board with its idle picture.
  const std::string clear = "!001" + std::string(61, ' ');
  const auto clearedAfterThePages = [&] {
    const std::string frames = ReadBytes(log);
    const size_t lastClear = frames.rfind(clear);
    return lastClear != std::string::npos && lastClear > frames.find("!008 1  9 4LP");
  };
  EXPECT_TRUE(WaitFor(clearedAfterThePages, 5s)) << ReadBytes(log);
  EXPECT_EQ(board.Terminate(10, SIGTERM), 0);
  EXPECT_GT(std::filesystem::file_size(dir / "face.png"), 0u);
  // The program's send log kept every frame it wrote.
  bool sendLogFound = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "home"))
    if (entry.path().filename().string().rfind("GaMovenda-", 0) == 0) sendLogFound = true;
  EXPECT_TRUE(sendLogFound);
}

}  // namespace
}  // namespace lumatafel::testing
