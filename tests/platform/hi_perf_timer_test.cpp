/*
 * Tests clsGSHiPerfTimer on the virtual clock of a VirtualEventLoop, so every time step and every
 * reading is exact, and checks that serial dates convert both ways.
 */
#include "platform/hi_perf_timer.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/clock.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::VirtualEventLoop;

TEST(HiPerfTimer, CountsSecondsFromStartToStop) {
  VirtualEventLoop loop;
  clsGSHiPerfTimer timer(loop.GetClock());
  EXPECT_EQ(timer.pSplit(), 0.0);  // not running yet
  EXPECT_FALSE(timer.IsRunning());

  EXPECT_EQ(timer.pStart(), 0.0);
  // The loop advances in milliseconds: 1500 gives 1.5 seconds.
  loop.advance(1500);
  EXPECT_DOUBLE_EQ(timer.pSplit(), 1.5);

  EXPECT_EQ(timer.pStart(), 0.0);  // already running: keeps counting from the first start
  loop.advance(250);
  EXPECT_DOUBLE_EQ(timer.pSplit(), 1.75);

  timer.pfSet(2.0);  // the factor scales the whole reading
  EXPECT_DOUBLE_EQ(timer.pSplit(), 3.5);
  timer.pfSet(1.0);

  loop.advance(1000);
  // 1.5 + 0.25 + 1.0 gives 2.75; after the stop, readings are zero.
  EXPECT_DOUBLE_EQ(timer.pStop(), 2.75);
  EXPECT_FALSE(timer.IsRunning());
  loop.advance(1000);
  EXPECT_EQ(timer.pSplit(), 0.0);
  EXPECT_EQ(timer.pStop(), 0.0);

  timer.pStart();  // a new start counts from zero again
  loop.advance(40);
  EXPECT_DOUBLE_EQ(timer.pSplit(), 0.04);
}

TEST(HiPerfTimer, ReadsToFourDecimalPlaces) {
  VirtualEventLoop loop;
  clsGSHiPerfTimer timer(loop.GetClock());
  timer.pStart();
  loop.clock().AdvanceNs(123'456'789);
  // 0.123456789 seconds is rounded to 0.1235.
  EXPECT_DOUBLE_EQ(timer.pSplit(), 0.1235);
  loop.clock().AdvanceNs(3'600'000'000'000 - 123'456'789 + 40'000);  // one hour and 40 microseconds
  // 3600.00004 is rounded down to 3600.0.
  EXPECT_DOUBLE_EQ(timer.pSplit(), 3600.0);
  loop.clock().AdvanceNs(20'000);  // 60 microseconds past the hour
  // 3600.00006 is rounded up to 3600.0001.
  EXPECT_DOUBLE_EQ(timer.pSplit(), 3600.0001);
}

TEST(SerialDate, KnownDateAndRoundTrip) {
  const LocalDateTime race{2026, 5, 16, 14, 0, 0, 0};
  // 46158 whole days after 1899-12-30, plus 14/24 for the hour.
  EXPECT_NEAR(ToSerialDate(race), 46158.583333333, 1e-9);
  EXPECT_DOUBLE_EQ(ToSerialDate({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  // 1899-12-30 to 1900-03-01 is 2 + 31 + 28 = 61 days, plus half a day.
  EXPECT_DOUBLE_EQ(ToSerialDate({1900, 3, 1, 12, 0, 0, 0}), 61.5);

  const LocalDateTime samples[] = {
      race, {2024, 2, 29, 23, 59, 59, 999}, {2000, 1, 1, 0, 0, 0, 1}, {1999, 12, 31, 6, 30, 15, 500}};
  for (const LocalDateTime& t : samples) {
    const LocalDateTime back = FromSerialDate(ToSerialDate(t));
    EXPECT_EQ((std::array{back.year, back.month, back.day, back.hour, back.minute, back.second, back.millisecond}),
              (std::array{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}));
  }
}

}  // namespace
}  // namespace lumatafel
