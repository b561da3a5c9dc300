#include "platform/system_clock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lumatafel {
namespace {

// Changes the local broken-down time with `change` and sets the clock to the result.
template <typename Change>
bool SetLocal(Change change, ClockSetError* error) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  change(local);
  local.tm_isdst = -1;  // let the time zone rules decide for the new date
  const time_t when = mktime(&local);
  if (when == time_t(-1)) {
    if (error) *error = {std::strerror(EINVAL), EINVAL};
    return false;
  }
  const timespec target{when, now.tv_nsec};
  if (clock_settime(CLOCK_REALTIME, &target) != 0) {
    if (error) *error = {std::strerror(errno), errno};
    return false;
  }
  return true;
}

}  // namespace

bool PosixSystemClock::SetDate(int year, int month, int day, ClockSetError* error) {
  return SetLocal(
      [&](tm& t) {
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
      },
      error);
}

bool PosixSystemClock::SetTime(int hour, int minute, int second, ClockSetError* error) {
  return SetLocal(
      [&](tm& t) {
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
      },
      error);
}

}  // namespace lumatafel
