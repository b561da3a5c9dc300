#pragma once
// Command-line values of the tools.

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lumatafel {

/// The whole text as a number in `low`..`high`; false for anything else (trailing characters too).
inline bool ParseInt(const std::string& text, int low, int high, int& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace lumatafel
