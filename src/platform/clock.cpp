/*
 * Converts between calendar date-times and serial dates, meaning days since 30 December 1899 with
 * the time as a fraction, by way of day counts since 1970-01-01.
 */
#include "platform/clock.h"

#include <cmath>

namespace lumatafel {
namespace {

// Days between 1970-01-01 and a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the previous year and a leap
  // day falls at the year's end.
  y -= m <= 2;
  // Floor division into 400-year eras, also for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Day of the year from 1 March: for March 1, m = 3 gives 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01.
  return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

constexpr int64_t kSerialEpochOffsetDays = 25569;  // 1899-12-30 .. 1970-01-01

}  // namespace

double ToSerialDate(const LocalDateTime& t) {
  const int64_t days = DaysFromCivil(t.year, unsigned(t.month), unsigned(t.day)) + kSerialEpochOffsetDays;
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  // For 1970-01-01 12:00 this gives 25569 + 0.5 = 25569.5.
  return double(days) + ms / 86'400'000.0;
}

LocalDateTime FromSerialDate(double serial) {
  int64_t totalMs = std::llround(serial * 86'400'000.0);
  int64_t days = totalMs / 86'400'000;
  int64_t msOfDay = totalMs % 86'400'000;
  // Division truncates toward zero. A serial of -0.25 gives 0 days and -21,600,000 ms, which
  // becomes day -1 at 18:00, that is 1899-12-29 18:00.
  if (msOfDay < 0) {
    msOfDay += 86'400'000;
    --days;
  }
  LocalDateTime t;
  CivilFromDays(days - kSerialEpochOffsetDays, t.year, t.month, t.day);
  t.hour = int(msOfDay / 3'600'000);
  t.minute = int(msOfDay / 60'000 % 60);
  t.second = int(msOfDay / 1000 % 60);
  t.millisecond = int(msOfDay % 1000);
  return t;
}

}  // namespace lumatafel
