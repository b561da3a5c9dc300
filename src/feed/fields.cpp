#include "feed/fields.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "feed/race_state.h"
#include "platform/codepage.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

// Only the blank counts as "leading blank" of a field; a TAB or LF stays part of the text.
void LeftTrimBlanks(std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    text.clear();
  else if (first > 0)
    text.erase(0, first);
}

// The text from 0-based position `from` on; empty when that lies beyond the end.
std::string RestFrom(const std::string& text, size_t from) {
  return from < text.size() ? text.substr(from) : std::string();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsRadixDigit(char c, int radix) {
  if (radix == 8) return c >= '0' && c <= '7';
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A numeric text with "." as its decimal point, as LenientNumber reads it.
double NumericValue(std::string_view text) {
  return IsNumeric(text) ? LenientNumber(text) : 0.0;
}

unsigned char UpperAnsiChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);  // à..þ, not ÷
  switch (c) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<unsigned char>(c - 0x10);
    case 0xFF:  // ÿ
      return 0x9F;
    default:
      return c;
  }
}

// Replacing within one piece of text: each search starts right after the text just put in.
std::string ReplaceInPiece(std::string_view piece, std::string_view find, std::string_view replacement, bool all) {
  std::string out;
  out.reserve(piece.size());
  size_t from = 0;
  while (from <= piece.size()) {
    const size_t hit = piece.find(find, from);
    if (hit == std::string_view::npos) break;
    out.append(piece.substr(from, hit - from));
    out.append(replacement);
    from = hit + find.size();
    if (!all) break;
  }
  if (from < piece.size()) out.append(piece.substr(from));
  return out;
}

// Step 3 of a safe file name: no "_" at either end, ".." and "__" made single (one pass each).
std::string TidyFileName(std::string name) {
  const size_t first = name.find_first_not_of('_');
  if (first == std::string::npos) return {};
  const size_t last = name.find_last_not_of('_');
  name = name.substr(first, last - first + 1);
  name = ReplaceText(name, "..", ".", true);
  return ReplaceText(name, "__", "_", true);
}

}  // namespace

// --- Field readers ------------------------------------------------------------------------------

std::string NextField(std::string& text) {
  LeftTrimBlanks(text);
  if (text.empty()) return {};

  if (text.front() == '"') {
    text.erase(0, 1);
    const size_t close = text.find('"');
    // An unclosed quote gives the whole rest and leaves it in place.
    if (close == std::string::npos) return text;
    std::string field = text.substr(0, close);
    text = RestFrom(text, close + 2);  // the closing quote and the separator after it
    return field;
  }

  // A line that uses ";" anywhere is split at ";" only, so its fields may carry decimal commas.
  size_t separator = text.find(';');
  if (separator == std::string::npos) separator = text.find(',');
  if (separator == std::string::npos) {
    std::string field;
    field.swap(text);
    return field;
  }
  std::string field = text.substr(0, separator);
  text.erase(0, separator + 1);
  return field;
}

int16_t NextWholeNumber(std::string& text) {
  return RoundToInt16(NumericValue(NextField(text)));
}

int32_t NextLongNumber(std::string& text) {
  return RoundToInt32(NumericValue(NextField(text)));
}

float NextSingle(std::string& text) {
  // The timing program writes decimals with the separator of its own machine, usually a German
  // one, and the display PC may be set up otherwise. A field with one kind of mark reads that mark
  // as the decimal point; only a field with both follows this computer's locale.
  std::string peek = text;
  const std::string field = NextField(peek);
  const bool comma = field.find(',') != std::string::npos;
  const bool point = field.find('.') != std::string::npos;
  const char separator = comma == point ? LocaleDecimalSeparator() : (comma ? ',' : '.');
  return NextSingle(text, separator);
}

float NextSingle(std::string& text, char decimalSeparator) {
  const std::string field = NextField(text);
  if (!IsNumeric(field, decimalSeparator)) return 0.0f;
  // The locale's conversion: its decimal separator is the point, the other mark only groups digits.
  const char grouping = decimalSeparator == ',' ? '.' : ',';
  std::string number;
  for (char c : field) {
    if (c == grouping) continue;
    number += c == decimalSeparator ? '.' : c;
  }
  const double value = LenientNumber(number);
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(value);
}

std::string NextTabField(std::string& text) {
  const size_t tab = text.find('\t');
  std::string field;
  if (tab == std::string::npos) {
    field.swap(text);
    return field;
  }
  field = text.substr(0, tab);
  text.erase(0, tab + 1);
  return field;
}

std::string NextWord(std::string& text) {
  LeftTrimBlanks(text);
  const size_t blank = text.find(' ');
  std::string word;
  if (blank == std::string::npos) {
    word.swap(text);
    return word;
  }
  word = text.substr(0, blank);
  text.erase(0, blank + 1);
  return word;
}

int32_t NextNumber(std::string& text) {
  LeftTrimBlanks(text);

  // Positions are 1-based here, 0 meaning "none", because the order of the rules below depends on it:
  // a mark at position 1 ends the token only when no blank does (so "-5 " is negative but a lone "-5"
  // is an empty token).
  auto position = [&text](char c) {
    const size_t found = text.find(c);
    return found == std::string::npos ? size_t(0) : found + 1;
  };
  size_t end = position(' ');
  static constexpr std::string_view kMarks = "-%&!/&\\+";
  for (char mark : kMarks) {
    const size_t a = position(mark);
    if ((a >= 2 && a < end) || end == 0) end = a;
  }

  std::string token;
  if (end > 0) {
    token = text.substr(0, end - 1);
    text.erase(0, end - 1);  // a terminating blank or mark stays at the front
    LeftTrimBlanks(text);
  } else {
    token.swap(text);
  }

  const double value = ParseNumber(token);
  if (value >= 2147483647.0) return 0;
  return RoundToInt32(value);
}

std::string FirstLine(std::string& text) {
  LeftTrimBlanks(text);
  const size_t cr = text.find('\r');
  std::string line;
  if (cr == std::string::npos) {
    line.swap(text);
    return line;
  }
  line = text.substr(0, cr);
  text.erase(0, cr + 1);
  LeftTrimBlanks(text);
  return line;
}

// --- Text routines -------------------------------------------------------------------------------

char LocaleDecimalSeparator() {
  static const char separator = DecimalSeparatorOfLocale("");
  return separator;
}

char DecimalSeparatorOfLocale(const char* localeName) {
  // Asked without touching the program's own locale (the core formats numbers in "C"): a switch of
  // this thread to the named LC_NUMERIC for one localeconv call.
  char result = '.';
  const locale_t named = newlocale(LC_NUMERIC_MASK, localeName, locale_t(nullptr));
  if (named == locale_t(nullptr)) return result;
  const locale_t previous = uselocale(named);
  const lconv* conventions = localeconv();
  if (conventions != nullptr && conventions->decimal_point != nullptr && conventions->decimal_point[0] == ',')
    result = ',';
  uselocale(previous);
  freelocale(named);
  return result;
}

bool IsNumeric(std::string_view text, char decimalSeparator) {
  const std::string_view s = Trim(text, kBlanksAndTabs);
  if (s.empty()) return false;

  if (s.size() >= 2 && s[0] == '&') {
    const char kind = s[1];
    const int radix = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (radix == 0 || s.size() == 2) return false;
    for (char c : s.substr(2))
      if (!IsRadixDigit(c, radix)) return false;
    return true;
  }

  const char grouping = decimalSeparator == ',' ? '.' : ',';
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool anyDigit = false;
  while (i < s.size() && (IsDigit(s[i]) || s[i] == grouping)) anyDigit |= IsDigit(s[i++]);
  if (i < s.size() && s[i] == decimalSeparator) {
    ++i;
    while (i < s.size() && IsDigit(s[i])) anyDigit = true, ++i;
  }
  if (!anyDigit) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  return i == s.size();
}

bool IsNumeric(std::string_view text) {
  return IsNumeric(text, '.') || IsNumeric(text, ',');
}

double ParseNumber(std::string_view text) {
  std::string s(text);
  const size_t comma = s.find(',');
  if (comma != std::string::npos) s[comma] = '.';
  if (s.empty()) return 0.0;
  return NumericValue(s);
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement, bool all) {
  if (find.empty()) return std::string(text);
  // Long texts go in pieces, as the program always did: what the pieces' borders split stays.
  constexpr size_t kPiece = 15000;
  if (text.size() <= kPiece) return ReplaceInPiece(text, find, replacement, all);
  std::string out;
  out.reserve(text.size());
  for (size_t from = 0; from < text.size(); from += kPiece)
    out += ReplaceInPiece(text.substr(from, kPiece), find, replacement, all);
  return out;
}

std::string TextBefore(std::string_view text, std::string_view find) {
  if (find.empty()) return std::string(text);
  return std::string(text.substr(0, text.find(find)));
}

int LastPosition(std::string_view text, std::string_view find, bool ignoreCase) {
  if (find.empty() || find.size() > text.size()) return 0;
  const size_t hit = ignoreCase ? UpperAnsi(text).rfind(UpperAnsi(find)) : text.rfind(find);
  return hit == std::string_view::npos ? 0 : int(hit) + 1;
}

std::string RemoveChars(std::string_view text, std::string_view set) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (set.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string UpperAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperAnsiChar(static_cast<unsigned char>(c)));
  return out;
}

std::string SafeFileName(std::string_view text, bool keepDots) {
  std::string spelled(text);
  static constexpr std::pair<std::string_view, std::string_view> kUmlauts[] = {
      {"\xFC", "ue"}, {"\xE4", "ae"}, {"\xF6", "oe"}, {"\xDC", "UE"}, {"\xC4", "AE"}, {"\xD6", "OE"}, {"\xDF", "ss"},
  };
  for (const auto& [umlaut, spelling] : kUmlauts) spelled = ReplaceText(spelled, umlaut, spelling, true);

  static constexpr std::string_view kAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-_()1234567890{}[]#~";
  std::string name;
  for (char c : spelled) {
    const char upper = static_cast<char>(UpperAnsiChar(static_cast<unsigned char>(c)));
    if (kAllowed.find(upper) != std::string_view::npos || (keepDots && c == '.'))
      name += c;
    else if (name.empty() || name.back() != '_')
      name += '_';
  }
  name = TidyFileName(std::move(name));

  constexpr size_t kMaxLength = 200;
  if (name.size() > kMaxLength) {
    name = RemoveChars(name, "._");
    if (name.size() > kMaxLength) {
      std::string odd;
      for (size_t i = 0; i < name.size(); i += 2) odd += name[i];
      name = TidyFileName(std::move(odd));
    }
  }
  return name;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(AnsiToUtf8(path)), error);
  if (error) return false;
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string ToAnsi(std::string_view text) {
  return OemToAnsi(text);
}

std::string ToOem(std::string_view text) {
  return AnsiToOem(text);
}

std::string ExtraFieldTitle(const RaceState& state, std::string_view title, int index) {
  if (title.substr(0, 2) != "ZF") return std::string(title);
  if (index >= 0 && index < int(state.extraFieldName.size()) && !state.extraFieldName[size_t(index)].empty())
    return state.extraFieldName[size_t(index)];
  return "ZF " + std::to_string(index + 1);
}

}  // namespace lumatafel
