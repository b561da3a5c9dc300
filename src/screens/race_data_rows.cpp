// The race data window's competitor rows: which competitor goes into which row, the text and colours
// of every cell, the highlight and its fading, tendency arrows, transponder cells, the "Grafik"
// picture, the running lap clock, and the slide of a row that gains places.

#include <algorithm>
#include <cmath>

#include "feed/formatters.h"
#include "feed/run_clock.h"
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

// Reads a byte table as a yes/no mark: any nonzero entry counts as set.
bool Flag(const std::vector<uint8_t>& table, int i) {
  return TableValue(table, i) != 0;
}

}  // namespace

// --- Highlights -------------------------------------------------------------------------------------

void frmRenndaten::SetHighlight(int c, int value) {
  // Nothing is written into the model here. The highlight for competitor c on this screen goes out
  // as a ViewChange through FeedTick, together with the stopwatch's split.
  FeedTick(m_ctx.state, m_ctx.shell, m_ctx.stopwatch.pSplit(),
           ViewChange{.screen = m_screen, .competitor = c, .highlight = value});
}

// Only exactly one lap takes the singular: 1 gives "1 " plus the "Lap" text, while 0 and 3 give "0
// " and "3 " plus the "Laps" text.
std::string frmRenndaten::LapsText(int laps) const {
  return laps == 1 ? "1 " + Text("Lap") : std::to_string(laps) + " " + Text("Laps");
}

// --- Cell writers -----------------------------------------------------------------------------------

void frmRenndaten::SetText(int row, int column, std::string_view text) {
  // Rows and columns without a cell are skipped silently. The arrow column gets its own font
  // because its text is the single character code that the layout gives for the red or green
  // arrow.
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) WriteFitted(cell, text, column == column::kPfeile ? m_arrowFont : m_textFont);
}

void frmRenndaten::SetFore(int row, int column, Rgb colour) {
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) SceneRef().SetForeColor(cell, colour);
}

// A std::nullopt is passed through to the scene as well. WriteNameCell uses it while rows slide,
// so that the name cell takes no colour of its own and the frame's colour carries the highlight.
void frmRenndaten::SetCellBack(int row, int column, std::optional<Rgb> colour) {
  const CellId cell = ColumnCell(row, column);
  if (cell != kNoCell) SceneRef().SetBackColor(cell, colour);
}

void frmRenndaten::DrawLaptime(int row, const std::string& text) {
  const CellId picture = LaptimePicture(row);
  if (picture == kNoCell) return;
  CellScene& scene = SceneRef();
  const int32_t width = scene.At(picture).rect.width;
  // The font is shrunk to fit the picture's width before the text width is measured, so the
  // alignment below uses the width actually drawn.
  const CellFont font = m_window->FittingFont(m_textFont, text, width);
  scene.SetFittedFont(picture, m_textFont, font);
  const int32_t textWidth = m_window->TextWidth(font, text);
  // Left alignment keeps the offset at 0. Take a width of 1200 and a text width of 800: right
  // alignment gives 400 and centring gives 200. A text 1300 wide gives -100 when right-aligned,
  // and the clamp below turns that into 0.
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
  // A positive difference means the lap took longer than the reference lap, so it shows the red
  // arrow. A negative one means quicker and shows the green arrow.
  if (d >= 1) {
    // The layout stores the arrow as a character code, and it is written as a single byte.
    SetText(row, column::kPfeile, std::string(1, char(uint8_t(m_layout.PfeilRot))));
    SetFore(row, column::kPfeile, kRed);
  } else if (d < 0) {
    SetText(row, column::kPfeile, std::string(1, char(uint8_t(m_layout.PfeilGruen))));
    SetFore(row, column::kPfeile, kGreen);
  } else {
    // With no tendency the arrow is cleared and the colour goes back to the font colour, so an
    // earlier red or green does not stay on the cell.
    SetText(row, column::kPfeile, "");
    SetFore(row, column::kPfeile, Colour(colour_role::kSchriftfarbe));
  }
}

// A value below 1 means no reading: the cell is emptied and shows the row's background. Take
// thresholds of 10 and 20: a value of 5 shows black on red, 15 shows black on yellow, and 25 uses
// the column's own colour on the row background.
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

// Colours are chosen in this order. A finished competitor always gets the finished colours. With
// no highlight the cell keeps the row background and the column colour. With a highlight, a large
// enough change of place picks the gain or loss colours, and every other case gets the highlight
// background.
frmRenndaten::NameColours frmRenndaten::NameColoursOf(int row, int c) const {
  const RaceState& s = m_ctx.state;
  if (Flag(s.finished, c)) return {Colour(colour_role::kHgFahrerFertig), Colour(colour_role::kSfFahrerFertig)};
  const Rgb back = RowBack(row);
  const Rgb nameColour = Rgb(m_layout.Farbe[column::kName]);
  const int h = m_model.Highlight(c);
  if (h == 0) return {back, nameColour};
  const int P = m_layout.PlatzdiffAnzeigen;
  // Place changes are counted negative for a gain. With PlatzdiffAnzeigen at 2, a change of -3
  // gives the gain colours and +2 gives the loss colours. A change of -1 falls through to the
  // ordinary highlight.
  if (P > 0) {
    const int change = TableValue(s.positionChange, c);
    if (change <= -P) return {Colour(colour_role::kHgPlatzgewinn), Colour(colour_role::kSfPlatzgewinn)};
    if (change >= P) return {Colour(colour_role::kHgPlatzverlust), Colour(colour_role::kSfPlatzverlust)};
  }
  // The background is derived from the row background, the highlight colour and the highlight
  // strength h. The font keeps the column colour.
  return {HighlightColour(back, Colour(colour_role::kHgGezaehlterFahrer), h), nameColour};
}

void frmRenndaten::WriteNameCell(int row, int c) {
  const NameColours colours = NameColoursOf(row, c);
  // While rows slide, the colour goes onto the row frame and the name cell is left without a
  // background of its own. As the frame glides, the name shows the frame's colour.
  if (m_sliding) {
    const CellId frame = RowFrame(row);
    if (frame != kNoCell) SceneRef().SetBackColor(frame, colours.back);
    SetCellBack(row, column::kName, std::nullopt);
  } else {
    SetCellBack(row, column::kName, colours.back);
  }
  // The colours are set even when the name column is not placed. In that case there is no cell, so
  // these calls change nothing; only the text below depends on placement.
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

// For training, the leader's own best lap goes into Differenz only when no best-lap column shows
// it already. It goes into Abstand only when Differenz is not placed. Everyone else gets their
// best-lap gap to the leader and to the place ahead, and a competitor without a best lap gets
// empty cells.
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
  // In a race the leader's cell shows laps rather than a gap. With end mode 2 it shows, for
  // example, "12 / 30" against the run's lap count. Otherwise it shows "12 " plus the "R" text,
  // but only when no laps column is placed. The text goes into Differenz if that is placed, else
  // into Abstand.
  if (p == 1) {
    std::string lapsText;
    if (s.runEndMode == 2)
      lapsText = std::to_string(laps) + " / " + std::to_string(s.runLapCount);
    else if (!Placed(column::kRunden))
      lapsText = std::to_string(laps) + " " + Text("R");
    if (differenz)
      diff = lapsText;
    else
      gap = lapsText;
  } else {
    diff = GapBetween(s, m_ctx.translator, c, m_model.CompetitorAt(1), Cut());
    gap = GapBetween(s, m_ctx.translator, c, m_model.CompetitorAt(p - 1), Cut());
    // A gap text that contains an 'R' is replaced by the competitor's own lap count when there is
    // no laps column to show it.
    if (!Placed(column::kRunden) && gap.find('R') != std::string::npos) gap = std::to_string(laps) + " " + Text("R");
  }
  if (differenz) SetText(row, column::kDifferenz, NoBreakSpaces(diff));
  if (abstand) SetText(row, column::kAbstand, NoBreakSpaces(gap));
}

// --- Filling a row ----------------------------------------------------------------------------------

// What the column writers of a competitor row work from.
struct frmRenndaten::RowValues {
  // A RowValues holds references into the race state and into the row's slot. It is meant to be
  // used only while FillRow's writer loop runs over one row.
  const RaceState& s;
  int row;
  int c;  // the competitor
  int p;  // its place
  const CompetitorLaps& lapData;
  const CompetitorText& text;
  int laps;
  int32_t lastLap;
  bool active;
  bool warmUp;
  std::string dot;  // after a place, with "PunktBeiPlatzierung"
  // The row's zebra cell background from RowCellBack. The best-lap, last-lap and low-battery cells
  // return to it when they have no colour of their own.
  std::optional<Rgb> cellBack;
  bool raceLike;   // a race or a regularity run
  bool holdsBest;  // the competitor holds the best lap of the run
  // The slot of m_rows for this row. The best-lap and last-lap writers set its bzFastLap and
  // bzLastLap marks.
  RowSlot& slot;
};

// One writer per column of a competitor row, in the order a row is written. A writer marked
// "placed" runs only when the layout places its column; the others run always: they reset a mark,
// colour or picture of the row, or look at several columns themselves.
const std::vector<frmRenndaten::ColumnWriter> frmRenndaten::kColumnWriters = {
    {column::kPlatz, kPlaced,
     [](frmRenndaten& w, const RowValues& v) { w.SetText(v.row, column::kPlatz, std::to_string(v.p) + v.dot); }},
    {column::kStNr, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // The running number c is shown when the run shows no start numbers or the feed settings
       // ask for running numbers. Otherwise the competitor's start number text is shown.
       const bool number = !v.s.startNumbersShown || w.m_ctx.feedSettings.showRunningNumber;
       w.SetText(v.row, column::kStNr, number ? std::to_string(v.c) : v.text.startNumber);
     }},
    {column::kName, kAlways, [](frmRenndaten& w, const RowValues& v) { w.WriteNameCell(v.row, v.c); }},
    {column::kZf1, kPlaced, [](frmRenndaten& w, const RowValues& v) { w.WriteExtraField(v, 0); }},
    {column::kZf1 + 1, kPlaced, [](frmRenndaten& w, const RowValues& v) { w.WriteExtraField(v, 1); }},
    {column::kZf1 + 2, kPlaced, [](frmRenndaten& w, const RowValues& v) { w.WriteExtraField(v, 2); }},
    {column::kZf1 + 3, kPlaced, [](frmRenndaten& w, const RowValues& v) { w.WriteExtraField(v, 3); }},
    {column::kZf1 + 4, kPlaced, [](frmRenndaten& w, const RowValues& v) { w.WriteExtraField(v, 4); }},
    {column::kGrafik, kAlways, [](frmRenndaten& w, const RowValues& v) { w.WriteGrafik(v.row, v.c); }},
    {column::kFastLap, kAlways,
     [](frmRenndaten& w, const RowValues& v) {
       const bool placed = w.Placed(column::kFastLap);
       // This is set before the placement check, so an unplaced column resets the mark to false.
       // That is why this writer runs always.
       v.slot.bzFastLap = placed && v.raceLike && v.holdsBest;
       if (!placed) return;
       const RaceState& s = v.s;
       const int32_t best = v.lapData.bestLap;
       w.SetText(v.row, column::kFastLap, best > 0 ? FormatTime(s, best, w.Cut()) : std::string());
       w.SetCellBack(v.row, column::kFastLap, v.cellBack);
       Rgb colour = Rgb(w.m_layout.Farbe[column::kFastLap]);
       // In a race-like run, a last lap equal to the competitor's best gets the own-best colour,
       // and holding the run's best lap overrides that. In training, a best lap with lap number 0
       // gets the colour for a best lap from the ranking.
       if (v.raceLike) {
         if (best > 0 && v.lastLap == best) colour = w.Colour(colour_role::kSfSchnellsteEigeneRunde);
         if (v.holdsBest) colour = w.Colour(colour_role::kSfSchnellsteRundeGesamt);
       } else if (s.runKind == RunKind::Training && v.lapData.bestLapNumber == 0) {
         colour = w.Colour(colour_role::kSfSchnellsteRundeAusRangliste);
       }
       w.SetFore(v.row, column::kFastLap, colour);
     }},
    {column::kLastLap, kAlways,
     [](frmRenndaten& w, const RowValues& v) {
       // Reset first, so an unplaced column or a lap that is no best leaves the mark false.
       v.slot.bzLastLap = false;
       if (!w.Placed(column::kLastLap)) return;
       const RaceState& s = v.s;
       const ScreenLayout& L = w.m_layout;
       std::string lastText = v.lastLap > 0 ? FormatTime(s, v.lastLap, w.Cut()) : std::string();
       Rgb colour = Rgb(L.Farbe[column::kLastLap]);
       // A last lap that equals the best lap is coloured only from a minimum lap count on. With
       // BesteRundeZeigenOffset at 2 and counting from the start, the competitor needs at least 3
       // laps.
       if (v.lapData.bestLap > 0 && v.lastLap == v.lapData.bestLap &&
           v.laps >= L.BesteRundeZeigenOffset + (s.countFromStart ? 1 : 0)) {
         colour = v.holdsBest ? w.Colour(colour_role::kSfSchnellsteRundeGesamt)
                              : w.Colour(colour_role::kSfSchnellsteEigeneRunde);
         // The mark is set only for the run's overall best lap, and never in training.
         v.slot.bzLastLap = v.holdsBest && s.runKind != RunKind::Training;
       }
       // Before the first lap the cell shows "Start" for an active competitor, else "WarmUp" for
       // one marked W. Otherwise it keeps the empty lap text.
       if (v.laps == 0) {
         if (v.active)
           lastText = w.Text("Start");
         else if (v.warmUp)
           lastText = w.Text("WarmUp");
       }
       w.SetText(v.row, column::kLastLap, lastText);
       w.SetCellBack(v.row, column::kLastLap, v.cellBack);
       w.SetFore(v.row, column::kLastLap, colour);
     }},
    {column::kFastLapNr, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // The lap number is shown only together with a best lap time.
       w.SetText(v.row, column::kFastLapNr,
                 v.lapData.bestLap > 0 ? std::to_string(v.lapData.bestLapNumber) : std::string());
     }},
    {column::kGesamtzeit, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       std::string total;
       // With laps driven, the cell shows the formatted total time. Before the first lap it shows
       // "Start" once a last lap time exists or the competitor is active, then "WarmUp" for the W
       // mark, and otherwise nothing.
       if (v.laps > 0)
         total = FormatTime(v.s, v.lapData.totalTime, w.Cut());
       else if (v.lastLap > 0 || v.active)
         total = w.Text("Start");
       else if (v.warmUp)
         total = w.Text("WarmUp");
       w.SetText(v.row, column::kGesamtzeit, total);
     }},
    {column::kRunden, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // Zero laps leave the cell empty rather than showing "0".
       w.SetText(v.row, column::kRunden, v.laps > 0 ? std::to_string(v.laps) : std::string());
     }},
    {column::kHits, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // Hits are compared with transponderExtra[0] and [1], and the signal below with [2] and
       // [3], as the red and yellow limits.
       w.WriteTransponderCell(v.row, column::kHits, TableValue(v.s.transponderHits, v.c), v.s.transponderExtra[0],
                              v.s.transponderExtra[1]);
     }},
    {column::kSignal, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       w.WriteTransponderCell(v.row, column::kSignal, TableValue(v.s.transponderSignal, v.c), v.s.transponderExtra[2],
                              v.s.transponderExtra[3]);
     }},
    {column::kLowBatt, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       const bool low = Flag(v.s.transponderLowBattery, v.c);
       // A low battery shows "LB" in black on red. Otherwise the cell is emptied and gets the
       // column colour on the row background.
       w.SetText(v.row, column::kLowBatt, low ? "LB" : "");
       w.SetFore(v.row, column::kLowBatt, low ? kBlack : Rgb(w.m_layout.Farbe[column::kLowBatt]));
       w.SetCellBack(v.row, column::kLowBatt, low ? std::optional<Rgb>(kRed) : v.cellBack);
     }},
    {column::kPrognose, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       w.SetText(v.row, column::kPrognose, TableValue(v.s.projectionText, v.c));
     }},
    {column::kPlatzInKlasse, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       const int classPosition = TableValue(v.s.classPosition, v.c);
       w.SetText(v.row, column::kPlatzInKlasse,
                 classPosition > 0 ? std::to_string(classPosition) + v.dot : std::string());
     }},
    {column::kKlasse, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       const RaceState& s = v.s;
       // A class number outside 1 to classCount, or above kMaxClasses, gives an empty cell instead
       // of a class name.
       const int cls = TableValue(s.classOf, v.c);
       w.SetText(v.row, column::kKlasse,
                 cls >= 1 && cls <= s.classCount && cls <= RaceState::kMaxClasses
                     ? NoBreakSpaces(s.className[size_t(cls)])
                     : std::string());
     }},
    // "Differenz" and "Abstand" together, each only when placed.
    {column::kDifferenz, kAlways,
     [](frmRenndaten& w, const RowValues& v) {
       // Gap cells are written only in training and race runs. Every other run kind leaves them as
       // they are.
       if (v.s.runKind == RunKind::Training || v.s.runKind == RunKind::Race) w.WriteGaps(v.row, v.c, v.p);
     }},
    {column::kPfeile, kAlways,
     [](frmRenndaten& w, const RowValues& v) {
       const RaceState& s = v.s;
       int32_t d = 0;
       // In a race the difference is the competitor's last lap minus the last lap of the
       // competitor one place ahead, counted only after startLapOffset laps. For example, 61.2 s
       // against 60.8 s is positive and shows red. In training it is the competitor's last lap
       // minus its previous lap from the second lap on. Other runs give 0, which clears the arrow.
       if (s.runKind == RunKind::Race) {
         // The leader has no one ahead to gain on.
         const int ahead = v.p > 1 ? w.m_model.CompetitorAt(v.p - 1) : 0;
         if (v.laps > s.startLapOffset && ahead != 0) d = v.lastLap - TableValue(s.lastLapTime, ahead);
       } else if (s.runKind == RunKind::Training) {
         if (v.laps >= 2) d = v.lastLap - TableValue(s.previousLapTime, v.c);
       }
       w.WriteArrow(v.row, d);
     }},
    {column::kSpeed, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // The speed is worked out from the last lap, and only once a lap has been driven.
       w.SetText(v.row, column::kSpeed,
                 v.laps > 0 ? AverageSpeed(v.s, w.m_ctx.feedSettings, v.lastLap, 1, 0) : std::string());
     }},
    // The running lap clock starts with the first row of an active competitor.
    {column::kLaptime, kPlaced,
     [](frmRenndaten& w, const RowValues& v) {
       // The clock is started at most once, until LaptimeAus clears m_lapClockStarted. Finished
       // competitors, those marked Z, and inactive run data never start it.
       if (Flag(v.s.finished, v.c) || Flag(v.s.markZ, v.c) || !v.s.runDataActive || w.m_lapClockStarted) return;
       // m_LTz tells LaptimeAus that lap clock pictures are in use and must be rewritten when the
       // clock stops.
       w.m_LTz = true;
       w.m_ctx.shell.StartDisplayTimer();
       w.m_lapClockStarted = true;
     }},
};

// Field index i from 0 to 4 maps to the columns kZf1 to kZf1 + 4 and to the competitor's
// extraField entry of the same index.
void frmRenndaten::WriteExtraField(const RowValues& v, int i) {
  SetText(v.row, column::kZf1 + i, NoBreakSpaces(v.text.extraField[size_t(i)]));
}

void frmRenndaten::FillRow(int c, int p) {
  // In result-only mode no live rows are written.
  if (m_settings.NurErgebnisAnzeigen) return;
  const RaceState& s = m_ctx.state;
  // These checks guard every later index by c into competitorText and lapData.
  if (!s.IsCompetitor(c) || size_t(c) >= s.competitorText.size() || size_t(c) >= s.lapData.size()) return;
  int row;
  // When scrolling, the place does not choose the row. Everything moves up by one and the new
  // entry always goes into the last row, Zeilenzahl. Otherwise only a place on the current page is
  // written.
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

  // The pit column is written first, from the competitor's own position in the model.
  PitStopZeigen(c);

  // A competitor in the bottom row takes the clock's place.
  if (row >= RowSlotCount()) m_bottom->HideClock();
  if (const CellId line = LineCell(row); line != kNoCell) scene.SetVisible(line, false);
  if (L.Doppelzeilen && 2 * row >= L.Zeilenzahl - 1) {
    for (int r : {L.Zeilenzahl - 1, int(L.Zeilenzahl)})
      if (const CellId line = LineCell(r); line != kNoCell) scene.SetVisible(line, false);
  }

  const CompetitorLaps& lapData = s.lapData[size_t(c)];
  const int32_t lastLap = TableValue(s.lastLapTime, c);
  // These values are gathered once and shared by every writer, so each writer sees the same place,
  // lap data and row slot.
  const RowValues values{s,
                         row,
                         c,
                         p,
                         lapData,
                         s.competitorText[size_t(c)],
                         lapData.laps,
                         lastLap,
                         Flag(s.activeInRun, c),
                         Flag(s.markW, c),
                         L.PunktBeiPlatzierung ? "." : "",
                         RowCellBack(row),
                         s.runKind == RunKind::Race || s.runKind == RunKind::Regularity,
                         s.bestLapHolder == c && lapData.bestLap > 0,
                         m_rows[size_t(row)]};
  // The writers run in table order. A placed-only writer is skipped when its column is not placed.
  for (const ColumnWriter& writer : kColumnWriters)
    if (!writer.placedOnly || Placed(writer.column)) writer.write(*this, values);
  // Once the competitor has driven a lap it is no longer waiting in the start order.
  if (values.laps > 0) m_StartReiheS.clear();

  // The window comes forward only without an open dialog, with the on-top setting, and while no
  // mouse-move timer runs. The callback is checked before it is called because it may be unset.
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
  // The rows are worked from the top down, so each row is read before it is overwritten. Row i
  // takes row i + 1's cells, and only after that is row i + 1 filled from i + 2. The first row
  // written is 1 when a heading is shown, else 0, and the last one, Zeilenzahl - 1, receives the
  // bottom row. Columns not in kMoving stay as they were.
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
    // The slot marks for best laps follow the text into the row above.
    m_rows[size_t(i)].bzLastLap = m_rows[size_t(i + 1)].bzLastLap;
    m_rows[size_t(i)].bzFastLap = m_rows[size_t(i + 1)].bzFastLap;
  }
}

// --- Public row methods -----------------------------------------------------------------------------

void frmRenndaten::FahrerAnzeigen(int VonPlatz, int BisPlatz) {
  // In sector, message-history and scrolling modes the rows are not written through this method.
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.Scrollen) return;
  const RaceState& s = m_ctx.state;
  const int first = m_layout.LiveAnzeigenAbPlatz;
  const int lastOfPage = first + m_layout.LiveAnzeigenPlaetze - 1;
  // The range is clamped to the current page. With a page of places 11 to 20, a call for 5 to 14
  // writes 11 to 14.
  VonPlatz = std::max(VonPlatz, first);
  BisPlatz = std::min(BisPlatz, lastOfPage);
  if (BisPlatz < VonPlatz) std::swap(VonPlatz, BisPlatz);
  if (Placed(column::kDifferenz) || Placed(column::kAbstand)) {
    // Gaps below a changed row change too: down to the last row of the page.
    const int lastRowPosition = m_model.LastRowPosition();
    // With gap columns, the range is widened at least to the model's last row position but never
    // past the page's end. In the example above, with a last row position of 17, it becomes 11 to
    // 17.
    BisPlatz = std::min(std::max(BisPlatz, lastRowPosition), lastOfPage);
  }
  BisPlatz = std::min<int>(BisPlatz, s.competitorCount);
  for (int p = VonPlatz; p <= BisPlatz; ++p) {
    const int c = m_model.CompetitorAt(p);
    // A place without a competitor clears its row when that place is on the page.
    if (c == 0) {
      if (OnPage(p)) ClearRow(RowOfPosition(p));
    } else {
      FillRow(c, p);
    }
  }
}

// Rewrites every place of the current page, then its gaps from the page's first place on.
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
  // The leader has no gap, so the loop starts at place 2 at the earliest and never before the page
  // start. It ends at the smallest of the last row position, the number of competitors and the
  // page's end.
  const int from = std::max({VonPlatz, 2, first});
  const int to =
      std::min({m_model.LastRowPosition(), int(s.competitorCount), first + m_layout.LiveAnzeigenPlaetze - 1});
  for (int p = from; p <= to; ++p) {
    const int c = m_model.CompetitorAt(p);
    if (c == 0 || !OnPage(p) || size_t(c) >= s.lapData.size()) continue;
    const int row = RowOfPosition(p);
    std::string diff, gap;
    // Every run kind other than training takes the race gaps here.
    if (s.runKind == RunKind::Training) {
      diff = BestLapGapToLeader(s, c, Cut());
      gap = BestLapGapToPrevious(s, p, Cut());
    } else {
      diff = GapBetween(s, m_ctx.translator, c, m_model.CompetitorAt(1), Cut());
      gap = GapBetween(s, m_ctx.translator, c, m_model.CompetitorAt(p - 1), Cut());
      if (!Placed(column::kRunden) && gap.find('R') != std::string::npos)
        gap = std::to_string(s.lapData[size_t(c)].laps) + " " + Text("R");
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
  const int p = m_model.PositionOf(c);
  if (p < 1 || !OnPage(p) || !Placed(column::kPitStop)) return;
  const int row = RowOfPosition(p);
  std::string text;
  // The text is chosen in this order: out of race, then in the pit, then, when the run has splits,
  // the current sector. Sector 2, for example, shows "S2". With none of these the cell is emptied,
  // and the colour always goes back to the column colour.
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
  // In a regularity run sorted by GlSort, every ranked place is written anew, filled or cleared,
  // and the given competitor number is not used.
  if (s.runKind == RunKind::Regularity && m_layout.GlSort) {
    for (int p = 1; p <= s.rankedCount; ++p) {
      const int c = m_model.CompetitorAt(p);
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
  // A competitor whose reference position is further down, a gain, slides up while sliding is on.
  // Every other case is written in place.
  if (m_sliding && reference >= 1 && p < reference)
    SlideRow(c, reference, p);
  else
    FillRow(c, p);
}

// --- Live cells -------------------------------------------------------------------------------------

void frmRenndaten::LapTimeZeigen() {
  const RaceState& s = m_ctx.state;
  if (!s.raceStateReady || !Placed(column::kLaptime)) return;
  CellScene& scene = SceneRef();
  const int64_t units = s.timeUnitsPerSecond;
  const int64_t showSeconds = m_layout.GezaehlterFahrerAnzeigezeit;
  const int32_t now = NowFeedUnits();
  const int32_t nowMs = NowMs();
  const bool regularityOrder = s.runKind == RunKind::Regularity && m_layout.GlSort;
  auto msToUnits = [units](int64_t ms) { return ms * units / 1000; };
  for (int c = 1; c <= s.competitorCount && size_t(c) < s.position.size(); ++c) {
    const int h = m_model.Highlight(c);
    // Highlights fade on each call by 3 steps but not below 1: for example 10, 7, 4, 1. Level 1
    // stays until MarkierungShow sets it to 0.
    if (h > 1) SetHighlight(c, std::max(1, h - 3));

    const bool active = Flag(s.activeInRun, c);
    // Without regularity order, only active competitors get a place here. Every other competitor
    // gets 0 and is skipped.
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
        // The running lap time is the present feed time minus the last line passing, in feed
        // units.
        running = int64_t(now) - passing;
        text = FormatTime(s, running, Cut());
      }
      const int32_t split = TableValue(s.splitTime[0], c);
      // After the running time passes the first split, the split time stays on show for
      // GezaehlterFahrerAnzeigezeit seconds. With 1000 units per second, a split of 25000 and 5
      // seconds, it shows from 25000 to 29999 units.
      if (split > 0 && running >= split && running < split + showSeconds * units) text = FormatTime(s, split, Cut());
      const int32_t lastLap = TableValue(s.lastLapTime, c);
      // Without a last-lap column, a highlighted competitor's clock shows the last lap instead.
      if (!Placed(column::kLastLap) && m_model.Highlight(c) > 0 && lapData.laps > 0 && lastLap > 0)
        text = FormatTime(s, lastLap, Cut());
      const int32_t pitEntry = TableValue(s.pitEntryStamp, c);
      const int32_t pitStop = TableValue(s.pitStopDuration, c);
      if (Flag(s.outOfRace, c)) {
        text.clear();
      } else if (Flag(s.inPit, c)) {
        // The pit stamps are in milliseconds, so the time in the pit is converted to feed units
        // before it is formatted.
        text = "P:" + FormatTime(s, msToUnits(int64_t(nowMs) - pitEntry), Cut());
      } else if (pitEntry > 0 && pitStop > 0) {
        // The pit stop's length stays on show for a while after the exit.
        if (int64_t(nowMs) - (int64_t(pitEntry) + pitStop) < 2 * showSeconds * 1000)
          text = "P:" + FormatTime(s, msToUnits(pitStop), Cut());
        else
          FeedTick(m_ctx.state, m_ctx.shell, m_ctx.stopwatch.pSplit(),
                   ViewChange{.competitor = c, .pitNoteOver = true});
      }
    }

    const CellId picture = LaptimePicture(row);
    // An unchanged text is not redrawn.
    if (picture == kNoCell || scene.At(picture).pictureText == text) continue;
    if (m_sliding) {
      // The frame carries the highlight; the picture shows it through, so that it can never keep a
      // colour of its own once the highlight has ended or the row has slid into another zebra colour.
      const Rgb back = HighlightColour(RowBack(row), Colour(colour_role::kHgGezaehlterFahrer), m_model.Highlight(c));
      if (const CellId frame = RowFrame(row); frame != kNoCell) scene.SetBackColor(frame, back);
      scene.SetBackColor(picture, RowCellBack(row));
    }
    DrawLaptime(row, text);
  }
}

void frmRenndaten::MarkierungShow() {
  const RaceState& s = m_ctx.state;
  if (!s.raceStateReady || m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.Scrollen) return;
  // The display time is converted to feed units. For example, 5 s at 1000 units per second gives
  // 5000.
  const int64_t limit = int64_t(m_layout.GezaehlterFahrerAnzeigezeit) * s.timeUnitsPerSecond;
  const int32_t now = NowFeedUnits();
  bool highlightsLeft = false;
  for (int c = 1; c <= s.competitorCount && size_t(c) < s.position.size(); ++c) {
    if (m_model.Highlight(c) == 0) continue;
    const int32_t passing = TableValue(s.lastPassingStamp, c);
    // A highlight stays while the competitor is inactive, has no passing, or passed within the
    // limit. Only an active competitor whose passing is older loses it, and its row is then
    // rewritten without it.
    if (!Flag(s.activeInRun, c) || passing <= 0 || int64_t(now) - passing <= limit) {
      highlightsLeft = true;
      continue;
    }
    SetHighlight(c, 0);
    const int p = m_model.PositionOf(c);
    if (p < 1 || !OnPage(p)) continue;
    const int row = RowOfPosition(p);
    if (m_sliding) {
      // The row may be sliding: it is not written anew, but every colour the highlight gave it goes
      // back -- the frame's, the name's gain or loss font colour, the lap clock picture's.
      WriteNameCell(row, c);
    } else {
      FillRow(c, p);
    }
    // The lap clock picture goes back to the row's cell background as well.
    if (const CellId picture = LaptimePicture(row); picture != kNoCell)
      SceneRef().SetBackColor(picture, RowCellBack(row));
  }
  // With no highlight left the display timer need not look again until the next line passing.
  if (!highlightsLeft) m_Marker = false;
}

void frmRenndaten::LaptimeAus() {
  // Cleared first, so the next FillRow of an active competitor starts the clock again. In
  // message-history mode only this flag is reset.
  m_lapClockStarted = false;
  if (m_settings.Meldungshistory) return;
  if (Placed(column::kLaptime) && m_LTz) {
    m_LTz = false;
    const RaceState& s = m_ctx.state;
    const int first = m_layout.LiveAnzeigenAbPlatz;
    for (int p = first; p <= first + m_layout.LiveAnzeigenPlaetze - 1; ++p) {
      const int c = m_model.CompetitorAt(p);
      if (c == 0 || !OnPage(p) || size_t(c) >= s.lapData.size()) continue;
      const int laps = s.lapData[size_t(c)].laps;
      // Each page row's clock picture is replaced by the lap count when no laps column shows it,
      // or otherwise emptied.
      DrawLaptime(RowOfPosition(p), !Placed(column::kRunden) && laps > 0 ? LapsText(laps) : std::string());
    }
  }
  m_Marker = false;
}

// --- Row sliding ------------------------------------------------------------------------------------

bool frmRenndaten::SlideRunning() const {
  // True from a SlideRow until EndSlide or FinishSlide empties the slide list.
  return !m_slides.empty();
}

void frmRenndaten::SlideRow(int c, int oldPosition, int newPosition) {
  // A place off the page, an invalid row, or a target row that is not above the old one falls back
  // to a plain fill at the new place.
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
  // The old row is written first, so the frame that glides up already shows the competitor.
  FillRow(c, oldPosition);

  // The row slots change places: the moving one becomes the new row, the ones it passes move down by
  // one. Their frames then glide from where they are to their new rows. Whatever is written into a
  // row meanwhile already sits in the slot that ends there.
  std::rotate(m_rows.begin() + newRow, m_rows.begin() + oldRow, m_rows.begin() + oldRow + 1);
  CellScene& scene = SceneRef();
  const int64_t now = m_ctx.loop.GetClock().MonotonicNanoseconds();
  // For a gain from row 5 to row 2, after the rotation the slots 2, 3, 4 and 5 hold the former
  // slots 5, 2, 3 and 4. The mover's frame is highlighted and brought to the front to pass over
  // the others, and each other frame takes its new row's colour.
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
    // A frame that is already sliding keeps its entry but restarts from where it stands now, so a
    // second gain continues from mid-way.
    if (it == m_slides.end()) it = m_slides.insert(m_slides.end(), Slide{frame, 0, 0});
    it->fromTop = scene.At(frame).rect.top;
    it->startNs = now;
  }
  // The clock belongs to the bottom row, whichever slot is there now.
  if (const CellId bottom = RowFrame(m_layout.Zeilenzahl); bottom != kNoCell)
    scene.SetParent(m_bottom->ClockCell(), bottom);
  // The competitor is remembered so that EndSlide rewrites it at whatever place it holds when the
  // slide ends.
  m_slidCompetitors.push_back(c);
  // One timer drives every slide, and it is started only when it is not already running.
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
    // A frame that is in no slot or no longer exists is skipped and does not keep the timer going.
    if (row < 0 || !scene.Exists(slide.frame)) continue;
    // The movement is linear in time. Going from a top of 1500 to a target of 600, halfway through
    // kSlideDurationMs the top is 1500 + round(-900 × 0.5) = 1050.
    const double progress = std::min(1.0, double(now - slide.startNs) / (kSlideDurationMs * 1e6));
    const int32_t target = row * m_zeilenhoehe;
    TwipsRect rect = scene.At(slide.frame).rect;
    rect.top = slide.fromTop + RoundToInt32((target - slide.fromTop) * progress);
    scene.SetRect(slide.frame, rect);
    if (progress < 1.0) moving = true;
  }
  // Once no frame is still under way, including when every one was skipped, the slide ends.
  if (!moving) EndSlide();
}

void frmRenndaten::EndSlide() {
  m_timerSlide->Stop();
  m_slides.clear();
  std::vector<int> competitors;
  // The swap empties m_slidCompetitors before any row is written.
  competitors.swap(m_slidCompetitors);
  for (int c : competitors) {
    // Each competitor is written at its present place, which may differ from the slide's target.
    // Its frame then takes the counted-competitor colour.
    const int p = m_model.PositionOf(c);
    if (p < 1 || !OnPage(p)) continue;
    FillRow(c, p);
    if (const CellId frame = RowFrame(RowOfPosition(p)); frame != kNoCell)
      SceneRef().SetBackColor(frame, Colour(colour_role::kHgGezaehlterFahrer));
  }
}

void frmRenndaten::FinishSlide() {
  // Does nothing when no slide is under way. Otherwise it snaps without rewriting rows, unlike
  // EndSlide.
  if (m_slides.empty()) return;
  // The window is about to be rebuilt or cleared: every frame goes straight to its row.
  CellScene& scene = SceneRef();
  for (size_t r = 0; r < m_rows.size(); ++r) {
    const CellId frame = m_rows[r].frame;
    if (frame == kNoCell) continue;
    TwipsRect rect = scene.At(frame).rect;
    // The same target as OnSlideTick, slot index times row height, reached at once.
    rect.top = int32_t(r) * m_zeilenhoehe;
    scene.SetRect(frame, rect);
  }
  m_timerSlide->Stop();
  m_slides.clear();
  m_slidCompetitors.clear();
}

}  // namespace lumatafel
