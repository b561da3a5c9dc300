/*
 * Builds the Movenda display's texts and frames: fixed-width time and lap fields, competitor
 * lines, result pages and the addressed frames that write them. A display line is nine characters,
 * a five-character prefix plus a four-character value, written at address 9n-1. Address 001 takes
 * a seven-character big field, used for a text or the clock. MovendaDisplay alone keeps state:
 * whether the clock runs, which SetLine checks before writing the big field, and the cursor of the
 * regularity deviations, which Reset puts back. Frames end in "$" in the log and in "$" CR LF on
 * the wire.
 */
#include "bigdisplay/movenda.h"

#include <algorithm>
#include <cstdlib>

#include "feed/formatters.h"

namespace lumatafel {
namespace {

// Nine characters per line: the prefix of Prefix plus a value from Time4, Laps4 or Deviation.
constexpr size_t kLineWidth = 9;
constexpr size_t kPageLines = 6;
// The highest line number SetLine accepts; 0 is the big field.
constexpr int kLines = 6;
constexpr size_t kBigFieldWidth = 7;
constexpr int kFieldPositions = 61;

std::string TwoDigits(int64_t value) {
  return RightAligned(std::to_string(value), 2, '0');
}

// The first five characters of a line: position (or blanks) and start number.
std::string Prefix(const RaceState& state, const MovendaOptions& options, int p, int c) {
  // With KLL the position becomes two blanks: p 3 with start number "12" gives " 3 12", and with
  // KLL "   12".
  const std::string position = options.KLL ? std::string("  ") : RightAligned(std::to_string(p), 2);
  return position + RightAligned(state.competitorText[size_t(c)].startNumber, 3);
}

struct Standing {
  int laps = 0;
  int64_t total = 0;  // thousandths
};

Standing StandingOf(const RaceState& state, int c) {
  // Position 0, or an empty place, counts as 0 laps and time 0.
  if (c == 0) return {};
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  return {laps.laps, Thousandths(state, laps.totalTime)};
}

// Against a reference on the same lap the gap, else the lap count (or the lap difference).
std::string GapOrLaps(const Standing& own, const Standing& reference, int lapsShown) {
  // On the same lap the value is the absolute total-time gap; otherwise it is whatever lap value
  // the caller passed in.
  if (own.laps == reference.laps) return Time4(std::llabs(own.total - reference.total));
  return Laps4(lapsShown);
}

// The deviation of a regularity lap from its reference, right-aligned in four.
std::string Deviation(const RaceState& state, int c) {
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  std::string value;
  // With no reference or no lap yet, the field is four blanks.
  if (laps.regularityReference > 0 && laps.laps > 0) {
    const int64_t d =
        Thousandths(state, TableValue(state.lastLapTime, c)) - Thousandths(state, laps.regularityReference);
    if (d < 0) {
      // d = -1230 gives Time4(1230) = " 123", so the value is "-123".
      value = "-" + WithoutBlanks(Time4(-d));
    } else if (d == 0) {
      value = "000";
    } else if (d <= 99994) {
      value = WithoutBlanks(Time4(d));
    }
  }
  return RightAligned(value, 4);
}

// "LP" form of a result entry's laps: the last two digits and "LP".
std::string ResultLaps(int laps) {
  return RightAligned(std::to_string(laps), 2) + "LP";
}

}  // namespace

std::string Time4(int64_t t) {
  // A zero or negative time gives four blanks.
  if (t <= 0) return "    ";
  const int64_t hundredths = (t + 5) / 10;
  // Below 100 s the field is seconds and hundredths: 12345 gives "1235", 5678 gives " 568".
  if (hundredths < 10000) return RightAligned(std::to_string(hundredths / 100), 2) + TwoDigits(hundredths % 100);
  // Minutes and whole seconds of the time as it stands: 99.995 s is still 1:39.
  const int64_t seconds = t / 1000;
  const int64_t minutes = (seconds / 60) % 60;
  // From an hour on, the minutes get a leading zero: 3725 s gives "0205", while 99995 gives "
  // 139".
  const std::string minuteText = seconds < 3600 ? RightAligned(std::to_string(minutes), 2) : TwoDigits(minutes);
  return minuteText + TwoDigits(seconds % 60);
}

std::string Laps4(int n) {
  // 5 gives " 5LP".
  if (n >= -9 && n <= 99) return RightAligned(" " + std::to_string(n) + "LP", 4);
  // Three-digit counts and two-digit negative counts drop the P: 123 gives "123L", -12 gives
  // "-12L".
  if ((n >= 100 && n <= 999) || (n >= -99 && n <= -10)) return std::to_string(n) + "L";
  return RightAligned("  " + std::to_string(n), 4);
}

std::string MovendaLapsToGoText(int n) {
  std::string field;
  if (n <= 0) {
    // With no laps left the field is dashes.
    field = "-- --";
  } else if (n <= 99) {
    field = RightAligned(std::to_string(n), 5);
  } else {
    const std::string t = RightAligned(" " + std::to_string(n), 4);
    // Above 99 a blank splits the digits: 123 gives " 1 23LP".
    field = t.substr(0, 2) + " " + t.substr(2, 2);
  }
  return field + "LP";
}

std::string MovendaClockField(std::string_view clockText) {
  const std::string text = std::string(clockText) + std::string(8, ' ');  // a short text still fills the field
  // "12:34:56" gives "1283456": the characters at indices 2 and 5 are left out and an "8" is put
  // after the first two. That yields seven characters, the width of the big field.
  return text.substr(0, 2) + "8" + text.substr(3, 2) + text.substr(6, 2);
}

std::string MovendaRemainingField(int seconds, int endMode, bool finishing) {
  // The field is dashed when finishing, or when the time is up in any end mode but 4. In end mode
  // 4, a time at or below zero shows as zero.
  if ((seconds <= 0 && endMode != 4) || finishing) return "--8----";
  const std::string padded = RightAligned(FormatRunTime(std::max(seconds, 0)), 8, '0');
  return MovendaClockField(padded);
}

std::string MovendaAddress(int n) {
  // Line n starts at 9n - 1, so 1 gives "008" and 6 gives "053"; 0, the big field, gives "001".
  return RightAligned(std::to_string(n == 0 ? 1 : 9 * n - 1), 3, '0');
}

std::string MovendaWireBytes(std::string_view frame) {
  return std::string(frame) + "$\r\n";
}

std::string MovendaLogText(std::string_view frame) {
  // The log gets the frame with "$" but without CR LF.
  return std::string(frame) + "$";
}

// ---------------------------------------------------------------------------------------------
// Display operations

MovendaDisplay::Frames MovendaDisplay::SetLine(int n, std::string_view text) {
  // A text never runs on into the next field: the display would show it there.
  if (n < 0 || n > kLines) return {};
  if (n > 0) return {"!" + MovendaAddress(n) + std::string(text.substr(0, kLineWidth))};
  // An empty big-field text writes blanks over all 61 positions, which clears the lines as well.
  if (text.empty()) return {"!001" + std::string(kFieldPositions, ' ')};
  Frames frames;
  // A running clock is switched off, which clears m_clockOn, before text is written at 001.
  if (m_clockOn) frames = Clock(false, {});
  std::string field(text.substr(0, kBigFieldWidth));
  // A leading zero shows as a blank. The text is not empty here, so front() exists.
  if (field.front() == '0') field.front() = ' ';
  frames.push_back("!001" + field);
  return frames;
}

MovendaDisplay::Frames MovendaDisplay::Clock(bool on, std::string_view hhnnss) {
  // Records the clock state that SetLine reads.
  m_clockOn = on;
  if (!on) return {"!951"};
  return {"!950001" + std::string(hhnnss) + "H:MS"};
}

MovendaDisplay::Frames MovendaDisplay::Reset() {
  Frames frames = Clock(false, {});
  const Frames clear = SetLine(0, {});
  frames.insert(frames.end(), clear.begin(), clear.end());
  m_regularityCursor = 0;
  return frames;
}

MovendaDisplay::Frames MovendaDisplay::TestPattern() {
  return {"!001" + std::string(kFieldPositions, '8')};
}

MovendaDisplay::Frames MovendaDisplay::Page(const std::vector<std::string>& lines, size_t first,
                                            std::string_view hhnnss) {
  // The clock is switched on before the lines are written; with no lines, only that frame goes
  // out.
  Frames frames = Clock(true, hhnnss);
  if (lines.empty()) return frames;
  for (size_t i = 0; i < kPageLines; ++i) {
    // Six lines from `first`, wrapping past the end of `lines`.
    const Frames line = SetLine(int(i) + 1, lines[(first + i) % lines.size()]);
    frames.insert(frames.end(), line.begin(), line.end());
  }
  return frames;
}

LineBuild MovendaDisplay::Line(const RaceState& state, const MovendaOptions& options, int p, bool scroll) {
  LineBuild build;
  const int c = RankedCompetitorAt(state, p);
  if (c == 0) return build;
  const std::string prefix = Prefix(state, options, p, c);
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  const bool training = state.runKind == RunKind::Training;
  const Standing own = StandingOf(state, c);
  const Standing leader = StandingOf(state, RankedCompetitorAt(state, 1));
  // At p = 1 this looks at position 0, which StandingOf turns into 0 laps and time 0.
  const Standing ahead = StandingOf(state, RankedCompetitorAt(state, p - 1));

  if (state.runKind == RunKind::Regularity && options.KGA) {
    // One line after the other shows the latest deviations, from the top again after the last.
    if (m_regularityCursor < 1 || m_regularityCursor > options.lines) m_regularityCursor = 1;
    build.lines.emplace_back(m_regularityCursor, prefix + Deviation(state, c));
    ++m_regularityCursor;
    return build;
  }

  // Only positions above the scroll zone get a fixed line.
  if (p <= options.lines - options.scrollLines && !scroll) {
    std::string value = "    ";
    if (training) {
      if (laps.laps > 0) value = Time4(Thousandths(state, laps.bestLap));
    } else if (options.KGZ) {
      value = Time4(own.total);
    } else if (p == 1) {
      // The leader shows its lap count.
      value = Laps4(own.laps);
    } else if (options.KD) {
      // With KD the value is the gap to the leader on the same lap; otherwise it is the laps
      // behind as a negative count, so 2 laps behind gives Laps4(-2).
      value = GapOrLaps(own, leader, own.laps - leader.laps);
    } else {
      // Otherwise the value is the gap to the competitor ahead, or the competitor's own lap count.
      value = GapOrLaps(own, ahead, own.laps);
    }
    build.lines.emplace_back(p, prefix + value);
  }
  if (options.scrollLines == 0) return build;

  std::string value = "    ";
  if (!training) {
    // The first position without gaps to the leader compares with nobody: no laps, no time.
    const Standing& reference = options.KD ? leader : ahead;
    // Unlike on the fixed line, the lap value here is the difference to the reference, not the own
    // lap count.
    value = options.KGZ ? Time4(own.total) : GapOrLaps(own, reference, own.laps - reference.laps);
  } else if (laps.laps > 0) {
    // In training, KGZ scrolls the best lap; without KGZ it scrolls the last lap.
    value = Time4(Thousandths(state, options.KGZ ? laps.bestLap : TableValue(state.lastLapTime, c)));
  }
  RouteScrollText(build, prefix + value, scroll, options.lines, options.scrollLines, options.DZ);
  return build;
}

// ---------------------------------------------------------------------------------------------
// Result pages

std::vector<std::string> MovendaResultLines(const RaceState& state, const MovendaOptions& options, RunKind kind,
                                            bool championship) {
  // A negative count gives no lines.
  const int count = std::max(0, int(championship ? state.championshipCount : state.resultCount));
  std::vector<std::string> lines;
  for (int j = 1; j <= count; ++j) {
    const std::vector<CompetitorText>& texts = championship ? state.championshipText : state.resultText;
    // Entries missing from the table get a blank start number.
    const std::string number = InTable(texts, j) ? texts[size_t(j)].startNumber : std::string();
    const std::string head = RightAligned(std::to_string(j), 2) + RightAligned(number, 3);
    std::string value;
    if (championship) {
      const auto points = TableValue(state.championshipPoints, j);
      value = RightAligned(points.empty() ? std::string() : PointsText(points.front()), 4);
    } else {
      const CompetitorLaps entry = TableValue(state.resultLaps, j);
      const int64_t total = Thousandths(state, entry.totalTime);
      // KGZ affects only race results.
      if (kind == RunKind::Race && options.KGZ) {
        value = Time4(total);
      } else if (kind == RunKind::Training) {
        value = entry.laps > 0 ? Time4(Thousandths(state, entry.bestLap)) : "    ";
      } else {
        const CompetitorLaps above = j > 1 ? TableValue(state.resultLaps, j - 1) : CompetitorLaps{};
        if (j > 1 && entry.laps == above.laps) {
          value = Time4(std::llabs(total - Thousandths(state, above.totalTime)));
        } else {
          // An entry on another lap count shows its laps, so 12 gives "12LP"; an entry without
          // laps shows its total time.
          value = entry.laps != 0 ? ResultLaps(entry.laps) : Time4(total);
        }
      }
    }
    lines.push_back(head + value);
  }
  const size_t pages = (lines.size() + kPageLines - 1) / kPageLines;
  // Fills whole pages of six with lines of nine blanks. options.lines is not used, so a page
  // always has six lines.
  lines.resize(pages * kPageLines, std::string(kLineWidth, ' '));
  return lines;
}

}  // namespace lumatafel
