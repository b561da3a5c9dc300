#pragma once
// Setting the computer's date and time (the timing program's time of day can be taken over).

#include <string>

namespace lumatafel {

/// Why the clock could not be set: the system's description and its error number.
struct ClockSetError {
  std::string description;
  int number = 0;
};

/// Sets the computer's local date and time. False, with the reason, when not permitted.
class SystemClockSetter {
 public:
  virtual ~SystemClockSetter() = default;
  /// Sets the date, keeping the time of day.
  virtual bool SetDate(int year, int month, int day, ClockSetError* error) = 0;
  /// Sets the time of day, keeping the date.
  virtual bool SetTime(int hour, int minute, int second, ClockSetError* error) = 0;
};

/// The system clock through clock_settime (needs root or CAP_SYS_TIME).
class PosixSystemClock : public SystemClockSetter {
 public:
  bool SetDate(int year, int month, int day, ClockSetError* error) override;
  bool SetTime(int hour, int minute, int second, ClockSetError* error) override;
};

}  // namespace lumatafel
