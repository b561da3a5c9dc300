// The race data window's starting grid and championship pages. Both put the title into row 0 and the
// heading, when shown, into row 1; their entries follow from row 2 (row 1 without a heading). The
// championship pages through a long table and is covered by the start screen when its time is over.

#include <algorithm>
#include <cstdio>

#include "feed/fields.h"
#include "platform/text_values.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

bool HoldsFields(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

template <typename T>
const T* Entry(const std::vector<T>& table, int i) {
  return i >= 0 && size_t(i) < table.size() ? &table[size_t(i)] : nullptr;
}

}  // namespace

std::string frmRenndaten::DecimalText(double value) {
  // Seven digits are what a single-precision value holds; the decimal mark is this computer's.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  std::string shown(text);
  const char mark = LocaleDecimalSeparator();
  for (char& ch : shown)
    if (ch == '.') ch = mark;
  return shown;
}

// --- Starting grid ----------------------------------------------------------------------------------

void frmRenndaten::StartaufstellungDarstellen(const std::string& Reihe) {
  const RaceState& s = m_ctx.state;
  if (s.competitorCount == 0 || m_settings.Sektordarstellung) return;
  SetKind(ScreenKind::Startaufstellung);
  m_ctx.config.ReadLayout(m_screen, m_kind);
  BsNrInit(m_screen);
  LayoutStep(1);
  // The title always takes row 0 here, so only the heading moves the first entry. The running data's
  // offset also counts a run name line and would put the first entry onto the heading.
  m_rowOffset = m_layout.UeberschriftAnzeigen ? 0 : 1;
  WriteTitleLine(s.runTitle);
  m_bottom->HideFooterStrip();

  // The numbers of `Reihe` stand in for the grid table's slots as long as it holds any.
  std::string order = Reihe;
  const int lastRow = RowSlotCount() - m_model.AdvertisingLineCount();
  const int lastSlot = std::min<int>(s.competitorCount, int(s.competitorAtGridSlot.size()) - 1);
  int slot = 0;
  for (int row = 2 - m_rowOffset; row <= lastRow; ++row) {
    ++slot;
    if (slot > m_layout.LiveAnzeigenPlaetze || slot > lastSlot) break;
    int c = TableValue(s.competitorAtGridSlot, slot);
    if (HoldsFields(order)) {
      const int listed = NextWholeNumber(order);
      if (s.IsCompetitor(listed)) c = listed;
    }
    if (!s.IsCompetitor(c) || size_t(c) >= s.competitorText.size()) break;
    WriteGridRow(row, slot, c);
  }
  // Covered while the layout was built; shown again like the other pages.
  if (!DialogOpen()) Uncover();
}

void frmRenndaten::WriteGridRow(int row, int slot, int c) {
  const RaceState& s = m_ctx.state;
  const CompetitorText& text = s.competitorText[size_t(c)];
  const std::string name = FormatCompetitorName(m_ctx.feedSettings, text, m_layout.DarstellungName);
  if (name.empty()) return;  // a slot without a name keeps its row as it was
  if (Placed(column::kPlatz))
    SetText(row, column::kPlatz, std::to_string(slot) + (m_layout.PunktBeiPlatzierung ? "." : ""));
  if (Placed(column::kStNr)) {
    const bool number = !s.startNumbersShown || m_ctx.feedSettings.showRunningNumber;
    SetText(row, column::kStNr, number ? std::to_string(c) : text.startNumber);
  }
  if (Placed(column::kName)) SetText(row, column::kName, NoBreakSpaces(name));
  for (int i = 0; i < 5; ++i)
    if (Placed(column::kZf1 + i)) SetText(row, column::kZf1 + i, NoBreakSpaces(text.extraField[size_t(i)]));
  ShowGrafikOf(row, text);
}

// --- Championship -----------------------------------------------------------------------------------

void frmRenndaten::MeisterschaftDarstellen() {
  const RaceState& s = m_ctx.state;
  if (s.championshipCount == 0 || m_settings.Sektordarstellung) return;
  SetKind(ScreenKind::Meisterschaft);
  m_ctx.config.ReadLayout(m_screen, m_kind);
  BsNrInit(m_screen);
  LayoutStep(1);
  m_rowOffset = m_layout.UeberschriftAnzeigen ? 0 : 1;  // as on the grid page
  const ScreenLayout& L = m_layout;
  WriteTitleLine(s.championshipTitle);
  m_bottom->HideFooterStrip();
  m_pages.At(PageTimer::Rang).Stop();

  if (L.ErgebnisAusblenden > 0) {
    m_pages.StartCountdown(PageTimer::RangAusblenden, L.ErgebnisAusblenden);
  } else {
    m_pages.At(PageTimer::RangAusblenden).Stop();
  }
  if (s.championshipCount > L.LiveAnzeigenPlaetze || s.championshipCount > L.Zeilenzahl - 2)
    m_pages.RestartWithInterval(PageTimer::Rang, int(L.ErgebnisWeiterschalten) * 1000);

  m_pages.Tag(PageTimer::Rang) = std::to_string(0);  // the first page starts at the top
  DrawChampionshipPage(0);
  if (!DialogOpen()) Uncover();
}

// Like the result page's, the championship's timers stop once the page is gone.
void frmRenndaten::OnTimerRang() {
  if (m_kind != ScreenKind::Meisterschaft) {
    m_pages.At(PageTimer::Rang).Stop();
    return;
  }
  DrawChampionshipPage(RoundToInt32(LenientNumber(m_pages.Tag(PageTimer::Rang))));
}

void frmRenndaten::OnTimerRangAusblenden() {
  if (m_kind != ScreenKind::Meisterschaft) {
    m_pages.At(PageTimer::RangAusblenden).Stop();
    return;
  }
  if (!m_pages.CountdownDue(PageTimer::RangAusblenden)) return;
  m_pages.At(PageTimer::RangAusblenden).Stop();
  Cover();
}

void frmRenndaten::DrawChampionshipPage(int afterEntry) {
  if (m_settings.Sektordarstellung) return;
  const RaceState& s = m_ctx.state;
  const ScreenLayout& L = m_layout;
  const std::string dot = L.PunktBeiPlatzierung ? "." : "";
  const int count = s.championshipCount;
  const int lastRow = RowSlotCount() - m_model.AdvertisingLineCount() - (L.UhrzeitAnzeigen ? 1 : 0);

  int entry = std::max(0, afterEntry);
  m_pageFirstEntry = entry + 1;
  int counted = 0;
  bool endReached = false;
  for (int row = 2 - m_rowOffset; row <= lastRow; ++row) {
    ++entry;
    if (entry > count) {
      ClearChampionshipRow(row);
      endReached = true;
      continue;
    }
    ++counted;
    if (entry == count) endReached = true;
    if (size_t(entry) >= s.championshipText.size()) continue;
    const CompetitorText& text = s.championshipText[size_t(entry)];
    const std::string name = FormatCompetitorName(m_ctx.feedSettings, text, L.DarstellungName);
    if (name.empty()) {
      // Counted, but nothing to show. Its row is emptied: on a later page it would still show the
      // entry of the page before, under another place.
      ClearChampionshipRow(row);
      continue;
    }
    if (Placed(column::kName)) SetText(row, column::kName, NoBreakSpaces(name));
    if (Placed(column::kStNr)) SetText(row, column::kStNr, text.startNumber);
    if (Placed(column::kPunkte)) {
      const std::vector<float>* points = Entry(s.championshipPoints, entry);
      SetText(row, column::kPunkte, points && !points->empty() ? DecimalText(points->front()) : std::string());
    }
    for (int i = 0; i < 5; ++i)
      if (Placed(column::kZf1 + i)) SetText(row, column::kZf1 + i, NoBreakSpaces(text.extraField[size_t(i)]));
    ShowGrafikOf(row, text);
    if (Placed(column::kPlatz)) {
      // Places count from 1; a rank of 0 (an empty rank field) is none.
      const std::vector<int16_t>* rank = Entry(s.championshipRank, entry);
      const int place = rank && !rank->empty() ? rank->front() : 0;
      SetText(row, column::kPlatz, place > 0 ? std::to_string(place) + dot : std::string());
    }
  }

  if (m_pages.At(PageTimer::Rang).IsActive()) {
    // The next page goes on after the last entry drawn, or starts again at the top.
    m_pages.Tag(PageTimer::Rang) = endReached ? "0" : std::to_string(std::max(0, afterEntry) + counted);
    const int64_t ms =
        int64_t(L.ErgebnisWeiterschalten) * 1000 + int64_t(L.ErgebnisWeiterschaltenZeile) * counted * 500;
    m_pages.RestartWithInterval(PageTimer::Rang, int(std::min<int64_t>(ms, 65000)));
  }
}

void frmRenndaten::ClearChampionshipRow(int row) {
  for (int k : {column::kName, column::kStNr, column::kPunkte, column::kZf1, column::kZf1 + 1, column::kZf1 + 2,
                column::kZf1 + 3, column::kZf1 + 4, column::kPlatz})
    SetText(row, k, "");
  if (const CellId picture = GrafikPicture(row); picture != kNoCell) SceneRef().SetVisible(picture, false);
}

}  // namespace lumatafel
