#include "bigdisplay/amca.h"

#include <gtest/gtest.h>

#include "bigdisplay/board_race.h"
#include "bigdisplay/scroll_queue.h"

namespace lumatafel {
namespace {

using testing::BoardEntry;
using testing::BoardRace;
using Lines = std::vector<std::pair<int, std::string>>;

const std::string kBlank20(20, ' ');
const std::string kFiller(24, ' ');

std::string Padded(std::string text) {
  text.resize(20, ' ');
  return text;
}

// The frame of a whole display, written out the way the board reads it.
std::string WholeFrame(const std::array<std::string, 12>& lines, std::string brightness = "") {
  std::string frame = "\x01 \x1C";
  for (int i = 0; i < 8; ++i) frame += char('0' + i) + lines[size_t(i)] + "\x1C";
  frame += "\x16\x01!\x1C";
  for (int i = 0; i < 4; ++i) frame += char('0' + i) + lines[size_t(8 + i)] + "\x1C";
  return frame + brightness + "\x16";
}

TEST(AmcaFormats, AmcaTime) {
  const struct {
    int64_t t;
    std::string text;
  } cases[] = {
      {0, ""},
      {-10, ""},
      {51230, "51.23"},
      {9870, " 9.87"},
      {4, " 0.00"},
      {5, " 0.01"},
      {99994, "99.99"},
      {99995, "1:39"},
      {100000, "1:40"},
      {605999, "10:05"},
      {3599999, "59:59"},
      {3600000, "1:00:00"},
      {3723000, "1:02:03"},
      {36000000, "10:00:00"},
  };
  // t is in thousandths. Up to 99994 the text has hundredths rounded half up (4 gives 0.00, 5
  // gives 0.01) and is five characters wide. From 99995 on it shows minutes with whole seconds
  // cut, so 99995 shows 1:39 and 605999 shows 10:05. From an hour on, hours appear. Zero and below
  // give an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(AmcaTime(c.t), c.text);
  }
}

TEST(AmcaFormats, ComposeAndFixedTexts) {
  const struct {
    const char *a, *b, *c, *line;
  } composed[] = {
      {"1  7", "Meier", "5", "1  7 Meier         5"},
      {"12 107", "Schumacher-Bergmann", "1:23.45", "12 107 Schum 1:23.45"},
      {"3 21", "Huber", "", "3 21 Huber          "},
      {"1  7", "Meier", "12345678901234567890123", " 1234567890123456789"},  // never wider than the line
  };
  // A composed line is a, a blank, b cut to the room left, and c right-aligned: "12 107 " takes 7
  // characters, " 1:23.45" takes 8, and 5 remain for the name.
  for (const auto& c : composed) EXPECT_EQ(AmcaCompose(c.a, c.b, c.c), c.line) << c.b;

  const struct {
    const char *text, *line;
  } fixed[] = {
      {"ABC", "        ABC         "},    // 8.5 blanks in front: the even 8
      {"ABCDE", "        ABCDE       "},  // 7.5: the even 8
      {"AB", "         AB         "},     // 9
      {"HH:MM:SS", "                    "},
      {"", "                    "},
      {"Rennleitung Muster 123", "Rennleitung Muster 1"},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS "},  // half a blank: the even 0
  };
  // AmcaFixed centres text in 20 characters. The placeholder HH:MM:SS gives a blank line just as
  // empty text does, and longer text is cut to 20.
  for (const auto& f : fixed) EXPECT_EQ(AmcaFixed(f.text), f.line) << f.text;
}

TEST(AmcaDisplayFrames, ALineChangeSendsTheWholeDisplayOnceWithBrightnessOnce) {
  AmcaDisplay display;
  std::array<std::string, 12> lines;
  lines.fill("");
  lines[2] = Padded("M\x81ller");  // "ü" in the OEM code page
  // Checked by hand: both blocks, every line with its digit and FS, the brightness part once.
  EXPECT_EQ(display.SetLine(3, "M\xFCller", true, 10), WholeFrame(lines, "\x1BQ*\x1C"));
  EXPECT_EQ(display.SetLine(3, "M\xFCller", true, 10), std::nullopt);  // unchanged: nothing sent
  // LastText keeps the converted, padded form that went out.
  EXPECT_EQ(display.LastText(3), Padded("M\x81ller"));

  lines[11] = "12345678901234567890";
  // Text beyond 20 characters is cut, and the unchanged brightness adds nothing.
  EXPECT_EQ(display.SetLine(12, "12345678901234567890XYZ", true, 10), WholeFrame(lines));
  // A new brightness from the settings goes out once.
  lines[0] = Padded("A");
  EXPECT_EQ(display.SetLine(1, "A", true, 3), WholeFrame(lines, "\x1BQ#\x1C"));
  lines[0] = Padded("B");
  EXPECT_EQ(display.SetLine(1, "B", true, 3), WholeFrame(lines));
  lines[0] = Padded("C");
  EXPECT_EQ(display.SetLine(1, "C", true, 3, true), WholeFrame(lines, "\x1BQ#\x1C"));  // asked again
  // The test pattern's 0x7F is no text: it goes out unconverted.
  lines[1] = std::string(20, '\x7F');
  EXPECT_EQ(display.SetLine(2, std::string(20, '\x7F'), false, 3), WholeFrame(lines));
  // Line numbers run from 1 to 12, so 0 and 13 build nothing.
  EXPECT_EQ(display.SetLine(0, "x", true, 3), std::nullopt);
  EXPECT_EQ(display.SetLine(13, "x", true, 3), std::nullopt);
}

TEST(AmcaDisplayFrames, ResetAndPagesAreDirectFramesThatLeaveTheFiltersAlone) {
  AmcaDisplay display;
  AmcaOptions options;
  options.fixedTexts[0] = "ABC";
  options.fixedTexts[11] = "HH:MM:SS";
  options.brightness = 12;
  ASSERT_TRUE(display.SetLine(1, "x", true, 12));
  std::array<std::string, 12> lines;
  lines.fill(kBlank20);
  lines[0] = "        ABC         ";
  EXPECT_EQ(display.Reset(options), WholeFrame(lines, "\x1BQ,\x1C"));
  EXPECT_EQ(display.LastText(1), "");  // forgotten: the same text is sent again
  // Because Reset cleared the remembered text, the same x builds a frame again.
  EXPECT_TRUE(display.SetLine(1, "x", true, 12));

  // A page of 11 lines, neither filled up nor cut, converted, brightness always.
  std::vector<std::string> page(11, kFiller);
  page[0] = "\xC4rger";
  std::string expected =
      "\x01 \x1C"
      "0\x8Erger\x1C";
  for (int i = 1; i < 8; ++i) expected += char('0' + i) + kFiller + "\x1C";
  expected += "\x16\x01!\x1C";
  for (int i = 0; i < 3; ++i) expected += char('0' + i) + kFiller + "\x1C";
  expected += "\x1BQ,\x1C\x16";
  EXPECT_EQ(display.DirectFrame(page, 12), expected);
  // A page shorter than the first block has no second one.
  EXPECT_EQ(display.DirectFrame({"A", "B"}, 1),
            "\x01 \x1C"
            "0A\x1C"
            "1B\x1C"
            "\x1BQ!\x1C\x16");
  // Line 12 kept the text of the page before the clock option turned off; the frame rebuilt next
  // carries what the lines show now.
  EXPECT_EQ(display.SetLine(12, "Z", true, 12)->substr(0, 6),
            "\x01 \x1C"
            "0A\x1C");
}

TEST(AmcaDisplayFrames, ClockAndRemainingTimeLines) {
  AmcaDisplay display;
  EXPECT_EQ(display.ClockLine("14:00:07"), Padded("14:00:07"));  // nothing given to line 12 yet
  ASSERT_TRUE(display.SetLine(12, "        Sponsor", true, 10));
  EXPECT_EQ(display.ClockLine("14:00:07"), "14:00:07Sponsor     ");
  ASSERT_TRUE(display.SetLine(12, "#Ziel", true, 10));
  EXPECT_EQ(display.ClockLine("14:00:07"), std::nullopt);  // a line beginning with "#" keeps its text

  // The value replaces the end of the label, right-aligned, so "2:05" takes the last four of the
  // 20 characters. An empty value leaves the label as it is.
  EXPECT_EQ(display.RemainingLine("Time remaining      ", "2:05"), "Time remaining  2:05");
  EXPECT_EQ(display.RemainingLine("Time remaining      ", "2:05"), std::nullopt);  // sent already
  EXPECT_EQ(display.RemainingLine("14:00:07", "1:02:05"), "14:00:07     1:02:05");
  EXPECT_EQ(display.RemainingLine("Time remaining      ", ""), "Time remaining      ");
}

// ---------------------------------------------------------------------------------------------
// Running order

struct AmcaLines : ::testing::Test {
  BoardRace race{RunKind::Race, 14};
  AmcaDisplay display;
  AmcaOptions options;

  // Add registers an entry with its surname. As the cases below trace, the values show up as laps
  // and total time, and in training as the best lap (fourth value) and the last lap (fifth value).
  void Add(const BoardEntry& e, const std::string& surname) {
    const int c = race.Add(e);
    race.state.competitorText[size_t(c)].surname = surname;
  }
  void SixInTheRace() {
    // The ranking goes by laps, then total time. Meier and Müller have 5 laps and are 2500 apart.
    // Huber, Schumacher-Bergmann and Berg follow with 4 laps (295120 is 5120 after 290000), and
    // Lang comes last with none.
    Add({"7", 5, 300000, 59000, 60000}, "Meier");
    Add({"12", 5, 302500, 60000, 61000}, "M\xFCller");
    Add({"9", 4, 290000, 61000, 62000}, "Huber");
    Add({"3", 4, 295120, 62000, 63000}, "Schumacher-Bergmann");
    Add({"21", 4, 299990, 63000, 64000}, "Berg");
    Add({"5", 0, 0, 0, 0}, "Lang");
  }
  LineBuild Line(int p, bool scroll) { return display.Line(race.state, options, p, scroll); }
};

TEST_F(AmcaLines, FixedLinesOfARaceAndTheirHeading) {
  SixInTheRace();
  EXPECT_EQ(Line(1, false).lines, (Lines{{1, "1  7 Meier         5"}}));
  // Names are cut to whatever room the number and value leave on the line.
  EXPECT_EQ(Line(4, false).lines, (Lines{{4, "4  3 Schumacher-Be 4"}}));
  EXPECT_EQ(Line(6, false).lines, (Lines{{6, "6  5 Lang           "}}));  // no laps: no value
  EXPECT_TRUE(Line(7, false).lines.empty());                              // beyond the ranked count
  options.headline = true;
  EXPECT_EQ(Line(1, false).lines, (Lines{{1, "P Car Name      Laps"}, {2, "1  7 Meier         5"}}));
  EXPECT_EQ(Line(3, false).lines, (Lines{{4, "3  9 Huber         4"}}));
}

TEST_F(AmcaLines, ElevenWithTheHeadlineFillLinesTwoToTwelve) {
  for (int i = 1; i <= 11; ++i) Add({std::to_string(100 + i), 20 - i, 100000 * i, 50000}, "N" + std::to_string(i));
  options.headline = true;
  // Eleven entries plus the heading use all twelve lines, and none of them is queued or shifted
  // in.
  EXPECT_EQ(Line(10, false).lines, (Lines{{11, "10 110 N10        10"}}));
  EXPECT_EQ(Line(11, false).lines, (Lines{{12, "11 111 N11         9"}}));
  for (int p = 1; p <= 11; ++p) {
    EXPECT_TRUE(Line(p, false).queueEntry == std::nullopt);
    EXPECT_FALSE(Line(p, false).shiftIn);
  }
}

TEST_F(AmcaLines, TrainingLinesShowTheBestLapWithHundredths) {
  race.state.runKind = RunKind::Training;
  Add({"7", 3, 0, 83456, 90000}, "Meier");
  Add({"12", 0, 0, 0, 0}, "Berg");
  options.headline = true;
  // 83456 rounds to hundredths as 1:23.46.
  EXPECT_EQ(Line(1, false).lines, (Lines{{1, "P C            LastL"}, {2, "1  7 Meier   1:23.46"}}));
  EXPECT_EQ(Line(2, false).lines, (Lines{{3, "2 12 Berg           "}}));
  for (int i = 3; i <= 10; ++i) Add({std::to_string(i * 10), 1, 0, 70000, 70000}, "X");
  // With ten entries, the heading starts one blank further right.
  EXPECT_EQ(Line(1, false).lines.front(), (std::pair<int, std::string>{1, " P C           LastL"}));
}

TEST_F(AmcaLines, ScrollLineValues) {
  SixInTheRace();
  options.scrollLines = 2;
  options.DZ = 0;
  // Beyond the fixed lines a crossing only shifts into the zone.
  const LineBuild eleven = Line(2, true);
  EXPECT_TRUE(eleven.lines.empty());
  EXPECT_EQ(eleven.shiftIn, "2 12 M\xFCller     2.50");  // same laps as the one ahead: the gap

  const struct {
    const char* name;
    bool KD, KGZ, KLL;
    int p;
    const char* text;
  } cases[] = {
      {"leader without KD: laps against nobody", false, false, false, 1, "1  7 Meier         5"},
      {"a lap down on the one ahead", false, false, false, 3, "3  9 Huber        -1"},
      {"gap to the one ahead", false, false, false, 4, "4  3 Schumache  5.12"},
      {"gap to the leader", true, false, false, 2, "2 12 M\xFCller     2.50"},
      {"laps down on the leader", true, false, false, 5, "5 21 Berg         -1"},
      {"total time", false, true, false, 4, "4  3 Schumacher 4:55"},
      {"last lap", false, false, true, 2, "2 12 M\xFCller    61.00"},
      {"no laps, no time", false, false, true, 6, "6  5 Lang           "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.KD = c.KD;
    options.KGZ = c.KGZ;
    options.KLL = c.KLL;
    // With KGZ the total 295120 shows as 4:55, with whole seconds cut. With KLL, Müller's last lap
    // of 61000 shows as 61.00.
    EXPECT_EQ(Line(c.p, true).shiftIn, c.text);
  }
}

TEST_F(AmcaLines, ScrollLinesGoToTheBottomOrTheQueue) {
  SixInTheRace();
  race.state.runKind = RunKind::Training;
  options.scrollLines = 1;
  // Display time 0: a fixed line also writes its scroll form to line 12.
  EXPECT_EQ(Line(1, false).lines, (Lines{{1, "1  7 Meier     59.00"}, {12, "1  7 Meier     59.00"}}));
  options.DZ = 10;
  const LineBuild queued = Line(2, true);
  EXPECT_TRUE(queued.lines.empty());
  // The entry is queued together with its place, 2, instead of producing a line.
  EXPECT_EQ(queued.queueEntry, AmcaScrollEntry(2, "2 12 M\xFCller    60.00"));
  EXPECT_FALSE(Line(1, false).queueEntry);  // only scroll lines are queued
}

// ---------------------------------------------------------------------------------------------
// Result pages

struct AmcaResults : ::testing::Test {
  BoardRace race{RunKind::Race};
  AmcaOptions options;

  // AddResult appends an entry, and the surname goes onto the last result text.
  void Result(const std::string& number, const std::string& surname, int laps, int total, int best) {
    race.AddResult(number, laps, total, best);
    race.state.resultText.back().surname = surname;
  }
  std::vector<std::string> Lines(RunKind kind, bool championship = false) {
    return AmcaResultLines(race.state, options, kind, championship);
  }
};

TEST_F(AmcaResults, OnePageWithHeadingFillersAndTheFixedTexts) {
  options.fixedTexts[10] = "Sponsor";
  options.fixedTexts[11] = "HH:MM:SS";
  Result("7", "Meier", 5, 300000, 59000);
  Result("12", "M\xFCller", 5, 302500, 60000);
  Result("9", "Huber", 1, 290000, 61000);
  std::vector<std::string> expected{"P Car Name      Laps", "1 7 Meier          5", "2 12 M\xFCller        5",
                                    "3 9 Huber          1"};
  expected.resize(10, kFiller);
  expected.push_back("      Sponsor       ");
  expected.push_back(kBlank20);
  EXPECT_EQ(Lines(RunKind::Race), expected);

  race.state.runKind = RunKind::Training;
  const auto training = Lines(RunKind::Training);
  // Training pages show the best lap with thousandths, so 59000 appears as 59.000.
  EXPECT_EQ(training[1], "1 7 Meier    59.000 ");
  options.clockOption = 1;  // pages of 11 lines: the fixed texts of lines 10 and 11
  options.fixedTexts[9] = "Zeitnahme";
  const auto eleven = Lines(RunKind::Race);
  ASSERT_EQ(eleven.size(), 11u);
  EXPECT_EQ(eleven[9], "      Zeitnahme     ");
  EXPECT_EQ(eleven[10], "      Sponsor       ");
}

TEST_F(AmcaResults, RegularityValues) {
  Result("7", "Meier", 5, 300000, 59000);
  Result("12", "Berg", 5, 302500, 60000);
  Result("9", "Huber", 1, 290000, 61000);
  Result("3", "Lang", 4, 280000, 61000);
  Result("5", "Ott", 0, 0, 0);
  const auto lines = Lines(RunKind::Regularity);
  // An entry whose laps differ from the one above shows its laps, as "1 Lap" or "n Laps". On equal
  // laps it shows the gap instead: 302500 − 300000 = 2500, shown as 2.500.
  EXPECT_EQ(lines[1], "1 7 Meier     5 Laps");
  EXPECT_EQ(lines[2], "2 12 Berg     2.500 ");  // the gap to the entry above on the same laps
  EXPECT_EQ(lines[3], "3 9 Huber      1 Lap");
  EXPECT_EQ(lines[4], "4 3 Lang      4 Laps");
  EXPECT_EQ(lines[5], "5 5 Ott        0.000");  // no laps: its total time
  race.state.resultLaps[1].laps = 0;
  // resultLaps[1] is Meier's entry, so with its laps set to 0 his total of 300000 shows as
  // 5:00.000.
  EXPECT_EQ(Lines(RunKind::Regularity)[1], "1 7 Meier  5:00.000 ");
}

TEST_F(AmcaResults, ManyEntriesGrowByWholePagesAndKeepTheFixedTextsAtTheEnd) {
  options.fixedTexts[10] = "A";
  options.fixedTexts[11] = "B";
  for (int j = 1; j <= 10; ++j) Result(std::to_string(j), "N", 5, 300000 + j, 59000);
  auto lines = Lines(RunKind::Race);
  // Heading and ten entries take 11 lines: the fixed texts move to a second page.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[10], AmcaCompose("10 10", "N", "5"));
  // A page that is not the last is filled to its end, and the fixed texts appear on the last page
  // only.
  EXPECT_EQ(lines[11], kFiller);
  EXPECT_EQ(lines[22], AmcaFixed("A"));
  EXPECT_EQ(lines[23], AmcaFixed("B"));

  for (int j = 11; j <= 23; ++j) Result(std::to_string(j), "N", 5, 300000 + j, 59000);
  lines = Lines(RunKind::Race);
  // 23 entries need three pages, and each page starts with the heading.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[12], "P Car Name      Laps");  // list line 13
  EXPECT_EQ(lines[13], AmcaCompose("12 12", "N", "5"));
  EXPECT_EQ(lines[24], "P Car Name      Laps");  // list line 25
  EXPECT_EQ(lines[25], AmcaCompose("23 23", "N", "5"));
}

TEST_F(AmcaResults, ChampionshipHasNoHeadingAndTwoDigitNumbers) {
  race.AddChampionship("107", 25.5f);
  race.state.championshipText[1].surname = "Meier";
  race.AddChampionship("8", 18);
  const auto lines = Lines(RunKind(0), true);
  ASSERT_EQ(lines.size(), 12u);
  // The car number 107 keeps only its last two digits.
  EXPECT_EQ(lines[0].substr(0, 12), "1 07 Meier  ");
  // The points' decimal separator is taken from the line itself, so only the digits around it are
  // checked.
  EXPECT_EQ(lines[0].substr(16), "25" + std::string(1, lines[0][18]) + "5");
  EXPECT_EQ(lines[1], "2  8              18");
  // After the two entries come fillers.
  EXPECT_EQ(lines[2], kFiller);
}

}  // namespace
}  // namespace lumatafel
