#pragma once
// What the program knows about the current run. Written by the feed (framing and decoder), read by
// screens, big displays and the result file.

#include <cstdint>

namespace lumatafel {

struct RaceState {
  // Time format of the feed: a line opened with "!" carries times in 1/100 s, one opened with "%" in 1/1000 s.
  bool hundredthsMode = false;
  int16_t timeUnitsPerSecond = 1000;
  bool tenthsDisplay = false;
  /// Timing program's clock minus the local clock, in days.
  double clockOffset = 0.0;
};

}  // namespace lumatafel
