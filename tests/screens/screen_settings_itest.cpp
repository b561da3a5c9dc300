// Screen settings a careless hand typed: output screen 1 of the replay tool, laid out from a settings
// folder, while a stop-and-go message scrolls in its ticker. Each case runs the tool as a child with
// a time limit, so a case that hangs ends as a failure instead of holding the suite.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeLimitSeconds = 120;
// timeout(1) ends with this code when the limit ran out.
constexpr int kTimedOut = 124;

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Width and height of a PNG from its header chunk.
bool PngSize(const std::string& png, uint32_t& width, uint32_t& height) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return false;
  auto be32 = [&png](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  width = be32(16);
  height = be32(20);
  return true;
}

struct HostileCase {
  const char* what;
  std::string section;  // the lines of "[Bildschirm 1]", CR LF each
  uint32_t width, height;
};

TEST(HostileScreenSettings, AScreenBeyondEveryLimitIsDrawnAtItsDefaultsAndTheTickerRuns) {
  const HostileCase cases[] = {
      {"huge width", "Breite=2147483647\r\n", 640, 480},
      {"huge height", "H\xF6he=2147483647\r\n", 640, 480},
      {"huge size", "Breite=99999999999\r\nH\xF6he=4294967295\r\n", 640, 480},
      {"negative size", "Breite=-2147483648\r\nH\xF6he=-1\r\n", 640, 480},
      {"far-off place", "Position links=2147483647\r\nPosition oben=-2147483648\r\nBreite=800\r\n", 800, 480},
  };
  // The race fixture holds a jump start: ">SG" and a message about it for every screen.
  const fs::path log = fs::path(LUMATAFEL_SOURCE_DIR) / "tests" / "data" / "feeds" / "race.log";
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    fs::create_directories(dir / "config");
    testing::WriteBytes(dir / "config" / "Lumatafel.ini", "[Bildschirm 1]\r\n" + c.section);
    const fs::path png = dir / "screen.png";
    const testing::CommandResult run = testing::RunCommand(
        "cd " + Quoted(dir.path()) + " && timeout " + std::to_string(kTimeLimitSeconds) + " " +
        std::string(LUMATAFEL_REPLAY_TOOL) + " " + Quoted(log) + " --now '2026-05-16 14:00:00' --quiet --settle 1" +
        " --config " + Quoted(dir / "config") + " --png " + Quoted(png) + " 2>&1");
    ASSERT_NE(run.exitCode, kTimedOut) << "the replay did not end within " << kTimeLimitSeconds << " s";
    EXPECT_EQ(run.exitCode, 0) << run.out;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(PngSize(testing::ReadBytes(png), width, height)) << run.out;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
}  // namespace lumatafel
