// The program drives an emulated board: a race replayed in the program goes out of its Movenda slot
// onto one end of a pty pair made by socat, and the board emulator on the other end receives the
// frames byte for byte, as a board on a serial line would.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit; waited += 50ms) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

TEST(BoardFromProgram, ARaceReplayedInTheProgramReachesTheEmulatedBoard) {
  TempDir dir;
  const std::string programSide = (dir / "program-side").string(), boardSide = (dir / "board-side").string();
  ChildProcess socat({"/usr/bin/socat", "pty,raw,echo=0,link=" + programSide, "pty,raw,echo=0,link=" + boardSide});
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(programSide) && std::filesystem::exists(boardSide); }, 5s))
      << "socat made no pty pair";

  // The Movenda slot on COM9, which is the program's end of the pair; the input comes over the
  // network (loopback only), so the ports open with it at start.
  std::filesystem::create_directories(dir / "config");
  std::string ini;
  for (const std::string& line : std::vector<std::string>{"[Allgemein]", "Anzeige via TCP/IP=T", "[Schnittstellen]", "COM9=" + programSide,
                                 "[GrossAnzeige MOVENDA]", "verwenden=T", "COM-Anschlu\xDF=9",
                                 "Einstellungen=19200,N,8,1", "Scrollzeilen=2", "DZ=0"})
    ini += line + "\r\n";
  WriteBytes(dir / "config" / "Lumatafel.ini", ini);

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
