// The race data window's geometry: window placement, row height and scale, column placement with
// double rows and filler strips, fonts and colours, the bottom row's elements, the heading row, and
// clearing rows.

#include <algorithm>

#include "feed/big_displays.h"
#include "feed/fields.h"
#include "platform/text_values.h"
#include "screens/race_data_screen.h"

namespace lumatafel {

// --- Small helpers ----------------------------------------------------------------------------------

Rgb frmRenndaten::Colour(int role) const {
  // Indexes the layout's colour table by the role number and wraps the entry as an Rgb.
  return Rgb(m_layout.Farben[size_t(role)]);
}

Rgb frmRenndaten::RowBack(int row) const {
  // Zebra rows: odd rows take the light background and even rows, row 0 included, the normal one.
  // For example row 3 gives 3 % 2 = 1, so it is light.
  return Colour(row % 2 != 0 ? colour_role::kHgHell : colour_role::kHgNormal);
}

std::optional<Rgb> frmRenndaten::RowCellBack(int row) const {
  // Sliding cells get no background of their own, so their parent frame's colour shows through
  // them.
  if (m_sliding) return std::nullopt;  // the row's frame carries the colour
  return RowBack(row);
}

int32_t frmRenndaten::WindowWidth() const {
  return m_window->Geometry().width;
}

int32_t frmRenndaten::RowTop(int row) const {
  // The row pitch is one row height, or two with double rows, plus the top margin. For example,
  // with Zh 440, RandOben 60 and double rows, row 2 starts at 2 * 880 + 60 = 1900.
  return row * (m_zeilenhoehe + (m_layout.Doppelzeilen ? m_zeilenhoehe : 0)) + m_layout.RandOben;
}

bool frmRenndaten::GraphicColumnShown() const {
  // Only the values 0 to 4 pick one of the five extra fields (see ShowGrafikOf); any other value
  // turns the graphic column off.
  return m_ctx.display.extraFieldAsGraphic >= 0 && m_ctx.display.extraFieldAsGraphic <= 4;
}

CellId frmRenndaten::ColumnCell(int row, int column) const {
  // An out-of-range row or column yields kNoCell instead of indexing past the slots.
  if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || column >= kColumnCount) return kNoCell;
  return m_rows[size_t(row)].cell[size_t(column)];
}

CellId frmRenndaten::LineCell(int row) const {
  return row >= 0 && size_t(row) < m_lines.size() ? m_lines[size_t(row)] : kNoCell;
}

CellId frmRenndaten::LaptimePicture(int row) const {
  return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].laptime : kNoCell;
}

CellId frmRenndaten::GrafikPicture(int row) const {
  return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].grafik : kNoCell;
}

CellId frmRenndaten::RowFrame(int row) const {
  return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].frame : kNoCell;
}

bool frmRenndaten::BestLapMark(int row, int column) const {
  if (row < 0 || size_t(row) >= m_rows.size()) return false;
  // Only the last-lap and fastest-lap columns carry a best-lap mark; every other column reports
  // false.
  if (column == column::kLastLap) return m_rows[size_t(row)].bzLastLap;
  if (column == column::kFastLap) return m_rows[size_t(row)].bzFastLap;
  return false;
}

// --- Row slots --------------------------------------------------------------------------------------

void frmRenndaten::EnsureRows(int upTo) {
  // Creates slots 0 to upTo inclusive, so Zeilenzahl gives Zeilenzahl + 1 slots. Existing cells
  // are kept, so repeated calls add only the missing ones.
  for (int r = 0; r <= upTo; ++r) CreateRowCells(r);
}

void frmRenndaten::CreateRowCells(int row) {
  CellScene& scene = SceneRef();
  // The slot vectors only grow here; rows left over from a larger layout stay until their cells
  // are removed.
  if (m_rows.size() <= size_t(row)) m_rows.resize(size_t(row) + 1);
  if (m_lines.size() <= size_t(row)) m_lines.resize(size_t(row) + 1, kNoCell);
  RowSlot& slot = m_rows[size_t(row)];
  // Every new cell is tagged with its role, row and column index and starts hidden; LayoutStep
  // makes the placed ones visible.
  auto add = [&scene, row](CellKind kind, CellId parent, CellRole role, int index = -1) {
    const CellId id = scene.Add(kind, parent, {role, int16_t(row), int16_t(index)});
    scene.SetVisible(id, false);
    return id;
  };
  // In sliding mode each row gets one frame, created once. Its cells are its children, so moving
  // the frame moves the whole row.
  if (m_sliding && slot.frame == kNoCell) slot.frame = add(CellKind::Frame, kNoCell, CellRole::RowFrame);
  const CellId parent = m_sliding ? slot.frame : kNoCell;
  for (size_t k = 0; k < slot.cell.size(); ++k)
    if (slot.cell[k] == kNoCell) slot.cell[k] = add(CellKind::Text, parent, CellRole::Column, int(k));
  // The pictures lie in front of their columns' text cells.
  if (slot.laptime == kNoCell) slot.laptime = add(CellKind::Picture, parent, CellRole::Column, column::kLaptime);
  if (slot.grafik == kNoCell) slot.grafik = add(CellKind::Picture, parent, CellRole::Column, column::kGrafik);
  // Line cells are always top-level and never children of a row frame, so they do not move with
  // the rows.
  if (m_lines[size_t(row)] == kNoCell) m_lines[size_t(row)] = add(CellKind::Text, kNoCell, CellRole::Line);
}

// --- Layout step ------------------------------------------------------------------------------------

void frmRenndaten::LayoutStep(int Z) {
  // Any running slide is finished before the geometry is rebuilt.
  FinishSlide();
  CellScene& scene = SceneRef();
  const ScreenLayout& L = m_layout;

  m_window->SetPointerVisible(m_settings.MausAnzeigen);

  // Leaving the running kinds or rebuilding from row 0 stops the result-page timers. The big
  // displays are told the screens left the results, and paging restarts if it is on.
  if (IsBeyondRunKind(m_kind) || Z == 0) {
    m_pages.At(PageTimer::Erg).Stop();
    m_pages.At(PageTimer::ErgEinblenden).Stop();
    m_pages.At(PageTimer::ErgAusblenden).Stop();
    m_ctx.bigDisplays.ScreensLeftResults();
    if (m_settings.Weiterschalten && ShowsRunningData(m_kind)) m_pages.At(PageTimer::Weiter).Restart();
    m_pages.At(PageTimer::Rang).Stop();
    m_pages.At(PageTimer::RangAusblenden).Stop();
  }

  // Hidden while it is rebuilt, so that no one sees a half-built table.
  Cover();

  // Window settings are held in pixels and converted to twips.
  m_window->SetGeometry(TwipsRect{m_settings.PositionLinks * kTwipsPerPixel, m_settings.PositionOben * kTwipsPerPixel,
                                  m_settings.Breite * kTwipsPerPixel, m_settings.Hoehe * kTwipsPerPixel});
  scene.SetBackground(Colour(colour_role::kHgNormal));

  const int32_t height = m_settings.Hoehe * kTwipsPerPixel;
  // The usable height is split into Zeilenzahl + 1 rows; the extra row is the bottom row with the
  // clock and footer. For example, 9000 twips with margins 100 and 100 and Zeilenzahl 19 gives
  // 8800 / 20 = 440.
  m_zeilenhoehe = RoundToInt32(double(height - L.RandOben - L.RandUnten) / double(L.Zeilenzahl + 1));
  // Scales layout widths with the row height. For example, Zh 440 gives 440 / 23 / 8.25 ≈ 2.319.
  m_skalierung = double(m_zeilenhoehe) / 23.0 / 8.25;
  const int32_t W = WindowWidth();
  const int32_t Zh = m_zeilenhoehe;
  const int32_t bottomTop = L.Zeilenzahl * Zh + L.RandOben;

  // The sector display builds no table here; only the message strip below is placed for it.
  if (!m_settings.Sektordarstellung) {
    // For example, with the heading shown and the run name shown the offset is 0 − 1 = −1. With
    // the heading hidden and no run name it is 1 − 0 = 1.
    m_rowOffset = (L.UeberschriftAnzeigen ? 0 : 1) - (L.LaufnameAnzeigen ? 1 : 0);
    // A rebuild from row 0 restores the saved positions, because PlaceColumns zeroes the positions
    // of columns that fell off the window.
    if (Z == 0) m_layout.Position = m_layout.GespeichertePosition;

    // This must run before the row loop, which reads m_columnLeft and m_columnSecondLine.
    PlaceColumns();

    // Slots must exist before FontAndColourStep, which indexes m_rows up to min(Zeilenzahl,
    // RowsCreated()).
    EnsureRows(L.Zeilenzahl);
    FontAndColourStep();

    // Rows: the cells of every row slot, placed column by column; rows beyond the slots are hidden.
    const int slots = RowSlotCount();
    // For example, Zeilenzahl 20 with one footer line and two advertising lines lets lap-time
    // pictures show in rows 1 to 17 only.
    const int lastPictureRow = L.Zeilenzahl - m_model.FooterLineCount() - m_model.AdvertisingLineCount();
    // The loop runs over every created slot, not just this layout's rows, so slots left from a
    // larger layout get hidden.
    for (int r = 0; r <= RowsCreated(); ++r) {
      RowSlot& row = m_rows[size_t(r)];
      const bool rowShown = r <= slots && r <= L.Zeilenzahl;
      int32_t top = RowTop(r);
      if (m_sliding) {
        // The frame carries the row; the margins and double rows do not move frames.
        if (row.frame != kNoCell) {
          // The frame rectangle uses plain r * Zh. Cells inside it are then placed from top 0,
          // relative to the frame.
          scene.SetRect(row.frame, TwipsRect{0, r * Zh, W, Zh});
          scene.SetVisible(row.frame, rowShown);
        }
        top = 0;
      }
      for (int k = 0; k < kColumnCount; ++k) {
        const CellId cell = row.cell[size_t(k)];
        if (cell == kNoCell) continue;
        // Columns this layout does not place are hidden, so that the rectangles of an earlier layout
        // do not cover the table.
        if (!rowShown || !Placed(k)) {
          scene.SetVisible(cell, false);
          continue;
        }
        // Columns wrapped onto the second line of a double row sit one row height lower.
        const int32_t cellTop = top + (m_columnSecondLine[size_t(k)] ? Zh : 0);
        scene.SetRect(
            cell, TwipsRect{m_columnLeft[size_t(k)], cellTop, RoundToInt32(L.Breite[size_t(k)] * m_skalierung), Zh});
        // The arrow column is always centred, whatever the layout's alignment says.
        scene.SetAlign(cell, k == column::kPfeile ? CellAlign::Center : CellAlign(L.Ausrichtung[size_t(k)]));
        // Texts are emptied here; the content is written afterwards by the filling code.
        scene.SetText(cell, "");
        scene.SetVisible(cell, true);
      }
      auto placePicture = [&](CellId picture, int k, bool placed, bool shown) {
        if (picture == kNoCell) return;
        // The old picture is cleared even when the column is not placed, so no stale image
        // survives a rebuild.
        scene.ClearPicture(picture);
        if (placed) {
          const int32_t cellTop = top + (m_columnSecondLine[size_t(k)] ? Zh : 0);
          scene.SetRect(picture, TwipsRect{m_columnLeft[size_t(k)], cellTop,
                                           RoundToInt32(L.Breite[size_t(k)] * m_skalierung), Zh});
          scene.SetAlign(picture, CellAlign(L.Ausrichtung[size_t(k)]));
        }
        scene.SetVisible(picture, placed && shown);
      };
      const bool laptimePlaced = rowShown && Placed(column::kLaptime);
      placePicture(row.laptime, column::kLaptime, laptimePlaced, r >= 1 && r <= lastPictureRow);
      // The "Grafik" picture of a row shows when a competitor with a picture is written into it.
      placePicture(row.grafik, column::kGrafik, rowShown && Placed(column::kGrafik) && GraphicColumnShown(), false);
    }

    // Full-width line cells (run name, advertising and footer lines), in front of the rows.
    for (int r = 0; r <= RowsCreated(); ++r) {
      const CellId line = m_lines[size_t(r)];
      // Line cells use the absolute row position with the top margin. They start at full width;
      // PlaceClock below narrows the bottom ones.
      scene.SetRect(line, TwipsRect{L.RandLinks, r * Zh + L.RandOben, W - L.RandLinks, Zh});
      scene.SetAlign(line, CellAlign::Center);
      scene.SetVisible(line, false);
      // Line cells are lifted above the row cells but stay under the clock.
      BringToFrontUnderClock(line);
    }

    // Footer strip of the bottom row, left of the clock.
    const int32_t clockCellWidth = L.UhrzeitAnzeigen ? scene.At(m_bottom->ClockCell()).rect.width : 0;
    // The strip spans the window minus both side margins and the clock cell.
    m_bottom->PlaceFooterStrip(TwipsRect{L.RandLinks, bottomTop, W - 2 * L.RandLinks - clockCellWidth, Zh});
    m_bottom->SetAdvertisingLines();

    // Reads the gap strips that PlaceColumns just collected.
    PlaceFillerStrips();

    // This must follow the line placement above, which reset every line to full width; here the
    // bottom lines are narrowed again next to the clock.
    PlaceClock();
    UeberschriftSetzen(Z);
    m_bottom->ArmAdvertisingTimer();
    // The layout value is in seconds; a value of 0 or less leaves the timer's interval as it was.
    if (L.ErgebnisWeiterschalten > 0) m_pages.At(PageTimer::Erg).SetInterval(int(L.ErgebnisWeiterschalten) * 1000);
    SetTimerWeiter(L.LiveAnzeigenPlaetze);
    if (m_settings.Weiterschalten && ShowsRunningData(m_kind)) m_pages.At(PageTimer::Weiter).Start();
    StartWithInterval(*m_timerBlink, m_ctx.display.blinkIntervalMs);
  }

  // Message strip over the bottom row, left of the clock; the ticker shows it when a message comes.
  m_bottom->PlaceMessageStrip(
      TwipsRect{L.RandLinks, bottomTop, W - 2 * L.RandLinks - (L.UhrzeitAnzeigen ? m_bottom->ClockWidth() : 0), Zh});

  // While a dialog is open, or when race data is not set to be on top, the window stays covered.
  if (!DialogOpen() && m_ctx.display.raceDataOnTop) Uncover();
}

// --- Column placement -------------------------------------------------------------------------------

void frmRenndaten::PlaceColumns() {
  const ScreenLayout& L = m_layout;
  const int32_t RL = L.RandLinks;
  const double S = L.Spaltenabstand;
  const double f = m_skalierung;
  const int32_t W = WindowWidth();

  // Every call starts from empty placement and an empty strip list.
  m_columnLeft.fill(0);
  m_columnSecondLine.fill(false);
  m_gapStrips.clear();
  // The left margin gets its own filler strip on the first line.
  if (RL > 0) m_gapStrips.push_back(GapStrip{0, RL, false});

  double a = 0;  // running width in layout units
  bool wrapped = false;
  // Columns are taken in order of Position from 1 up; a column with Position 0 is never placed.
  // Columns sharing a position are placed in index order.
  for (int p = 1; p <= kColumnCount; ++p) {
    for (int k = 0; k < kColumnCount; ++k) {
      if (L.Position[size_t(k)] != p) continue;
      // The left edge comes from the running width before this column; a is in layout units and is
      // then scaled by f.
      int32_t left = RoundToInt32(a * f + RL);
      a += L.Breite[size_t(k)] + S;
      // The test uses a after adding the column and its gap, that is, its right edge plus the gap.
      // For example, with f 2, RL 100 and W 6000, a = 2800 gives left 5700. Adding width 200 and
      // gap 10 makes a * f = 6020 > 6000, so the column wraps. This happens only once, and only
      // with double rows.
      if (L.Doppelzeilen && !wrapped && (a * f > W || left > W)) {
        // The first column that does not fit starts the second line; later ones follow it there.
        left = RL;
        a = L.Breite[size_t(k)] + S;
        // Before wrapping, the last strip of the first line is stretched to the right edge.
        if (!m_gapStrips.empty()) m_gapStrips.back().width = W - m_gapStrips.back().x;
        if (RL > 0) m_gapStrips.push_back(GapStrip{0, RL, true});
        wrapped = true;
      }
      m_columnSecondLine[size_t(k)] = wrapped;
      // Each column leaves one gap strip at its scaled right edge, S * f wide, on its own line.
      m_gapStrips.push_back(GapStrip{RoundToInt32((a - S) * f + RL), RoundToInt32(S * f), wrapped});
      m_columnLeft[size_t(k)] = left;
      // Not on this screen until the next full rebuild.
      if (left > W) m_layout.Position[size_t(k)] = 0;
    }
  }
  // Strips that start beyond the window are dropped.
  m_gapStrips.erase(std::remove_if(m_gapStrips.begin(), m_gapStrips.end(), [W](const GapStrip& g) { return g.x > W; }),
                    m_gapStrips.end());
  // The last strip always runs out to the window's right edge.
  if (!m_gapStrips.empty()) m_gapStrips.back().width = W - m_gapStrips.back().x;
}

void frmRenndaten::PlaceFillerStrips() {
  CellScene& scene = SceneRef();
  std::vector<TwipsRect> rects;
  // In sliding mode no rectangles are made, so the loop below removes every strip cell.
  if (!m_sliding) {
    // Only odd rows need them: even rows have the window's own background.
    const double f = m_skalierung;
    for (const GapStrip& gap : m_gapStrips) {
      // Odd rows 1, 3, 5 … up to RowSlotCount() get a strip over every gap.
      for (int r = 1; r <= RowSlotCount(); r += 2) {
        // Each strip reaches 4 * f past the gap on both sides so it meets the neighbouring cells.
        // With f 2 a gap of 20 at x 500 becomes x 492, width 36.
        rects.push_back(TwipsRect{RoundToInt32(gap.x - 4 * f), RowTop(r) + (gap.secondLine ? m_zeilenhoehe : 0),
                                  RoundToInt32(gap.width + 8 * f), m_zeilenhoehe});
      }
    }
  }
  // Strip cells are pooled: surplus ones are removed and missing ones added, so their count
  // matches the rectangles.
  while (m_stripCells.size() > rects.size()) {
    scene.Remove(m_stripCells.back());
    m_stripCells.pop_back();
  }
  while (m_stripCells.size() < rects.size())
    m_stripCells.push_back(scene.Add(CellKind::Text, kNoCell, {CellRole::Filler, -1, int16_t(m_stripCells.size())}));
  for (size_t i = 0; i < rects.size(); ++i) {
    const CellId strip = m_stripCells[i];
    scene.SetRect(strip, rects[i]);
    scene.SetBackColor(strip, Colour(colour_role::kHgHell));
    scene.SetText(strip, "");
    scene.SetVisible(strip, true);
    // Sent to the back so the row cells lie over the strips.
    scene.SendToBack(strip);
  }
}

// --- Fonts and colours ------------------------------------------------------------------------------

void frmRenndaten::FontAndColourStep() {
  CellScene& scene = SceneRef();
  ScreenLayout& L = m_layout;

  std::string family;
  // With no text font in the layout, the settings font is written into the layout, so later calls
  // take the other branch.
  if (L.SchriftartText.empty()) {
    L.SchriftartText = m_settings.Schriftart;
    family = m_settings.Schriftart;
  } else {
    // The layout reader's checked font stands in for a named font that this computer lacks.
    family = L.DrawnTextFont.empty() ? L.SchriftartText : L.DrawnTextFont;
  }
  // The shrink percentage is held at 60 or above.
  if (L.SchriftVerkleinern < 60) L.SchriftVerkleinern = 60;

  // A zero-height layout still gets a font the font system can realise.
  const double points = std::max(1.0, double(m_zeilenhoehe) / 23.0 * L.SchriftVerkleinern / 100.0);
  m_textFont = CellFont{family, points, L.SchriftartTextBold};
  // The title and arrow fonts use the size the window actually realises, not the one asked for.
  const double realised = m_window->RealisedPoints(m_textFont);
  m_titleFont = CellFont{family, realised, L.SchriftartTextBold};
  if (L.SchriftartPfeile.empty()) {
    m_arrowFont = m_titleFont;
  } else {
    m_arrowFont =
        CellFont{L.DrawnArrowFont.empty() ? L.SchriftartPfeile : L.DrawnArrowFont, realised, L.SchriftartPfeileBold};
  }

  scene.SetBackground(Colour(colour_role::kHgNormal));
  // Limited to created slots so m_rows is never indexed past its end.
  const int lastRow = std::min<int>(L.Zeilenzahl, RowsCreated());
  if (!m_settings.Sektordarstellung) {
    for (int r = 0; r <= lastRow; ++r) {
      RowSlot& row = m_rows[size_t(r)];
      const Rgb back = RowBack(r);
      const std::optional<Rgb> cellBack = RowCellBack(r);
      if (row.frame != kNoCell) scene.SetBackColor(row.frame, back);
      for (int k = 0; k < kColumnCount; ++k) {
        const CellId cell = row.cell[size_t(k)];
        if (cell == kNoCell) continue;
        scene.SetBackColor(cell, cellBack);
        if (k == column::kPfeile) {
          // Arrow cells only get the arrow font fitted; their text colour is left alone.
          FitFont(cell, m_arrowFont);
          continue;
        }
        FitFont(cell, m_textFont);
        scene.SetForeColor(cell,
                           k == column::kPlatzhalter ? Colour(colour_role::kSchriftfarbe) : Rgb(L.Farbe[size_t(k)]));
      }
      for (CellId picture : {row.laptime, row.grafik}) {
        scene.SetBackColor(picture, cellBack);
        scene.SetFont(picture, m_textFont);
      }
      scene.SetForeColor(row.laptime, Rgb(L.Farbe[column::kLaptime]));
      const CellId line = m_lines[size_t(r)];
      scene.SetBackColor(line, back);
      FitFont(line, m_textFont);
      scene.SetForeColor(line, Colour(colour_role::kSchriftfarbe));
    }
  } else {
    for (int r = 0; r <= lastRow; ++r) {
      for (int k : {column::kStNr, column::kName}) {
        const CellId cell = m_rows[size_t(r)].cell[size_t(k)];
        if (cell == kNoCell) continue;
        scene.SetBackColor(cell, Colour(colour_role::kHgHell));
        scene.SetForeColor(cell, Rgb(L.Farbe[size_t(k)]));
        FitFont(cell, m_textFont);
      }
    }
  }

  // The bottom row's strips take the colour of the last row.
  m_bottom->SetStripColours(m_settings.Sektordarstellung ? Colour(colour_role::kHgHell) : RowBack(L.Zeilenzahl),
                            Colour(colour_role::kSfFusszeile));

  if (!m_settings.Sektordarstellung) {
    // The line cells of rows Zeilenzahl − 1 and Zeilenzahl take the kSfMovenda colour instead of
    // the text colour set above.
    for (int r : {L.Zeilenzahl - 1, int(L.Zeilenzahl)}) {
      const CellId line = LineCell(r);
      if (line != kNoCell) scene.SetForeColor(line, Colour(colour_role::kSfMovenda));
    }
    // The clock is placed after the fonts because PlaceClock refits the narrowed line fonts.
    PlaceClock();
  }
}

void frmRenndaten::PlaceClock() {
  const ScreenLayout& L = m_layout;
  const CellId bottomFrame = m_sliding ? RowFrame(L.Zeilenzahl) : kNoCell;
  // Inside the bottom row's frame the top is frame-relative (just the top margin). Without a frame
  // it is the absolute position of the bottom row.
  const int32_t top = bottomFrame != kNoCell ? L.RandOben : L.Zeilenzahl * m_zeilenhoehe + L.RandOben;
  const int32_t W = WindowWidth();
  m_bottom->PlaceClock(W, top, m_zeilenhoehe, bottomFrame, Colour(colour_role::kSfUhrzeit));

  CellScene& scene = SceneRef();
  // Held at 0 or more so a narrow window never gives a line a negative width.
  const int32_t lineWidth = std::max<int32_t>(0, W - (L.UhrzeitAnzeigen ? m_bottom->ClockWidth() : 0) - L.RandLinks);
  std::vector<int> rows{L.Zeilenzahl};
  // The line above the bottom row is narrowed only when both advertising texts are set.
  if (!L.WerbungText[0].empty() && !L.WerbungText[1].empty()) rows.push_back(L.Zeilenzahl - 1);
  for (int r : rows) {
    const CellId line = LineCell(r);
    if (line == kNoCell) continue;
    TwipsRect rect = scene.At(line).rect;
    rect.width = lineWidth;
    scene.SetRect(line, rect);
    // The clock narrows the line: its text may now need a smaller size.
    FitFont(line, r == 0 ? m_titleFont : m_textFont);
  }
}

// --- Run name line ----------------------------------------------------------------------------------

void frmRenndaten::WriteRunName(const std::string& title) {
  // Row 0's line cell carries the run name; without it nothing is written.
  const CellId line = LineCell(0);
  if (line == kNoCell) return;
  CellScene& scene = SceneRef();
  const std::string text = NoBreakSpaces(title);
  const int32_t cellWidth = scene.At(line).rect.width;
  // Never cut: a title wider than the line gets a smaller font until it fits, and the title font
  // keeps that size.
  const CellFont asked = m_titleFont;
  m_titleFont = m_window->FittingFont(m_titleFont, text, cellWidth);
  // Both the font asked for and the fitted font are passed to the scene.
  scene.SetFittedFont(line, asked, m_titleFont);
  scene.SetText(line, text);
  scene.SetVisible(line, true);
  BringToFrontUnderClock(line);
}

// --- Clearing ---------------------------------------------------------------------------------------

void frmRenndaten::Renndaten_Init(int StartZeile) {
  FinishSlide();
  CellScene& scene = SceneRef();
  const ScreenLayout& L = m_layout;

  if (m_settings.Sektordarstellung) {
    // The sector display only relayouts, starting below the run name when one is shown, and hides
    // its name, start number and arrow cells.
    LayoutStep(L.LaufnameAnzeigen ? 1 : 0);
    // The sector data itself is cleared with the sector display's page.
    for (RowSlot& row : m_rows)
      for (int k : {column::kName, column::kStNr, column::kPfeile})
        if (row.cell[size_t(k)] != kNoCell) scene.SetVisible(row.cell[size_t(k)], false);
    return;
  }

  // Rows beyond the table give their name, start number and arrow cells back.
  for (int r = L.Zeilenzahl + 1; r <= RowsCreated(); ++r) {
    for (int k : {column::kName, column::kStNr, column::kPfeile}) {
      CellId& cell = m_rows[size_t(r)].cell[size_t(k)];
      scene.Remove(cell);
      cell = kNoCell;
    }
  }

  // Restarting from row 1 after a result page rebuilds the whole layout once and resets the result
  // paging.
  if (m_resultPageShown && StartZeile == 1) {
    m_resultPageShown = false;
    m_nextResultLine = 0;
    LayoutStep(L.LaufnameAnzeigen ? 1 : 0);
  }

  // Row offsets shift where clearing starts. For example, StartZeile 1 with offset −1 clears from
  // row 2, keeping the run name in row 0 and the heading in row 1.
  for (int r = StartZeile - m_rowOffset; r <= RowSlotCount(); ++r) ClearRow(r);

  // The advertising lines come back over the cleared rows: the rows of the texts that are set.
  m_bottom->ShowAdvertisingLines();

  // Clearing from row 2 keeps the run name as it is.
  if (StartZeile != 2 && L.LaufnameAnzeigen) WriteRunName(m_ctx.state.runTitle);

  m_bottom->ShowClock();

  // Paging goes back to its first page and its timer starts again.
  if (m_settings.Weiterschalten && ShowsRunningData(m_kind)) {
    GoToPageStart();
    m_pages.At(PageTimer::Weiter).Start();
  }
}

void frmRenndaten::ClearRow(int row) {
  if (!ValidRow(row)) return;
  CellScene& scene = SceneRef();
  RowSlot& slot = m_rows[size_t(row)];
  const std::optional<Rgb> cellBack = RowCellBack(row);
  if (slot.frame != kNoCell) scene.SetBackColor(slot.frame, RowBack(row));
  // Only placed columns are emptied; cells of unplaced columns keep their text but stay hidden.
  for (int k = 0; k < kColumnCount; ++k)
    if (Placed(k) && slot.cell[size_t(k)] != kNoCell) scene.SetText(slot.cell[size_t(k)], "");
  // These six columns get their background and text colour reset to the layout's; other columns
  // keep theirs.
  for (int k : {column::kName, column::kLastLap, column::kFastLap, column::kHits, column::kSignal, column::kLowBatt}) {
    const CellId cell = slot.cell[size_t(k)];
    if (cell == kNoCell) continue;
    scene.SetBackColor(cell, cellBack);
    scene.SetForeColor(cell, Rgb(m_layout.Farbe[size_t(k)]));
  }
  scene.ClearPicture(slot.laptime);
  scene.SetVisible(slot.laptime, false);
  scene.SetVisible(slot.grafik, false);
  // The arrow cell is emptied even when its column is not placed.
  if (slot.cell[column::kPfeile] != kNoCell) scene.SetText(slot.cell[column::kPfeile], "");
  // Clearing the marks stops BlinkBestLapCells from blinking this row.
  slot.bzLastLap = false;
  slot.bzFastLap = false;
}

// --- Heading row ------------------------------------------------------------------------------------

void frmRenndaten::UeberschriftSetzen(int Zeile) {
  // m_LTz is only ever cleared here, when the lap-time column is not placed.
  if (!Placed(column::kLaptime)) m_LTz = false;
  if (!m_layout.UeberschriftAnzeigen || !ValidRow(Zeile)) return;
  for (int k = 0; k < kColumnCount; ++k) {
    if (!Placed(k)) continue;
    if (k == column::kGrafik && !GraphicColumnShown()) continue;
    std::string heading = m_layout.Ueberschrift[size_t(k)];
    // An empty heading falls back to the column's name, except in the arrow column, which stays
    // blank.
    if (heading.empty() && k != column::kPfeile) heading = std::string(ColumnName(k));
    // The five extra-field columns start at kZf1.
    if (k >= column::kZf1 && k < column::kZf1 + 5) {
      // The timing program names its extra fields; a heading "ZF..." takes that name.
      heading = NoBreakSpaces(ExtraFieldTitle(m_ctx.state, heading, k - column::kZf1));
    }
    if (k == column::kLaptime) {
      // The lap-time heading is drawn as a picture, not set as text.
      DrawLaptime(Zeile, heading);
      continue;
    }
    SetText(Zeile, k, heading);
  }
}

}  // namespace lumatafel
