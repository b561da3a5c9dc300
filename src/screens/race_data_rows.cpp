// The race data window's competitor rows: which competitor goes into which row, the text and colours
// of every cell, the highlight and its fading, tendency arrows, transponder cells, the "Grafik"
// picture, the running lap clock, and the slide of a row that gains places.

#include <algorithm>
#include <cmath>

#include "feed/formatters.h"
#include "platform/codepage.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

namespace {

using colours::kBlack;
using colours::kGreen;
using colours::kRed;
using colours::kYellow;

bool Flag(const std::vector<uint8_t>& table, int i) {
  return TableValue(table, i) != 0;
}

}  // namespace

// --- Order ------------------------------------------------------------------------------------------

int frmRenndaten::CompetitorAt(int position) const {
  const RaceState& s = m_ctx.state;
  const int c = s.runKind == RunKind::Regularity && m_layout.GlSort ? TableValue(s.competitorAtRegularityPosition, position)
                                                  : TableValue(s.competitorAtPosition, position);
  return s.IsCompetitor(c) ? c : 0;
}

int frmRenndaten::PositionOf(int c) const {
  const RaceState& s = m_ctx.state;
  return s.runKind == RunKind::Regularity && m_layout.GlSort ? TableValue(s.regularityPosition, c) : TableValue(s.position, c);
}

int frmRenndaten::RowOfPosition(int p) const {
  return p - m_layout.LiveAnzeigenAbPlatz + 1 - m_rowOffset;
}

bool frmRenndaten::OnPage(int p) const {
  const int first = m_layout.LiveAnzeigenAbPlatz;
  return RowOfPosition(p) <= RowSlotCount() && p >= first && p <= first + m_layout.LiveAnzeigenPlaetze - 1;
}

int frmRenndaten::Highlight(int c) const {
  const auto& highlight = m_ctx.state.highlight;
  if (m_screen < 0 || size_t(m_screen) >= highlight.size()) return 0;
  return TableValue(highlight[size_t(m_screen)], c);
}

void frmRenndaten::SetHighlight(int c, int value) {
  auto& highlight = m_ctx.state.highlight;
  if (m_screen < 0 || size_t(m_screen) >= highlight.size()) return;
  auto& row = highlight[size_t(m_screen)];
  if (c >= 0 && size_t(c) < row.size()) row[size_t(c)] = uint8_t(value);
}

std::string frmRenndaten::LapsText(int laps) const {
  return laps == 1 ? std::string("1 Lap") : std::to_string(laps) + " Laps";
}

// --- Cell writers -----------------------------------------------------------------------------------

void frmRenndaten::SetText(int row, int column, std::string_view text) {
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) WriteFitted(cell, text, column == column::kPfeile ? m_arrowFont : m_textFont);
}

void frmRenndaten::SetFore(int row, int column, Rgb colour) {
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) SceneRef().SetForeColor(cell, colour);
}

void frmRenndaten::SetCellBack(int row, int column, std::optional<Rgb> colour) {
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) SceneRef().SetBackColor(cell, colour);
}

void frmRenndaten::DrawLaptime(int row, const std::string& text) {
  const CellId picture = LaptimePicture(row);
  if (picture == kNoCell) return;
  CellScene& scene = SceneRef();
  const int32_t width = scene.At(picture).rect.width;
  const CellFont font = m_window->FittingFont(m_textFont, text, width);
  scene.SetFittedFont(picture, m_textFont, font);
  const int32_t textWidth = m_window->TextWidth(font, text);
  int32_t left = 0;
  switch (m_layout.Ausrichtung[column::kLaptime]) {
    case kAlignRight:
      left = width - textWidth;
      break;
    case kAlignCentre:
      left = (width - textWidth) / 2;
      break;
    default:
      break;
  }
  scene.SetPictureText(picture, text, std::max<int32_t>(0, left));
  scene.SetVisible(picture, true);
}

void frmRenndaten::WriteArrow(int row, int32_t d) {
  if (!Placed(column::kPfeile)) return;
  // Differences below the layout's threshold (milliseconds) are noise, not a tendency.
  const int64_t threshold = int64_t(m_layout.TendenzBerechnung) * m_ctx.state.timeUnitsPerSecond / 1000;
  if (std::llabs(int64_t(d)) < threshold) d = 0;
  if (d >= 1) {
    SetText(row, column::kPfeile, std::string(1, char(uint8_t(m_layout.PfeilRot))));
    SetFore(row, column::kPfeile, kRed);
  } else if (d < 0) {
    SetText(row, column::kPfeile, std::string(1, char(uint8_t(m_layout.PfeilGruen))));
    SetFore(row, column::kPfeile, kGreen);
  } else {
    SetText(row, column::kPfeile, "");
    SetFore(row, column::kPfeile, Colour(colour_role::kSchriftfarbe));
  }
}

void frmRenndaten::WriteTransponderCell(int row, int column, int value, int firstThreshold, int secondThreshold) {
  if (!Placed(column)) return;
  const Rgb columnColour = Rgb(m_layout.Farbe[size_t(column)]);
  if (value < 1) {
    SetText(row, column, "");
    SetCellBack(row, column, RowCellBack(row));
    SetFore(row, column, columnColour);
    return;
  }
  SetText(row, column, std::to_string(value));
  if (value < firstThreshold) {
    SetFore(row, column, kBlack);
    SetCellBack(row, column, kRed);
  } else if (value < secondThreshold) {
    SetFore(row, column, kBlack);
    SetCellBack(row, column, kYellow);
  } else {
    SetFore(row, column, columnColour);
    SetCellBack(row, column, RowCellBack(row));
  }
}

frmRenndaten::NameColours frmRenndaten::NameColoursOf(int row, int c) const {
  const RaceState& s = m_ctx.state;
  if (Flag(s.finished, c)) return {Colour(colour_role::kHgFahrerFertig), Colour(colour_role::kSfFahrerFertig)};
  const Rgb back = RowBack(row);
  const Rgb nameColour = Rgb(m_layout.Farbe[column::kName]);
  const int h = Highlight(c);
  if (h == 0) return {back, nameColour};
  const int P = m_layout.PlatzdiffAnzeigen;
  if (P > 0) {
    const int change = TableValue(s.positionChange, c);
    if (change <= -P) return {Colour(colour_role::kHgPlatzgewinn), Colour(colour_role::kSfPlatzgewinn)};
    if (change >= P) return {Colour(colour_role::kHgPlatzverlust), Colour(colour_role::kSfPlatzverlust)};
  }
  return {HighlightColour(back, Colour(colour_role::kHgGezaehlterFahrer), h), nameColour};
}

void frmRenndaten::WriteNameCell(int row, int c) {
  const NameColours colours = NameColoursOf(row, c);
  if (m_sliding) {
    const CellId frame = RowFrame(row);
    if (frame != kNoCell) SceneRef().SetBackColor(frame, colours.back);
    SetCellBack(row, column::kName, std::nullopt);
  } else {
    SetCellBack(row, column::kName, colours.back);
  }
  SetFore(row, column::kName, colours.fore);
  if (Placed(column::kName)) {
    const CompetitorText& text = m_ctx.state.competitorText[size_t(c)];
    SetText(row, column::kName,
            NoBreakSpaces(FormatCompetitorName(m_ctx.feedSettings, text, m_layout.DarstellungName)));
  }
}

void frmRenndaten::WriteGrafik(int row, int c) {
  ShowGrafikOf(row, m_ctx.state.competitorText[size_t(c)]);
}

void frmRenndaten::WriteGaps(int row, int c, int p) {
  const RaceState& s = m_ctx.state;
  const bool differenz = Placed(column::kDifferenz);
  const bool abstand = Placed(column::kAbstand);
  if (!differenz && !abstand) return;
  const int laps = s.lapData[size_t(c)].laps;
  if (s.runKind == RunKind::Training) {
    const int32_t best = s.lapData[size_t(c)].bestLap;
    std::string diff, gap;
    if (best > 0) {
      if (p == 1) {
        if (!Placed(column::kFastLap)) diff = FormatTime(s, best, Cut());
        if (!Placed(column::kFastLap) && !differenz) gap = FormatTime(s, best, Cut());
      } else {
        diff = BestLapGapToLeader(s, c, Cut());
        gap = BestLapGapToPrevious(s, p, Cut());
      }
    }
    if (differenz) SetText(row, column::kDifferenz, NoBreakSpaces(diff));
    if (abstand) SetText(row, column::kAbstand, NoBreakSpaces(gap));
    return;
  }
  std::string diff, gap;
  if (p == 1) {
    std::string lapsText;
    if (s.runEndMode == 2)
      lapsText = std::to_string(laps) + " / " + std::to_string(s.runLapCount);
    else if (!Placed(column::kRunden))
      lapsText = std::to_string(laps) + " R";
    if (differenz)
      diff = lapsText;
    else
      gap = lapsText;
  } else {
    diff = GapBetween(s, m_ctx.translator, c, CompetitorAt(1), Cut());
    gap = GapBetween(s, m_ctx.translator, c, CompetitorAt(p - 1), Cut());
    if (!Placed(column::kRunden) && gap.find('R') != std::string::npos) gap = std::to_string(laps) + " R";
  }
  if (differenz) SetText(row, column::kDifferenz, NoBreakSpaces(diff));
  if (abstand) SetText(row, column::kAbstand, NoBreakSpaces(gap));
}

// --- Filling a row ----------------------------------------------------------------------------------

void frmRenndaten::FillRow(int c, int p) {
  if (m_settings.NurErgebnisAnzeigen) return;
  RaceState& s = m_ctx.state;
  if (!s.IsCompetitor(c) || size_t(c) >= s.competitorText.size() || size_t(c) >= s.lapData.size()) return;
  int row;
  if (m_settings.Scrollen) {
    ScrollRowsUp();
    row = m_layout.Zeilenzahl;
  } else {
    if (!OnPage(p)) return;
    row = RowOfPosition(p);
  }
  if (!ValidRow(row)) return;
  CellScene& scene = SceneRef();
  const ScreenLayout& L = m_layout;
  const std::optional<Rgb> cellBack = RowCellBack(row);
  const CompetitorLaps& lapData = s.lapData[size_t(c)];
  const CompetitorText& text = s.competitorText[size_t(c)];
  const int laps = lapData.laps;
  const int32_t lastLap = TableValue(s.lastLapTime, c);
  const bool active = Flag(s.activeInRun, c);
  const bool warmUp = Flag(s.markW, c);
  const std::string dot = L.PunktBeiPlatzierung ? "." : "";
  RowSlot& slot = m_rows[size_t(row)];

  PitStopZeigen(c);

  // A competitor in the bottom row takes the clock's place.
  if (row >= RowSlotCount()) {
    m_timerZeit->Stop();
    scene.SetText(m_clock, "");
    scene.SetVisible(m_clock, false);
  }
  if (const CellId line = LineCell(row); line != kNoCell) scene.SetVisible(line, false);
  if (L.Doppelzeilen && 2 * row >= L.Zeilenzahl - 1) {
    for (int r : {L.Zeilenzahl - 1, int(L.Zeilenzahl)})
      if (const CellId line = LineCell(r); line != kNoCell) scene.SetVisible(line, false);
  }

  if (Placed(column::kPlatz)) SetText(row, column::kPlatz, std::to_string(p) + dot);
  if (Placed(column::kStNr)) {
    const bool number = !s.startNumbersShown || m_ctx.feedSettings.showRunningNumber;
    SetText(row, column::kStNr, number ? std::to_string(c) : text.startNumber);
  }
  WriteNameCell(row, c);
  for (int i = 0; i < 5; ++i)
    if (Placed(column::kZf1 + i)) SetText(row, column::kZf1 + i, NoBreakSpaces(text.extraField[size_t(i)]));
  WriteGrafik(row, c);

  const bool raceLike = s.runKind == RunKind::Race || s.runKind == RunKind::Regularity;
  const bool holdsBest = s.bestLapHolder == c && lapData.bestLap > 0;
  if (Placed(column::kFastLap)) {
    SetText(row, column::kFastLap, lapData.bestLap > 0 ? FormatTime(s, lapData.bestLap, Cut()) : std::string());
    SetCellBack(row, column::kFastLap, cellBack);
    Rgb colour = Rgb(L.Farbe[column::kFastLap]);
    if (raceLike) {
      if (lapData.bestLap > 0 && lastLap == lapData.bestLap) colour = Colour(colour_role::kSfSchnellsteEigeneRunde);
      if (holdsBest) colour = Colour(colour_role::kSfSchnellsteRundeGesamt);
    } else if (s.runKind == RunKind::Training && lapData.bestLapNumber == 0) {
      colour = Colour(colour_role::kSfSchnellsteRundeAusRangliste);
    }
    SetFore(row, column::kFastLap, colour);
  }
  slot.bzFastLap = Placed(column::kFastLap) && raceLike && holdsBest;

  slot.bzLastLap = false;
  if (Placed(column::kLastLap)) {
    std::string lastText = lastLap > 0 ? FormatTime(s, lastLap, Cut()) : std::string();
    Rgb colour = Rgb(L.Farbe[column::kLastLap]);
    if (lapData.bestLap > 0 && lastLap == lapData.bestLap &&
        laps >= L.BesteRundeZeigenOffset + (s.countFromStart ? 1 : 0)) {
      colour =
          holdsBest ? Colour(colour_role::kSfSchnellsteRundeGesamt) : Colour(colour_role::kSfSchnellsteEigeneRunde);
      slot.bzLastLap = holdsBest && s.runKind != RunKind::Training;
    }
    if (laps == 0) {
      if (active)
        lastText = "Start";
      else if (warmUp)
        lastText = "WarmUp";
    }
    SetText(row, column::kLastLap, lastText);
    SetCellBack(row, column::kLastLap, cellBack);
    SetFore(row, column::kLastLap, colour);
  }

  if (laps > 0) m_StartReiheS.clear();
  if (Placed(column::kFastLapNr))
    SetText(row, column::kFastLapNr, lapData.bestLap > 0 ? std::to_string(lapData.bestLapNumber) : std::string());

  if (Placed(column::kGesamtzeit)) {
    std::string total;
    if (laps > 0)
      total = FormatTime(s, lapData.totalTime, Cut());
    else if (lastLap > 0 || active)
      total = "Start";
    else if (warmUp)
      total = "WarmUp";
    SetText(row, column::kGesamtzeit, total);
  }
  if (Placed(column::kRunden)) SetText(row, column::kRunden, laps > 0 ? std::to_string(laps) : std::string());

  WriteTransponderCell(row, column::kHits, TableValue(s.transponderHits, c), s.transponderExtra[0],
                       s.transponderExtra[1]);
  WriteTransponderCell(row, column::kSignal, TableValue(s.transponderSignal, c), s.transponderExtra[2],
                       s.transponderExtra[3]);
  if (Placed(column::kLowBatt)) {
    const bool low = Flag(s.transponderLowBattery, c);
    SetText(row, column::kLowBatt, low ? "LB" : "");
    SetFore(row, column::kLowBatt, low ? kBlack : Rgb(L.Farbe[column::kLowBatt]));
    SetCellBack(row, column::kLowBatt, low ? std::optional<Rgb>(kRed) : cellBack);
  }

  if (Placed(column::kPrognose)) SetText(row, column::kPrognose, TableValue(s.projectionText, c));
  if (Placed(column::kPlatzInKlasse)) {
    const int classPosition = TableValue(s.classPosition, c);
    SetText(row, column::kPlatzInKlasse, classPosition > 0 ? std::to_string(classPosition) + dot : std::string());
  }
  if (Placed(column::kKlasse)) {
    const int cls = TableValue(s.classOf, c);
    SetText(row, column::kKlasse,
            cls >= 1 && cls <= s.classCount && cls <= RaceState::kMaxClasses ? NoBreakSpaces(s.className[size_t(cls)])
                                                                             : std::string());
  }

  if (s.runKind == RunKind::Race) {
    WriteGaps(row, c, p);
    // The leader has no one ahead to gain on.
    const int ahead = p > 1 ? CompetitorAt(p - 1) : 0;
    const int32_t d = laps > s.startLapOffset && ahead != 0 ? lastLap - TableValue(s.lastLapTime, ahead) : 0;
    WriteArrow(row, d);
  } else if (s.runKind == RunKind::Training) {
    WriteGaps(row, c, p);
    WriteArrow(row, laps >= 2 ? lastLap - TableValue(s.previousLapTime, c) : 0);
  } else {
    WriteArrow(row, 0);
  }

  if (Placed(column::kSpeed))
    SetText(row, column::kSpeed, laps > 0 ? AverageSpeed(s, m_ctx.feedSettings, lastLap, 1, 0) : std::string());

  if (Placed(column::kLaptime) && !Flag(s.finished, c) && !Flag(s.markZ, c) && s.runDataActive && !m_lapClockStarted) {
    m_LTz = true;
    m_ctx.shell.StartDisplayTimer();
    m_lapClockStarted = true;
  }

  if (!DialogOpen() && m_ctx.display.raceDataOnTop && !(m_ctx.mouseMoveTimerRunning && m_ctx.mouseMoveTimerRunning())) {
    BringWindowForward();
  }
}

void frmRenndaten::ScrollRowsUp() {
  CellScene& scene = SceneRef();
  static constexpr int kMoving[] = {column::kPlatz,      column::kStNr,    column::kName,    column::kRunden,
                                    column::kGesamtzeit, column::kLastLap, column::kFastLap, column::kFastLapNr,
                                    column::kPfeile,     column::kHits,    column::kSignal,  column::kLowBatt,
                                    column::kPrognose};
  for (int i = m_layout.UeberschriftAnzeigen ? 1 : 0; i <= m_layout.Zeilenzahl - 1; ++i) {
    if (!ValidRow(i) || !ValidRow(i + 1)) continue;
    for (int k : kMoving) {
      const CellId to = ColumnCell(i, k);
      const CellId from = ColumnCell(i + 1, k);
      if (to == kNoCell || from == kNoCell) continue;
      const Cell& source = scene.At(from);
      scene.SetText(to, source.text);
      scene.SetFittedFont(to, source.askedFont, source.font);  // the size its text fits in: the rows' columns are alike
      scene.SetForeColor(to, source.foreColor);
      // A plain zebra background stays the zebra colour of the row the text moves into.
      scene.SetBackColor(to, source.backColor == RowCellBack(i + 1) ? RowCellBack(i) : source.backColor);
    }
    m_rows[size_t(i)].bzLastLap = m_rows[size_t(i + 1)].bzLastLap;
    m_rows[size_t(i)].bzFastLap = m_rows[size_t(i + 1)].bzFastLap;
  }
}

// --- Public row methods -----------------------------------------------------------------------------

void frmRenndaten::FahrerAnzeigen(int VonPlatz, int BisPlatz) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.Scrollen) return;
  const RaceState& s = m_ctx.state;
  const int first = m_layout.LiveAnzeigenAbPlatz;
  const int lastOfPage = first + m_layout.LiveAnzeigenPlaetze - 1;
  VonPlatz = std::max(VonPlatz, first);
  BisPlatz = std::min(BisPlatz, lastOfPage);
  if (BisPlatz < VonPlatz) std::swap(VonPlatz, BisPlatz);
  if (Placed(column::kDifferenz) || Placed(column::kAbstand)) {
    // Gaps below a changed row change too: down to the last row of the page.
    const int lastRowPosition = RowSlotCount() + m_rowOffset + first - 1;
    BisPlatz = std::min(std::max(BisPlatz, lastRowPosition), lastOfPage);
  }
  BisPlatz = std::min<int>(BisPlatz, s.competitorCount);
  for (int p = VonPlatz; p <= BisPlatz; ++p) {
    const int c = CompetitorAt(p);
    if (c == 0) {
      if (OnPage(p)) ClearRow(RowOfPosition(p));
    } else {
      FillRow(c, p);
    }
  }
}

void frmRenndaten::AlleAnzeigen() {
  const int first = m_layout.LiveAnzeigenAbPlatz;
  FahrerAnzeigen(first, first + m_layout.LiveAnzeigenPlaetze - 1);
  DifferenzAnzeigen(first);
}

void frmRenndaten::DifferenzAnzeigen(int VonPlatz) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.NurErgebnisAnzeigen) return;
  const bool differenz = Placed(column::kDifferenz);
  const bool abstand = Placed(column::kAbstand);
  if (!differenz && !abstand) return;
  const RaceState& s = m_ctx.state;
  const int first = m_layout.LiveAnzeigenAbPlatz;
  const int from = std::max({VonPlatz, 2, first});
  const int to = std::min(
      {RowSlotCount() + m_rowOffset + first - 1, int(s.competitorCount), first + m_layout.LiveAnzeigenPlaetze - 1});
  for (int p = from; p <= to; ++p) {
    const int c = CompetitorAt(p);
    if (c == 0 || !OnPage(p) || size_t(c) >= s.lapData.size()) continue;
    const int row = RowOfPosition(p);
    std::string diff, gap;
    if (s.runKind == RunKind::Training) {
      diff = BestLapGapToLeader(s, c, Cut());
      gap = BestLapGapToPrevious(s, p, Cut());
    } else {
      diff = GapBetween(s, m_ctx.translator, c, CompetitorAt(1), Cut());
      gap = GapBetween(s, m_ctx.translator, c, CompetitorAt(p - 1), Cut());
      if (!Placed(column::kRunden) && gap.find('R') != std::string::npos)
        gap = std::to_string(s.lapData[size_t(c)].laps) + " R";
    }
    if (differenz) SetText(row, column::kDifferenz, NoBreakSpaces(diff));
    if (abstand) SetText(row, column::kAbstand, NoBreakSpaces(gap));
  }
}

void frmRenndaten::PitStopZeigen(int Fahrernummer) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.NurErgebnisAnzeigen) return;
  const RaceState& s = m_ctx.state;
  const int c = Fahrernummer;
  if (!s.IsCompetitor(c)) return;
  const int p = PositionOf(c);
  if (p < 1 || !OnPage(p) || !Placed(column::kPitStop)) return;
  const int row = RowOfPosition(p);
  std::string text;
  if (Flag(s.outOfRace, c))
    text = m_ctx.feedSettings.outOfRaceText;
  else if (Flag(s.inPit, c))
    text = m_ctx.feedSettings.pitStopText;
  else if (s.splitCount > 0 && TableValue(s.currentSector, c) > 0)
    text = "S" + std::to_string(TableValue(s.currentSector, c));
  SetText(row, column::kPitStop, text);
  SetFore(row, column::kPitStop, Rgb(m_layout.Farbe[column::kPitStop]));
}

void frmRenndaten::ZeigeFahrer(int Fahrernummer) {
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory) return;
  const RaceState& s = m_ctx.state;
  if (s.runKind == RunKind::Regularity && m_layout.GlSort) {
    for (int p = 1; p <= s.rankedCount; ++p) {
      const int c = CompetitorAt(p);
      if (c != 0)
        FillRow(c, p);
      else if (OnPage(p))
        ClearRow(RowOfPosition(p));
    }
    return;
  }
  const int c = Fahrernummer;
  if (!s.IsCompetitor(c)) return;
  const int p = TableValue(s.position, c);
  if (p < 1 || p > s.competitorCount) return;
  const int reference = TableValue(s.referencePosition, c);
  if (m_sliding && reference >= 1 && p < reference)
    SlideRow(c, reference, p);
  else
    FillRow(c, p);
}

// --- Live cells -------------------------------------------------------------------------------------

void frmRenndaten::LapTimeZeigen() {
  RaceState& s = m_ctx.state;
  if (!s.raceStateReady || !Placed(column::kLaptime)) return;
  CellScene& scene = SceneRef();
  const int64_t units = s.timeUnitsPerSecond;
  const int64_t showSeconds = m_layout.GezaehlterFahrerAnzeigezeit;
  const int32_t now = NowFeedUnits();
  const int32_t nowMs = NowMs();
  const bool regularityOrder = s.runKind == RunKind::Regularity && m_layout.GlSort;
  auto msToUnits = [units](int64_t ms) { return ms * units / 1000; };
  for (int c = 1; c <= s.competitorCount && size_t(c) < s.position.size(); ++c) {
    const int h = Highlight(c);
    if (h > 1) SetHighlight(c, std::max(1, h - 3));

    const bool active = Flag(s.activeInRun, c);
    const int p = regularityOrder ? TableValue(s.regularityPosition, c) : (active ? TableValue(s.position, c) : 0);
    if (p < 1 || !OnPage(p)) continue;
    const int row = RowOfPosition(p);
    if (!ValidRow(row) || size_t(c) >= s.lapData.size()) continue;

    const CompetitorLaps& lapData = s.lapData[size_t(c)];
    std::string text;
    if (Flag(s.stopAndGo, c)) {
      text = "Stop&Go";
    } else if (Flag(s.finished, c) || Flag(s.markZ, c)) {
      if (!Placed(column::kRunden) && lapData.laps > 0) text = LapsText(lapData.laps);
    } else {
      const int32_t passing = TableValue(s.lastPassingStamp, c);
      int64_t running = -1;
      if (active && passing > 0) {
        running = int64_t(now) - passing;
        text = FormatTime(s, running, Cut());
      }
      const int32_t split = TableValue(s.splitTime[0], c);
      if (split > 0 && running >= split && running < split + showSeconds * units) text = FormatTime(s, split, Cut());
      const int32_t lastLap = TableValue(s.lastLapTime, c);
      if (!Placed(column::kLastLap) && Highlight(c) > 0 && lapData.laps > 0 && lastLap > 0)
        text = FormatTime(s, lastLap, Cut());
      const int32_t pitEntry = TableValue(s.pitEntryStamp, c);
      const int32_t pitStop = TableValue(s.pitStopDuration, c);
      if (Flag(s.outOfRace, c)) {
        text.clear();
      } else if (Flag(s.inPit, c)) {
        text = "P:" + FormatTime(s, msToUnits(int64_t(nowMs) - pitEntry), Cut());
      } else if (pitEntry > 0 && pitStop > 0) {
        // The pit stop's length stays on show for a while after the exit.
        if (int64_t(nowMs) - (int64_t(pitEntry) + pitStop) < 2 * showSeconds * 1000)
          text = "P:" + FormatTime(s, msToUnits(pitStop), Cut());
        else
          s.pitEntryStamp[size_t(c)] = 0;
      }
    }

    const CellId picture = LaptimePicture(row);
    if (picture == kNoCell || scene.At(picture).pictureText == text) continue;
    if (m_sliding) {
      // The frame carries the highlight; the picture shows it through, so that it can never keep a
      // colour of its own once the highlight has ended or the row has slid into another zebra colour.
      const Rgb back = HighlightColour(RowBack(row), Colour(colour_role::kHgGezaehlterFahrer), Highlight(c));
      if (const CellId frame = RowFrame(row); frame != kNoCell) scene.SetBackColor(frame, back);
      scene.SetBackColor(picture, RowCellBack(row));
    }
    DrawLaptime(row, text);
  }
}

void frmRenndaten::MarkierungShow() {
  const RaceState& s = m_ctx.state;
  if (!s.raceStateReady || m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.Scrollen) return;
  const int64_t limit = int64_t(m_layout.GezaehlterFahrerAnzeigezeit) * s.timeUnitsPerSecond;
  const int32_t now = NowFeedUnits();
  bool highlightsLeft = false;
  for (int c = 1; c <= s.competitorCount && size_t(c) < s.position.size(); ++c) {
    if (Highlight(c) == 0) continue;
    const int32_t passing = TableValue(s.lastPassingStamp, c);
    if (!Flag(s.activeInRun, c) || passing <= 0 || int64_t(now) - passing <= limit) {
      highlightsLeft = true;
      continue;
    }
    SetHighlight(c, 0);
    const int p = PositionOf(c);
    if (p < 1 || !OnPage(p)) continue;
    const int row = RowOfPosition(p);
    if (m_sliding) {
      // The row may be sliding: it is not written anew, but every colour the highlight gave it goes
      // back -- the frame's, the name's gain or loss font colour, the lap clock picture's.
      WriteNameCell(row, c);
    } else {
      FillRow(c, p);
    }
    if (const CellId picture = LaptimePicture(row); picture != kNoCell)
      SceneRef().SetBackColor(picture, RowCellBack(row));
  }
  // With no highlight left the display timer need not look again until the next line passing.
  if (!highlightsLeft) m_Marker = false;
}

void frmRenndaten::LaptimeAus() {
  m_lapClockStarted = false;
  if (m_settings.Meldungshistory) return;
  if (Placed(column::kLaptime) && m_LTz) {
    m_LTz = false;
    const RaceState& s = m_ctx.state;
    const int first = m_layout.LiveAnzeigenAbPlatz;
    for (int p = first; p <= first + m_layout.LiveAnzeigenPlaetze - 1; ++p) {
      const int c = CompetitorAt(p);
      if (c == 0 || !OnPage(p) || size_t(c) >= s.lapData.size()) continue;
      const int laps = s.lapData[size_t(c)].laps;
      DrawLaptime(RowOfPosition(p), !Placed(column::kRunden) && laps > 0 ? LapsText(laps) : std::string());
    }
  }
  m_Marker = false;
}

// --- Row sliding ------------------------------------------------------------------------------------

bool frmRenndaten::SlideRunning() const {
  return !m_slides.empty();
}

void frmRenndaten::SlideRow(int c, int oldPosition, int newPosition) {
  if (!OnPage(oldPosition) || !OnPage(newPosition)) {
    FillRow(c, newPosition);
    return;
  }
  const int oldRow = RowOfPosition(oldPosition);
  const int newRow = RowOfPosition(newPosition);
  if (!ValidRow(oldRow) || !ValidRow(newRow) || newRow >= oldRow) {
    FillRow(c, newPosition);
    return;
  }
  FillRow(c, oldPosition);

  // The row slots change places: the moving one becomes the new row, the ones it passes move down by
  // one. Their frames then glide from where they are to their new rows. Whatever is written into a
  // row meanwhile already sits in the slot that ends there.
  std::rotate(m_rows.begin() + newRow, m_rows.begin() + oldRow, m_rows.begin() + oldRow + 1);
  CellScene& scene = SceneRef();
  const int64_t now = m_ctx.loop.GetClock().MonotonicNanoseconds();
  for (int r = newRow; r <= oldRow; ++r) {
    const CellId frame = m_rows[size_t(r)].frame;
    if (frame == kNoCell) continue;
    if (r == newRow) {
      scene.SetBackColor(frame, Colour(colour_role::kHgGezaehlterFahrer));
      scene.BringToFront(frame);
    } else {
      scene.SetBackColor(frame, RowBack(r));
    }
    auto it = std::find_if(m_slides.begin(), m_slides.end(), [frame](const Slide& sl) { return sl.frame == frame; });
    if (it == m_slides.end()) it = m_slides.insert(m_slides.end(), Slide{frame, 0, 0});
    it->fromTop = scene.At(frame).rect.top;
    it->startNs = now;
  }
  // The clock belongs to the bottom row, whichever slot is there now.
  if (const CellId bottom = RowFrame(m_layout.Zeilenzahl); bottom != kNoCell) scene.SetParent(m_clock, bottom);
  m_slidCompetitors.push_back(c);
  if (!m_timerSlide->IsActive()) m_timerSlide->Start();
}

void frmRenndaten::OnSlideTick() {
  CellScene& scene = SceneRef();
  const int64_t now = m_ctx.loop.GetClock().MonotonicNanoseconds();
  bool moving = false;
  for (const Slide& slide : m_slides) {
    int row = -1;
    for (size_t r = 0; r < m_rows.size(); ++r)
      if (m_rows[r].frame == slide.frame) row = int(r);
    if (row < 0 || !scene.Exists(slide.frame)) continue;
    const double progress = std::min(1.0, double(now - slide.startNs) / (kSlideDurationMs * 1e6));
    const int32_t target = row * m_zeilenhoehe;
    TwipsRect rect = scene.At(slide.frame).rect;
    rect.top = slide.fromTop + RoundToInt32((target - slide.fromTop) * progress);
    scene.SetRect(slide.frame, rect);
    if (progress < 1.0) moving = true;
  }
  if (!moving) EndSlide();
}

void frmRenndaten::EndSlide() {
  m_timerSlide->Stop();
  m_slides.clear();
  std::vector<int> competitors;
  competitors.swap(m_slidCompetitors);
  for (int c : competitors) {
    const int p = PositionOf(c);
    if (p < 1 || !OnPage(p)) continue;
    FillRow(c, p);
    if (const CellId frame = RowFrame(RowOfPosition(p)); frame != kNoCell)
      SceneRef().SetBackColor(frame, Colour(colour_role::kHgGezaehlterFahrer));
  }
}

void frmRenndaten::FinishSlide() {
  if (m_slides.empty()) return;
  // The window is about to be rebuilt or cleared: every frame goes straight to its row.
  CellScene& scene = SceneRef();
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const CellId frame = m_rows[r].frame;
    if (frame == kNoCell) continue;
    TwipsRect rect = scene.At(frame).rect;
    rect.top = int32_t(r) * m_zeilenhoehe;
    scene.SetRect(frame, rect);
  }
  m_timerSlide->Stop();
  m_slides.clear();
  m_slidCompetitors.clear();
}

}  // namespace lumatafel
