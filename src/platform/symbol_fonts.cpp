#include "platform/symbol_fonts.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/codepage.h"

namespace lumatafel {
namespace {

enum class SymbolFont { None, Wingdings, Wingdings2, Wingdings3, Webdings, Symbol };

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

SymbolFont FontOf(std::string_view name) {
  if (SameName(name, "Wingdings")) return SymbolFont::Wingdings;
  if (SameName(name, "Wingdings 2")) return SymbolFont::Wingdings2;
  if (SameName(name, "Wingdings 3")) return SymbolFont::Wingdings3;
  if (SameName(name, "Webdings")) return SymbolFont::Webdings;
  if (SameName(name, "Symbol")) return SymbolFont::Symbol;
  return SymbolFont::None;
}

// A run of consecutive codes and the characters they show. The characters are look-alikes that the
// fallback family has: the symbol fonts' own shapes (triangle-headed, wide-headed, 3-D arrows ...) mostly
// sit in Unicode blocks that no installed font covers, and what the screens need is the direction.
struct Run {
  uint8_t first;
  std::u32string_view chars;
};

// Wingdings: erase keys, 3-D arrowheads (D7..DA), circled arrows (DB..DE, drawn without the circle),
// then the arrows: light, heavy, white, diagonal white, and the ballot marks.
constexpr Run kWingdings[] = {
    {0xD5, U"⌫⌦◀▶▲▼⬅➡⬆⬇"},
    {0xDF, U"←→↑↓↖↗↙↘⬅➡⬆⬇⬉⬈⬋⬊⇦⇨⇧⇩⬄⇳⬀⬁⬃⬂"},
    {0xFB, U"✗✔☒☑"},
};

// Wingdings 3 lists most arrows in fours: left, right, up, down (diagonals: up-left, up-right,
// down-left, down-right). 0x97/0x98, the heavy up and down arrows, are the tendency arrows of the
// default layout.
constexpr Run kWingdings3[] = {
    {0x21, U"←→↑↓↖↗↙↘"},
    {0x31, U"↔↕"},
    {0x66, U"←→↑↓↖↗↙↘↔↕▲▼△▽◄►◁▷◣◢◤◥◂▸▴"},
    {0x80, U"▾▲▼◀▶◀▶▲▼"},
    {0x89, U"←→↑↓←→↑↓⬅➡⬆⬇⬅➡⬆⬇←→↑↓←→↑↓←→↑↓←→←→←→←"},
    {0xB1, U"←→←→←→↑↓"},
    {0xBD, U"←→↑↓←→↑↓←→↑↓"},
    {0xD1, U"←→↑↓↖↗↙↘⬅➡⬆⬇⬉⬈⬋⬊⬅➡⬆⬇⬉⬈⬋⬊◀▶▲▼◁▷△▽"},
};

constexpr Run kWebdings[] = {
    {0x33, U"◀▶▲▼"},
    {0x61, U"✔"},
    {0x63, U"□"},
    {0x67, U"■"},
};

constexpr Run kSymbol[] = {
    {0xAB, U"↔←↑→↓"},
    {0xDB, U"⇔⇐⇑⇒⇓"},
};

template <size_t N>
char32_t Find(const Run (&runs)[N], uint8_t code) {
  for (const Run& run : runs)
    if (code >= run.first && size_t(code - run.first) < run.chars.size()) return run.chars[code - run.first];
  return 0;
}

// The character of a Windows-1252 byte, decoded from the code page conversion the program uses.
char32_t AnsiChar(uint8_t code) {
  const std::string utf8 = AnsiToUtf8(std::string(1, char(code)));
  const auto byte = [&](size_t i) { return char32_t(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return byte(0);
  if (utf8.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
  return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
}

}  // namespace

bool IsSymbolFont(std::string_view fontName) {
  return FontOf(fontName) != SymbolFont::None;
}

char32_t SymbolFontChar(std::string_view fontName, uint8_t code) {
  char32_t mapped = 0;
  switch (FontOf(fontName)) {
    case SymbolFont::Wingdings:
      mapped = Find(kWingdings, code);
      break;
    case SymbolFont::Wingdings3:
      mapped = Find(kWingdings3, code);
      break;
    case SymbolFont::Webdings:
      mapped = Find(kWebdings, code);
      break;
    case SymbolFont::Symbol:
      mapped = Find(kSymbol, code);
      break;
    case SymbolFont::Wingdings2:
    case SymbolFont::None:
      break;
  }
  return mapped != 0 ? mapped : AnsiChar(code);
}

std::string SymbolFontFallbackFamily() {
  return "DejaVu Sans";
}

}  // namespace lumatafel
