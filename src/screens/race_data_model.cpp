/*
 * Looks up places, competitors and highlights in the race state. In a regularity run whose layout
 * sets GlSort, it reads the regularity tables instead of the plain position tables.
 */
#include "screens/race_data_model.h"

namespace lumatafel {

int RaceDataModel::CompetitorAt(int position) const {
  const RaceState& s = m_state;
  const int c = s.runKind == RunKind::Regularity && m_layout.GlSort ? TableValue(s.competitorAtRegularityPosition, position)
                                                  : TableValue(s.competitorAtPosition, position);
  // A table entry that is not a competitor is reported as 0.
  return s.IsCompetitor(c) ? c : 0;
}

int RaceDataModel::PositionOf(int c) const {
  const RaceState& s = m_state;
  return s.runKind == RunKind::Regularity && m_layout.GlSort ? TableValue(s.regularityPosition, c) : TableValue(s.position, c);
}

bool RaceDataModel::OnPage(int p) const {
  return RowOfPosition(p) <= RowSlotCount() && p >= m_layout.LiveAnzeigenAbPlatz && p <= LastPlaceOfPage();
}

int RaceDataModel::Highlight(int c) const {
  const auto& highlight = m_state.highlight;
  // A screen index outside the highlight table means no highlight.
  if (m_screen < 0 || size_t(m_screen) >= highlight.size()) return 0;
  return TableValue(highlight[size_t(m_screen)], c);
}

}  // namespace lumatafel
