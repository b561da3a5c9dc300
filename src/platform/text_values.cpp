#include "platform/text_values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumatafel {
namespace {

// Val reads the text as if blanks, tabs and line feeds were not there at all (" 1 2" is 12).
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  }
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// "&H1F" / "&O17": hexadecimal or octal digits up to the first other character. Like Val, a value
// that fits in 16 bits is an Integer ("&HFFFF" is -1) unless a "&" suffix asks for a Long; anything
// else is a 32-bit Long ("&HFFFFFFFF" is -1). More than 32 bits is an overflow, read as 0.
double RadixNumber(std::string_view s, int radix) {
  uint64_t value = 0;
  size_t i = 0;
  for (; i < s.size() && DigitValue(s[i]) < radix; ++i) {
    value = value * uint64_t(radix) + uint64_t(DigitValue(s[i]));
    if (value > 0xFFFFFFFFull) return 0;
  }
  const bool longSuffix = i < s.size() && s[i] == '&';
  if (value <= 0xFFFF && !longSuffix) return double(int16_t(uint16_t(value)));
  return double(int32_t(uint32_t(value)));
}

}  // namespace

bool ParseFlag(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  return first == 'T' || first == 't' || first == 'W' || first == 'w';
}

std::string FlagText(bool flag) {
  return flag ? "T" : "F";
}

double LenientNumber(std::string_view text) {
  const std::string s = WithoutBlanks(text);
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return RadixNumber(std::string_view(s).substr(2), 16);
    if (s[1] == 'O' || s[1] == 'o') return RadixNumber(std::string_view(s).substr(2), 8);
    return 0;
  }

  // Collect the decimal number in a form std::from_chars takes: digits "." digits "e" sign digits.
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string number = "0";
  bool anyDigit = false;
  while (i < s.size() && IsDigit(s[i])) number += s[i++], anyDigit = true;
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && IsDigit(s[i])) number += s[i++], anyDigit = true;
  }
  if (!anyDigit) return 0;
  // The exponent may be written with E or (as in old BASIC doubles) D; without digits it is ignored.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
      number += exponent;
    }
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Too large a number is an overflow, which the program reads as "no number".
  if (result.ec != std::errc() || !std::isfinite(value) || value == 0) return 0;
  return negative ? -value : value;
}

int16_t RoundToInt16(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
  if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) return 0;
  return int16_t(rounded);
}

int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) return 0;
  return int32_t(rounded);
}

}  // namespace lumatafel
