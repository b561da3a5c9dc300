#pragma once
// The Movenda display: one big 7-character field (clock, remaining time, laps to go) and six
// 9-character lines, addressed by character position. This file builds its field texts, lines and
// frames; sending, pacing and the scroll zone belong to the display slot.
//
// A frame here is the text handed to the sender; MovendaWireBytes gives the bytes it writes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bigdisplay/board_lines.h"
#include "feed/race_state.h"

namespace lumatafel {

/// Settings of the Movenda slot that shape its lines.
struct MovendaOptions {
  int lines = 6;        ///< L: the display's lines
  int scrollLines = 0;  ///< S ("Scrollzeilen"): the rolling bottom lines, 0..L
  int DZ = 0;           ///< display time of a scroll entry in tenths of a second; 0 = no queue
  bool KD = false;      ///< "bei Rennen Differenz anzeigen": gaps to the leader
  bool KGZ = false;     ///< "Gesamtzeit (FastLap bei Scrollen) anzeigen"
  bool KLL = false;     ///< "nur letzte Rundenzeit anzeigen": no position in the line
  bool KGA = false;     ///< "Abweichung bei Gleichmäßigkeit": deviation line in regularity runs
};

/// Four characters of a time in thousandths: seconds and hundredths ("5123", " 987"), from 99.995 s
/// on minutes and whole seconds (" 139", "1005"); four blanks for no time.
std::string Time4(int64_t t);
/// Four characters of a lap count: " 5LP", "12LP", "-3LP", "123L", "-12L", else the last four digits.
std::string Laps4(int n);
/// The big field's text for laps to go: "    5LP", "-- --LP" (none left), " 1 23LP" (123).
std::string MovendaLapsToGoText(int n);
/// The big field from a clock text "hh:nn:ss": "hh8nnss".
std::string MovendaClockField(std::string_view clockText);
/// The big field for the remaining run time, "hh8nnss"; "--8----" while the run is finishing, and
/// when no time is left in a run that does not end after a duration counted by the feed (end mode 4).
std::string MovendaRemainingField(int seconds, int endMode, bool finishing);
/// The three-digit address of line n (0 = the big field): "001", "008", "017" ... "053".
std::string MovendaAddress(int n);
/// The bytes on the line for a frame: the frame, "$", CR LF.
std::string MovendaWireBytes(std::string_view frame);
/// The line the send log keeps for a frame: the frame and "$".
std::string MovendaLogText(std::string_view frame);

/// The result page lines, 9 characters each, six to a page, filled up to whole pages with blanks.
/// `kind` is the result kind (3 training, 4 race, 9 regularity).
std::vector<std::string> MovendaResultLines(const RaceState& state, const MovendaOptions& options, RunKind kind,
                                            bool championship);

/// The display's own state (clock mode, the regularity line cursor) and the frames of its operations.
class MovendaDisplay {
 public:
  using Frames = std::vector<std::string>;

  /// Writes a field: lines 1..6 by address; line 0 with an empty text clears the display, otherwise
  /// it writes the big field, switching the display's clock off first (a leading "0" is shown blank).
  /// A text is cut to its field (9 characters, 7 in the big field); lines beyond 6 do not exist.
  Frames SetLine(int n, std::string_view text);
  /// Starts the display's own clock from `hhnnss` (local time, "HHNNSS") or stops it.
  Frames Clock(bool on, std::string_view hhnnss);
  bool ClockOn() const { return m_clockOn; }
  /// Idle picture: clock off, cleared, the regularity cursor back to the top.
  Frames Reset();
  /// Every segment lit.
  static Frames TestPattern();
  Frames LapsToGo(int n) { return SetLine(0, MovendaLapsToGoText(n)); }
  /// One result page: the clock on, then lines 1..6 from `lines` starting at index `first` (going
  /// on at the top of the list past its end).
  Frames Page(const std::vector<std::string>& lines, size_t first, std::string_view hhnnss);
  /// The line of the competitor at position p, fixed or for the scroll zone.
  LineBuild Line(const RaceState& state, const MovendaOptions& options, int p, bool scroll);

 private:
  bool m_clockOn = false;
  int m_regularityCursor = 0;
};

}  // namespace lumatafel
