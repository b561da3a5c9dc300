#pragma once
// The DMC LED display: a clock row, a headline row and 12 data lines in a proportional font, each row
// 128 pixels wide. The program fits names to that width with the board's own character widths and
// sends one frame per changed line. This file builds its line texts and frames; sending and pacing
// belong to the display slot.
//
// A line text starts with a code that the board does not show: "Z" selects the plain mode, any other
// character ("L", "#") the data mode. A frame here is the text handed to the sender; DmcWireBytes
// gives the bytes it writes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "feed/race_state.h"

namespace lumatafel {

/// The board's one-pixel filler, the no-break space.
inline constexpr char kDmcFiller = '\xA0';
/// Pixels a row shows.
inline constexpr int kDmcLinePixels = 128;
/// Data lines 1..12, the clock line 13 and the headline and title line 14.
inline constexpr int kDmcDataLines = 12;
inline constexpr int kDmcClockLine = 13;
inline constexpr int kDmcTitleLine = 14;
/// Result page lines below the headline.
inline constexpr int kDmcPageLines = 11;
/// The headline: sent in data mode, so the board shows "P Nr Name".
inline constexpr std::string_view kDmcHeadline = "LP Nr Name";
/// Line 14 without a headline: one blank.
inline constexpr std::string_view kDmcBlankLine = "Z ";

/// The glyph width of a Windows-1252 character in the board's font, without its spacing pixel; 0 for
/// a character the board has no glyph for.
int DmcGlyphPixels(char ch);
/// The pixels a text takes: each character its glyph and one spacing pixel, the filler one pixel.
int DmcTextPixels(std::string_view text);

/// The 128-pixel data line "L" + prefix + name + value: the value gets six fillers in front, the name
/// is cut until the line fits and filled up to the full width. A name that cannot be cut enough is
/// dropped, and then no filler is added.
std::string DmcFit(std::string_view prefix, std::string_view name, std::string_view value);
/// `text` with every digit brought to the width of the widest one ("4") by fillers around it, so
/// that a running clock does not jitter.
std::string Tabular(std::string_view text);
/// A time in thousandths: "9,87", "23,45", "1:23,46" below ten minutes (rounded to hundredths),
/// "10:00" (minutes within the hour and whole seconds) from then on; empty for no time.
std::string DmcTime(int64_t t);

/// The display row of line n (0 = top): line 13 row 0, line 14 row 1, data line n row n + 1.
int DmcRow(int n);
/// The group letter of line n: "G" for 1..4, "H" 5..8, "I" 9..12, "F" for 13 and 14.
char DmcGroup(int n);
/// The frame that writes `text` (with its mode code in front) to line n (1..14).
std::string DmcLineFrame(int n, std::string_view text);
/// The standby text of data line n (1..12).
std::string DmcStandbyText(int n);
/// The frames of the initialisation: form feed, and ESC + the brightness as two digits.
std::string DmcClearFrame();
std::string DmcBrightnessFrame(int brightness);
/// The bytes on the line for a frame: SOH, the frame, EOT, NUL.
std::string DmcWireBytes(std::string_view frame);

/// Line 13 showing a clock text ("hh:nn:ss").
std::string DmcClockText(std::string_view clockText);
/// Line 13 showing the remaining run time in seconds; "- - - -" when it is negative.
std::string DmcRemainingText(int seconds);
/// What the start screen's clock tick gives line 13 as its clock text: the time of day, or, while
/// the countdown runs and the stopwatch option is set, the countdown's run clock text ("2:05")
/// right-aligned in five characters.
std::string DmcStartScreenClockText(std::string_view timeOfDay, bool stopwatch,
                                    const std::optional<std::string>& countdownText);

/// The running order line of position p, written to line p + offset (offset 1 while the headline
/// sits on line 1): the competitor's line, or the standby text beyond the ranked count. Nothing for a
/// position without a competitor or beyond 12.
std::optional<std::pair<int, std::string>> DmcOrderLine(const RaceState& state, int p, int offset);

/// The result page lines, 11 to a page, whole pages: entries from the top, the rest "Z " and the
/// last three lines the standby texts of lines 10..12 (where no entry covers them).
/// `kind` is the result kind (3 training, 4 race, 9 regularity).
std::vector<std::string> DmcResultLines(const RaceState& state, RunKind kind, bool championship);
/// The title lines of line 14 from a result or championship title: "ZErgebnis" first for results
/// (not for a "Rangliste"), then the title in one or two parts.
std::vector<std::string> DmcTitleLines(std::string_view title, bool results);

/// The board's lines as last sent: a line whose text is unchanged is not sent again.
class DmcDisplay {
 public:
  using Frames = std::vector<std::string>;

  /// The frame of line n (1..14), or none when the line shows that text already.
  Frames SetLine(int n, std::string_view text);
  /// Initialisation: the board cleared, the lines forgotten, the brightness set.
  Frames Initialise(int brightness);
  /// One result page: the headline on line 1, then lines 2..12 from `lines` starting at index `first`
  /// (going on at the top past its end).
  Frames Page(const std::vector<std::string>& lines, size_t first);

 private:
  std::array<std::optional<std::string>, kDmcTitleLine + 1> m_lastTexts;  // lines 0..14
};

}  // namespace lumatafel
