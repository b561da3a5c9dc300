#pragma once
// What a race data screen shows where, with no cells: which competitor stands at a place of the
// running order, which row a place takes on the page shown, how many rows take competitors, where
// the advertising and footer lines go, and a competitor's highlight on the screen. The window draws
// from it; a browser view or a dump can ask it the same questions.

#include "feed/race_state.h"
#include "screens/screen_layout.h"

namespace lumatafel {

class RaceDataModel {
 public:
  /// Reads `state` and the screen's `layout`, with its live first place, and the screen's row offset:
  /// the rows above the first competitor row, as a correction ((1 when the heading row is hidden,
  /// else 0) minus (1 when the run name line is shown, else 0)). All are the screen's and change
  /// with it; `screen` is the output screen's index, whose highlights are meant.
  RaceDataModel(const RaceState& state, const ScreenLayout& layout, const int& rowOffset, const int& screen)
      : m_state(state), m_layout(layout), m_rowOffset(rowOffset), m_screen(screen) {}

  /// The competitor at `position` of the order the screen shows (the regularity order when the
  /// layout sorts by it in a regularity run); 0 when none.
  int CompetitorAt(int position) const;
  /// The place of competitor c in that order; 0 when none.
  int PositionOf(int c) const;
  /// The row of place p on the current page (see OnPage).
  int RowOfPosition(int p) const { return p - m_layout.LiveAnzeigenAbPlatz + 1 - m_rowOffset; }
  /// Place p has a row on the current page.
  bool OnPage(int p) const;
  /// The place shown in the last row that takes a competitor.
  int LastRowPosition() const { return RowSlotCount() + m_rowOffset + m_layout.LiveAnzeigenAbPlatz - 1; }
  /// The last place of the page: live first place plus places minus 1.
  int LastPlaceOfPage() const { return m_layout.LiveAnzeigenAbPlatz + m_layout.LiveAnzeigenPlaetze - 1; }
  /// Rows that take a competitor: Zeilenzahl, or its half with double rows.
  int RowSlotCount() const { return m_layout.Doppelzeilen ? m_layout.Zeilenzahl / 2 : m_layout.Zeilenzahl; }
  /// Footer template lines 1 and 2 that are set.
  int FooterLineCount() const { return int(!m_layout.Fusszeile[0].empty()) + int(!m_layout.Fusszeile[1].empty()); }
  /// Advertising texts 1 and 2 that are set.
  int AdvertisingLineCount() const {
    return int(!m_layout.WerbungText[0].empty()) + int(!m_layout.WerbungText[1].empty());
  }
  /// The row of advertising text k (1, 2): the two table rows just above the footer rows.
  int AdvertisingRow(int k) const { return m_layout.Zeilenzahl - FooterLineCount() - 2 + k; }
  /// Competitor c's highlight on this screen: 0 none, 1 counted, above 1 fading from 255.
  int Highlight(int c) const;

 private:
  const RaceState& m_state;
  const ScreenLayout& m_layout;
  const int& m_rowOffset;
  const int& m_screen;
};

}  // namespace lumatafel
