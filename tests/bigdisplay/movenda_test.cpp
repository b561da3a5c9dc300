#include "bigdisplay/movenda.h"

#include <gtest/gtest.h>

#include "bigdisplay/board_race.h"

namespace lumatafel {
namespace {

using testing::BoardEntry;
using testing::BoardRace;
using Frames = MovendaDisplay::Frames;

constexpr RunKind kTraining = RunKind::Training;
constexpr RunKind kRace = RunKind::Race;
constexpr RunKind kRegularity = RunKind::Regularity;

TEST(MovendaFormats, Time4) {
  const struct {
    int64_t t;
    const char* text;
  } cases[] = {
      {0, "    "},      {-5, "    "},     {4, " 000"},  // a time, if under half a hundredth
      {51234, "5123"},  {9870, " 987"},   {5, " 001"},       {99994, "9999"},   {99995, " 139"},
      {100500, " 140"}, {605123, "1005"}, {3599999, "5959"}, {3605000, "0005"}, {7325000, "0205"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(Time4(c.t), c.text);
  }
}

// Laps4 fits the number and LP into four characters: 5 gives " 5LP", 123 is cut to 123L, and 1000
// drops LP. Longer numbers keep their last four characters, so -1234 loses its sign. The
// laps-to-go text splits the hundreds from the last two digits (1234 gives 12 34) and shows dashes
// for zero and below.
TEST(MovendaFormats, Laps4AndLapsToGo) {
  const struct {
    int n;
    const char* laps4;
    const char* toGo;
  } cases[] = {
      {5, " 5LP", "    5LP"},    {12, "12LP", "   12LP"},    {99, "99LP", "   99LP"},   {0, " 0LP", "-- --LP"},
      {-3, "-3LP", "-- --LP"},   {-9, "-9LP", "-- --LP"},    {-10, "-10L", "-- --LP"},  {-99, "-99L", "-- --LP"},
      {100, "100L", " 1 00LP"},  {123, "123L", " 1 23LP"},   {999, "999L", " 9 99LP"},  {1000, "1000", "10 00LP"},
      {1234, "1234", "12 34LP"}, {12345, "2345", "23 45LP"}, {-100, "-100", "-- --LP"}, {-1234, "1234", "-- --LP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Laps4(c.n), c.laps4);
    EXPECT_EQ(MovendaLapsToGoText(c.n), c.toGo);
  }
}

// The big field is the two hour digits, a fixed 8, then minutes and seconds, so 3725 s gives 01,
// 8, 0205. With end mode 4, zero or negative time reads zeros; with modes 1 and 2 it reads dashes,
// as it does while finishing.
TEST(MovendaFormats, BigFieldOfClockAndRemainingTime) {
  EXPECT_EQ(MovendaClockField("09:05:00"), "0980500");
  EXPECT_EQ(MovendaClockField("23:59:58"), "2385958");
  const struct {
    int seconds;
    int endMode;
    bool finishing;
    const char* field;
  } cases[] = {
      {125, 1, false, "0080205"}, {3725, 4, false, "0180205"}, {36000, 1, false, "1080000"}, {0, 1, false, "--8----"},
      {-4, 2, false, "--8----"},  {0, 4, false, "0080000"},    {-4, 4, false, "0080000"},    {125, 4, true, "--8----"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MovendaRemainingField(c.seconds, c.endMode, c.finishing), c.field);
  }
}

TEST(MovendaDisplay, FieldFramesAndTheClockMode) {
  MovendaDisplay display;
  // Line n has address 1 + 7n, written with three digits.
  EXPECT_EQ(MovendaAddress(0), "001");
  EXPECT_EQ(MovendaAddress(1), "008");
  EXPECT_EQ(MovendaAddress(6), "053");
  EXPECT_EQ(display.SetLine(3, " 3 42 512"), Frames{"!026 3 42 512"});
  // Too long a text stays in its field; there is no seventh line.
  EXPECT_EQ(display.SetLine(6, " 6 42 512XY"), Frames{"!053 6 42 512"});
  EXPECT_EQ(display.SetLine(0, "12345678"), Frames{"!0011234567"});
  EXPECT_TRUE(display.SetLine(7, " 7 42 512").empty());

  EXPECT_EQ(display.Clock(true, "090500"), Frames{"!950001090500H:MS"});
  EXPECT_TRUE(display.ClockOn());
  // Writing the big field stops the display's own clock first; a leading "0" shows blank.
  EXPECT_EQ(display.SetLine(0, MovendaClockField("09:05:00")), (Frames{"!951", "!001 980500"}));
  EXPECT_FALSE(display.ClockOn());
  EXPECT_EQ(display.LapsToGo(100), Frames{"!001 1 00LP"});
  EXPECT_EQ(display.LapsToGo(0), Frames{"!001-- --LP"});

  // 61 blanks, starting at address 001, cover the whole board: seven for the big field and six
  // lines of nine.
  const std::string blanks(61, ' ');
  display.Clock(true, "120000");
  EXPECT_EQ(display.Reset(), (Frames{"!951", "!001" + blanks}));
  EXPECT_EQ(display.SetLine(0, ""), Frames{"!001" + blanks});
  EXPECT_EQ(MovendaDisplay::TestPattern(), Frames{"!001" + std::string(61, '8')});
}

TEST(MovendaDisplay, BytesOnTheLine) {
  // Checked by hand against the frame table: "!" + address 008 + the 9-character line, "$", CR LF.
  MovendaDisplay display;
  const std::string frame = display.SetLine(1, " 1  712LP").front();
  const std::string expected = {'!', '0', '0', '8', ' ', '1', ' ', ' ', '7', '1', '2', 'L', 'P', '$', '\x0D', '\x0A'};
  EXPECT_EQ(MovendaWireBytes(frame), expected);
  EXPECT_EQ(MovendaLogText(frame), "!008 1  712LP$");
  const std::string clock = MovendaWireBytes(display.Clock(true, "183005").front());
  EXPECT_EQ(clock, std::string("!950001183005H:MS$\r\n"));
  // The 17-character frame plus "$", CR and LF makes 20 bytes.
  EXPECT_EQ(clock.size(), 20u);
}

// A race of four, the leader on 12 laps; times in thousandths.
BoardRace FourInARace() {
  BoardRace race(kRace);
  race.Add({"7", 12, 612345, 50123, 51234, 50500, 2});
  race.Add({"23", 12, 614000, 50999, 52000, 51000, 1});
  race.Add({"104", 11, 600000, 52500, 53000, 54000, 3});
  race.Add({"1234", 11, 605123, 53000, 53500, 53500, 4});
  return race;
}

// Collects the fixed line built for each position from 1 to options.lines. Positions without a
// competitor build nothing and are skipped.
std::vector<std::pair<int, std::string>> FixedLines(MovendaDisplay& display, const RaceState& state,
                                                    const MovendaOptions& options) {
  std::vector<std::pair<int, std::string>> lines;
  for (int p = 1; p <= options.lines; ++p) {
    LineBuild build = display.Line(state, options, p, false);
    if (!build.lines.empty()) lines.push_back(build.lines.front());
  }
  return lines;
}

TEST(MovendaLine, RaceLinesWithGapsOrLaps) {
  BoardRace race = FourInARace();
  MovendaDisplay display;
  using Lines = std::vector<std::pair<int, std::string>>;

  MovendaOptions toAhead;  // gaps to the competitor ahead, laps where he is a lap away
  EXPECT_EQ(FixedLines(display, race.state, toAhead),
            (Lines{{1, " 1  712LP"}, {2, " 2 23 166"}, {3, " 310411LP"}, {4, " 4234 512"}}));

  MovendaOptions toLeader;
  toLeader.KD = true;
  // KD measures against the leader, so both competitors on 11 laps read -1LP.
  EXPECT_EQ(FixedLines(display, race.state, toLeader),
            (Lines{{1, " 1  712LP"}, {2, " 2 23 166"}, {3, " 3104-1LP"}, {4, " 4234-1LP"}}));

  MovendaOptions totals;
  totals.KGZ = true;
  totals.KLL = true;
  // With KGZ and KLL the place is blank and the total time follows in Time4 form: 612345 gives
  // 1012.
  EXPECT_EQ(FixedLines(display, race.state, totals),
            (Lines{{1, "    71012"}, {2, "   231014"}, {3, "  1041000"}, {4, "  2341005"}}));
}

TEST(MovendaLine, ScrollFormGoesToTheBottomLineTheZoneOrTheQueue) {
  BoardRace race = FourInARace();
  MovendaDisplay display;
  MovendaOptions options;
  options.scrollLines = 2;  // lines 5 and 6 roll

  // Display time 0: a fixed line also writes its scroll form to the bottom line.
  LineBuild fixed = display.Line(race.state, options, 2, false);
  EXPECT_EQ(fixed.lines, (std::vector<std::pair<int, std::string>>{{2, " 2 23 166"}, {6, " 2 23 166"}}));
  EXPECT_FALSE(fixed.shiftIn || fixed.queueEntry);

  // Beyond the fixed lines only the scroll form is built, shifted into the two-line zone.
  LineBuild scrolled = display.Line(race.state, options, 3, true);
  EXPECT_TRUE(scrolled.lines.empty());
  EXPECT_EQ(scrolled.shiftIn, " 3104-1LP");  // the scroll form counts laps behind the one ahead

  options.KD = true;
  EXPECT_EQ(display.Line(race.state, options, 4, true).shiftIn, " 4234-1LP");
  EXPECT_EQ(display.Line(race.state, options, 1, true).shiftIn, " 1  7    ");  // no gap to himself

  options.DZ = 20;
  // With DZ 20 the scroll form is held back as a queue entry, and no line is built.
  LineBuild queued = display.Line(race.state, options, 4, true);
  EXPECT_TRUE(queued.lines.empty());
  EXPECT_EQ(queued.queueEntry, " 4234-1LP");
  EXPECT_FALSE(display.Line(race.state, options, 2, false).queueEntry);  // fixed lines are not queued

  options.DZ = 0;
  options.scrollLines = 1;                                                 // a one-line zone is written, not shifted
  EXPECT_EQ(display.Line(race.state, options, 6, true).lines.size(), 0u);  // nobody at 6
  EXPECT_EQ(display.Line(race.state, options, 4, true).lines,
            (std::vector<std::pair<int, std::string>>{{6, " 4234-1LP"}}));

  options.scrollLines = 0;
  EXPECT_EQ(display.Line(race.state, options, 2, false).lines.size(), 1u);
}

TEST(MovendaLine, TrainingShowsBestLapFixedAndLastLapScrolling) {
  BoardRace race(kTraining);
  race.Add({"7", 5, 300000, 50123, 51234, 0, 1});
  race.Add({"8", 0, 0, 0, 0, 0, 2});
  MovendaDisplay display;
  MovendaOptions options;
  options.scrollLines = 1;
  LineBuild first = display.Line(race.state, options, 1, false);
  // The fixed line shows the best lap, 50123 as 5012, and the scroll form shows the last lap,
  // 51234 as 5123. Without times both forms are blank.
  EXPECT_EQ(first.lines, (std::vector<std::pair<int, std::string>>{{1, " 1  75012"}, {6, " 1  75123"}}));
  LineBuild second = display.Line(race.state, options, 2, false);
  EXPECT_EQ(second.lines, (std::vector<std::pair<int, std::string>>{{2, " 2  8    "}, {6, " 2  8    "}}));
  options.KGZ = true;  // the best lap scrolls instead of the last
  EXPECT_EQ(display.Line(race.state, options, 1, true).lines,
            (std::vector<std::pair<int, std::string>>{{6, " 1  75012"}}));
}

TEST(MovendaLine, FeedInHundredthsIsShownInTheSameDigits) {
  BoardRace race(kTraining);
  race.state.timeUnitsPerSecond = 100;
  race.Add({"7", 5, 30000, 5012, 5123, 0, 1});
  MovendaDisplay display;
  // At 100 units per second, 5012 hundredths give the same 5012 that 50123 thousandths do.
  EXPECT_EQ(display.Line(race.state, MovendaOptions{}, 1, false).lines.front().second, " 1  75012");
}

TEST(MovendaLine, RegularityDeviationRotatesOverTheLines) {
  BoardRace race(kRegularity);
  const struct {
    int last;
    const char* value;
  } cases[] = {{60120, " 012"}, {59950, "-005"}, {60000, " 000"}, {61234, " 123"}, {160000, "    "}, {58000, "-200"}};
  for (const auto& c : cases) race.Add({"9", 3, 180000, 59000, c.last, 0, 1});
  for (int c = 1; c <= 6; ++c) race.state.lapData[size_t(c)].regularityReference = 60000;

  MovendaDisplay display;
  MovendaOptions options;
  options.KGA = true;
  options.lines = 4;
  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE(p);
    const LineBuild build = display.Line(race.state, options, p, p > 2);
    ASSERT_EQ(build.lines.size(), 1u);
    EXPECT_EQ(build.lines.front().first, (p - 1) % 4 + 1);
    EXPECT_EQ(build.lines.front().second, RightAligned(std::to_string(p), 2) + "  9" + cases[p - 1].value);
  }
  display.Reset();
  EXPECT_EQ(display.Line(race.state, options, 5, false).lines.front().first, 1);
}

TEST(MovendaLine, PositionsWithoutCompetitorBuildNothing) {
  BoardRace race = FourInARace();
  MovendaDisplay display;
  MovendaOptions options;
  options.scrollLines = 2;
  for (int p : {0, 5, 6, -1}) {
    // Place 0, negative places and places past the four competitors build no line, shift or queue
    // entry.
    const LineBuild build = display.Line(race.state, options, p, p > 4);
    EXPECT_TRUE(build.lines.empty() && !build.shiftIn && !build.queueEntry) << p;
  }
}

TEST(MovendaResults, RacePagesFilledWithBlanks) {
  BoardRace race(kRace);
  race.AddResult("7", 12, 612345, 50123);
  race.AddResult("23", 12, 614000, 50999);
  race.AddResult("104", 123, 600000, 52500);  // the laps form keeps the last two digits
  race.AddResult("9", 0, 0, 0);
  race.AddResult("10", 0, 65432, 0);
  race.AddResult("11", 1, 70000, 0);
  race.AddResult("12", 0, 0, 0);
  const std::string blank(9, ' ');
  MovendaOptions options;
  // The seven entries are padded with blanks to twelve lines, two pages of six. 123 laps shows as
  // 23LP, and a competitor with no laps but a time of 65432 shows 6543.
  EXPECT_EQ(MovendaResultLines(race.state, options, kRace, false),
            (std::vector<std::string>{" 1  712LP", " 2 23 166", " 310423LP", " 4  9    ", " 5 106543", " 6 11 1LP",
                                      " 7 12    ", blank, blank, blank, blank, blank}));
  options.KGZ = true;
  EXPECT_EQ(MovendaResultLines(race.state, options, kRace, false)[1], " 2 231014");
  // In a regularity run the total time option does not apply.
  EXPECT_EQ(MovendaResultLines(race.state, options, kRegularity, false)[1], " 2 23 166");
}

TEST(MovendaResults, TrainingAndChampionship) {
  BoardRace race(kTraining);
  race.AddResult("7", 5, 300000, 50123);
  race.AddResult("8", 0, 0, 0);
  EXPECT_EQ(MovendaResultLines(race.state, MovendaOptions{}, kTraining, false),
            (std::vector<std::string>{" 1  75012", " 2  8    ", std::string(9, ' '), std::string(9, ' '),
                                      std::string(9, ' '), std::string(9, ' ')}));
  race.AddChampionship("7", 125);
  race.AddChampionship("1234", 12345);
  race.AddChampionship("5", 0);
  // Points are right-aligned in four characters and keep their last four digits; 0 still prints.
  const auto lines = MovendaResultLines(race.state, MovendaOptions{}, RunKind::None, true);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " 1  7 125");
  EXPECT_EQ(lines[1], " 22342345");
  EXPECT_EQ(lines[2], " 3  5   0");
  // A race without results yields no lines, not even a blank page.
  EXPECT_TRUE(MovendaResultLines(BoardRace(kRace).state, MovendaOptions{}, kRace, false).empty());
}

TEST(MovendaResults, PageFramesByteForByte) {
  BoardRace race(kRace);
  for (int i = 1; i <= 7; ++i) race.AddResult(std::to_string(i), 10, 600000 + i * 1000, 50000);
  const auto lines = MovendaResultLines(race.state, MovendaOptions{}, kRace, false);
  MovendaDisplay display;
  const Frames second = display.Page(lines, 6, "101500");
  EXPECT_EQ(second, (Frames{"!950001101500H:MS", "!008 7  7 100", "!017         ", "!026         ", "!035         ",
                            "!044         ", "!053         "}));
  EXPECT_TRUE(display.ClockOn());
}

}  // namespace
}  // namespace lumatafel
