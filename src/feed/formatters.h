#pragma once
// Times, gaps, speeds and names as the screens, big displays and files show them.
//
// Calling style: every formatter takes exactly what it reads, by const reference and in this order:
// the race state (time format of the feed, tables), the feed settings, then the translator, the
// local clock or the program stopwatch, then its own arguments. No formatter keeps state or takes
// a FeedContext, so screens and big displays call them with what they hold.
//
// Times are in feed time units (state.timeUnitsPerSecond per second). `cut` is the display
// resolution of "Format Rundenzeiten": 0 = 1/1000 s, 1 = 1/100 s, 2 = 1/10 s, 3 = whole seconds;
// the time is rounded half up to it and the digits beyond it are dropped.

#include <cstdint>
#include <string>

#include "feed/feed_context.h"
#include "feed/name_format.h"
#include "feed/race_state.h"

namespace lumatafel {

class Clock;
class clsGSHiPerfTimer;

// --- Times ------------------------------------------------------------------------------------------

/// t rounded half up to a multiple of 10 to the power p (t itself when p is 0 or less).
int64_t RoundTime(int64_t t, int p);

/// Lap and total times: "[h:][mm:]ss.fff" with the leading zero dropped ("1:23.456", "5.040",
/// "0.000"); "" for a negative time. Thousandths lose `cut` digits (and the "." with cut 3);
/// hundredths show two digits, or one with tenthsDisplay.
std::string FormatTime(const RaceState& state, int64_t t, int cut);

/// "" when t is 0 or less, else FormatTime.
std::string TimeOrEmpty(const RaceState& state, int64_t t, int cut);

/// Time differences: minutes always present, "," as decimal separator ("0:05,040"); "" when negative.
std::string FormatGap(const RaceState& state, int64_t t);

/// A time with tenths, rounded half up ("1:23.5"); "" when negative.
std::string FormatTenths(const RaceState& state, int64_t t);

/// A run time in seconds: "[h:]mm:ss" with the leading zero dropped ("1:05", "1:02:05"); "" when negative.
std::string FormatRunTime(int64_t seconds);

/// The run time now in seconds: runClock moved by the stopwatch time since the last clock record in
/// the clock's direction; never below 0.
int32_t CurrentRunTime(const RaceState& state, const clsGSHiPerfTimer& stopwatch);

/// Local date and time plus clockOffset as "dd.mm.yy hh:nn:ss".
std::string TimingNow(const RaceState& state, const Clock& clock);

// --- Speeds -----------------------------------------------------------------------------------------

/// A speed in tenths of the unit, followed by the speed label; in miles when the label begins with
/// "MP". One decimal ("123,4") with "Speedkomma anzeigen", else rounded half up. "" when not above 0.
std::string FormatSpeed(const FeedSettings& settings, double v);

/// The average speed of `laps` laps of `length` (0: trackLength; in centimetres gives km/h) in `time`.
/// "" when length or time is not above 0, or laps are 0.
std::string AverageSpeed(const RaceState& state, const FeedSettings& settings, int64_t time, int laps, int64_t length);

// --- Gaps -------------------------------------------------------------------------------------------

/// The time a competitor is compared by: lastLapTime before the first lap, else totalTime; 0 for a
/// number outside the competitor tables.
int32_t ComparisonTime(const RaceState& state, int c);

/// The gap of a to b: "+ 1.234" on the same lap ("-" when not behind), else "-2 L" (lap difference,
/// blank, translated "L"). A number outside the tables counts as no laps and no time.
std::string GapBetween(const RaceState& state, const Translator& translator, int a, int b, int cut);

/// Best lap of c against the leader's: "+ 0.512", "-" when equal, "" unless both have one, and only
/// "+ " when c is faster.
std::string BestLapGapToLeader(const RaceState& state, int c, int cut);

/// The same between the competitors at positions pos and pos - 1.
std::string BestLapGapToPrevious(const RaceState& state, int pos, int cut);

/// The gap of a result entry to entry 1: "+ 12.345" on the same laps, else "-1 R". "" for an entry
/// outside the result list.
std::string ResultGap(const RaceState& state, int entry, int cut);


}  // namespace lumatafel
