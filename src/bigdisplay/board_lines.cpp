/*
 * Shared line-building helpers for the scoreboard families: fixed-width cuts, blank removal, feed
 * times in thousandths, the ranked competitor at a position, points text and scroll-text routing.
 * Each RouteScrollText call fills at most one of a LineBuild's three outputs.
 */
#include "bigdisplay/board_lines.h"

#include <algorithm>
#include <cstdio>

#include "feed/fields.h"

namespace lumatafel {

std::string RightAligned(std::string_view text, size_t width, char pad) {
  // A longer text loses its leftmost characters: "12345" at width 3 gives "345".
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), pad) + std::string(text);
}

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  std::copy_if(text.begin(), text.end(), std::back_inserter(result), [](char c) { return c != ' '; });
  return result;
}

int64_t Thousandths(const RaceState& state, int64_t t) {
  // A feed in hundredths reads its times ten times smaller; the boards' formats count thousandths.
  const int64_t units = state.timeUnitsPerSecond > 0 ? state.timeUnitsPerSecond : 1000;
  // A feed in hundredths (units 100) turns 5123 into 51230.
  return units == 1000 ? t : t * 1000 / units;
}

int RankedCompetitorAt(const RaceState& state, int p) {
  if (p < 1 || p > state.rankedCount) return 0;
  const int c = TableValue(state.competitorAtPosition, p);
  // Yields 0 unless the competitor also has lap data and a text.
  return state.IsCompetitor(c) && InTable(state.lapData, c) && InTable(state.competitorText, c) ? c : 0;
}

std::string PointsText(float points) {
  // Seven digits are what a single-precision value holds.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", double(points));
  std::string shown(text);
  const char mark = LocaleDecimalSeparator();
  // 12.5f prints "12.5" and becomes "12,5" where the mark is a comma.
  std::replace(shown.begin(), shown.end(), '.', mark);
  return shown;
}

void RouteScrollText(LineBuild& build, std::string text, bool scroll, int lines, int scrollLines, int displayTime) {
  if (displayTime == 0) {
    if (scrollLines > 1 && scroll) {
      build.shiftIn = std::move(text);
    } else {
      // Goes to line number `lines`, the slot's bottom line.
      build.lines.emplace_back(lines, std::move(text));
    }
  } else if (scroll) {
    build.queueEntry = std::move(text);
  }
}

}  // namespace lumatafel
