/*
 * Tests the feed's field and text readers. Each Next* reader takes a std::string by reference,
 * returns the leading field converted to its type and leaves the unread rest in the string, so a
 * record is consumed by a chain of calls in field order. Further tests cover number recognition
 * and parsing in both decimal conventions, text replacement, file names, code pages, file
 * existence and the titles of ZF extra-field columns. The locale is read in a forked child, so the
 * test program keeps its own environment and locale.
 */
#include "feed/fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "feed/race_state.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// --- Field readers ------------------------------------------------------------------------------

template <typename T>
struct ReaderCase {
  // Each case gives the input, the value the reader must return and, in rest, what must remain in
  // the string after the call; T is the reader's result type.
  const char* text;
  T value;
  const char* rest;
};

// A semicolon anywhere in the line makes ";" the separator; only a line without one splits at a
// comma. Leading blanks are dropped but a trailing tab stays. A quoted field comes back without
// its quotes, and the one character after the closing quote is consumed with it. An unclosed quote
// returns the whole rest and leaves the string untouched.
TEST(NextField, SplitsAtSemicolonWhenThereIsOneElseAtComma) {
  const ReaderCase<const char*> cases[] = {
      {"a;b,c", "a", "b,c"},
      {"12,5;7", "12,5", "7"},  // the first comma comes first, yet the line uses ";"
      {"a,b,c", "a", "b,c"},
      {"  abc", "abc", ""},
      {"", "", ""},
      {"   ", "", ""},
      {";a", "", "a"},
      {"a\t;b", "a\t", "b"},
      {"\"x;y,z\";next", "x;y,z", "next"},
      {"  \"Lauf 1, Finale\",12", "Lauf 1, Finale", "12"},
      {"\"q\"", "q", ""},                      // closing quote at the very end: nothing to drop after it
      {"\"q\"x", "q", ""},                     // the character after the closing quote goes with it
      {"\"open;end", "open;end", "open;end"},  // unclosed: the whole rest, and it stays
  };
  for (const auto& c : cases) {
    // A mutable copy is needed because every reader shortens its argument.
    std::string text = c.text;
    EXPECT_EQ(NextField(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// Readers of different types can be mixed on one line, because each removes its own field together
// with the separator that ends it.
TEST(NextField, ReadsARecordFieldByField) {
  std::string line = "K;3;\"Lauf 1; Finale\";12,5;";
  EXPECT_EQ(NextField(line), "K");
  EXPECT_EQ(NextWholeNumber(line), 3);
  EXPECT_EQ(NextField(line), "Lauf 1; Finale");
  // The line holds semicolons, so the field ends at ";" and the comma is read as the decimal mark:
  // "12,5" gives 12.5, and the trailing ";" is consumed, leaving "".
  EXPECT_FLOAT_EQ(NextSingle(line, ','), 12.5f);
  EXPECT_EQ(line, "");
  EXPECT_EQ(NextField(line), "");
}

// NextWholeNumber returns int16_t and NextLongNumber int32_t; both must agree unless the value
// leaves 16 bits. A value out of range reads 0 instead of being clamped: 40000 is 0 as 16 bits but
// 40000 as 32 bits, and 3000000000 is 0 for both. Halves go to the even neighbour, so 12.5 gives
// 12 and 13.5 gives 14.
TEST(NextWholeNumber, ReadsNumericFieldsRoundedHalfToEvenElseZero) {
  struct Case {
    const char* text;
    int16_t whole;
    int32_t longValue;
  };
  const Case cases[] = {
      {"12", 12, 12},       {" 42 ", 42, 42},   {"-7", -7, -7},  {"12.5", 12, 12},
      {"13.5", 14, 14},     {"12,5;x", 12, 12},  // numeric with a decimal comma, read with "." up to the comma
      {"1e3", 1000, 1000},  {"&H1F", 31, 31},   {"12abc", 0, 0},  // not a number, though it starts like one
      {"abc", 0, 0},        {"", 0, 0},         {"-", 0, 0},     {"40000", 0, 40000},  // does not fit 16 bits
      {"3000000000", 0, 0}, {"1e999", 0, 0},
  };
  for (const Case& c : cases) {
    // Two copies, since each reader consumes its own string.
    std::string whole = c.text, longText = c.text;
    EXPECT_EQ(NextWholeNumber(whole), c.whole) << c.text;
    EXPECT_EQ(NextLongNumber(longText), c.longValue) << c.text;
  }
}

// With an explicit separator the other mark counts as digit grouping, so "12.5" read with ',' is
// 125. A value beyond float range, or a field with two decimal separators, reads 0.
TEST(NextSingle, ConvertsWithTheGivenDecimalSeparator) {
  struct Case {
    const char* text;
    char separator;
    float value;
  };
  const Case cases[] = {
      {"12,5;x", ',', 12.5f},  {"12.5", ',', 125.0f},   {"1.234,5;x", ',', 1234.5f},
      {"12.5", '.', 12.5f},    {"12,5;x", '.', 125.0f}, {"-0.25", '.', -0.25f},
      {"abc", ',', 0.0f},      {"", '.', 0.0f},         {"1e39", '.', 0.0f},  // beyond a single
      {"12,5,1;x", ',', 0.0f},                                                // two decimal separators
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_FLOAT_EQ(NextSingle(text, c.separator), c.value) << c.text << " with " << c.separator;
  }
}

// Without a separator argument, a single mark of either kind is the decimal mark; only when both
// marks appear does the locale's separator decide which one is decimal.
TEST(NextSingle, ReadsEitherDecimalMarkAndTheLocaleOnlyDecidesWhenBothStand) {
  for (const char* field : {"3,75;rest", "3.75;rest"}) {
    std::string text = field;
    EXPECT_FLOAT_EQ(NextSingle(text), 3.75f) << field;
    EXPECT_EQ(text, "rest");
  }
  const char separator = LocaleDecimalSeparator();
  // The field is built for the current locale, so 1234.5 is expected whichever separator it has.
  std::string both = separator == ',' ? "1.234,5;" : "1,234.5;";
  EXPECT_FLOAT_EQ(NextSingle(both), 1234.5f);
}

// The separator a user with this environment would get, asked in a child process so that neither the
// environment nor glibc's loaded locale data stay behind in the test program.
std::optional<char> SeparatorInChildWith(const std::string& locpath, const char* lcAll) {
  // The pipe carries the single separator byte from the child back to the parent.
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  // In the child, LOCPATH points at the folder with the compiled locale, and the empty locale name
  // makes DecimalSeparatorOfLocale take the locale from LC_ALL.
  if (child == 0) {
    close(fds[0]);
    setenv("LOCPATH", locpath.c_str(), 1);
    setenv("LC_ALL", lcAll, 1);
    const char separator = DecimalSeparatorOfLocale("");
    const ssize_t written = write(fds[1], &separator, 1);
    // _exit ends the child without running the parent's exit handlers or gtest teardown a second
    // time.
    _exit(written == 1 ? 0 : 1);
  }
  // The parent closes its write end, so read sees end of file if the child dies without writing.
  close(fds[1]);
  char separator = 0;
  // When fork failed (child < 0) nothing is read, got stays 0 and the result is nullopt.
  const ssize_t got = child > 0 ? read(fds[0], &separator, 1) : 0;
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  // A missing byte gives nullopt, which the EXPECT_EQ against a char then reports as a failure.
  if (got != 1) return std::nullopt;
  return separator;
}

TEST(LocaleDecimalSeparator, IsCommaForAGermanUserAndPointOtherwise) {
  // Both "C" and a locale name that cannot be found give '.'.
  EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
  EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE.bogus"), '.');

  // A real German locale, compiled for this test, chosen through the environment as a user would.
  TempDir dir;
  // localedef compiles the German locale into the temporary folder; its output is discarded.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // The test is skipped, not failed, where localedef or its de_DE source is missing.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef with the de_DE source is not available";
  EXPECT_EQ(SeparatorInChildWith(dir.path().string(), "de_DE.UTF-8"), ',');
  // The same child path with a non-German locale name must give '.', so the comma comes from the
  // locale chosen.
  EXPECT_EQ(SeparatorInChildWith(dir.path().string(), "C.UTF-8"), '.');
}

// NextTabField splits at the first tab and keeps leading blanks (" a"). NextWord skips leading
// blanks and drops only the one blank that ends the word, so "one  two" leaves " two". FirstLine
// splits at '\r', trims leading blanks from the line and from the rest, and leaves a following
// '\n' in the rest.
TEST(LineReaders, TabWordAndFirstLine) {
  const ReaderCase<const char*> tabs[] = {
      {"a\tb\tc", "a", "b\tc"}, {"abc", "abc", ""}, {"\tx", "", "x"}, {" a\tb", " a", "b"}, {"", "", ""},
  };
  for (const auto& c : tabs) {
    std::string text = c.text;
    EXPECT_EQ(NextTabField(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  const ReaderCase<const char*> words[] = {
      {"  one two", "one", "two"},
      {"one  two", "one", " two"},
      {"single", "single", ""},
      {"", "", ""},
  };
  for (const auto& c : words) {
    std::string text = c.text;
    EXPECT_EQ(NextWord(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  const ReaderCase<const char*> lines[] = {
      {"  first\r  second\rthird", "first", "second\rthird"},
      {"no return", "no return", ""},
      {"a\r\nb", "a", "\nb"},
      {"a\r", "a", ""},
  };
  for (const auto& c : lines) {
    std::string text = c.text;
    EXPECT_EQ(FirstLine(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(NextNumber, EndsAtABlankOrAMarkThatStaysForTheNextReader) {
  const ReaderCase<int32_t> cases[] = {
      {"12 34", 12, "34"},
      {"  12   34", 12, "34"},
      {"12\\5", 12, "\\5"},
      {"12\\5 7", 12, "\\5 7"},
      {"12+3", 12, "+3"},
      {"5%", 5, "%"},
      {"5&6", 5, "&6"},
      {"5!6", 5, "!6"},
      {"5/6", 5, "/6"},
      {"12-3 4", 12, "-3 4"},
      {"1-2-3", 1, "-2-3"},
      {"-5 7", -5, "7"},  // a leading "-" with a blank after it
      {"-5", 0, "-5"},    // a lone negative last token reads 0 and stays
      {"7 -5", 7, "-5"},
      {"1,5 x", 2, "x"},  // halves go to the even neighbour
      {"2,5 x", 2, "x"},
      {"3,5", 4, ""},
      {"abc def", 0, "def"},
      {"x5 -3", 0, "-3"},
      {"", 0, ""},
      {"12", 12, ""},
      {"2147483646 1", 2147483646, "1"},
      {"2147483647 1", 0, "1"},
      {"-2147483648 1", -2147483647 - 1, "1"},
      {"-2147483649 1", 0, "1"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(NextNumber(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// A lone negative token at the end reads 0 on every call and "-5" stays in the string however
// often it is read.
TEST(NextNumber, ANegativeLastTokenIsNeverConsumed) {
  std::string text = "7 -5";
  EXPECT_EQ(NextNumber(text), 7);
  EXPECT_EQ(NextNumber(text), 0);
  EXPECT_EQ(NextNumber(text), 0);
  EXPECT_EQ(text, "-5");
}

// --- Text routines -------------------------------------------------------------------------------

TEST(ParseNumber, ReadsADecimalCommaOrPoint) {
  // ParseNumber takes either mark as decimal, accepts exponents and the &H prefix, and returns 0
  // for text with anything after the number or without digits.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12,75", 12.75}, {"-3,25", -3.25}, {"1.5", 1.5}, {" 7 ", 7}, {"&H10", 16},
      {"", 0},          {"abc", 0},       {"12abc", 0}, {",", 0},   {"1e2", 100},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value) << c.text;
}

// With a separator given, the other mark is grouping, so "1.234,5" is numeric only for ',' and
// "1,234.5" only for '.'. Without one, text is numeric if either convention accepts it. "&O9"
// fails because the digit does not belong to that prefix.
TEST(IsNumeric, KnowsNumbersInEitherSeparatorConvention) {
  const struct {
    const char* text;
    bool point, comma, either;
  } cases[] = {
      {"12", true, true, true},         {"12.5", true, true, true},  // "." groups digits for ","
      {"12,5", true, true, true},       {"1.234,5", false, true, true}, {"1,234.5", true, false, true},
      {"1.2,3.4", false, false, false}, {" -1e5 ", true, true, true},   {"1e", false, false, false},
      {"+.5", true, true, true},        {"&HFF", true, true, true},     {"&H", false, false, false},
      {"&O9", false, false, false},     {"", false, false, false},      {"-", false, false, false},
      {"1 2", false, false, false},     {"12a", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumeric(c.text, '.'), c.point) << c.text;
    EXPECT_EQ(IsNumeric(c.text, ','), c.comma) << c.text;
    EXPECT_EQ(IsNumeric(c.text), c.either) << c.text;
  }
}

// The search resumes after the inserted text, so "aaa" with a -> aa gives six a's rather than
// looping, and "xxxx" with xx -> x gives "xx" because the result is not scanned again. An empty
// search text leaves the text unchanged; all=false replaces only the first occurrence.
TEST(ReplaceText, ReplacesAfterTheInsertedText) {
  const struct {
    const char* text;
    const char* find;
    const char* replacement;
    bool all;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", true, "a+b+c"}, {"a-b-c", "-", "+", false, "a+b-c"},
      {"aaa", "a", "aa", true, "aaaaaa"}, {"xxxx", "xx", "x", true, "xx"},
      {"abc", "", "x", true, "abc"},      {"abc", "d", "x", true, "abc"},
      {"abab", "ab", "", true, ""},       {"", "a", "b", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.all), c.expected) << c.text << " " << c.find;
}

// Texts over 15000 characters are cut into pieces of 15000 that are replaced one by one, so an
// occurrence that spans a border is not found.
TEST(ReplaceText, LongTextsAreReplacedPieceByPieceOf15000) {
  std::string text(30001, 'a');
  auto put = [&text](size_t at) { text.replace(at, 2, "XY"); };
  put(100);           // first piece
  put(14999);         // across the border of the first and second piece
  put(15000 + 5000);  // second piece, twice
  put(15000 + 10000);
  const std::string all = ReplaceText(text, "XY", "#", true);
  const std::string once = ReplaceText(text, "XY", "#", false);

  // The expected text is built piece by piece: 30001 characters give two pieces of 15000 and one
  // trailing "a".
  std::string first = text.substr(0, 15000), second = text.substr(15000, 15000);
  first.replace(100, 2, "#");
  std::string secondOnce = second;
  secondOnce.replace(5000, 2, "#");
  second = secondOnce;
  second.replace(9999, 2, "#");  // 10000 less the one character already saved
  EXPECT_EQ(all, first + second + "a");
  // With all=false the first occurrence in each piece is replaced, so the first piece loses the
  // one at 100 and the second only the one at 5000.
  EXPECT_EQ(once, first + secondOnce + "a");
  EXPECT_NE(all.find("XY"), std::string::npos) << "the occurrence across the border stays";

  // Exactly 15000 characters are still one piece.
  std::string one(15000, 'a');
  // A text of exactly 15000 characters is not split, so an occurrence in its last two characters
  // is still replaced.
  one.replace(14998, 2, "XY");
  EXPECT_EQ(ReplaceText(one, "XY", "#", true), std::string(14998, 'a') + "#");
}

TEST(TextRoutines, TextBeforeLastPositionRemoveCharsQuote) {
  // TextBefore returns what precedes the first occurrence, or the whole text when the search text
  // is absent or empty.
  EXPECT_EQ(TextBefore("abc;def", ";"), "abc");
  EXPECT_EQ(TextBefore("abcabc", "bc"), "a");
  EXPECT_EQ(TextBefore("abc", "x"), "abc");
  EXPECT_EQ(TextBefore("abc", ""), "abc");

  // LastPosition is 1-based and gives 0 when nothing is found; the third argument makes the search
  // ignore case.
  EXPECT_EQ(LastPosition("abcabc", "bc", false), 5);
  EXPECT_EQ(LastPosition("abcABC", "bc", false), 2);
  EXPECT_EQ(LastPosition("abcABC", "bc", true), 5);
  EXPECT_EQ(LastPosition("\xE4x\xC4", "\xE4", true), 3);  // umlauts fold too
  EXPECT_EQ(LastPosition("abc", "x", false), 0);
  EXPECT_EQ(LastPosition("abc", "", false), 0);
  EXPECT_EQ(LastPosition("ab", "abc", false), 0);

  EXPECT_EQ(RemoveChars("a-b.c-d", "-."), "abcd");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
  EXPECT_EQ(Quote("Lauf 1"), "\"Lauf 1\"");
  EXPECT_EQ(Quote(""), "\"\"");

  // Upper-casing maps bytes above 127 as well as ASCII, one byte for one byte, so the length never
  // changes.
  EXPECT_EQ(UpperAnsi("stra\xDF"
                      "e m\xFCller \xE9\xFF"),
            "STRA\xDF"
            "E M\xDCLLER \xC9\x9F");
}

// Blanks and other characters that are not allowed become "_", and a single pass of "__" to "_"
// follows, so three underscores leave two. Blanks at either end vanish rather than becoming "_".
// Dots are replaced unless keepDots, in which case ".." becomes ".". Brackets, braces, #, ~ and -
// stay; umlauts are spelled out, and a byte that is neither kept nor spelled out is dropped.
TEST(SafeFileName, SpellsOutUmlautsAndJoinsOtherCharactersToOneUnderscore) {
  const struct {
    const char* title;
    bool keepDots;
    const char* expected;
  } cases[] = {
      {"Stra\xDF"
       "e: Lauf 1/2",
       false, "Strasse_Lauf_1_2"},
      {"M\xFCller \xC4rger \xD6l \xDC \xE4\xF6", false, "Mueller_AErger_OEl_UE_aeoe"},
      {"  Lauf.2  ", false, "Lauf_2"},
      {"Lauf..2.txt", true, "Lauf.2.txt"},
      {"a__b", false, "a_b"},
      {"a___b", false, "a__b"},  // one pass of "__" -> "_"
      {"(Heat) [1] {A} #~-", false, "(Heat)_[1]_{A}_#~-"},
      {"\xE9", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.title, c.keepDots), c.expected) << c.title;
}

// Names over 200 characters first lose their dots and underscores (225 down to 180 here, which
// fits). If still too long, every second character is dropped: 220 characters "abab..." keep the
// 110 a's. A name of exactly 200 is untouched.
TEST(SafeFileName, LongNamesLoseDotsAndUnderscoresThenEveryOtherCharacter) {
  std::string dotted;
  for (int i = 0; i < 45; ++i) dotted += "abcd.";  // 225 characters, 180 without the dots
  std::string plain;
  for (int i = 0; i < 45; ++i) plain += "abcd";
  EXPECT_EQ(SafeFileName(dotted, true), plain);

  std::string pairs;
  for (int i = 0; i < 110; ++i) pairs += "ab";  // 220 characters: keep 1st, 3rd, ...
  EXPECT_EQ(SafeFileName(pairs, false), std::string(110, 'a'));

  const std::string exactly200(200, 'x');
  EXPECT_EQ(SafeFileName(exactly200, false), exactly200);
}

TEST(FileExists, TrueOnlyForAnExistingNonDirectory) {
  TempDir dir;
  // The name is stored in UTF-8 on disk while the program spells it in Windows-1252, so FileExists
  // must convert before it looks.
  WriteBytes(dir / "Lauf_\xC3\xBC.txt", "x");  // on disk the name is UTF-8
  const std::string folder = dir.path().string();
  EXPECT_TRUE(FileExists(folder + "/Lauf_\xFC.txt"));  // the program names it in Windows-1252
  EXPECT_FALSE(FileExists(folder));
  EXPECT_FALSE(FileExists(folder + "/missing.txt"));
  EXPECT_FALSE(FileExists(""));
}

TEST(CodePages, ToAnsiAndToOemConvertTheSerialCodePage) {
  EXPECT_EQ(ToAnsi("Gr\x81\xE1"), "Gr\xFC\xDF");
  EXPECT_EQ(ToOem("Gr\xFC\xDF"), "Gr\x81\xE1");
  // Converting to the serial code page and back must return the original text.
  EXPECT_EQ(ToAnsi(ToOem("M\xFCller \xC4")), "M\xFCller \xC4");
}

// A title starting with uppercase "ZF" takes the name of the extra field at the given zero-based
// index, else "ZF n" with n = index + 1. The index comes from the argument, not from the digits in
// the title: "ZF2" with index 1 gives "Team". Other titles, including lowercase "zf", stay as they
// are.
TEST(ExtraFieldTitle, NamesZFColumnsByTheFieldNames) {
  RaceState state;
  state.extraFieldName[1] = "Team";
  EXPECT_EQ(ExtraFieldTitle(state, "ZF2", 1), "Team");
  EXPECT_EQ(ExtraFieldTitle(state, "ZF", 0), "ZF 1");
  EXPECT_EQ(ExtraFieldTitle(state, "ZF5", 4), "ZF 5");
  EXPECT_EQ(ExtraFieldTitle(state, "ZF", 7), "ZF 8");  // no such field: no read outside the names
  EXPECT_EQ(ExtraFieldTitle(state, "Name", 1), "Name");
  EXPECT_EQ(ExtraFieldTitle(state, "zf", 1), "zf");
}

}  // namespace
}  // namespace lumatafel
