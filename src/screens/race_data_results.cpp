// The race data window's result page: shown after a run, at once or after the layout's delay, paged
// through when the list is longer than a page, and covered by the start screen when its time is over.
// Its entries come from the result list of the race state, never from the running order.

#include <algorithm>

#include "feed/formatters.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

template <typename T>
const T* Entry(const std::vector<T>& table, int i) {
  return i >= 0 && size_t(i) < table.size() ? &table[size_t(i)] : nullptr;
}

}  // namespace

void frmRenndaten::ErgebnisZeigen(bool Sofort) {
  if (m_settings.KeinErgebnisAnzeigen || m_settings.Sektordarstellung) return;
  if (m_layout.ErgebnisEinblenden > 0 && !m_settings.NurErgebnisAnzeigen && !Sofort) {
    // The running data stays for a while so that the finish can still be seen.
    m_pages.StartCountdown(PageTimer::ErgEinblenden, m_layout.ErgebnisEinblenden);
    return;
  }
  ShowResultPage();
}

void frmRenndaten::OnTimerErgEinblenden() {
  if (!m_pages.CountdownDue(PageTimer::ErgEinblenden)) return;
  m_pages.At(PageTimer::Weiter).Stop();
  m_pages.At(PageTimer::ErgEinblenden).Stop();
  ErgebnisZeigen(true);
}

// The result page's timers belong to it. Running data laid out with a run name line keeps them
// running (only a layout without it stops them), so a timer that finds the page gone stops instead of
// covering the running data or drawing results over it.
bool frmRenndaten::ResultPageOnShow() const {
  return m_resultPageShown && (m_kind == ScreenKind::ErgebnisTraining || m_kind == ScreenKind::ErgebnisRennen);
}

void frmRenndaten::OnTimerErgAusblenden() {
  if (!ResultPageOnShow()) {
    m_pages.At(PageTimer::ErgAusblenden).Stop();
    return;
  }
  if (!m_pages.CountdownDue(PageTimer::ErgAusblenden)) return;
  m_pages.At(PageTimer::ErgAusblenden).Stop();
  Cover();
}

void frmRenndaten::OnTimerErg() {
  if (!ResultPageOnShow()) {
    m_pages.At(PageTimer::Erg).Stop();
    return;
  }
  DrawResultPage();
}

void frmRenndaten::ShowResultPage() {
  m_bottom->HideFooterStrip();
  const RaceState& s = m_ctx.state;
  const ScreenKind kind = s.resultKind == RunKind::Training ? ScreenKind::ErgebnisTraining : ScreenKind::ErgebnisRennen;
  if (!m_resultPageShown || m_kind != kind) {
    Cover();
    SetKind(kind);
    m_ctx.config.ReadLayout(m_screen, kind);
    BsNrInit(m_screen);
    // A result has no live cells.
    for (int k : {column::kPfeile, column::kLaptime, column::kPitStop}) m_layout.Position[size_t(k)] = 0;
    LayoutStep(1);
    m_rowOffset = 0;
  }
  const ScreenLayout& L = m_layout;

  // A championship page ends here; its timers would page and cover the result.
  m_pages.At(PageTimer::Rang).Stop();
  m_pages.At(PageTimer::RangAusblenden).Stop();
  m_resultPageShown = true;
  m_pages.At(PageTimer::Weiter).Stop();
  if (L.ErgebnisWeiterschalten > 0) {
    // Paged results always begin at the top.
    m_layout.LiveAnzeigenAbPlatz = 1;
    m_nextResultLine = 1;
  }
  m_pages.At(PageTimer::ErgEinblenden).Stop();

  if (L.ErgebnisAusblenden > 0) {
    m_pages.StartCountdown(PageTimer::ErgAusblenden, L.ErgebnisAusblenden);
  } else {
    m_pages.At(PageTimer::ErgAusblenden).Stop();  // a countdown of an earlier result page does not end this one
  }

  WriteTitleLine(s.resultTitle);
  m_bottom->SetAdvertisingLines();

  m_pages.At(PageTimer::Erg).Stop();
  if (L.ErgebnisWeiterschalten > 0 && (s.resultCount > L.LiveAnzeigenPlaetze || s.resultCount > L.Zeilenzahl - 2))
    m_pages.RestartWithInterval(PageTimer::Erg, int(L.ErgebnisWeiterschalten) * 1000);

  DrawResultPage();
  if (!DialogOpen()) Uncover();
}

void frmRenndaten::DrawResultPage() {
  if (m_settings.Sektordarstellung) return;
  const RaceState& s = m_ctx.state;
  const ScreenLayout& L = m_layout;

  m_pages.At(PageTimer::Weiter).Stop();
  m_LTz = false;
  m_Marker = false;
  if (L.ErgebnisWeiterschalten == 0) m_nextResultLine = L.LiveAnzeigenAbPlatz;
  if (m_nextResultLine < 1) m_nextResultLine = 1;

  Renndaten_Init(2);
  // The title line is row 0; the heading, when shown, row 1.
  m_rowOffset = 1;
  if (L.UeberschriftAnzeigen) {
    UeberschriftSetzen(1);
    m_rowOffset = 0;
  }

  const int lastRow = std::min(L.Zeilenzahl - (L.UhrzeitAnzeigen ? 1 : 0), RowSlotCount());
  int n = m_nextResultLine;
  m_pageFirstEntry = n;
  int drawn = 0;
  for (int row = 2 - m_rowOffset; row <= lastRow && drawn < L.LiveAnzeigenPlaetze && n <= s.resultCount; ++row) {
    WriteResultEntry(n, row);
    ++n;
    ++drawn;
  }
  // After the last entry the next page starts again at the top.
  m_nextResultLine = n > s.resultCount ? 1 : n;

  if (m_pages.At(PageTimer::Erg).IsActive()) {
    const int64_t ms = int64_t(L.ErgebnisWeiterschalten) * 1000 + int64_t(L.ErgebnisWeiterschaltenZeile) * drawn * 500;
    m_pages.RestartWithInterval(PageTimer::Erg, int(std::min<int64_t>(ms, 65000)));
  }
}

void frmRenndaten::WriteResultEntry(int n, int row) {
  const RaceState& s = m_ctx.state;
  const CompetitorText* text = Entry(s.resultText, n);
  const CompetitorLaps* laps = Entry(s.resultLaps, n);
  if (!text || !laps || !ValidRow(row)) return;
  const ScreenLayout& L = m_layout;
  const std::string dot = L.PunktBeiPlatzierung ? "." : "";

  if (Placed(column::kPlatz)) SetText(row, column::kPlatz, std::to_string(n) + dot);
  if (Placed(column::kStNr)) SetText(row, column::kStNr, text->startNumber);
  if (Placed(column::kName))
    SetText(row, column::kName, NoBreakSpaces(FormatCompetitorName(m_ctx.feedSettings, *text, L.DarstellungName)));
  for (int i = 0; i < 5; ++i)
    if (Placed(column::kZf1 + i)) SetText(row, column::kZf1 + i, NoBreakSpaces(text->extraField[size_t(i)]));
  ShowGrafikOf(row, *text);

  if (Placed(column::kGesamtzeit))
    SetText(row, column::kGesamtzeit, laps->laps > 0 ? FormatTime(s, laps->totalTime, Cut()) : std::string());
  if (Placed(column::kRunden)) SetText(row, column::kRunden, std::to_string(laps->laps));
  if (Placed(column::kFastLap))
    SetText(row, column::kFastLap, laps->bestLap > 0 ? FormatTime(s, laps->bestLap, Cut()) : std::string());
  if (Placed(column::kFastLapNr))
    SetText(row, column::kFastLapNr, laps->bestLapNumber > 0 ? std::to_string(laps->bestLapNumber) : std::string());

  const int16_t* cls = Entry(s.resultClass, n);
  if (Placed(column::kKlasse)) {
    const bool named = cls && *cls >= 1 && *cls <= s.classCount && *cls <= RaceState::kMaxClasses;
    SetText(row, column::kKlasse, named ? NoBreakSpaces(s.className[size_t(*cls)]) : std::string());
  }
  if (Placed(column::kPlatzInKlasse)) {
    const int16_t* classPosition = Entry(s.resultClassPosition, n);
    SetText(row, column::kPlatzInKlasse,
            classPosition && *classPosition > 0 ? std::to_string(*classPosition) + dot : std::string());
  }
  WriteResultGaps(n, row);
}

void frmRenndaten::WriteResultGaps(int n, int row) {
  const bool differenz = Placed(column::kDifferenz);
  const bool abstand = Placed(column::kAbstand);
  if (!differenz && !abstand) return;
  const RaceState& s = m_ctx.state;
  const CompetitorLaps* entry = Entry(s.resultLaps, n);
  const CompetitorLaps* first = Entry(s.resultLaps, 1);
  const CompetitorLaps* ahead = Entry(s.resultLaps, n - 1);
  if (!entry || !first) return;

  std::string diff, gap;
  if (s.resultKind == RunKind::Race || s.resultKind == RunKind(5)) {
    if (n == 1) {
      diff = FormatTime(s, entry->totalTime, Cut());
      gap = Placed(column::kRunden) ? diff : std::to_string(entry->laps) + " " + Text("Rn");
    } else if (ahead) {
      diff = ResultGap(s, n, Cut());
      if (entry->laps == ahead->laps)
        gap = "+ " + FormatTime(s, int64_t(entry->totalTime) - ahead->totalTime, Cut());
      else if (Placed(column::kRunden))
        gap = std::to_string(entry->laps - ahead->laps) + " " + Text("R");
      else
        gap = std::to_string(entry->laps) + " " + Text("Rn");
    }
  } else if (s.resultKind == RunKind::Training) {
    // A best lap of 0 or less is no time: nothing to compare.
    const int32_t best = entry->bestLap;
    if (n == 1) {
      if (best > 0 && !Placed(column::kFastLap)) diff = FormatTime(s, best, Cut());
      if (best > 0 && !Placed(column::kFastLap) && !differenz) gap = FormatTime(s, best, Cut());
    } else if (ahead && best > 0) {
      if (first->bestLap > 0) diff = "+ " + FormatTime(s, int64_t(best) - first->bestLap, Cut());
      if (ahead->bestLap > 0) gap = "+ " + FormatTime(s, int64_t(best) - ahead->bestLap, Cut());
    }
  }
  if (differenz) SetText(row, column::kDifferenz, NoBreakSpaces(diff));
  if (abstand) SetText(row, column::kAbstand, NoBreakSpaces(gap));
}

}  // namespace lumatafel
