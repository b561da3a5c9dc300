#pragma once
// How values are written as text in settings, INI files and the feed.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumatafel {

/// A stored flag is true when its first character, upper-cased, is "T" or "W" (German "wahr").
bool ParseFlag(std::string_view text);

/// "T" for true, "F" for false.
std::string FlagText(bool flag);

/// The leading number of a text, 0 when there is none (lenient, like BASIC's Val):
/// leading blanks skipped, an optional sign, digits with "." as decimal point, an optional exponent;
/// "&H" hex and "&O" octal prefixes; reading stops at the first character that cannot belong to the number.
double LenientNumber(std::string_view text);

/// The text without the given characters at its start and end. The feed and the screens trim blanks
/// only (a TAB stays part of a field); settings and INI lines trim blanks and tabs.
/// Inline: the feed trims every number it reads.
inline std::string_view Trim(std::string_view text, std::string_view blanks = " ") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// Blanks and tabs, for `Trim` of settings and INI lines.
inline constexpr std::string_view kBlanksAndTabs = " \t";

/// Round half to even, then convert; 0 when the value does not fit.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);

}  // namespace lumatafel
