/*
 * Tests the formatters that turn race times, speeds, gaps and names into display text. Most take a
 * RaceState whose hundredthsMode, timeUnitsPerSecond and tenthsDisplay describe the feed's
 * resolution; SetMode sets those three together for one of three modes and StateIn builds a fresh
 * state in a mode. Times are integers in 1/1000 or 1/100 s, and negative times give empty text.
 * Formatters that read the clock or a stopwatch run on a VirtualClock, so elapsed and current time
 * are exact.
 */
#include "feed/formatters.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hi_perf_timer.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::VirtualClock;

// Thousandths is a 1/1000 s feed, Hundredths a 1/100 s feed, and HundredthsTenths a 1/100 s feed
// shown in tenths.
enum class Mode { Thousandths, Hundredths, HundredthsTenths };

// The three fields must agree: Hundredths, for example, gives hundredthsMode true, 100 units per
// second and tenthsDisplay false.
void SetMode(RaceState& state, Mode mode) {
  state.hundredthsMode = mode != Mode::Thousandths;
  state.timeUnitsPerSecond = mode == Mode::Thousandths ? 1000 : 100;
  state.tenthsDisplay = mode == Mode::HundredthsTenths;
}

RaceState StateIn(Mode mode) {
  RaceState state;
  SetMode(state, mode);
  return state;
}

// --- Times ------------------------------------------------------------------------------------------

TEST(RoundTime, RoundsHalfUpToAPowerOfTen) {
  // RoundTime(t, p) rounds to a multiple of 10^p with halves going up, toward the larger value:
  // 83455 at p 1 gives 83460 but -83455 gives -83450, and -500 at p 3 gives 0. The last case shows
  // the arithmetic is 64-bit, since the result passes the 32-bit limit.
  const struct {
    int64_t t;
    int p;
    int64_t expected;
  } cases[] = {
      {83456, 0, 83456},   {83456, 1, 83460}, {83455, 1, 83460},           {83454, 1, 83450}, {83456, 2, 83500},
      {83449, 2, 83400},   {83456, 3, 83000}, {83500, 3, 84000},           {499, 3, 0},       {-83455, 1, -83450},
      {-83456, 1, -83460}, {-500, 3, 0},      {2147483647, 1, 2147483650},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTime(c.t, c.p), c.expected) << c.t << " to " << c.p;
}

struct TimeCase {
  Mode mode;
  int64_t t;
  // cut is the number of trailing digits rounded away: 0 keeps thousandths, 1 hundredths, 2
  // tenths, 3 whole seconds.
  int cut;
  const char* expected;
};

TEST(FormatTime, DropsTheLeadingZeroAndCutsToTheDisplayResolution) {
  // Hours and minutes appear only when non-zero, with no leading zero. Rounding comes before the
  // split into minutes and seconds, so 59999 cut 1 becomes 60000 and shows "1:00.00". In
  // Hundredths mode the cut rounds but both digits stay (8345 cut 1 is "1:23.50"); with tenths
  // display the second digit is cut off, not rounded (8399 is "1:23.9").
  const TimeCase cases[] = {
      // 1/1000 s feed, "Format Rundenzeiten" 0, 1, 2 and whole seconds
      {Mode::Thousandths, 83456, 0, "1:23.456"},
      {Mode::Thousandths, 83456, 1, "1:23.46"},
      {Mode::Thousandths, 83456, 2, "1:23.5"},
      {Mode::Thousandths, 83456, 3, "1:23"},
      {Mode::Thousandths, 83500, 3, "1:24"},
      {Mode::Thousandths, 5045, 2, "5.0"},
      {Mode::Thousandths, 5050, 2, "5.1"},
      {Mode::Thousandths, 59999, 1, "1:00.00"},  // rounding carries into the minutes
      {Mode::Thousandths, 599999, 2, "10:00.0"},
      {Mode::Thousandths, 5040, 0, "5.040"},
      {Mode::Thousandths, 999, 0, "0.999"},
      {Mode::Thousandths, 60000, 0, "1:00.000"},
      {Mode::Thousandths, 3600000, 0, "1:00:00.000"},
      {Mode::Thousandths, 3723004, 0, "1:02:03.004"},
      {Mode::Thousandths, 36000000, 0, "10:00:00.000"},
      {Mode::Thousandths, 0, 0, "0.000"},
      {Mode::Thousandths, 0, 3, "0"},
      {Mode::Thousandths, -1, 0, ""},
      {Mode::Thousandths, -83456, 2, ""},
      // 1/100 s feed: two digits, rounded by the cut but never cut
      {Mode::Hundredths, 8345, 0, "1:23.45"},
      {Mode::Hundredths, 8345, 1, "1:23.50"},
      {Mode::Hundredths, 504, 0, "5.04"},
      {Mode::Hundredths, 372300, 0, "1:02:03.00"},
      {Mode::Hundredths, 0, 0, "0.00"},
      {Mode::Hundredths, -1, 0, ""},
      // 1/100 s feed with tenths asked for by the timing program
      {Mode::HundredthsTenths, 8345, 0, "1:23.4"},
      {Mode::HundredthsTenths, 8399, 0, "1:23.9"},
      {Mode::HundredthsTenths, 0, 0, "0.0"},
  };
  for (const TimeCase& c : cases) {
    const RaceState state = StateIn(c.mode);
    EXPECT_EQ(FormatTime(state, c.t, c.cut), c.expected) << c.t << " cut " << c.cut << " mode " << int(c.mode);
  }
}

TEST(FormatTime, TimeOrEmptyLeavesOutNoTime) {
  const RaceState state;
  // Unlike FormatTime, a time of 0 is empty here too. A default RaceState reads in thousandths, as
  // "5.040" shows.
  EXPECT_EQ(TimeOrEmpty(state, 0, 0), "");
  EXPECT_EQ(TimeOrEmpty(state, -5, 0), "");
  EXPECT_EQ(TimeOrEmpty(state, 5040, 0), "5.040");
  EXPECT_EQ(TimeOrEmpty(state, 83456, 2), "1:23.5");
}

TEST(FormatGap, AlwaysShowsMinutesWithADecimalComma) {
  // A gap always shows minutes, "0:05", and a decimal comma; hours appear when present, and the
  // decimals follow the mode.
  const TimeCase cases[] = {
      {Mode::Thousandths, 5040, 0, "0:05,040"},    {Mode::Thousandths, 83456, 0, "1:23,456"},
      {Mode::Thousandths, 600000, 0, "10:00,000"}, {Mode::Thousandths, 3723004, 0, "1:02:03,004"},
      {Mode::Thousandths, 0, 0, "0:00,000"},       {Mode::Thousandths, -1, 0, ""},
      {Mode::Hundredths, 504, 0, "0:05,04"},       {Mode::HundredthsTenths, 504, 0, "0:05,0"},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(FormatGap(StateIn(c.mode), c.t), c.expected) << c.t;
}

TEST(FormatTenths, RoundsHalfUpToTenths) {
  // Rounds half up to one decimal in every mode: 59950 becomes 60000 and shows "1:00.0". In
  // HundredthsTenths mode 8344 gives "1:23.4".
  const TimeCase cases[] = {
      {Mode::Thousandths, 83456, 0, "1:23.5"}, {Mode::Thousandths, 83449, 0, "1:23.4"},
      {Mode::Thousandths, 83450, 0, "1:23.5"}, {Mode::Thousandths, 5040, 0, "5.0"},
      {Mode::Thousandths, 59950, 0, "1:00.0"}, {Mode::Thousandths, 3723004, 0, "1:02:03.0"},
      {Mode::Thousandths, 0, 0, "0.0"},        {Mode::Thousandths, -100, 0, ""},
      {Mode::Hundredths, 8345, 0, "1:23.5"},   {Mode::HundredthsTenths, 8344, 0, "1:23.4"},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(FormatTenths(StateIn(c.mode), c.t), c.expected) << c.t;
}

TEST(FormatRunTime, MinutesAndSecondsWithHoursWhenThereAreAny) {
  // FormatRunTime takes whole seconds and always shows m:ss, with hours in front once there are
  // any.
  const struct {
    int64_t seconds;
    const char* expected;
  } cases[] = {
      {65, "1:05"}, {3725, "1:02:05"}, {5, "0:05"}, {0, "0:00"}, {600, "10:00"}, {36000, "10:00:00"}, {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRunTime(c.seconds), c.expected) << c.seconds;
}

TEST(CurrentRunTime, MovesTheLastClockRecordByTheStopwatchInItsDirection) {
  // The stopwatch's elapsed seconds, less runClockStamp in seconds, move runClock in
  // runClockDirection (1 up, -1 down, 0 stopped), rounded half to even and never below 0. Example:
  // 10000 ms less a stamp of 4 s is 6 s, so 100 becomes 106 or 94; 10500 ms gives 6.5 s, which
  // rounds to 6.
  const struct {
    Mode mode;
    int64_t stopwatchMs;
    int32_t stampSeconds;
    int32_t runClock;
    int16_t direction;
    int32_t expected;
  } cases[] = {
      {Mode::Thousandths, 10000, 4, 100, 1, 106}, {Mode::Thousandths, 10000, 4, 100, -1, 94},
      {Mode::Thousandths, 10000, 4, 100, 0, 100}, {Mode::Thousandths, 10000, 4, 5, -1, 0},  // never below 0
      {Mode::Thousandths, 10500, 4, 100, 1, 106},  // 6.5 s: halves to the even neighbour
      {Mode::Thousandths, 11500, 4, 100, 1, 108},  // 7.5 s
      {Mode::Hundredths, 10000, 4, 100, 1, 106},  {Mode::Hundredths, 10400, 4, 0, 1, 6},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    // The stopwatch reads the virtual clock, so advancing the clock sets the elapsed time exactly.
    clsGSHiPerfTimer stopwatch(clock);
    stopwatch.pStart();
    clock.AdvanceNs(c.stopwatchMs * 1'000'000);
    RaceState state = StateIn(c.mode);
    // The stamp is held in time units; multiplying by timeUnitsPerSecond keeps it at the same
    // seconds in either mode.
    state.runClockStamp = c.stampSeconds * state.timeUnitsPerSecond;
    state.runClock = c.runClock;
    state.runClockDirection = c.direction;
    EXPECT_EQ(CurrentRunTime(state, stopwatch), c.expected) << c.stopwatchMs << " ms, direction " << c.direction;
  }
}

TEST(TimingNow, LocalTimePlusTheClockOffset) {
  VirtualClock clock;
  // TimingNow shows local time plus clockOffset, in days, as dd.mm.yy hh:mm:ss. The 600 ms are
  // dropped rather than rounded up.
  clock.SetNow({2024, 3, 5, 23, 59, 50, 600});
  RaceState state;
  EXPECT_EQ(TimingNow(state, clock), "05.03.24 23:59:50");
  // A positive offset of 15 s carries across midnight into the next day's date.
  state.clockOffset = 15.0 / 86400.0;
  EXPECT_EQ(TimingNow(state, clock), "06.03.24 00:00:05");
  state.clockOffset = -3600.0 / 86400.0;
  EXPECT_EQ(TimingNow(state, clock), "05.03.24 22:59:50");
  clock.SetNow({2009, 12, 31, 8, 5, 3, 0});
  state.clockOffset = 0;
  EXPECT_EQ(TimingNow(state, clock), "31.12.09 08:05:03");
}

// --- Speeds -----------------------------------------------------------------------------------------

TEST(FormatSpeed, TenthsWithTheLabelAndMilesForMPLabels) {
  const struct {
    // v is in tenths of the unit. Without a decimal it is rounded half up to whole units (1235
    // gives 124); with one, the tenths are first rounded half to even, so 1234.5 gives "123,4" and
    // 1235.5 gives "123,6". Zero or negative speeds are empty. MPH, mph and Mp/h convert from
    // km/h, while "Mach" and "M" leave the value as it is.
    const char* label;  // as held in memory, with the blank in front
    bool decimal;
    double v;
    const char* expected;
  } cases[] = {
      {"", false, 1234, "123"},
      {"", false, 1235, "124"},  // half up
      {" km/h", false, 1234, "123 km/h"},
      {" km/h", true, 1234, "123,4 km/h"},
      {" km/h", true, 5, "0,5 km/h"},
      {" km/h", true, 1234.5, "123,4 km/h"},  // the tenths are rounded half to even first
      {" km/h", true, 1235.5, "123,6 km/h"},
      {" km/h", true, 0, ""},
      {" km/h", false, -5, ""},
      {" MPH", true, 1000, "62,1 MPH"},  // 100.0 km/h = 62.137 mph
      {" mph", false, 1000, "62 mph"},
      {" Mp/h", false, 2000, "124 Mp/h"},
      {" Mach", false, 1000, "100 Mach"},
      {" M", false, 1000, "100 M"},
  };
  for (const auto& c : cases) {
    FeedSettings settings;
    settings.speedUnitLabel = c.label;
    settings.speedDecimal = c.decimal;
    EXPECT_EQ(FormatSpeed(settings, c.v), c.expected) << c.label << " " << c.v;
  }
}

TEST(AverageSpeed, LengthTimesLapsOverTimeInTenthsOfTheUnit) {
  FeedSettings settings;
  settings.speedUnitLabel = " km/h";
  RaceState state = StateIn(Mode::Thousandths);
  // AverageSpeed multiplies length in centimetres by laps and divides by time. 1 km in 60000 ms is
  // 60 km/h, 3 km in 2 min is 90, and a length argument of 50000 cm over 2 laps replaces
  // trackLength. 1 km in 70 s is 51.43, shown "51,4". In Hundredths mode 6000 units are 60 s. No
  // time, no laps or no length give "".
  state.trackLength = 100000;  // 1000 m in centimetres

  EXPECT_EQ(AverageSpeed(state, settings, 60000, 1, 0), "60 km/h");  // 1 km in a minute
  EXPECT_EQ(AverageSpeed(state, settings, 120000, 3, 0), "90 km/h");
  EXPECT_EQ(AverageSpeed(state, settings, 60000, 2, 50000), "60 km/h");  // a length of its own
  settings.speedDecimal = true;
  EXPECT_EQ(AverageSpeed(state, settings, 70000, 1, 0), "51,4 km/h");  // 51.43

  SetMode(state, Mode::Hundredths);
  EXPECT_EQ(AverageSpeed(state, settings, 6000, 1, 0), "60,0 km/h");

  EXPECT_EQ(AverageSpeed(state, settings, 0, 1, 0), "");  // no time: nothing to divide by
  EXPECT_EQ(AverageSpeed(state, settings, -6000, 1, 0), "");
  EXPECT_EQ(AverageSpeed(state, settings, 6000, 0, 0), "");
  state.trackLength = 0;
  EXPECT_EQ(AverageSpeed(state, settings, 6000, 1, 0), "");
}

// --- Gaps -------------------------------------------------------------------------------------------

// A field of five competitors: laps, total time, last lap, best lap; the running order 2, 3, 1, 4, 5.
class GapTest : public ::testing::Test {
 protected:
  // All arrays are 1-based, with n + 1 slots and slot 0 unused; competitorAtPosition maps a
  // position to a competitor number.
  void SetUp() override {
    const int n = 5;
    state.competitorCount = n;
    state.rankedCount = n;
    state.position.assign(n + 1, 0);
    state.lapData.assign(n + 1, CompetitorLaps{});
    state.lastLapTime.assign(n + 1, 0);
    state.competitorAtPosition = {0, 2, 3, 1, 4, 5};
    state.competitorText.assign(n + 1, CompetitorText{});
    Set(1, 5, 300000, 61000, 60512);
    // Competitor 2 leads on time (298766 against 1's 300000, a gap of 1234) and has the best lap;
    // 4 has fewer laps and 5 none.
    Set(2, 5, 298766, 60500, 60000);
    Set(3, 5, 299000, 60800, 60004);
    Set(4, 3, 200000, 65000, 59000);
    Set(5, 0, 0, 64000, 0);
  }
  void Set(int c, int16_t laps, int32_t total, int32_t last, int32_t best) {
    state.lapData[c].laps = laps;
    state.lapData[c].totalTime = total;
    state.lastLapTime[c] = last;
    state.lapData[c].bestLap = best;
  }
  RaceState state;
  Translator german;
};

TEST_F(GapTest, ComparisonTimeIsTheLastLapBeforeTheFirstLapElseTheTotal) {
  // With laps, the total time is compared; without, the last lap time (64000 for 5). Numbers
  // outside 1..competitorCount give 0.
  EXPECT_EQ(ComparisonTime(state, 1), 300000);
  EXPECT_EQ(ComparisonTime(state, 5), 64000);
  EXPECT_EQ(ComparisonTime(state, 0), 0);
  EXPECT_EQ(ComparisonTime(state, 6), 0);
  EXPECT_EQ(ComparisonTime(state, -1), 0);
}

TEST_F(GapTest, GapBetweenShowsTimeOnTheSameLapElseLaps) {
  const struct {
    int a, b, cut;
    const char* expected;
  } cases[] =
      {
          {1, 2, 0, "+ 1.234"}, {1, 2, 1, "+ 1.23"}, {1, 2, 2, "+ 1.2"}, {1, 2, 3, "+ 1"},
          {2, 1, 0, "-"},       {1, 1, 0, "-"},      {4, 1, 0, "-2 L"},  {1, 4, 0, "2 L"},
          {5, 4, 0, "-3 L"},    {7, 1, 0, "-5 L"},  // a number outside the field has no laps
      };
  for (const auto& c : cases) EXPECT_EQ(GapBetween(state, german, c.a, c.b, c.cut), c.expected) << c.a << "-" << c.b;

  // Before the first lap the last lap times are compared.
  Set(4, 0, 0, 65500, 0);
  // Both have 0 laps, so last laps are compared: 65500 - 64000 gives "+ 1.500".
  EXPECT_EQ(GapBetween(state, german, 4, 5, 0), "+ 1.500");

  // The lap mark is the translated "L".
  struct English : Translator {
    // Only "L" is translated, which shows the lap mark goes through the Translator.
    std::string Text(const std::string& german) const override { return german == "L" ? "Lap" : german; }
  } english;
  EXPECT_EQ(GapBetween(state, english, 1, 5, 0), "5 Lap");

  SetMode(state, Mode::Hundredths);
  Set(1, 5, 30000, 6100, 6051);
  Set(2, 5, 29877, 6050, 6000);
  // In hundredths, 30000 - 29877 = 123 units gives "+ 1.23".
  EXPECT_EQ(GapBetween(state, german, 1, 2, 0), "+ 1.23");
}

TEST_F(GapTest, BestLapGapsToTheLeaderAndToThePreviousPosition) {
  const struct {
    int c, cut;
    const char* expected;
  } toLeader[] = {
      {1, 0, "+ 0.512"}, {1, 1, "+ 0.51"},  {1, 2, "+ 0.5"}, {1, 3, "+ 1"},
      {2, 0, "-"},       {3, 0, "+ 0.004"}, {3, 2, "-"},  // equal once both are rounded
      {4, 0, "+ "},                                       // faster than the leader: the difference is not shown
      {5, 0, ""},        {0, 0, ""},        {9, 0, ""},
  };
  for (const auto& c : toLeader) EXPECT_EQ(BestLapGapToLeader(state, c.c, c.cut), c.expected) << c.c << " " << c.cut;

  const struct {
    int pos, cut;
    const char* expected;
  } toPrevious[] = {
      {2, 0, "+ 0.004"},  // 3 behind 2
      {3, 0, "+ 0.508"},  // 1 behind 3
      {4, 0, "+ "},       // 4 is faster than 1
      {5, 0, ""},         // 5 has no best lap
      {1, 0, ""},        {0, 0, ""}, {6, 0, ""},
  };
  for (const auto& c : toPrevious) EXPECT_EQ(BestLapGapToPrevious(state, c.pos, c.cut), c.expected) << c.pos;

  state.lapData[2].bestLap = 0;  // a leader without a best lap
  EXPECT_EQ(BestLapGapToLeader(state, 1, 0), "");
}

TEST(ResultGap, TimeBehindTheWinnerOnTheSameLapsElseLapsWithR) {
  // Results are 1-based with the winner in slot 1. On equal laps the winner itself shows "+
  // 0.000", unlike GapBetween's "-"; fewer laps give the lap difference with "R".
  RaceState state;
  state.resultCount = 3;
  state.resultLaps.assign(4, CompetitorLaps{});
  state.resultLaps[1].laps = 10, state.resultLaps[1].totalTime = 600000;
  state.resultLaps[2].laps = 10, state.resultLaps[2].totalTime = 605123;
  state.resultLaps[3].laps = 8, state.resultLaps[3].totalTime = 590000;
  EXPECT_EQ(ResultGap(state, 2, 0), "+ 5.123");
  EXPECT_EQ(ResultGap(state, 2, 2), "+ 5.1");
  EXPECT_EQ(ResultGap(state, 1, 0), "+ 0.000");
  EXPECT_EQ(ResultGap(state, 3, 0), "-2 R");
  EXPECT_EQ(ResultGap(state, 0, 0), "");
  EXPECT_EQ(ResultGap(state, 4, 0), "");
  state.resultLaps[2].totalTime = 599000;  // ahead of the winner on time: only the sign is left
  EXPECT_EQ(ResultGap(state, 2, 0), "+ ");
}

// --- Names ------------------------------------------------------------------------------------------

TEST(Names, FourFormatsWithInitialsAndCapitalSurnames) {
  const struct {
    // An empty first name or one starting with "-" leaves the surname alone. In these cases an
    // initial keeps a following h (Ch., TH.). Only the surname is upper-cased, and the first name
    // keeps its case.
    const char* surname;
    const char* firstName;
    bool upper;
    const char* surnameFirst;
    const char* firstSurname;
    const char* initialSurname;
    const char* surnameInitial;
  } cases[] = {
      {"M\xFCller", "Anna", false, "M\xFCller, Anna", "Anna M\xFCller", "A. M\xFCller", "M\xFCller A."},
      {"M\xFCller", "Anna", true, "M\xDCLLER, Anna", "Anna M\xDCLLER", "A. M\xDCLLER", "M\xDCLLER A."},
      {"Strau\xDF", "Christian", true, "STRAU\xDF, Christian", "Christian STRAU\xDF", "Ch. STRAU\xDF", "STRAU\xDF Ch."},
      {"Berg", "THOMAS", false, "Berg, THOMAS", "THOMAS Berg", "TH. Berg", "Berg TH."},
      {"Berg", "", false, "Berg", "Berg", "Berg", "Berg"},
      {"Berg", "-", true, "BERG", "BERG", "BERG", "BERG"},
      {"Berg", "-Team", false, "Berg", "Berg", "Berg", "Berg"},
  };
  for (const auto& c : cases) {
    FeedSettings settings;
    settings.surnameUpperCase = c.upper;
    CompetitorText record;
    record.surname = c.surname;
    record.firstName = c.firstName;
    EXPECT_EQ(NameSurnameFirst(settings, record), c.surnameFirst);
    EXPECT_EQ(NameFirstSurname(settings, record), c.firstSurname);
    EXPECT_EQ(NameInitialSurname(settings, record), c.initialSurname);
    EXPECT_EQ(NameSurnameInitial(settings, record), c.surnameInitial);
  }
}

TEST(Names, ReadTheCompetitorsNamesByNumber) {
  RaceState state;
  // Number 3 lies beyond the records and 0 is the unused slot; both give empty text.
  state.competitorText.assign(3, CompetitorText{});
  state.competitorText[2].surname = "Berg";
  state.competitorText[2].firstName = "Thomas";
  const FeedSettings settings;
  EXPECT_EQ(NameSurnameFirst(state, settings, 2), "Berg, Thomas");
  EXPECT_EQ(NameFirstSurname(state, settings, 2), "Thomas Berg");
  EXPECT_EQ(NameInitialSurname(state, settings, 2), "Th. Berg");
  EXPECT_EQ(NameSurnameInitial(state, settings, 2), "Berg Th.");
  EXPECT_EQ(NameSurnameFirst(state, settings, 3), "");
  EXPECT_EQ(NameFirstSurname(state, settings, 0), "");
}

}  // namespace
}  // namespace lumatafel
