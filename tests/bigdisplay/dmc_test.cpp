/*
 * Tests the DMC board's formatting and framing functions. The cases cover pixel widths of text,
 * tabular digits, time texts and fitting a line to the board's pixel row. They also cover the byte
 * frame per line and the lines built for the running order, result pages and titles. DmcDisplay
 * keeps the last text per line, so SetLine and Page return frames only for lines whose text
 * changed, and Initialise forgets those texts. BoardRace supplies the hand-placed race states for
 * the order and result cases.
 */
#include "bigdisplay/dmc.h"

#include <gtest/gtest.h>

#include "bigdisplay/board_race.h"

namespace lumatafel {
namespace {

using testing::BoardRace;

/// n fillers (no-break spaces, one pixel each).
std::string F(int n) {
  // The width expectations below count each of these n characters as one pixel.
  return std::string(size_t(n), kDmcFiller);
}

// Pixel widths by text: each listed byte has a fixed width, such as "W" 17 and "|" 3, and whole
// words add up, so "Meier" is 44 and "12:34" is 39.
TEST(DmcFormats, PixelWidths) {
  const struct {
    std::string text;
    int pixels;
  } cases[] = {
      {"", 0},     {" ", 11},   {"4", 10},    {"1", 7},     {"W", 17},     {"|", 3},      {"~", 10},
      {F(1), 1},   {F(6), 6},   {"\xA7", 10}, {"\xBE", 16}, {"\xC4", 13},  {"\xDF", 10},  {"\xFC", 10},
      {"\x80", 1}, {"\x7F", 1}, {"\x1A", 1},  {"\xE9", 10}, {"Meier", 44}, {"12:34", 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DmcTextPixels(c.text), c.pixels);
  }
}

// Fillers are put next to each digit until it measures as wide as "4", 10 pixels. For example, "0"
// gets one filler and "4" none, while blanks, dashes and colons are left as they are.
TEST(DmcFormats, TabularGivesEveryDigitTheWidthOfTheFour) {
  const struct {
    std::string text, tabular;
  } cases[] = {
      {"12:34", F(2) + "1" + F(1) + F(1) + "2:" + F(1) + "34"},
      {"0", F(1) + "0"},
      {"4", "4"},
      {"5678 9", F(1) + "5" + F(1) + "6" + F(1) + "7" + F(1) + "8 " + F(1) + "9"},
      {"- - - -", "- - - -"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tabular(c.text), c.tabular);
  }
  // Every digit then takes the same pixels.
  for (char digit = '0'; digit <= '9'; ++digit) EXPECT_EQ(DmcTextPixels(Tabular(std::string(1, digit))), 10) << digit;
}

// The time texts the cases pin: hundredths round half up, so 5 gives "0,01" and 4 gives "0,00",
// and 83456 gives "1:23,46". A value of 599994 still gives "9:59,99", while 599995 switches to
// "09:59" with two-digit minutes. Zero and negative times give an empty text.
TEST(DmcFormats, DmcTime) {
  const struct {
    int64_t t;
    std::string text;
  } cases[] = {
      {0, ""},           {-10, ""},          {9870, "9,87"},     {23450, "23,45"},    {83456, "1:23,46"},
      {5, "0,01"},       {4, "0,00"},        {60000, "1:00,00"}, {599994, "9:59,99"}, {599995, "09:59"},
      {600000, "10:00"}, {3665000, "01:05"}, {10004, "10,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(DmcTime(c.t), c.text);
  }
}

// The cases fix DmcFit's layout: "L", the prefix, the name, fillers and, only with a value, a
// six-filler gap and the value, so everything after "L" sums to 129. For example, 28 + 44 + 57
// make "Meier" without a value, and an empty name takes 101 fillers.
TEST(DmcFormats, DmcFitFillsOrCutsTheNameTo128Pixels) {
  const std::string prefix = "1" + F(6) + "7" + F(6);  // 28 pixels
  const std::string laps = "3" + F(4) + "R";           // 23 pixels, 29 with the gap in front
  const struct {
    std::string name, value, line;
  } cases[] = {
      // 28 + 29 + 44 pixels leave 28 fillers.
      {"Meier", laps, "L" + prefix + "Meier" + F(28) + F(6) + laps},
      // Cut until (28 - 1) + 29 + name fits 128: "Musterm" is 70 pixels, "Musterma" 80.
      {"Mustermann-Schmidt", laps, "L" + prefix + "Musterm" + F(2) + F(6) + laps},
      // Without a value there is no gap either.
      {"Meier", "", "L" + prefix + "Meier" + F(57)},
      {"", "", "L" + prefix + F(101)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = DmcFit(prefix, c.name, c.value);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(DmcTextPixels(line.substr(1)), kDmcLinePixels + 1);  // the last spacing pixel is off the row
  }
  // Prefix and value alone too wide: the name goes, and no filler is added.
  const std::string wide(12, 'W');
  // At 17 pixels each, twelve "W" already make 204, past the row, so the line ends up wider than
  // the row.
  EXPECT_EQ(DmcFit(wide, "Meier", laps), "L" + wide + F(6) + laps);
}

// The frames are pinned byte for byte. The text's first character, "L", "#" or "Z", changes the
// frame and is not itself sent, so "LP Nr Name" goes out as "P Nr Name". An empty text still gives
// a whole frame.
TEST(DmcFrames, LineFramesToTheByte) {
  const struct {
    int n;
    std::string text, frame;
  } cases[] = {
      // Data mode: the code is not shown, so the headline reads "P Nr Name".
      {1, "LP Nr Name",
       std::string("\x05G\x02\x1A"
                   "C\r\r\x08"
                   "00\x0F"
                   "P Nr Name\x03")},
      {4, "Zx",
       std::string("\x05G\x02\x1A"
                   "C\r\r\r\r\r\x0E"
                   "00x\x03")},
      {5, "#12",
       std::string("\x05H\x02\x1A"
                   "C\r\r\r\r\r\r\x08"
                   "00\x0F"
                   "12\x03")},
      {12, "ZTEMBRIX",
       "\x05I\x02\x1A"
       "C" +
           std::string(13, '\r') +
           "\x0E"
           "00TEMBRIX\x03"},
      {13, "Z1",
       std::string("\x05"
                   "F\x02\x1A"
                   "C\x0E"
                   "001\x03")},
      {14, "Z ",
       std::string("\x05"
                   "F\x02\x1A"
                   "C\r\x0E"
                   "00 \x03")},
      {14, "",
       std::string("\x05"
                   "F\x02\x1A"
                   "C\r\x0E"
                   "00\x03")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(DmcLineFrame(c.n, c.text), c.frame);
  }
  // An explicit length of 4 is needed because the expected bytes end in a NUL, where a constructor
  // from a plain literal would stop.
  EXPECT_EQ(DmcWireBytes("\x0C"), std::string("\x01\x0C\x04\0", 4));
  // Brightness is sent as two digits, so 5 becomes "05".
  EXPECT_EQ(DmcBrightnessFrame(10),
            "\x1B"
            "10");
  EXPECT_EQ(DmcBrightnessFrame(5),
            "\x1B"
            "05");
}

// SetLine compares with the text kept for that line number, and line numbers 0 and 15 give no
// frames at all.
TEST(DmcFrames, ALineIsSentOnlyWhenItsTextChanges) {
  DmcDisplay display;
  EXPECT_EQ(display.SetLine(3, "ZA"), DmcDisplay::Frames{DmcLineFrame(3, "ZA")});
  EXPECT_TRUE(display.SetLine(3, "ZA").empty());
  EXPECT_EQ(display.SetLine(4, "ZA").size(), 1u);  // each line has its own last text
  EXPECT_EQ(display.SetLine(3, "LA").size(), 1u);
  EXPECT_TRUE(display.SetLine(0, "ZA").empty());
  EXPECT_TRUE(display.SetLine(15, "ZA").empty());

  // Initialisation clears the board: every line is sent again, the standby "Z" included.
  EXPECT_EQ(display.Initialise(7), (DmcDisplay::Frames{"\x0C",
                                                       "\x1B"
                                                       "07"}));
  EXPECT_EQ(display.SetLine(3, "LA").size(), 1u);
  EXPECT_EQ(display.SetLine(1, "Z").size(), 1u);
}

// Remaining time in seconds: 125 gives 2:05 and 3725 gives 1:02:05, each made tabular after "Z",
// while a negative value gives dashes.
TEST(DmcTexts, ClockRemainingAndStartScreen) {
  EXPECT_EQ(DmcClockText("14:05:09"), "Z" + Tabular("14:05:09"));
  EXPECT_EQ(DmcRemainingText(125), "Z" + F(1) + "2:" + F(1) + "0" + F(1) + "5");
  EXPECT_EQ(DmcRemainingText(3725), "Z" + Tabular("1:02:05"));
  EXPECT_EQ(DmcRemainingText(0), "Z" + Tabular("0:00"));
  EXPECT_EQ(DmcRemainingText(-1), "Z- - - -");

  // The start screen shows the time of day unless both the flag is set and a remaining text
  // exists. In that case it shows five characters, with "2:05" given a leading blank and "1:02:05"
  // cut to its last five.
  EXPECT_EQ(DmcStartScreenClockText("14:00:00", false, std::nullopt), "14:00:00");
  EXPECT_EQ(DmcStartScreenClockText("14:00:00", false, "2:05"), "14:00:00");
  EXPECT_EQ(DmcStartScreenClockText("14:00:00", true, std::nullopt), "14:00:00");
  EXPECT_EQ(DmcStartScreenClockText("14:00:00", true, "2:05"), " 2:05");
  EXPECT_EQ(DmcStartScreenClockText("14:00:00", true, "1:02:05"), "02:05");
}

TEST(DmcTexts, StandbyTexts) {
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(DmcStandbyText(n), "Z") << n;
  EXPECT_EQ(DmcStandbyText(10), "ZDMC-Anzeige");
  EXPECT_EQ(DmcStandbyText(11), "Zpowered by");
  EXPECT_EQ(DmcStandbyText(12), "ZTEMBRIX");
}

// Position and start number, each followed by six fillers, as DmcFit's prefix.
std::string OrderPrefix(int p, const std::string& number) {
  return std::to_string(p) + F(6) + number + F(6);
}

// In a race the leader shows his laps with "R". The next competitor, on the same laps, shows the
// time behind, 161230 - 160000 = 1230 as "1,23". A competitor with fewer laps shows his laps, and
// one with none shows no value.
TEST(DmcLines, RunningOrder) {
  BoardRace race(RunKind::Race);
  race.state.competitorText[size_t(race.Add({"9", 3, 160000}))].surname = "Meier";
  race.state.competitorText[size_t(race.Add({"7", 3, 161230}))].surname = "Huber";
  race.state.competitorText[size_t(race.Add({"12", 2, 100000}))].surname = "Schulz";
  race.state.competitorText[size_t(race.Add({"3", 0, 0}))].surname = "Ott";
  using Line = std::optional<std::pair<int, std::string>>;
  const struct {
    int p, offset;
    Line line;
  } cases[] = {
      {1, 0, std::pair{1, DmcFit(OrderPrefix(1, "9"), "Meier", "3" + F(4) + "R")}},
      {2, 0, std::pair{2, DmcFit(OrderPrefix(2, "7"), "Huber", "1,23")}},  // same laps: the gap
      {3, 1, std::pair{4, DmcFit(OrderPrefix(3, "12"), "Schulz", "2" + F(4) + "R")}},
      {4, 0, std::pair{4, DmcFit(OrderPrefix(4, "3"), "Ott", "")}},  // no laps, no value
      // Beyond the ranked competitors the line shows its standby text.
      {5, 0, std::pair{5, std::string("Z")}},
      {10, 0, std::pair{10, std::string("ZDMC-Anzeige")}},
      {11, 1, std::pair{12, std::string("ZTEMBRIX")}},
      {12, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(DmcOrderLine(race.state, c.p, c.offset), c.line);
  }

  // In training the value is the best lap instead, so 51234 shows as "51,23".
  BoardRace training(RunKind::Training);
  training.state.competitorText[size_t(training.Add({"5", 4, 300000, 51234}))].surname = "Lang";
  training.state.competitorText[size_t(training.Add({"6", 4, 301000, 52000}))].surname = "Kurz";
  EXPECT_EQ(DmcOrderLine(training.state, 1, 0)->second, DmcFit(OrderPrefix(1, "5"), "Lang", "51,23"));
  EXPECT_EQ(DmcOrderLine(training.state, 2, 0)->second, DmcFit(OrderPrefix(2, "6"), "Kurz", "52,00"));
}

// Result lines come in pages of 11 whose spare lines are "Z ", except the last three of each page,
// which carry the standby texts. Four results therefore give 11 lines. The gap to the first entry
// shows as 601730 - 600500 = 1230, or "1,23". An empty surname gives an empty name, and zero laps
// gives no value.
TEST(DmcLines, ResultPagesHoldWholePagesWithTheStandbyTextsAtTheEnd) {
  BoardRace race(RunKind::Race);
  race.AddResult("9", 10, 600500, 55000);
  race.AddResult("7", 10, 601730, 55100);
  race.AddResult("3", 9, 590000, 56000);
  race.AddResult("4", 0, 0, 0);
  race.state.resultText[1].surname = "Meier";
  race.state.resultText[2].surname = "Huber";
  const std::vector<std::string> lines = DmcResultLines(race.state, RunKind::Race, false);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], DmcFit(OrderPrefix(1, "9"), "Meier", "10" + F(4) + "R"));
  EXPECT_EQ(lines[1], DmcFit(OrderPrefix(2, "7"), "Huber", "1,23"));
  EXPECT_EQ(lines[2], DmcFit(OrderPrefix(3, "3"), "", "9" + F(4) + "R"));
  EXPECT_EQ(lines[3], DmcFit(OrderPrefix(4, "4"), "", ""));  // no laps, no time
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(lines[i], "Z ") << i;
  EXPECT_EQ(lines[8], "ZDMC-Anzeige");
  EXPECT_EQ(lines[9], "Zpowered by");
  EXPECT_EQ(lines[10], "ZTEMBRIX");

  // Training shows the best lap, so 55000 becomes "55,00".
  const std::vector<std::string> training = DmcResultLines(race.state, RunKind::Training, false);
  EXPECT_EQ(training[0], DmcFit(OrderPrefix(1, "9"), "Meier", "55,00"));
  EXPECT_EQ(training[3], DmcFit(OrderPrefix(4, "4"), "", ""));

  // Twelve entries take two pages; entries cover the standby texts of a full page.
  BoardRace many(RunKind::Race);
  // Entry j gets 20 - j laps, so entries 11 and 12 show 9 and 8 laps.
  for (int j = 1; j <= 12; ++j) many.AddResult(std::to_string(j), 20 - j, 1000 * j, 0);
  const std::vector<std::string> two = DmcResultLines(many.state, RunKind::Race, false);
  ASSERT_EQ(two.size(), 22u);
  EXPECT_EQ(two[10], DmcFit(OrderPrefix(11, "11"), "", "9" + F(4) + "R"));
  EXPECT_EQ(two[11], DmcFit(OrderPrefix(12, "12"), "", "8" + F(4) + "R"));
  EXPECT_EQ(two[12], "Z ");
  EXPECT_EQ(two[21], "ZTEMBRIX");

  BoardRace championship(RunKind::Race);
  championship.AddChampionship("21", 42);
  championship.state.championshipText[1].surname = "Weber";
  // With the championship flag, entries come from the championship table and show their points as
  // the value; no results give no lines.
  EXPECT_EQ(DmcResultLines(championship.state, RunKind::None, true)[0], DmcFit(OrderPrefix(1, "21"), "Weber", "42"));
  EXPECT_TRUE(DmcResultLines(BoardRace(RunKind::Race).state, RunKind::Race, false).empty());
}

TEST(DmcLines, ResultPageSendsOnlyChangedLines) {
  DmcDisplay display;
  std::vector<std::string> lines(11, "Z ");
  lines[0] = "LA";
  const DmcDisplay::Frames first = display.Page(lines, 0);
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first[0], DmcLineFrame(1, "LP Nr Name"));
  EXPECT_EQ(first[1], DmcLineFrame(2, "LA"));
  EXPECT_EQ(first[11], DmcLineFrame(12, "Z "));
  EXPECT_TRUE(display.Page(lines, 0).empty());  // the same page again: nothing changed
}

// Results titles get an "Ergebnis" line unless they start with "Rangliste". A title is split
// before "Gruppe" or "Group", matched by exact case, and after "Finale" plus an optional single
// letter, matched without case, when a blank follows it. Titles under 13 characters stay whole,
// and a title that is not a result takes one line.
TEST(DmcLines, TitleLines) {
  const struct {
    std::string title;
    bool results;
    std::vector<std::string> lines;
  } cases[] = {
      {"Rangliste Klasse 1", true, {"ZRangliste", "ZKlasse 1"}},
      {"Lauf 1 Gruppe B", true, {"ZErgebnis", "ZLauf 1", "ZGruppe B"}},
      {"Heat 2 Group C", true, {"ZErgebnis", "ZHeat 2", "ZGroup C"}},
      {"Lauf 1 gruppe B", true, {"ZErgebnis", "ZLauf 1 gruppe B"}},  // "Gruppe" by exact case only
      {"Kart Finale A Senioren", true, {"ZErgebnis", "ZKart Finale A", "ZSenioren"}},
      {"Kart FINALE b Senioren", true, {"ZErgebnis", "ZKart FINALE b", "ZSenioren"}},
      {"Kart Finale Senioren", true, {"ZErgebnis", "ZKart Finale", "ZSenioren"}},
      {"Kart Senioren Finale", true, {"ZErgebnis", "ZKart Senioren Finale"}},  // no blank after it
      {"Halbfinale 2", true, {"ZErgebnis", "ZHalbfinale 2"}},                  // shorter than 13
      {"Meisterschaft 2026", false, {"ZMeisterschaft 2026"}},
      {"", true, {"ZErgebnis", "Z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(DmcTitleLines(c.title, c.results), c.lines);
  }
}

}  // namespace
}  // namespace lumatafel
