/*
 * Checks the Kloft board's text builders: time and number fields, the "$KT" frames with their line
 * number and closing CR, the rolling test pattern, one position's coloured running-order line, and
 * the result page lines. Each test builds a small race with BoardRace, whose state the Kloft
 * functions only read, and compares exact strings. A change to any colour tag, padding or rounding
 * rule therefore shows up here first. A frame is built in three steps: a text function, then
 * KloftFrame for the line, then KloftWireBytes for the bytes.
 */
#include "bigdisplay/kloft.h"

#include <gtest/gtest.h>

#include "bigdisplay/board_race.h"

namespace lumatafel {
namespace {

using testing::BoardRace;
using Lines = std::vector<std::pair<int, std::string>>;

constexpr RunKind kTraining = RunKind::Training;
constexpr RunKind kRace = RunKind::Race;
// The placeholder for a missing time is five blanks inside double quotes; KloftTime returns it for
// zero and negative times.
const std::string kNoTime = "\"     \"";

// Thousandths are rounded to hundredths, so 83456 gives 1:23,46 and 60995 rounds up to 1:01,00.
// From 599995 on, which would round to ten minutes, the form becomes minutes and seconds and hours
// drop out: 3665000 (1 h 1 min 5 s) reads 01:05. A positive time under half a hundredth still
// reads 0:00,00.
TEST(KloftFormats, KloftTime) {
  const struct {
    int64_t t;
    std::string text;
  } cases[] = {
      {0, kNoTime},       {-1, kNoTime},       {83456, "1:23,46"}, {9870, "0:09,87"},
      {4, "0:00,00"},     {599994, "9:59,99"}, {599995, "09:59"},  {600000, "10:00"},
      {3599999, "59:59"}, {3665000, "01:05"},  {61005, "1:01,01"}, {60995, "1:01,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(KloftTime(c.t), c.text);
  }
}

TEST(KloftFormats, FieldsAndFrames) {
  const struct {
    const char* number;
    const char* field;
  } cases[] = {{"7", "007"}, {"12", "012"}, {"123", "123"}, {"1234", "234"}, {"", "000"}, {"A7", "0A7"}};
  // Shorter numbers get leading zeros, longer ones keep their last three characters, an empty
  // number gives 000, and letters are kept.
  for (const auto& c : cases) EXPECT_EQ(KloftThreeDigits(c.number), c.field) << c.number;

  EXPECT_EQ(KloftFrame(1, "#G007"), "$KT01#G007");
  EXPECT_EQ(KloftFrame(12, "x"), "$KT12x");
  EXPECT_EQ(KloftFrame(0, "ignored"), "$KT0reset");
  EXPECT_EQ(KloftFrame(1, KloftClockText("12:34:56")), "$KT01#R_#G12:34:56");
  // In all three cases the result equals three red blanks followed by the last five characters of
  // "00" plus the text: 2:05 becomes 02:05 and 12:05 stays as it is.
  EXPECT_EQ(KloftCountdownText("2:05"), "#R_#R_#R02:05");
  EXPECT_EQ(KloftCountdownText("12:05"), "#R_#R_#R12:05");
  EXPECT_EQ(KloftCountdownText("5"), "#R_#R_#R005");  // fewer digits: only what "00" adds
  // Checked by hand: "$KT", line 03, the text, CR.
  const std::string expected = {'$', 'K', 'T', '0', '3', '#', 'G', '0', '0', '7', '#', 'G', '0', '0', '7', '\x0D'};
  EXPECT_EQ(KloftWireBytes(KloftFrame(3, "#G007#G007")), expected);
}

TEST(KloftFormats, TestPatterns) {
  EXPECT_EQ(KloftTestFrames(1), (std::vector<std::string>{"$KT0reset", "$KT01#R123#G456#R789#M123"}));
  EXPECT_EQ(KloftTestFrames(2), (std::vector<std::string>{"$KT0reset", "$KT01#R123#M_#M_#G4:56,78#R1:23,45",
                                                          "$KT02#R123#M_#M_#G4:56,78#R1:23,45"}));
  // Each KloftRollPattern call moves the first five characters to the end, so the second roll cuts
  // through a number.
  std::string pattern = KloftRollStart();
  EXPECT_EQ(pattern, "#R123#G4567#R890#M123");
  pattern = KloftRollPattern(pattern);
  EXPECT_EQ(pattern, "#G4567#R890#M123#R123");
  pattern = KloftRollPattern(pattern);
  EXPECT_EQ(pattern, "7#R890#M123#R123#G456");
}

// Places against the reference position: 7 gained, 23 held, 104 and 5 lost.
BoardRace ThreeInARace(RunKind kind = kRace) {
  BoardRace race(kind);
  // The expectations read the fields as: start number, laps, total time, best lap, last lap, a
  // sixth lap value and the reference position. In these cases the last lap is red where it
  // exceeds the sixth value (51234 over 50500) and green otherwise.
  race.Add({"7", 12, 612345, 50123, 51234, 50500, 2});
  race.Add({"23", 12, 614000, 50999, 62000, 61000, 2});
  race.Add({"104", 11, 600000, 52500, 63000, 64000, 1});
  race.Add({"5", 0, 0, 0, 0, 0, 3});
  return race;
}

TEST(KloftLine, MarksOfPlacesAndLaps) {
  BoardRace race = ThreeInARace();
  const struct {
    int p;
    const char* mark;
    const char* lastLap;
  } cases[] = {{1, "#G", "#R0:51,23"}, {2, "#M", "#R1:02,00"}, {3, "#R", "#G1:03,00"}, {4, "#R", "#G\"     \""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    const int competitor = race.state.competitorAtPosition[size_t(c.p)];
    // The place mark is #G for a gain over the reference position, #M for a held one and #R for a
    // loss; position 4, with reference 3, is red although it has no laps.
    EXPECT_EQ(KloftPositionMark(race.state, competitor, c.p), c.mark);
    EXPECT_EQ(KloftMarkedLastLap(race.state, competitor), c.lastLap);
  }
}

TEST(KloftLine, StartNumbersOnly) {
  BoardRace race(kRace);
  race.Add({"1", 3, 1, 1, 1, 1, 1});
  race.Add({"2", 3, 2, 1, 1, 1, 2});
  race.Add({"7", 3, 3, 1, 1, 1, 5});  // came from fifth
  KloftOptions options;
  options.LRP = true;
  options.lines = 4;
  options.scrollLines = 2;
  // Number 7 came from fifth to third, so its start number goes out twice in green. With LRP the
  // line has no scroll form, although two lines roll and the call asks for one, and no result
  // lines are built.
  const LineBuild build = KloftLine(race.state, options, 3, true);
  EXPECT_EQ(build.lines, (Lines{{3, "#G007#G007"}}));
  EXPECT_FALSE(build.shiftIn || build.queueEntry);
  EXPECT_TRUE(KloftResultLines(race.state, options, kRace, false).empty());
}

TEST(KloftLine, OneLineBoardHasNoLastLap) {
  BoardRace race = ThreeInARace();
  KloftOptions options;
  // The default board has one line: the start number, the laps (012) and two red blanks, with no
  // last lap. POS puts the position in front in the place colour and turns the start number to #M.
  EXPECT_EQ(KloftLine(race.state, options, 1, false).lines, (Lines{{1, "#G007#G012#R_#R_"}}));
  options.POS = true;
  EXPECT_EQ(KloftLine(race.state, options, 2, false).lines, (Lines{}));  // beyond the one line: nothing fixed
  EXPECT_EQ(KloftLine(race.state, options, 1, false).lines, (Lines{{1, "#G001#M007#G012#R_#R_"}}));
}

TEST(KloftLine, FixedAndScrollLinesOfALargerBoard) {
  BoardRace race = ThreeInARace();
  KloftOptions options;
  options.lines = 3;
  options.scrollLines = 1;

  // Fixed line of the second: his last lap, then the gap to the one ahead on the same lap; with display
  // time 0 its scroll form goes to the bottom line at once.
  const LineBuild second = KloftLine(race.state, options, 2, false);
  // The gap is 614000 - 612345 = 1655 thousandths, which rounds to 0:01,66.
  EXPECT_EQ(second.lines, (Lines{{2, "#M023#R1:02,00#G0:01,66#R_#R_"}, {3, "#M023#R1:02,00#R1:02,00"}}));

  // A lap behind the one ahead: the laps.
  options.scrollLines = 0;
  EXPECT_EQ(KloftLine(race.state, options, 3, false).lines, (Lines{{3, "#R104#G1:03,00#G011#R_#R_"}}));
  // Without laps: four blanks.
  options.lines = 4;
  EXPECT_EQ(KloftLine(race.state, options, 4, false).lines, (Lines{{4, "#R005    #R_#R_"}}));

  // Beyond the fixed lines only the scroll form: written to the bottom line, shifted into a zone of two,
  // or queued with a display time.
  options.scrollLines = 1;
  EXPECT_EQ(KloftLine(race.state, options, 4, true).lines, (Lines{{4, "#R005#R\"     -\""}}));
  options.scrollLines = 2;
  EXPECT_EQ(KloftLine(race.state, options, 3, true).shiftIn, "#R104#G1:03,00");
  options.DZ = 15;
  const LineBuild queued = KloftLine(race.state, options, 3, true);
  EXPECT_TRUE(queued.lines.empty());
  EXPECT_EQ(queued.queueEntry, "#R104#G1:03,00");
}

TEST(KloftLine, PositionHeadAndTraining) {
  BoardRace race(kTraining, 12);
  for (int i = 1; i <= 12; ++i) race.Add({std::to_string(i == 12 ? 5 : 20 + i), 4, 0, 50000 + i, 51000, 52000, i});
  KloftOptions options;
  options.POS = true;
  options.lines = 12;
  // Position 12 has reference 12, so it is held (#M). Its last lap of 51000 is green against
  // 52000, and its best lap of 50012 rounds to 0:50,01.
  EXPECT_EQ(KloftLine(race.state, options, 12, false).lines, (Lines{{12, "#M012#M005#G0:51,00#G0:50,01#R_#R_"}}));
}

TEST(KloftResults, RacePagesOfTwoLines) {
  BoardRace race(kRace);
  race.AddResult("7", 12, 612345, 50123);
  race.AddResult("23", 12, 614000, 50999);
  race.AddResult("104", 0, 0, 0);
  KloftOptions options;
  options.lines = 2;
  const std::string none = kNoTime;
  // The leader's laps appear as four digits (0012) and the second's gap as 0:01,66. A competitor
  // without laps gets placeholders, and one filler line brings the three entries up to two whole
  // pages of two.
  EXPECT_EQ(KloftResultLines(race.state, options, kRace, false),
            (std::vector<std::string>{"#M007#M0:50,12#G0012", "#M023#M0:51,00#G0:01,66", "#M104#M" + none + "#G" + none,
                                      "#R_#R_#R_#R_"}));
  options.lines = 1;
  options.POS = true;
  // With one line and POS every entry is a page of its own, so there is no filler.
  EXPECT_EQ(KloftResultLines(race.state, options, kRace, false),
            (std::vector<std::string>{"#M001#M#M007#M0012", "#M002#M#M023#M0012", "#M003#M#M104#M0000"}));
}

TEST(KloftResults, TrainingChampionshipAndPageFrames) {
  BoardRace race(kTraining);
  race.AddResult("7", 5, 300000, 50123);
  race.AddResult("8", 0, 0, 0);
  KloftOptions options;
  options.lines = 3;
  const auto training = KloftResultLines(race.state, options, kTraining, false);
  // Training lines show the best lap, or 0000 when there is none; the filler rounds the two
  // entries up to a page of three.
  EXPECT_EQ(training, (std::vector<std::string>{"#M007#M0:50,12", "#M008#M0000", "#R_#R_#R_#R_"}));
  options.lines = 1;
  EXPECT_EQ(KloftResultLines(race.state, options, kTraining, false)[0], "#M007#M0:50,12");

  race.AddChampionship("7", 125);
  race.AddChampionship("31", 12345);
  options.lines = 3;
  const auto championship = KloftResultLines(race.state, options, RunKind::None, true);
  // Championship points keep their last four digits: 125 becomes 0125 and 12345 becomes 2345.
  EXPECT_EQ(championship, (std::vector<std::string>{"#M007#M0125", "#M031#M2345", "#R_#R_#R_#R_"}));

  EXPECT_EQ(KloftPageFrames(training, 0, 3),
            (std::vector<std::string>{"$KT01#M007#M0:50,12", "$KT02#M008#M0000", "$KT03#R_#R_#R_#R_"}));
  EXPECT_TRUE(KloftPageFrames({}, 0, 3).empty());
}

}  // namespace
}  // namespace lumatafel
