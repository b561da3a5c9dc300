#pragma once
// The texts of the bottom of an output screen that do not come from a single cell: the footer lines,
// whose templates name live values of the run by short codes ("rz&" the best lap, "ld&" the run time,
// "sr&" the competitors still to start ...), and the countdown of the clock.

#include <cstdint>
#include <string>
#include <string_view>

#include "feed/feed_context.h"
#include "feed/race_state.h"

namespace lumatafel {

/// What the footer codes are filled with. Texts are Windows-1252.
struct FooterData {
  const RaceState& state;
  const FeedSettings& settings;  ///< "Format Rundenzeiten", name and speed settings
  int darstellungName = 2;       ///< name format of the screen's layout
  /// Footer line 3 ("StNr."): put in front of a start number.
  std::string numberPrefix = "*";
  /// Footer line 4 ("Trenn"): put after the start number.
  std::string numberSeparator = ": ";
  /// The start order as the timing program sent it (competitor numbers separated by ";" or ",").
  std::string startOrder;
  /// The run time now in seconds (CurrentRunTime).
  int32_t runSeconds = 0;
  /// The lookup of the fixed words between the values ("StNr.", "in Lap", ...).
  const Translator& translator = GermanTexts();
};

/// A footer template with its codes replaced by their values, in the fixed order ts1& ts2& ts3& rn& sr&
/// sg& ld& ot& rz& rl& zz1&..zz3& sz1&..sz4&, each at its first occurrence only. A "$" directly in front
/// of ts, rn, rz, rl, zz and sz adds the competitor's name (and goes itself). Values that name a
/// competitor start with footer line 3, the start number and footer line 4 (blanks and underscores of
/// those two as no-break spaces).
std::string ReplaceFooterCodes(std::string_view text, const FooterData& data);

/// The remaining seconds of a countdown as the screen's clock shows them: minutes and seconds without
/// leading zeros or colon ("5:07", "45", "5").
std::string CountdownText(int32_t seconds);

}  // namespace lumatafel
