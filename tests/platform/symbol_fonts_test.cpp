#include "platform/symbol_fonts.h"

#include <gtest/gtest.h>

namespace lumatafel {
namespace {

TEST(SymbolFonts, KnowsTheSymbolFontsWhateverTheCase) {
  for (const char* name : {"Wingdings", "wingdings 2", "WINGDINGS 3", "Webdings", "symbol"})
    EXPECT_TRUE(IsSymbolFont(name)) << name;
  for (const char* name : {"", "Arial", "Wingdings 4", "Wingdings3", "Symbols", "MS Sans Serif"})
    EXPECT_FALSE(IsSymbolFont(name)) << name;
}

TEST(SymbolFonts, MapsTheArrowCodesToCharactersOfTheirDirection) {
  struct Case {
    const char* font;
    uint8_t code;
    char32_t expected;
  };
  const Case cases[] = {
      // The tendency arrows of the default layout (Wingdings 3) and the built-in ones (Wingdings):
      // gaining places points up, losing points down.
      {"Wingdings 3", 151, U'⬆'},
      {"Wingdings 3", 152, U'⬇'},
      {"wingdings 3", 0x97, U'⬆'},
      {"Wingdings", 225, U'↑'},
      {"Wingdings", 226, U'↓'},
      // Wingdings arrows from 0xDF: left, right, up, down, then the diagonals, then heavy ones.
      {"Wingdings", 0xDF, U'←'},
      {"Wingdings", 0xE0, U'→'},
      {"Wingdings", 0xE3, U'↖'},
      {"Wingdings", 0xE4, U'↗'},
      {"Wingdings", 0xE5, U'↙'},
      {"Wingdings", 0xE6, U'↘'},
      {"Wingdings", 0xE9, U'⬆'},
      {"Wingdings", 0xEA, U'⬇'},
      {"Wingdings", 0xEF, U'⇦'},
      {"Wingdings", 0xF2, U'⇩'},
      {"Wingdings", 0xFC, U'✔'},
      // Wingdings 3 triangles ("p", "q", ...) and arrowheads.
      {"Wingdings 3", 'p', U'▲'},
      {"Wingdings 3", 'q', U'▼'},
      {"Wingdings 3", 'r', U'△'},
      {"Wingdings 3", 's', U'▽'},
      {"Wingdings 3", 't', U'◄'},
      {"Wingdings 3", 'u', U'►'},
      {"Wingdings 3", 0x87, U'▲'},
      {"Wingdings 3", 0x88, U'▼'},
      {"Wingdings 3", 0x95, U'⬅'},
      {"Wingdings 3", 0x96, U'➡'},
      {"Wingdings 3", 'h', U'↑'},
      {"Wingdings 3", 'i', U'↓'},
      {"Wingdings 3", 0xDB, U'⬆'},
      {"Wingdings 3", 0xDC, U'⬇'},
      {"Wingdings 3", 0xF0, U'▽'},
      {"Webdings", '5', U'▲'},
      {"Webdings", '6', U'▼'},
      {"Symbol", 0xAD, U'↑'},
      {"Symbol", 0xAF, U'↓'},
      // Codes without a look-alike, and fonts that are no symbol fonts, show the Windows-1252 character.
      {"Wingdings 3", 'A', U'A'},
      {"Wingdings 3", 0xF1, U'ñ'},
      {"Wingdings", 0x80, U'€'},
      {"Wingdings 2", 0x97, U'—'},
      {"Arial", 151, U'—'},
      {"Arial", 'p', U'p'},
      {"Arial", 0xE4, U'ä'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SymbolFontChar(c.font, c.code), c.expected) << c.font << " code " << int(c.code);
}

}  // namespace
}  // namespace lumatafel
