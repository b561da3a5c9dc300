/*
 * Tests for KeyLog, which appends tab-separated lines to a per-day file: the given name and text,
 * the date and time on the timing program's clock, and the stopwatch seconds. Nothing is written
 * before Enable. The file name follows the timing program's date, but the file lives in the folder
 * set for the computer's day. The fixture fixes the clock at 14:30:00 on 1 May 2024 and starts the
 * stopwatch there. Tests create the folder themselves.
 */
#include "feed/key_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "feed/race_state.h"
#include "platform/hi_perf_timer.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::VirtualClock;

struct KeyLogTest : ::testing::Test {
  KeyLogTest() {
    clock.SetNow({2024, 5, 1, 14, 30, 0, 0});
    // Started at the fixed time, so the seconds column reads 0 until the clock advances.
    stopwatch.pStart();
    log.SetDailyFolder(daily());
  }
  std::string daily() const { return dir.path().string() + "/2024-05-01/"; }
  void MakeDailyFolder() { std::filesystem::create_directories(dir / "2024-05-01"); }

  TempDir dir;
  VirtualClock clock;
  clsGSHiPerfTimer stopwatch{clock};
  RaceState state;
  KeyLog log{clock, stopwatch, state};
};

TEST_F(KeyLogTest, NothingIsWrittenUntilStartUpHasFinished) {
  MakeDailyFolder();
  // Dropped, not held back: after Enable the file holds only the later line.
  log.LogKey("ReInit", "1 False");
  EXPECT_FALSE(std::filesystem::exists(dir / "2024-05-01" / "Tasten240501.txt"));
  log.Enable();
  log.LogKey("ReInit", "500 False");
  EXPECT_EQ(ReadBytes(dir / "2024-05-01" / "Tasten240501.txt"), "ReInit\t500 False\t01.05.24 14:30:00\t0\r\n");
}

TEST_F(KeyLogTest, AppendsLinesWithTimingTimeAndStopwatchSeconds) {
  MakeDailyFolder();
  // An earlier program run of the same day left its lines.
  testing::WriteBytes(dir / "2024-05-01" / "Tasten240501.txt", "ReInit\t1 False\t01.05.24 09:00:00\t0.5\r\n");
  log.Enable();
  state.clockOffset = 90.0 / 86400;  // the timing program's clock is 90 s ahead
  // 12.3456789 s is written as 12.3457. The time is 14:30:00 plus 12.3 s plus the 90 s offset,
  // shown as 14:31:42.
  clock.AdvanceNs(12'345'678'900);   // the stopwatch keeps four decimals
  log.LogKey("ReInit", "40 True");
  // The total is now exactly 13 s, written without decimals as "13".
  clock.AdvanceNs(654'321'100);
  log.LogKey("Taste", "F5");
  clock.AdvanceNs(250'000'000);
  log.LogKey("Taste", "");

  EXPECT_EQ(ReadBytes(dir / "2024-05-01" / "Tasten240501.txt"),
            "ReInit\t1 False\t01.05.24 09:00:00\t0.5\r\n"
            "ReInit\t40 True\t01.05.24 14:31:42\t12.3457\r\n"
            "Taste\tF5\t01.05.24 14:31:43\t13\r\n"
            "Taste\t\t01.05.24 14:31:43\t13.25\r\n");
}

TEST_F(KeyLogTest, FileFollowsTheTimingDateAndFolderTheComputersDay) {
  MakeDailyFolder();
  log.Enable();
  clock.SetNow({2024, 5, 1, 23, 59, 30, 0});
  // 23:59:30 plus 60 s gives 00:00:30 on 2 May, so the name says 240502 while the folder stays
  // 2024-05-01.
  state.clockOffset = 60.0 / 86400;  // already 2 May on the timing program's clock
  EXPECT_EQ(log.FilePath(), daily() + "Tasten240502.txt");
  log.LogKey("ReInit", "500 False");
  EXPECT_EQ(ReadBytes(dir / "2024-05-01" / "Tasten240502.txt"), "ReInit\t500 False\t02.05.24 00:00:30\t0\r\n");

  state.clockOffset = -2.0 / 24;  // two hours behind: still the 1st
  EXPECT_EQ(log.FilePath(), daily() + "Tasten240501.txt");
}

TEST_F(KeyLogTest, FolderGetsItsSlashAndUmlautsReachTheFileSystemAsUtf8) {
  // Given without a trailing slash and with byte 0xFC, the folder is expected on disk with 0xC3
  // 0xBC.
  log.SetDailyFolder(dir.path().string() + "/Rennb\xFChne");
  std::filesystem::create_directories(dir / "Rennb\xC3\xBChne");
  log.Enable();
  log.LogKey("Fu\xDFweg", "\xC4nderung");
  EXPECT_EQ(ReadBytes(dir / "Rennb\xC3\xBChne" / "Tasten240501.txt"),
            "Fu\xDFweg\t\xC4nderung\t01.05.24 14:30:00\t0\r\n")
      << "the line itself stays Windows-1252";
}

TEST_F(KeyLogTest, LineThatCannotBeWrittenIsDropped) {
  log.Enable();
  log.LogKey("ReInit", "500 False");  // the daily folder does not exist
  EXPECT_FALSE(std::filesystem::exists(dir / "2024-05-01")) << "the key log creates no folders";
  MakeDailyFolder();
  log.LogKey("ReInit", "30 True");
  EXPECT_EQ(ReadBytes(dir / "2024-05-01" / "Tasten240501.txt"), "ReInit\t30 True\t01.05.24 14:30:00\t0\r\n");
}

}  // namespace
}  // namespace lumatafel
