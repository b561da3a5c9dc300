#pragma once
// The Kloft LED display: one text line per command, with colour marks "#R", "#G" and "#M" inside the
// text. This file builds its line texts and frames; sending, pacing and the scroll zone belong to the
// display slot.
//
// A frame here is the text handed to the sender; KloftWireBytes gives the bytes it writes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bigdisplay/board_lines.h"
#include "feed/race_state.h"

namespace lumatafel {

/// Settings of the Kloft slot that shape its lines.
struct KloftOptions {
  int lines = 1;        ///< L ("Zeilen"), 1 and up
  int scrollLines = 0;  ///< S ("Scrollzeilen"), at most L
  int DZ = 0;           ///< display time of a scroll entry in tenths of a second; 0 = no queue
  bool POS = false;     ///< show the position before the start number
  bool LRP = false;     ///< start numbers only, no result pages
};

/// The colour marks: gain of places or a faster lap, loss or a slower lap, neutral.
inline constexpr std::string_view kKloftGreen = "#G";
inline constexpr std::string_view kKloftRed = "#R";
inline constexpr std::string_view kKloftNeutral = "#M";

/// A time in thousandths as the board shows it: "1:23,46" below ten minutes (rounded to hundredths),
/// "10:00" (minutes within the hour and whole seconds) from then on; a quoted blank for no time.
std::string KloftTime(int64_t t);
/// A number as a three-digit field: the last three characters of "000" and the number.
std::string KloftThreeDigits(std::string_view number);
/// The frame of line n (1 and up): "$KT" + two digits + text; n = 0 resets the display.
std::string KloftFrame(int n, std::string_view text);
/// The reset frame "$KT0reset".
std::string KloftResetFrame();
/// The bytes on the line for a frame: the frame and CR.
std::string KloftWireBytes(std::string_view frame);

/// Line 1 showing the time of day.
std::string KloftClockText(std::string_view clockText);
/// Line 1 showing the start screen's countdown (its run clock text, "2:05").
std::string KloftCountdownText(std::string_view countdownText);
/// The test pattern of a display with `lines` lines: the frames sent when the test starts.
std::vector<std::string> KloftTestFrames(int lines);
/// The rolling pattern of a one-line display at its start; KloftRollPattern gives the next one.
std::string KloftRollStart();
std::string KloftRollPattern(std::string_view pattern);

/// The colour mark of the competitor at position p: better than his reference position green,
/// worse red, else neutral.
std::string_view KloftPositionMark(const RaceState& state, int c, int p);
/// The last lap with its mark: red when the lap before it was faster, else green.
std::string KloftMarkedLastLap(const RaceState& state, int c);

/// The line of the competitor at position p, fixed or for the scroll zone.
LineBuild KloftLine(const RaceState& state, const KloftOptions& options, int p, bool scroll);

/// The result page lines, L to a page, filled up to whole pages; none while `LRP` is set.
/// `kind` is the result kind (3 training, 4 race, 9 regularity).
std::vector<std::string> KloftResultLines(const RaceState& state, const KloftOptions& options, RunKind kind,
                                          bool championship);
/// One result page: lines 1..L from `lines` starting at index `first` (going on at the top past its end).
std::vector<std::string> KloftPageFrames(const std::vector<std::string>& lines, size_t first, int pageLines);

}  // namespace lumatafel
