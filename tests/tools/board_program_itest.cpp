// The program drives an emulated board: a race replayed in the program goes out of a board slot
// onto one end of a pty pair made by socat, and the board emulator on the other end receives the
// frames byte for byte, as a board on a serial line would.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/board_line.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using namespace std::chrono_literals;

struct BoardCase {
  const char* family;
  std::vector<std::string> section;  ///< the slot's settings section, on COM9
  std::string firstPage;             ///< as the emulator logs it: the winner with his laps
  std::string idle;                  ///< the idle picture at the program's end
  std::string sendLogPrefix;
};

class BoardFromProgram : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardFromProgram, ARaceReplayedInTheProgramReachesTheEmulatedBoard) {
  const BoardCase& c = GetParam();
  TempDir dir;
  BoardLine line(dir.path());
  ASSERT_TRUE(line.Ready()) << "socat made no pty pair";
  // The slot on COM9, which is the program's end of the pair; the input comes over the network
  // (loopback only), so the ports open with it at start.
  WriteBoardSettings(dir / "config", line.programSide, c.section);

  const std::filesystem::path log = dir / "board.log";
  ChildProcess board({"/bin/sh", "-c",
                      std::string("exec timeout -s KILL 60 ") + LUMATAFEL_BOARD_TOOL + " --family " + c.family +
                          " --serial '" + line.boardSide + "' --log --png '" + (dir / "face.png").string() +
                          "' --at-end > '" + log.string() + "' 2>&1"});
  ASSERT_TRUE(board.Started());

  const std::string race = std::string(LUMATAFEL_SOURCE_DIR) + "/tests/data/feeds/race.log";
  ChildProcess program({LUMATAFEL_PROGRAM, "--config", (dir / "config").string(), "--home", (dir / "home").string(),
                        "--ip", "127.0.0.1", "--replay", race},
                       {{"QT_QPA_PLATFORM", "offscreen"}});
  ASSERT_TRUE(program.Started());
  // The race's result list starts the page cycle: its first page shows the winner with his laps.
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(log).find(c.firstPage) != std::string::npos; }, 20s)) << ReadBytes(log);
  EXPECT_EQ(program.Terminate(10), 0);
  // At its end the program leaves the board with its idle picture.
  const auto clearedAfterThePages = [&] {
    const std::string frames = ReadBytes(log);
    const size_t lastClear = frames.rfind(c.idle);
    return lastClear != std::string::npos && lastClear > frames.find(c.firstPage);
  };
  EXPECT_TRUE(WaitFor(clearedAfterThePages, 5s)) << ReadBytes(log);
  EXPECT_EQ(board.Terminate(10, SIGTERM), 0);
  EXPECT_GT(std::filesystem::file_size(dir / "face.png"), 0u);
  // The program's send log kept every frame it wrote.
  bool sendLogFound = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "home"))
    if (entry.path().filename().string().rfind(c.sendLogPrefix, 0) == 0) sendLogFound = true;
  EXPECT_TRUE(sendLogFound);
}

const std::string kAmcaBlank(20, ' ');

INSTANTIATE_TEST_SUITE_P(Families, BoardFromProgram,
                         ::testing::Values(BoardCase{"movenda", MovendaSlotSection(), "!008 1  9 4LP",
                                                     "!001" + std::string(61, ' '), "GaMovenda-"},
                                           // The CP850 "ß" of the fixed text reaches the board as its byte.
                                           BoardCase{
                                               "amca",
                                               {"[GrossAnzeige AMCA]", "verwenden=T", "COM-Anschlu\xDF=9",
                                                "Einstellungen=9600,N,8,1", "Scrollzeilen=2", "DZ=0", "TT01=Gro\xDF"},
                                               "\\x1C11 9 Vogt           4\\x1C",
                                               "\\x01 \\x1C0        Gro\\xE1        \\x1C1" + kAmcaBlank,
                                               "GaAmCa-"}),
                         [](const auto& info) { return std::string(info.param.family); });

}  // namespace
}  // namespace lumatafel::testing
