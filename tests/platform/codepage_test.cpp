#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumatafel {
namespace {

std::string Byte(int b) {
  return std::string(1, char(b));
}

// The letters the feed carries in names and places: the same character in all three encodings.
struct Letter {
  const char* utf8;
  int ansi;
  int oem;
};
constexpr Letter kLetters[] = {
    {"ä", 0xE4, 0x84}, {"ö", 0xF6, 0x94}, {"ü", 0xFC, 0x81},      {"Ä", 0xC4, 0x8E}, {"Ö", 0xD6, 0x99},
    {"Ü", 0xDC, 0x9A}, {"ß", 0xDF, 0xE1}, {"é", 0xE9, 0x82},      {"è", 0xE8, 0x8A}, {"ê", 0xEA, 0x88},
    {"à", 0xE0, 0x85}, {"â", 0xE2, 0x83}, {"ç", 0xE7, 0x87},      {"Ç", 0xC7, 0x80}, {"É", 0xC9, 0x90},
    {"ë", 0xEB, 0x89}, {"ï", 0xEF, 0x8B}, {"î", 0xEE, 0x8C},      {"ô", 0xF4, 0x93}, {"û", 0xFB, 0x96},
    {"ù", 0xF9, 0x97}, {"ñ", 0xF1, 0xA4}, {"°", 0xB0, 0xF8},      {"£", 0xA3, 0x9C}, {"ƒ", 0x83, 0x9F},
    {"µ", 0xB5, 0xE6}, {"²", 0xB2, 0xFD}, {"\u00A0", 0xA0, 0xFF},
};

TEST(Codepage, GermanAndFrenchLettersInAllThreeEncodings) {
  for (const Letter& l : kLetters) {
    SCOPED_TRACE(l.utf8);
    EXPECT_EQ(OemToAnsi(Byte(l.oem)), Byte(l.ansi));
    EXPECT_EQ(AnsiToOem(Byte(l.ansi)), Byte(l.oem));
    EXPECT_EQ(AnsiToUtf8(Byte(l.ansi)), l.utf8);
    EXPECT_EQ(Utf8ToAnsi(l.utf8), Byte(l.ansi));
  }
  // A whole line as the serial feed sends it.
  const std::string oem =
      "A;\"M\x81ller\";\"K\x94ln\";\"Stra\xE1"
      "e\";\"Ren\x82\"\r";
  const std::string ansi = OemToAnsi(oem);
  EXPECT_EQ(ansi,
            "A;\"M\xFCller\";\"K\xF6ln\";\"Stra\xDF"
            "e\";\"Ren\xE9\"\r");
  EXPECT_EQ(AnsiToOem(ansi), oem);
  EXPECT_EQ(AnsiToUtf8(ansi), "A;\"Müller\";\"Köln\";\"Straße\";\"René\"\r");
}

TEST(Codepage, AsciiAndControlBytesPassUnchanged) {
  for (int b = 0; b < 0x80; ++b) {
    EXPECT_EQ(OemToAnsi(Byte(b)), Byte(b)) << b;
    EXPECT_EQ(AnsiToOem(Byte(b)), Byte(b)) << b;
    EXPECT_EQ(AnsiToUtf8(Byte(b)), Byte(b)) << b;
    EXPECT_EQ(Utf8ToAnsi(Byte(b)), Byte(b)) << b;
  }
}

TEST(Codepage, EveryOemCharacterThatAnsiHoldsRoundTrips) {
  // The box drawing, shade and block characters of 850, its dotless i and double low line have no
  // place in 1252; everything else of the upper half (Latin-1 and the florin sign) must come back.
  const std::set<int> oemOnly = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB, 0xBC, 0xBF, 0xC0,
                                 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
                                 0xCE, 0xD5, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xF2, 0xFE};
  std::set<std::string> ansiSeen;
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string ansi = OemToAnsi(Byte(b));
    ASSERT_EQ(ansi.size(), 1u);
    if (oemOnly.count(b)) continue;
    EXPECT_EQ(AnsiToOem(ansi), Byte(b)) << std::hex << b;
    EXPECT_TRUE(ansiSeen.insert(ansi).second) << "two OEM codes give ANSI " << std::hex << int(uint8_t(ansi[0]));
  }
  EXPECT_EQ(ansiSeen.size(), 97u);
}

TEST(Codepage, LookAlikesWhereTheOtherPageLacksACharacter) {
  struct Case {
    std::string from;
    std::string to;
  };
  const Case oemToAnsi[] = {
      {"\xC9\xCD\xCD\xBB", "+==+"},  // double frame top
      {"\xBA\xB3", "||"},            // double and single vertical
      {"\xC3\xC4\xC5\xB4", "+-++"},  // single tees, horizontal, cross
      {"\xB0\xB1\xB2\xDB\xFE", "#####"},
      {"\xDC\xDF", "_\xAF"},  // half blocks: low line and macron
      {"\xD5", "i"},          // dotless i
      {"\xF2", "_"},          // double low line
  };
  for (const Case& c : oemToAnsi) EXPECT_EQ(OemToAnsi(c.from), c.to) << c.from;
  const Case ansiToOem[] = {
      {"\x80", "E"},                                       // euro sign
      {"\x93Hallo\x94 \x84gut\x93", "\"Hallo\" \"gut\""},  // typographic double quotes
      {"\x91x\x92", "'x'"},
      {"a\x96"
       "b\x97"
       "c",
       "a-b-c"},
      {"\x85", "."},
      {"\x8A\x9A\x8E\x9E\x8C\x9C\x9F", "SsZzOoY"},
      {"\x95", "\xFA"},  // bullet -> middle dot
      {"\x81\x8D\x8F\x90\x9D", "?????"},
  };
  for (const Case& c : ansiToOem) EXPECT_EQ(AnsiToOem(c.from), c.to) << c.from;
}

TEST(Codepage, Utf8RoundTripOfEveryAnsiByte) {
  std::string all;
  for (int b = 0; b < 0x100; ++b) all += char(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);

  EXPECT_EQ(AnsiToUtf8("\x80\x92\x9F\xFF"), "€’Ÿÿ");
  EXPECT_EQ(AnsiToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");  // unassigned codes are the C1 controls
  EXPECT_EQ(Utf8ToAnsi("\u20AC 5 \u2013 \u201Ehoch\u201C"), "\x80 5 \x96 \x84hoch\x93");
}

TEST(Codepage, Utf8ThatAnsiCannotHoldBecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"\xE2\x94\x80", "?"},        // box drawing: valid, but not in 1252
      {"\xF0\x9F\x98\x80!", "?!"},  // emoji outside the basic plane
      {"\xC2\x80", "?"},            // C1 control 0x80: 1252 uses that byte for the euro sign
      {"a\x80"
       "b",
       "a?b"},             // stray continuation byte
      {"\xFF\xFE", "??"},  // bytes that never occur in UTF-8
      {"x\xC3", "x?"},     // sequence cut off at the end
      {"\xC3(", "?("},     // lead byte without its continuation
      {"\xE2\x82(",
       "?"
       "?("},                        // three-byte sequence cut short
      {"\xC0\xAF", "??"},            // overlong "/"
      {"\xED\xA0\x80", "???"},       // UTF-16 surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\xC3\xA4\xC3", "\xE4?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
}  // namespace lumatafel
