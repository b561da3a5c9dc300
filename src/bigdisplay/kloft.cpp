/*
 * Builds the Kloft display's texts and frames from the race state: board times, three-digit
 * fields, colour marks, competitor lines and result pages. KloftLine and KloftResultLines produce
 * line texts only. KloftFrame and KloftPageFrames put a line number in front of those texts, and
 * KloftWireBytes adds the terminator the sender writes. No function keeps state; each reads only
 * the RaceState and KloftOptions it is given.
 */
#include "bigdisplay/kloft.h"

#include <algorithm>
#include <cstdlib>

namespace lumatafel {
namespace {

// Closes every fixed competitor line after its value.
constexpr std::string_view kFixedLineEnd = "#R_#R_";
// Fills the unused lines of the last result page, so every page has exactly L entries.
constexpr std::string_view kPageFiller = "#R_#R_#R_#R_";
constexpr std::string_view kNoTime = "\"     \"";
// The scroll tail of a competitor without a lap yet, in place of the marked last lap.
constexpr std::string_view kNoLapYet = "#R\"     -\"";

std::string TwoDigits(int64_t value) {
  return RightAligned(std::to_string(value), 2, '0');
}

// A count with leading zeros to at least `width` digits; the board's lines have no fixed width, so
// nothing is cut.
std::string ZeroPadded(int64_t value, size_t width) {
  // Pads the magnitude and puts the sign in front, so -7 at width 3 gives "-007", while 1234 stays
  // "1234".
  const std::string digits = std::to_string(std::llabs(value));
  const std::string padded = digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
  return value < 0 ? "-" + padded : padded;
}

std::string StartNumberField(const RaceState& state, int c) {
  return KloftThreeDigits(state.competitorText[size_t(c)].startNumber);
}

}  // namespace

std::string KloftTime(int64_t t) {
  // A zero or negative time means none, so the board gets the quoted blank field.
  if (t <= 0) return std::string(kNoTime);
  // Rounds to the nearest hundredth: 83456 becomes 83460, shown as "1:23,46". The rounded value
  // picks the form, so 599995 rounds to 600000 and takes the minute form below.
  const int64_t rounded = (t + 5) / 10 * 10;
  if (rounded < 600000) {
    return std::to_string(rounded / 60000) + ":" + TwoDigits(rounded / 1000 % 60) + "," + TwoDigits(rounded / 10 % 100);
  }
  // Minutes and whole seconds of the time as it stands: 599.995 s is still 09:59.
  const int64_t seconds = t / 1000;
  // Minutes wrap at the hour: 3725000 gives "02:05".
  return TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

std::string KloftThreeDigits(std::string_view number) {
  // For "42", "00042" keeps its last three characters, "042"; an empty number gives "000".
  return RightAligned("000" + std::string(number), 3);
}

std::string KloftFrame(int n, std::string_view text) {
  // Line numbers below 1 give the reset frame instead of a line frame.
  if (n <= 0) return KloftResetFrame();
  return "$KT" + TwoDigits(n) + std::string(text);
}

std::string KloftResetFrame() {
  return "$KT0reset";
}

std::string KloftWireBytes(std::string_view frame) {
  return std::string(frame) + "\r";
}

std::string KloftClockText(std::string_view clockText) {
  return "#R_#G" + std::string(clockText);
}

std::string KloftCountdownText(std::string_view countdownText) {
  const std::string padded = "00" + std::string(countdownText);
  // Puts two zeros in front and keeps the last five characters: "2:05" becomes "02:05". A longer
  // text loses its leading characters.
  return "#R_#R_#R" + padded.substr(padded.size() > 5 ? padded.size() - 5 : 0);
}

std::vector<std::string> KloftTestFrames(int lines) {
  // The reset goes first, so the pattern starts on a blank display.
  std::vector<std::string> frames{KloftResetFrame()};
  if (lines <= 1) {
    frames.push_back(KloftFrame(1, "#R123#G456#R789#M123"));
  } else {
    for (int i = 1; i <= lines; ++i) frames.push_back(KloftFrame(i, "#R123#M_#M_#G4:56,78#R1:23,45"));
  }
  return frames;
}

std::string KloftRollStart() {
  return "#R123#G4567#R890#M123";
}

std::string KloftRollPattern(std::string_view pattern) {
  // A pattern of five characters or fewer stays as it is.
  if (pattern.size() <= 5) return std::string(pattern);
  // Moves the first five characters to the end, so the start pattern becomes
  // "#G4567#R890#M123#R123".
  return std::string(pattern.substr(5)) + std::string(pattern.substr(0, 5));
}

std::string_view KloftPositionMark(const RaceState& state, int c, int p) {
  // A reference of 0 never marks: p is 1 and up, and the red test needs reference > 0. The mark is
  // then neutral, as it is when p equals the reference.
  const int reference = TableValue(state.referencePosition, c);
  if (p < reference) return kKloftGreen;
  if (reference > 0 && reference < p) return kKloftRed;
  return kKloftNeutral;
}

std::string KloftMarkedLastLap(const RaceState& state, int c) {
  const int64_t last = Thousandths(state, TableValue(state.lastLapTime, c));
  const int64_t previous = Thousandths(state, TableValue(state.previousLapTime, c));
  // Equal laps count as not slower and get green.
  return std::string(previous < last ? kKloftRed : kKloftGreen) + KloftTime(last);
}

LineBuild KloftLine(const RaceState& state, const KloftOptions& options, int p, bool scroll) {
  LineBuild build;
  // No competitor at p (0) gives no lines.
  const int c = RankedCompetitorAt(state, p);
  if (c == 0) return build;
  const std::string mark(KloftPositionMark(state, c, p));
  const std::string number = StartNumberField(state, c);
  if (options.LRP) {
    // With LRP the line is the marked start number twice, and nothing more.
    build.lines.emplace_back(p, mark + number + mark + number);
    return build;
  }

  // With POS the head is mark, three-digit position, "#M" and start number. Without POS it is the
  // mark and the start number.
  std::string head = options.POS ? mark + KloftThreeDigits(std::to_string(p)) + "#M" + number : mark + number;
  const CompetitorLaps& laps = state.lapData[size_t(c)];
  const bool hasLaps = laps.laps > 0;
  // Only positions above the scroll zone get a fixed line: with 4 lines and 2 scroll lines, those
  // are positions 1 and 2.
  if (p <= options.lines - options.scrollLines && !scroll) {
    // A one-line board has no room for the last lap beside the value.
    if (options.lines > 1 && hasLaps) head += KloftMarkedLastLap(state, c);
    std::string value = "    ";
    if (state.runKind == RunKind::Training) {
      if (hasLaps) value = "#G" + KloftTime(Thousandths(state, laps.bestLap));
    } else if (hasLaps) {
      // At p = 1 this looks up position 0; the p > 1 test keeps that value unused.
      const int ahead = RankedCompetitorAt(state, p - 1);
      // If the competitor is on the same lap count as the one ahead, the value is the absolute gap
      // in total time. Otherwise it is the lap count, for example 7 laps as "007".
      if (p > 1 && ahead != 0 && state.lapData[size_t(ahead)].laps == laps.laps) {
        const int64_t gap =
            Thousandths(state, laps.totalTime) - Thousandths(state, state.lapData[size_t(ahead)].totalTime);
        value = "#G" + KloftTime(std::llabs(gap));
      } else {
        value = "#G" + ZeroPadded(laps.laps, 3);
      }
    }
    build.lines.emplace_back(p, head + value + std::string(kFixedLineEnd));
  }
  // Once a scroll zone exists, every position, fixed or not, hands its scroll text to
  // RouteScrollText, together with `scroll`, the line counts and DZ.
  if (options.scrollLines <= 0) return build;
  const std::string tail = hasLaps ? KloftMarkedLastLap(state, c) : std::string(kNoLapYet);
  RouteScrollText(build, head + tail, scroll, options.lines, options.scrollLines, options.DZ);
  return build;
}

std::vector<std::string> KloftResultLines(const RaceState& state, const KloftOptions& options, RunKind kind,
                                          bool championship) {
  // With LRP, or with no lines, there are no result pages at all.
  if (options.LRP || options.lines < 1) return {};
  const bool training = kind == RunKind::Training;
  // A negative count is taken as none.
  const int count = std::max(0, int(championship ? state.championshipCount : state.resultCount));
  const std::vector<CompetitorText>& texts = championship ? state.championshipText : state.resultText;
  std::vector<std::string> lines;
  for (int j = 1; j <= count; ++j) {
    // Entries missing from the text table show start number "000".
    const std::string number = KloftThreeDigits(InTable(texts, j) ? texts[size_t(j)].startNumber : std::string());
    const std::string head =
        (options.POS ? "#M" + KloftThreeDigits(std::to_string(j)) + "#M" : std::string()) + "#M" + number + "#M";
    if (championship) {
      const auto points = TableValue(state.championshipPoints, j);
      // The points become the last four characters of "0000" followed by the points; no points
      // gives "0000".
      lines.push_back(head + RightAligned("0000" + (points.empty() ? std::string() : PointsText(points.front())), 4));
      continue;
    }
    const CompetitorLaps entry = TableValue(state.resultLaps, j);
    const std::string laps = ZeroPadded(entry.laps, 4);
    // A one-line board outside training shows only the lap count.
    if (options.lines == 1 && !training) {
      lines.push_back(head + laps);
      continue;
    }
    // The time an entry is shown with: its best lap in training; in other runs the gap to the entry
    // above on the same laps, or the total time of an entry without laps.
    bool hasTime = false;
    int64_t time = 0;
    if (training) {
      // In training only an entry with laps has a time; without laps the value is the lap field
      // "0000".
      hasTime = entry.laps > 0;
      time = Thousandths(state, entry.bestLap);
    } else {
      const CompetitorLaps above = TableValue(state.resultLaps, j - 1);
      if (j > 1 && entry.laps == above.laps) {
        hasTime = true;
        time = std::llabs(Thousandths(state, entry.totalTime) - Thousandths(state, above.totalTime));
      } else if (entry.laps == 0) {
        hasTime = true;
        time = Thousandths(state, entry.totalTime);
      }
    }
    // An entry without a time shows its four-digit lap count instead.
    const std::string value = hasTime ? KloftTime(time) : laps;
    // Outside training the best lap comes first, then "#G" and the gap, the total time or the lap
    // count.
    lines.push_back(training ? head + value : head + KloftTime(Thousandths(state, entry.bestLap)) + "#G" + value);
  }
  const size_t perPage = size_t(options.lines);
  // Rounds up to whole pages: 7 lines at 3 per page make 3 pages, so two fillers are added. With
  // no entries the result stays empty.
  const size_t pages = (lines.size() + perPage - 1) / perPage;
  lines.resize(pages * perPage, std::string(kPageFiller));
  return lines;
}

std::vector<std::string> KloftPageFrames(const std::vector<std::string>& lines, size_t first, int pageLines) {
  std::vector<std::string> frames;
  if (lines.empty()) return frames;
  for (int i = 0; i < pageLines; ++i) frames.push_back(KloftFrame(i + 1, lines[(first + size_t(i)) % lines.size()]));
  return frames;
}

}  // namespace lumatafel
