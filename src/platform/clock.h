#pragma once
// Time as the program reads it: a monotonic counter for stopwatches and pacing, and the local
// date and time for everything shown or written.

#include <cstdint>

namespace lumatafel {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// Nanoseconds of a monotonic counter; only differences mean anything.
  virtual int64_t MonotonicNanoseconds() const = 0;
  /// The local wall-clock date and time.
  virtual LocalDateTime Now() const = 0;
};

/// Days since 30 Dec 1899 with the time as fraction (the serial date used by the feed's clock offset).
double ToSerialDate(const LocalDateTime& t);
/// The inverse of ToSerialDate, to the millisecond.
LocalDateTime FromSerialDate(double serial);

}  // namespace lumatafel
