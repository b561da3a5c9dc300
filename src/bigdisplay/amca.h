#pragma once
// The AMCA display: 12 lines of 20 characters in two addressed blocks (lines 1..8 and 9..12), its
// texts in the OEM code page. Every frame carries the whole display. This file builds its line texts
// and frames and keeps what the board was last given; sending, pacing and the scroll zone belong to
// the display slot.
//
// A frame here is the text handed to the sender; AmcaWireBytes gives the bytes it writes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bigdisplay/board_lines.h"
#include "feed/race_state.h"

namespace lumatafel {

/// Settings of the AMCA slot that shape its lines.
struct AmcaOptions {
  int scrollLines = 0;                     ///< S ("Scrollzeilen"), 0..12
  int DZ = 0;                              ///< display time of a scroll entry in tenths of a second; 0 = no queue
  bool KD = false;                         ///< "bei Rennen Differenz anzeigen": gaps to the leader in the scroll line
  bool KGZ = false;                        ///< "Gesamtzeit anzeigen": total time in the scroll line
  bool KLL = false;                        ///< "nur letzte Rundenzeit anzeigen"
  bool headline = false;                   ///< "Überschrift": a heading on line 1
  int clockOption = 0;                     ///< "Uhrzeit": 1 = line 12 shows the clock
  int brightness = 10;                     ///< "Helligkeit"
  std::array<std::string, 12> fixedTexts;  ///< "TT01".."TT12"
};

inline constexpr int kAmcaLines = 12;
inline constexpr size_t kAmcaWidth = 20;
/// The heading of race and regularity lines and of result pages.
inline constexpr std::string_view kAmcaHeading = "P Car Name      Laps";

/// A time in thousandths as the board shows it: "51.23", " 9.87" below 99.995 s (rounded to
/// hundredths), then "1:40", "10:05" (whole seconds), from an hour on "1:02:03"; empty for no time.
std::string AmcaTime(int64_t t);
/// Three parts in 20 characters: `a`, a blank and `b` cut to leave room for a blank and `c` at the end.
std::string AmcaCompose(std::string_view a, std::string_view b, std::string_view c);
/// A fixed text as its line shows it: centred in 20 characters (a half blank goes to the even side),
/// cut to 20; "HH:MM:SS" stands for the clock and shows as an empty line.
std::string AmcaFixed(std::string_view text);
/// The bytes on the line for a frame: the frame, CR LF.
std::string AmcaWireBytes(std::string_view frame);
/// The lines a result page holds: 12, one fewer when line 12 shows the clock.
int AmcaPageLines(const AmcaOptions& options);

/// The result page lines (Windows-1252, converted when a page is written): the heading on list lines
/// 1, 13, 25 ... before the entries of a result list (none for the championship), then blank lines,
/// the fixed texts of the page's last two lines at the end. The list grows by whole pages until every
/// entry and heading fits above the fixed texts. `kind`: 3 training, 4 race, 9 regularity.
std::vector<std::string> AmcaResultLines(const RaceState& state, const AmcaOptions& options, RunKind kind,
                                         bool championship);

/// The display's line texts and what it was last given, and the frames of its operations.
class AmcaDisplay {
 public:
  /// Line n (1..12) gets `text` (converted to the OEM code page when `oem`), filled up or cut to 20
  /// characters. Returns the whole display's frame when the line changed, nothing when it already
  /// showed that text. The frame carries `brightness` when it differs from the brightness last sent,
  /// or when `repeatBrightness` asks for it again.
  std::optional<std::string> SetLine(int n, std::string_view text, bool oem, int brightness,
                                     bool repeatBrightness = false);
  /// A frame of the given lines from line 1 on (each converted, neither filled nor cut), always with
  /// `brightness`: reset and result pages. The texts become the lines' texts; the change filters are
  /// left as they are.
  std::string DirectFrame(const std::vector<std::string>& lines, int brightness);
  /// Idle picture: the change filters forgotten, the fixed texts on lines 1..12.
  std::string Reset(const AmcaOptions& options);
  /// The whole display as it stands, without the brightness part.
  std::string WholeFrame() const { return Frame(std::nullopt); }
  /// The text last given to line n (OEM, 20 characters; empty after a reset).
  const std::string& LastText(int n) const;
  /// Line 12 with the clock: `clockText` over the start of the text last given to line 12, or nothing
  /// when that text begins with "#" (it is not a clock line then).
  std::optional<std::string> ClockLine(std::string_view clockText) const;
  /// Line 12 with the remaining run time `runText` at the end of `base`; nothing when that line was
  /// sent last time already.
  std::optional<std::string> RemainingLine(std::string base, std::string_view runText);
  /// Whether the next frame SetLine builds carries `brightness` (it differs from the one last sent).
  bool BrightnessDue(int brightness) const { return m_brightnessSent != brightness; }
  /// The line of the competitor at position p, fixed or for the scroll zone; the scroll entry of a
  /// queue in the AMCA entry form.
  LineBuild Line(const RaceState& state, const AmcaOptions& options, int p, bool scroll) const;

 private:
  std::string Frame(std::optional<int> brightness) const;

  std::array<std::string, kAmcaLines> m_lines;  // OEM
  std::array<std::string, kAmcaLines> m_last;   // OEM, 20 characters; empty = forgotten
  int m_brightnessSent = -1;                    // -1: none yet
  std::string m_remainingSent;
};

}  // namespace lumatafel
