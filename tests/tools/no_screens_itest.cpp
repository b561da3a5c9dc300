// The scoreboard-only display: the program runs without any screen or display server, takes a live
// race from the simulator's data server (loopback only), drives its Movenda slot through a pty pair
// made by socat to the board emulator, and tells its state on standard output.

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

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

TEST(NoScreens, ALiveRaceReachesTheBoardAndStandardOutputWithoutADisplay) {
  TempDir dir;
  BoardLine line(dir.path());
  ASSERT_TRUE(line.Ready()) << "socat made no pty pair";
  const std::string& boardSide = line.boardSide;
  WriteMovendaBoardSettings(dir / "config", line.programSide);

  const std::filesystem::path boardLog = dir / "board.log";
  ChildProcess board({"/bin/sh", "-c",
                      std::string("exec timeout -s KILL 90 ") + LUMATAFEL_BOARD_TOOL + " --family movenda --serial " +
                          Quoted(boardSide) + " --log > " + Quoted(boardLog) + " 2>&1"});
  ASSERT_TRUE(board.Started());
  ChildProcess sim({"/bin/sh", "-c",
                    std::string("exec timeout -s KILL 90 ") + LUMATAFEL_SIM_TOOL +
                        " --serve --seed 3 --competitors 6 --laps 3 --speed 20 > " + Quoted(dir / "sim.log") +
                        " 2>&1"});
  ASSERT_TRUE(sim.Started());

  // No display server of any kind: the program must not need one.
  const std::filesystem::path out = dir / "stdout.log";
  ChildProcess program({"/bin/sh", "-c",
                        std::string("exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + LUMATAFEL_PROGRAM +
                            " --no-screens --config " + Quoted(dir / "config") + " --home " + Quoted(dir / "home") +
                            " --ip 127.0.0.1 > " + Quoted(out) + " 2>&1"});
  ASSERT_TRUE(program.Started());

  // The running order reaches the board: line 1 shows the leader in position 1.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(boardLog).find("\t!008 1 ") != std::string::npos; }, 30s))
      << ReadBytes(boardLog) << "\n--- stdout:\n"
      << ReadBytes(out);
  // The state on standard output: the input open, the link made, the run with its leader.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(out).find(" | race | leader: ") != std::string::npos; }, 10s))
      << ReadBytes(out);
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(out).find(" | laps to go: ") != std::string::npos; }, 30s))
      << ReadBytes(out);

  EXPECT_EQ(program.Terminate(10), 0);
  const std::string shown = ReadBytes(out);
  EXPECT_NE(shown.find("input: open\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("IP: Verbunden mit 127.0.0.1\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("input: closed\nended\n"), std::string::npos) << "the orderly end: " << shown;
  // The run's line came again as the run went on (the leader, then the laps to go).
  size_t summaries = 0;
  for (size_t at = shown.find("\nrun: "); at != std::string::npos; at = shown.find("\nrun: ", at + 1)) ++summaries;
  EXPECT_GE(summaries, 2u);

  // At its end the program leaves the board with its idle picture.
  const std::string clear = "\t!001" + std::string(61, ' ');
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string frames = ReadBytes(boardLog);
        const size_t lastClear = frames.rfind(clear);
        return lastClear != std::string::npos && lastClear > frames.rfind("\t!008 1 ");
      },
      5s))
      << ReadBytes(boardLog);
  EXPECT_EQ(board.Terminate(10, SIGTERM), 0);
  // The simulator only stands in for the timing program here; how it ends is its own tests' business.
  sim.Terminate(10, SIGTERM);
}

}  // namespace
}  // namespace lumatafel::testing
