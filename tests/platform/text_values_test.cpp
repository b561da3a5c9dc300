/*
 * Tests the text conversions for stored values: ParseFlag and FlagText for flags, LenientNumber
 * for a number read from the start of a text, RoundToInt16 and RoundToInt32 for rounding, and Trim
 * for cutting given characters off both ends. Each test runs a table of cases and names the
 * failing input in its message.
 */
#include "platform/text_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumatafel {
namespace {

TEST(TextValues, FlagsReadTrueFromTOrW) {
  struct Case {
    const char* text;
    bool expected;
  };
  // Only a first letter T or W, in either case, reads as true; a leading blank or a number reads
  // as false.
  const Case cases[] = {
      {"T", true},       {"t", true},  {"True", true}, {"W", true}, {"wahr", true}, {"Wahr", true}, {"F", false},
      {"falsch", false}, {"1", false}, {"-1", false},  {"", false}, {" T", false},  {"Ja", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFlag(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(FlagText(true), "T");
  EXPECT_EQ(FlagText(false), "F");
  // What FlagText writes reads back as the same flag.
  EXPECT_TRUE(ParseFlag(FlagText(true)));
  EXPECT_FALSE(ParseFlag(FlagText(false)));
}

TEST(TextValues, LenientNumberReadsTheLeadingNumberLikeVal) {
  struct Case {
    const char* text;
    double expected;
  };
  // Blanks, tabs and line feeds inside a number are skipped (" 1 2" is 12), but a carriage return
  // ends it ("1\r2" is 1). &H and &O read hex and octal, where four hex digits wrap to 16 bits
  // (&HFFFF is -1) unless a trailing & follows. An overflowing exponent gives 0.
  const Case cases[] = {
      {"12", 12},         {"  750", 750},     {" 1 2", 12},       {"\t4\n2", 42},
      {"- 5", -5},        {"12abc", 12},      {"12%", 12},        {"5-3", 5},
      {"3,5", 3},         {"1.2.3", 1.2},     {"abc", 0},         {"", 0},
      {"-", 0},           {".", 0},           {"$5", 0},          {"+7", 7},
      {"-.5", -0.5},      {".25", 0.25},      {"1e3", 1000},      {"1.5E-2", 0.015},
      {"2D2", 200},       {"1e", 1},          {"1e+", 1},         {"1e400", 0},
      {"-0", 0},          {"&H1F", 31},       {"&h1f", 31},       {"&O17", 15},
      {"&o8", 0},         {"&H1Fz", 31},      {"&HFFFF", -1},     {"&H8000", -32768},
      {"&HFFFF&", 65535}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&H1FFFFFFFF", 0},
      {"&", 0},           {"&X1", 0},         {"1\r2", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LenientNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextValues, RoundingSendsHalvesToEvenAndOverflowToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case16 {
    double value;
    int16_t expected;
  };
  // Halves go to the even neighbour. A result outside int16_t, NaN or infinity gives 0; for
  // example, 32767.5 rounds to 32768 and so becomes 0.
  const Case16 cases16[] = {
      {0.5, 0},     {1.5, 2},           {2.5, 2},      {-2.5, -2}, {-1.5, -2}, {2.4999, 2}, {32767.4, 32767},
      {32767.5, 0}, {-32768.5, -32768}, {-32768.6, 0}, {40000, 0}, {nan, 0},   {inf, 0},    {-inf, 0},
  };
  for (const Case16& c : cases16) EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;

  struct Case32 {
    double value;
    int32_t expected;
  };
  const Case32 cases32[] = {
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483647.5, 0},
      {2147483648.0, 0},
      {-2147483648.5, -2147483647 - 1},
      {1e10, 0},
      {nan, 0},
  };
  for (const Case32& c : cases32) EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

TEST(TextValues, TrimRemovesOnlyTheGivenCharactersAtBothEnds) {
  struct Case {
    std::string_view text, blanks, expected;
  };
  // Only characters listed in blanks are cut, so with a single space as blanks the tabs survive.
  const Case cases[] = {
      {"  a b  ", " ", "a b"},       {"\t a \t", " ", "\t a \t"}, {"\t a \t", kBlanksAndTabs, "a"},
      {"   ", " ", ""},              {"", " ", ""},                {"\xE4 ", " ", "\xE4"},
      {" a\tb ", kBlanksAndTabs, "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.expected) << '[' << c.text << ']';
  EXPECT_EQ(Trim("  x "), "x") << "blanks by default";
}

}  // namespace
}  // namespace lumatafel
