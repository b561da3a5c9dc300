#include "platform/codepage.h"

#include <array>
#include <cstdint>

namespace lumatafel {
namespace {

// Unicode of the upper half (0x80..0xFF) of DOS code page 850. The lower half is ASCII; we keep
// 0x00..0x1F and 0x7F as the control characters (CR, LF and TAB frame the feed), not as the
// smiley-and-arrow glyphs the DOS screen showed for them.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Unicode of 0x80..0x9F of Windows-1252 (0xA0..0xFF equal Latin-1). The five unassigned codes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value, as Windows maps them.
constexpr std::array<char16_t, 32> kCp1252C1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

char16_t Cp850ToUnicode(uint8_t b) {
  return b < 0x80 ? char16_t(b) : kCp850High[b - 0x80];
}

char16_t Cp1252ToUnicode(uint8_t b) {
  return (b < 0x80 || b >= 0xA0) ? char16_t(b) : kCp1252C1[b - 0x80];
}

// Look-alikes for the characters of 850 that 1252 has no place for. The box-drawing set becomes the
// plain ASCII frame ("+", "-", "=", "|") a DOS table degrades to; shades and blocks become "#".
char OemOnlyLookAlike(char16_t u) {
  switch (u) {
    case 0x0131:
      return 'i';  // dotless i
    case 0x2017:
      return '_';  // double low line
    case 0x2500:
      return '-';  // light horizontal
    case 0x2550:
      return '=';  // double horizontal
    case 0x2502:
    case 0x2551:
      return '|';  // light and double vertical
    case 0x2580:
      return char(0xAF);  // upper half block -> macron
    case 0x2584:
      return '_';  // lower half block
    case 0x2591:
    case 0x2592:
    case 0x2593:
    case 0x2588:
    case 0x25A0:
      return '#';  // shades, full block, square
    default:
      break;
  }
  if (u >= 0x2500 && u <= 0x257F) return '+';  // corners, tees and crossings
  return '?';
}

// Look-alikes for the characters of 1252 that 850 lacks (the 0x80..0x9F block of 1252): typographic
// quotes and dashes fall back to their typewriter forms, letters with a caron or ligatures to the base letter.
char AnsiOnlyLookAlike(char16_t u) {
  switch (u) {
    case 0x20AC:
      return 'E';  // euro sign
    case 0x201A:
      return ',';  // single low quote
    case 0x201E:
    case 0x201C:
    case 0x201D:
      return '"';
    case 0x2018:
    case 0x2019:
      return '\'';
    case 0x2039:
      return '<';
    case 0x203A:
      return '>';
    case 0x2026:
      return '.';  // ellipsis (one character stays one character)
    case 0x2020:
    case 0x2021:
      return '+';  // daggers
    case 0x02C6:
      return '^';
    case 0x02DC:
      return '~';
    case 0x2030:
      return '%';  // per mille
    case 0x2022:
      return char(0xFA);  // bullet -> middle dot of 850
    case 0x2013:
    case 0x2014:
      return '-';  // en and em dash
    case 0x2122:
      return 'T';  // trade mark
    case 0x0160:
      return 'S';
    case 0x0161:
      return 's';
    case 0x017D:
      return 'Z';
    case 0x017E:
      return 'z';
    case 0x0152:
      return 'O';  // OE ligature
    case 0x0153:
      return 'o';
    case 0x0178:
      return 'Y';  // Y with diaeresis
    default:
      return '?';  // the unassigned codes
  }
}

struct Tables {
  std::array<char, 256> oemToAnsi{};
  std::array<char, 256> ansiToOem{};
  Tables() {
    std::array<int, 0x10000> inAnsi;
    std::array<int, 0x10000> inOem;
    inAnsi.fill(-1);
    inOem.fill(-1);
    for (int b = 0; b < 256; ++b) {
      inAnsi[Cp1252ToUnicode(uint8_t(b))] = b;
      inOem[Cp850ToUnicode(uint8_t(b))] = b;
    }
    for (int b = 0; b < 256; ++b) {
      const char16_t oemChar = Cp850ToUnicode(uint8_t(b));
      oemToAnsi[b] = inAnsi[oemChar] >= 0 ? char(inAnsi[oemChar]) : OemOnlyLookAlike(oemChar);
      const char16_t ansiChar = Cp1252ToUnicode(uint8_t(b));
      ansiToOem[b] = inOem[ansiChar] >= 0 ? char(inOem[ansiChar]) : AnsiOnlyLookAlike(ansiChar);
    }
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

std::string MapBytes(std::string_view in, const std::array<char, 256>& table) {
  std::string out(in.size(), '\0');
  for (size_t i = 0; i < in.size(); ++i) out[i] = table[uint8_t(in[i])];
  return out;
}

// Decodes one UTF-8 sequence at `pos`. Returns the number of bytes it takes, or 0 when the byte
// at `pos` does not start a well-formed sequence (overlong forms, surrogates and values above
// U+10FFFF count as malformed).
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& u) {
  const uint8_t b0 = uint8_t(s[pos]);
  size_t length;
  char32_t min;
  if (b0 < 0x80) {
    u = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, u = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, u = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, u = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = uint8_t(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    u = (u << 6) | (b & 0x3F);
  }
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xF0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3F));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

std::string OemToAnsi(std::string_view oem) {
  return MapBytes(oem, GetTables().oemToAnsi);
}

std::string AnsiToOem(std::string_view ansi) {
  return MapBytes(ansi, GetTables().ansiToOem);
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  for (char c : ansi) AppendUtf8(out, Cp1252ToUnicode(uint8_t(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  static const std::array<int, 0x10000> fromUnicode = [] {
    std::array<int, 0x10000> table;
    table.fill(-1);
    for (int b = 0; b < 256; ++b) table[Cp1252ToUnicode(uint8_t(b))] = b;
    return table;
  }();
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t u = 0;
    const size_t length = DecodeUtf8(utf8, pos, u);
    if (length == 0) {
      // Each byte that is not part of a well-formed sequence stands for one unknown character.
      out += '?';
      ++pos;
      continue;
    }
    pos += length;
    out += (u < 0x10000 && fromUnicode[u] >= 0) ? char(fromUnicode[u]) : '?';
  }
  return out;
}

bool IsUtf8Text(std::string_view bytes) {
  bool multiByte = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    char32_t u = 0;
    const size_t length = DecodeUtf8(bytes, pos, u);
    if (length == 0) return false;
    multiByte |= length > 1;
    pos += length;
  }
  return multiByte;
}

bool FitsAnsi(std::string_view utf8) {
  return AnsiToUtf8(Utf8ToAnsi(utf8)) == utf8;
}

unsigned char AnsiUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
  switch (c) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
    default:
      return c;
  }
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AnsiUpper(static_cast<unsigned char>(a[i])) != AnsiUpper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace lumatafel
