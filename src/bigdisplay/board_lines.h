#pragma once
// What the scoreboard families share when they build lines: fixed-width fields cut from the right,
// times brought to thousandths, and the outcome of building one competitor's line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "feed/race_state.h"

namespace lumatafel {

/// The last `width` characters of `text`, padded on the left with `pad` when it is shorter.
std::string RightAligned(std::string_view text, size_t width, char pad = ' ');

/// `text` without any blanks.
std::string WithoutBlanks(std::string_view text);

/// A time of the feed in thousandths of a second, whatever the feed's unit.
int64_t Thousandths(const RaceState& state, int64_t t);

/// The competitor at position p when p is within the ranked count and names a competitor, else 0.
int RankedCompetitorAt(const RaceState& state, int p);

/// Championship points as a short text: up to seven significant digits, the user's decimal mark.
std::string PointsText(float points);

/// What building one competitor's line asks of a display. The scroll zone and its queue belong to
/// the display slot, so the entry only says which way it goes.
struct LineBuild {
  /// Lines to write now, in order: line number and text.
  std::vector<std::pair<int, std::string>> lines;
  /// A text to shift into the scroll zone now (display time 0, a zone of two or more lines).
  std::optional<std::string> shiftIn;
  /// A text to put in the scroll queue (display time above 0).
  std::optional<std::string> queueEntry;
};

/// Routes a scroll text the way every family does: with display time 0 it is shifted into a zone of
/// two or more lines when the line was built for scrolling, else written straight to the bottom line;
/// with a display time only scroll lines are queued.
void RouteScrollText(LineBuild& build, std::string text, bool scroll, int lines, int scrollLines, int displayTime);

}  // namespace lumatafel
