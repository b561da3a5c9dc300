/*
 * Turns feed times, speeds and lap tables into display texts. SplitTime breaks a time into hours,
 * minutes, seconds and a fraction using UnitsPerSecond, and FormatTime, FormatGap and FormatTenths
 * put those parts together, each with its own rules. AverageSpeed hands tenths of the speed unit
 * to FormatSpeed, which applies the mile conversion and the label. Every lookup in the gap
 * routines is bounds-checked, so a number or position outside the tables reads as no laps and no
 * time. Nothing here keeps state; every result comes only from the arguments passed in.
 */
#include "feed/formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "feed/fields.h"
#include "platform/clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

// The feed only ever sets 100 or 1000; a state that holds neither (not yet set by any line) must not
// divide by zero, so it reads as the program's start value.
int64_t UnitsPerSecond(const RaceState& state) {
  return state.timeUnitsPerSecond > 0 ? state.timeUnitsPerSecond : 1000;
}

std::string Digits(int64_t value, int width) {
  char buffer[32];
  // The "*" takes the width from the argument, and wider values are not cut: Digits(7, 3) gives
  // "007", while Digits(5040, 3) gives "5040".
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
  return buffer;
}

std::string TwoDigits(int64_t value) {
  return Digits(value, 2);
}

void DropLeadingZero(std::string& text) {
  // Only one zero is dropped, so "05.040" becomes "5.040" and "00.000" becomes "0.000".
  if (!text.empty() && text.front() == '0') text.erase(0, 1);
}

// The fraction of a second in the feed's time format: three digits of thousandths, two of
// hundredths, or the tenth alone when the timing program asks for tenths.
std::string Fraction(const RaceState& state, int64_t f) {
  if (!state.hundredthsMode) return Digits(f, 3);
  if (!state.tenthsDisplay) return Digits(f, 2);
  // The tenth is truncated, not rounded: 47 hundredths shows as "4".
  return std::to_string(f / 10);
}

struct TimeParts {
  int64_t hours, minutes, seconds, fraction;
};

TimeParts SplitTime(const RaceState& state, int64_t t) {
  const int64_t u = UnitsPerSecond(state);
  TimeParts parts{};
  // With u = 1000 and t = 3723456, this gives 1 hour, leaving 123456; that is 2 minutes, leaving
  // 3456; that is 3 seconds and a fraction of 456.
  parts.hours = t / (3600 * u);
  int64_t rest = t - 3600 * u * parts.hours;
  parts.minutes = rest / (60 * u);
  rest -= 60 * u * parts.minutes;
  parts.seconds = rest / u;
  parts.fraction = rest % u;
  return parts;
}

bool HasCompetitorRecord(const RaceState& state, int c) {
  // Both tables must reach index c; if either is shorter, the competitor counts as having no
  // record.
  return state.IsCompetitor(c) && size_t(c) < state.lapData.size() && size_t(c) < state.lastLapTime.size();
}

int LapsOf(const RaceState& state, int c) {
  return HasCompetitorRecord(state, c) ? state.lapData[size_t(c)].laps : 0;
}

int64_t BestLapOf(const RaceState& state, int c) {
  return HasCompetitorRecord(state, c) ? state.lapData[size_t(c)].bestLap : 0;
}

int CompetitorAtPosition(const RaceState& state, int pos) {
  // Index 0 is not a position, so pos 0 or anything beyond the table gives 0.
  return pos >= 1 && size_t(pos) < state.competitorAtPosition.size() ? state.competitorAtPosition[size_t(pos)] : 0;
}

std::string BestLapGap(const RaceState& state, int c, int other, int cut) {
  int64_t x = BestLapOf(state, c);
  int64_t y = BestLapOf(state, other);
  // Both times are rounded first, so two best laps that are equal at the display resolution show
  // "-". When c is faster, x - y is negative, FormatTime returns "", and only "+ " is left.
  if (cut > 0) {
    x = RoundTime(x, cut);
    y = RoundTime(y, cut);
  }
  if (x <= 0 || y <= 0) return {};
  if (x == y) return "-";
  return "+ " + FormatTime(state, x - y, cut);
}

// Half up, as the program's own rounding of time values (not the half-even of a Basic conversion).
int64_t RoundHalfUp(double value) {
  // This gives 2.5 -> 3 and -2.5 -> -2.
  return static_cast<int64_t>(std::floor(value + 0.5));
}


}  // namespace

// --- Times ------------------------------------------------------------------------------------------

int64_t RoundTime(int64_t t, int p) {
  if (p <= 0) return t;
  // 10 to the power 19 would overflow int64, so 18 is the largest usable power.
  if (p > 18) return 0;  // beyond every time there is: rounds to nothing
  int64_t step = 1;
  for (int i = 0; i < p; ++i) step *= 10;
  // Half up, also below zero: floor((t + step / 2) / step) * step.
  const int64_t shifted = t + step / 2;
  int64_t quotient = shifted / step;
  // Integer division truncates toward zero, so this step turns it into floor. For t = -16 and p =
  // 1: shifted is -11, the quotient goes from -1 to -2, and the result is -20. For t = 1235: the
  // result is 1240.
  if (shifted % step != 0 && shifted < 0) --quotient;
  return quotient * step;
}

std::string FormatTime(const RaceState& state, int64_t t, int cut) {
  if (t < 0) return {};
  if (cut > 0) t = RoundTime(t, cut);
  const TimeParts parts = SplitTime(state, t);

  std::string text;
  if (parts.hours != 0) text += std::to_string(parts.hours) + ":";
  // Minutes appear from one minute on, or whenever there are hours.
  if (parts.hours > 0 || parts.minutes > 0) text += TwoDigits(parts.minutes) + ":";
  text += TwoDigits(parts.seconds) + ".";
  // In hundredths mode, cut only rounds t; the digits come from Fraction.
  if (!state.hundredthsMode) {
    text += Digits(parts.fraction, 3);
    if (cut > 0) {
      // Cutting all three digits takes the "." with them.
      const size_t drop = std::min(text.size(), size_t(cut == 3 ? 4 : cut));
      text.erase(text.size() - drop);
    }
  } else {
    text += Fraction(state, parts.fraction);
  }
  DropLeadingZero(text);
  return text;
}

std::string TimeOrEmpty(const RaceState& state, int64_t t, int cut) {
  // A zero time gives "" here, where FormatTime would give "0.000".
  return t <= 0 ? std::string() : FormatTime(state, t, cut);
}

std::string FormatGap(const RaceState& state, int64_t t) {
  if (t < 0) return {};
  const TimeParts parts = SplitTime(state, t);
  std::string text;
  if (parts.hours != 0)
    text += std::to_string(parts.hours) + ":" + TwoDigits(parts.minutes);
  else
    text += std::to_string(parts.minutes);
  // No leading zero is dropped here: 5040 gives "0:05,040".
  text += ":" + TwoDigits(parts.seconds) + "," + Fraction(state, parts.fraction);
  return text;
}

std::string FormatTenths(const RaceState& state, int64_t t) {
  if (t < 0) return {};
  const int64_t perTenth = state.hundredthsMode ? 10 : 100;
  // With thousandths, 83456 gives b = 835 tenths, which shows as "01:23.5" and then "1:23.5". This
  // divisor depends only on hundredthsMode, not on timeUnitsPerSecond.
  const int64_t b = (t + perTenth / 2) / perTenth;
  const int64_t hours = b / 36000;
  const int64_t minutes = (b % 36000) / 600;
  std::string text;
  if (hours != 0) text += std::to_string(hours) + ":";
  if (hours > 0 || minutes > 0) text += TwoDigits(minutes) + ":";
  text += TwoDigits((b % 600) / 10) + "." + std::to_string(b % 10);
  DropLeadingZero(text);
  return text;
}

std::string FormatRunTime(int64_t seconds) {
  if (seconds < 0) return {};
  const int64_t hours = seconds / 3600;
  std::string text;
  if (hours != 0) text += std::to_string(hours) + ":";
  // 65 gives "01:05", then "1:05"; 3725 gives "1:02:05".
  text += TwoDigits((seconds % 3600) / 60) + ":" + TwoDigits(seconds % 60);
  DropLeadingZero(text);
  return text;
}

int32_t CurrentRunTime(const RaceState& state, const clsGSHiPerfTimer& stopwatch) {
  const double u = double(UnitsPerSecond(state));
  // The stopwatch reading is scaled by u and compared with runClockStamp, and the difference is
  // divided by u again. The result is then moved in the clock's direction and clamped to
  // 0..INT32_MAX.
  const int64_t elapsed = RoundToInt32((u * stopwatch.pSplit() - state.runClockStamp) / u);
  const int64_t runTime = int64_t(state.runClock) + elapsed * state.runClockDirection;
  if (runTime < 0) return 0;
  return runTime > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(runTime);
}

std::string TimingNow(const RaceState& state, const Clock& clock) {
  // The local time to the second, moved by the timing program's clock offset and shown to the
  // nearest second.
  LocalDateTime local = clock.Now();
  local.millisecond = 0;
  const double serial = ToSerialDate(local) + state.clockOffset;
  // The offset is added in days of the serial date. Rounding to 1/86400 keeps a fractional offset
  // from showing, for example, 59.9999 seconds as 59.
  const LocalDateTime t = FromSerialDate(std::round(serial * 86400.0) / 86400.0);
  char buffer[64];
  // This keeps the two-digit year from going negative.
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d %02d:%02d:%02d", t.day, t.month, ((t.year % 100) + 100) % 100,
                t.hour, t.minute, t.second);
  return buffer;
}

// --- Speeds -----------------------------------------------------------------------------------------

std::string FormatSpeed(const FeedSettings& settings, double v) {
  // This also rejects NaN.
  if (!(v > 0)) return {};
  // The label is held with a blank in front; the unit is told by the label the operator typed.
  std::string_view label = settings.speedUnitLabel;
  if (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  // After one leading blank is removed, a label starting with "MP" in any case converts the value
  // to miles.
  if (label.size() >= 2 && (label[0] == 'M' || label[0] == 'm') && (label[1] == 'P' || label[1] == 'p')) v /= 1.609344;

  std::string text;
  if (settings.speedDecimal) {
    // nearbyint follows the default rounding mode: 1234.5 -> 1234, which shows as "123,4".
    const int64_t tenths = static_cast<int64_t>(std::nearbyint(v));  // half to even, as a Basic conversion
    text = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  } else {
    // 1235 tenths gives 123.5, which rounds up to "124".
    text = std::to_string(RoundHalfUp(v / 10.0));
  }
  if (!label.empty()) text += " " + std::string(label);
  return text;
}

std::string AverageSpeed(const RaceState& state, const FeedSettings& settings, int64_t time, int laps, int64_t length) {
  if (length == 0) length = state.trackLength;
  if (length <= 0 || time <= 0) return {};
  const double x = double(length) * laps / double(time);
  // Centimetres per millisecond times 360, or per hundredth times 36, gives tenths of km/h. Zero
  // or negative laps lead to a speed that is not above 0, so the result is "".
  return FormatSpeed(settings, double(RoundHalfUp(x * (state.hundredthsMode ? 36.0 : 360.0))));
}

// --- Gaps -------------------------------------------------------------------------------------------

int32_t ComparisonTime(const RaceState& state, int c) {
  if (!HasCompetitorRecord(state, c)) return 0;
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  // Before the first lap, only the last lap time is there to compare by.
  return laps.laps <= 0 ? state.lastLapTime[size_t(c)] : laps.totalTime;
}

std::string GapBetween(const RaceState& state, const Translator& translator, int a, int b, int cut) {
  const int lapsA = LapsOf(state, a);
  const int lapsB = LapsOf(state, b);
  if (lapsA == lapsB) {
    const int64_t d = int64_t(ComparisonTime(state, a)) - ComparisonTime(state, b);
    if (d <= 0) return "-";
    return "+ " + FormatTime(state, d, cut);
  }
  // A lap difference can be negative: 8 laps against 10 gives "-2 L".
  return std::to_string(lapsA - lapsB) + " " + translator.Text("L");
}

std::string BestLapGapToLeader(const RaceState& state, int c, int cut) {
  return BestLapGap(state, c, CompetitorAtPosition(state, 1), cut);
}

std::string BestLapGapToPrevious(const RaceState& state, int pos, int cut) {
  // With pos 1, the previous position is 0, which reads as competitor 0.
  return BestLapGap(state, CompetitorAtPosition(state, pos), CompetitorAtPosition(state, pos - 1), cut);
}

std::string ResultGap(const RaceState& state, int entry, int cut) {
  if (entry < 1 || size_t(entry) >= state.resultLaps.size()) return {};
  const CompetitorLaps& mine = state.resultLaps[size_t(entry)];
  const CompetitorLaps& first = state.resultLaps[1];
  // Entry 1 against itself gives "+ 0.000" with cut 0; a negative difference leaves only "+ ".
  if (mine.laps == first.laps) return "+ " + FormatTime(state, int64_t(mine.totalTime) - first.totalTime, cut);
  // 9 laps against 10 gives "-1 R".
  return std::to_string(mine.laps - first.laps) + " R";
}


}  // namespace lumatafel
