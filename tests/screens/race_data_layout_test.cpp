// The race data window's layout step: row height and scale, column placement with double rows and
// filler strips, fonts and colours, the bottom row, the run name line, the heading row, clearing,
// row-sliding frames, covering and the timers the layout sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens/race_data_fixture.h"

namespace lumatafel::testing {
namespace {

using RaceDataLayout = RaceDataTest;

TEST_F(RaceDataLayout, RowHeightAndScaleFollowTheWindowAndMargins) {
  struct Case {
    int heightPx;
    int16_t top, bottom, rows;
    bool doubleRows;
    int32_t rowHeight;
    double scale;
    int32_t nameWidth;  // 1200 layout units
  } cases[] = {
      {1080, 90, 20, 12, false, 1238, 6.5244, 7829},  // (16200 - 110) / 13
      {480, 0, 0, 10, false, 655, 3.4519, 4142},      // 7200 / 11 = 654.5
      {1080, 90, 20, 11, true, 1341, 7.0672, 8481},   // (16200 - 110) / 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heightPx);
    Settings().Hoehe = c.heightPx;
    Layout().RandOben = c.top;
    Layout().RandUnten = c.bottom;
    Layout().Zeilenzahl = c.rows;
    Layout().Doppelzeilen = c.doubleRows;
    Relayout();
    EXPECT_EQ(Screen().Zeilenhoehe(), c.rowHeight);
    EXPECT_NEAR(Screen().Skalierung(), c.scale, 1e-4);
    const TwipsRect name = CellAt(1, column::kName).rect;
    EXPECT_EQ(name.width, c.nameWidth);
    EXPECT_EQ(name.height, c.rowHeight);
    EXPECT_EQ(name.top, c.rowHeight * (c.doubleRows ? 2 : 1) + c.top);
    EXPECT_EQ(window->Geometry(), (TwipsRect{0, 0, 1920 * 15, c.heightPx * 15}));
  }
}

TEST_F(RaceDataLayout, AWindowWithoutRoomStillYieldsAWindow) {
  Settings().Breite = 0;
  Settings().Hoehe = 0;
  Layout().LaufnameAnzeigen = true;
  Layout().RandLinks = 200;
  tb.state.runTitle = "Lauf 1";
  Rank(1, 1);
  frmRenndaten& s = Screen();
  s.AlleAnzeigen();
  EXPECT_EQ(window->Geometry(), (TwipsRect{0, 0, 0, 0}));
  EXPECT_GE(s.TextFont().points, 1.0);
  EXPECT_EQ(Scene().At(s.LineCell(0)).text,
            "Lauf\xA0"
            "1");
  EXPECT_EQ(Screen().Layout().Position[column::kName], 0);  // nothing fits
}

TEST_F(RaceDataLayout, ColumnsOfEqualPositionStandSideBySideInCatalogueOrder) {
  ScreenLayout& L = Layout();
  ClearColumns(L);
  PlaceColumn(L, column::kName, 1, 0, 1200);
  PlaceColumn(L, column::kPlatz, 1, 2, 250);  // same position, earlier in the catalogue
  PlaceColumn(L, column::kStNr, 2, 2, 350);
  L.RandLinks = 100;
  Relayout();
  const double f = Screen().Skalierung();
  EXPECT_EQ(Screen().ColumnLeft(column::kPlatz), 100);
  EXPECT_EQ(Screen().ColumnLeft(column::kName), RoundToInt32((250 + 5) * f + 100));
  EXPECT_EQ(Screen().ColumnLeft(column::kStNr), RoundToInt32((250 + 5 + 1200 + 5) * f + 100));
  EXPECT_EQ(CellAt(3, column::kName).rect.left, Screen().ColumnLeft(column::kName));
  EXPECT_EQ(CellAt(3, column::kPlatz).align, CellAlign::Center);
  EXPECT_EQ(CellAt(3, column::kName).align, CellAlign::Left);
  // The left margin is a filler strip of its own; the last strip reaches the window's edge.
  const auto& strips = Screen().GapStrips();
  ASSERT_EQ(strips.size(), 4u);
  EXPECT_EQ(strips.front(), (GapStrip{0, 100, false}));
  EXPECT_EQ(strips.back().x + strips.back().width, 28800);
}

TEST_F(RaceDataLayout, AColumnBeyondTheWindowIsDroppedUntilTheNextRebuild) {
  ScreenLayout& L = Layout();
  ClearColumns(L);
  PlaceColumn(L, column::kPlatz, 1, 2, 250);
  PlaceColumn(L, column::kStNr, 2, 2, 350);
  PlaceColumn(L, column::kName, 3, 0, 1200);   // starts inside the window, ends beyond it
  PlaceColumn(L, column::kRunden, 4, 1, 250);  // starts beyond the window
  Settings().Breite = 300;                     // 4500 twips
  Relayout();
  EXPECT_EQ(Screen().Layout().Position[column::kName], 3);
  EXPECT_TRUE(CellAt(1, column::kName).visible);
  EXPECT_EQ(Screen().Layout().Position[column::kRunden], 0);
  EXPECT_FALSE(CellAt(1, column::kRunden).visible);
  EXPECT_TRUE(std::all_of(Screen().GapStrips().begin(), Screen().GapStrips().end(),
                          [](const GapStrip& g) { return g.x <= 4500; }));

  // On a wide window the next rebuild brings it back.
  Settings().Breite = 1920;
  Screen().FormInit(0, 0);
  EXPECT_EQ(Screen().Layout().Position[column::kRunden], 4);
  EXPECT_TRUE(CellAt(1, column::kRunden).visible);
}

TEST_F(RaceDataLayout, DoubleRowsWrapTheFirstColumnThatDoesNotFitWithItsFillerStrips) {
  ScreenLayout& L = Layout();
  ClearColumns(L);
  PlaceColumn(L, column::kPlatz, 1, 2, 250);
  PlaceColumn(L, column::kName, 2, 0, 2000);
  PlaceColumn(L, column::kGesamtzeit, 3, 1, 1500);
  PlaceColumn(L, column::kLastLap, 4, 1, 500);  // ends beyond 28800 twips
  PlaceColumn(L, column::kFastLap, 5, 1, 400);
  L.Zeilenzahl = 11;
  L.Doppelzeilen = true;
  L.RandLinks = 60;
  Relayout();
  frmRenndaten& s = Screen();
  ASSERT_EQ(s.Zeilenhoehe(), 1341);  // scale 7.0672
  EXPECT_EQ(s.RowSlotCount(), 5);

  EXPECT_EQ(s.ColumnLeft(column::kGesamtzeit), 16032);
  EXPECT_FALSE(s.ColumnOnSecondLine(column::kGesamtzeit));
  EXPECT_EQ(s.ColumnLeft(column::kLastLap), 60);
  EXPECT_TRUE(s.ColumnOnSecondLine(column::kLastLap));
  EXPECT_EQ(s.ColumnLeft(column::kFastLap), 3629);
  EXPECT_TRUE(s.ColumnOnSecondLine(column::kFastLap));

  const std::vector<GapStrip> expected{
      {0, 60, false},       {1827, 35, false}, {15997, 35, false},
      {26633, 2167, false},  // the first line's last strip reaches the edge
      {0, 60, true},        {3594, 35, true},  {6456, 22344, true},
  };
  EXPECT_EQ(s.GapStrips(), expected);

  // Row r takes two lines; the second line's cells sit one row height lower.
  EXPECT_EQ(CellAt(2, column::kName).rect.top, 2 * 2682 + 90);
  EXPECT_EQ(CellAt(2, column::kLastLap).rect.top, 2 * 2682 + 90 + 1341);
  EXPECT_TRUE(CellAt(5, column::kName).visible);
  EXPECT_FALSE(CellAt(6, column::kName).visible);  // beyond the five row slots

  // One filler strip per gap and odd row (1, 3, 5), widened by 4 units each side, behind the cells.
  ASSERT_EQ(s.StripCells().size(), expected.size() * 3);
  const Cell& strip = Scene().At(s.StripCells()[3]);  // gap 1827, row 1
  EXPECT_EQ(strip.rect, (TwipsRect{1799, 2682 + 90, 92, 1341}));
  EXPECT_EQ(strip.backColor, RoleColour(1));
  const Cell& second = Scene().At(s.StripCells()[5 * 3 + 2]);  // gap 3594 on the second line, row 5
  EXPECT_EQ(second.rect, (TwipsRect{3566, 5 * 2682 + 90 + 1341, 92, 1341}));
  EXPECT_EQ(Scene().Children().front(), s.StripCells().back());

  // A layout without gaps takes its strips away again.
  L.Doppelzeilen = false;
  L.Spaltenabstand = 0;
  L.RandLinks = 0;
  Relayout();
  EXPECT_EQ(s.StripCells().size(), s.GapStrips().size() * 6);  // odd rows 1..11
}

TEST_F(RaceDataLayout, FontSizeFollowsTheRowHeightAndTheRealisedSizeServesTitleAndArrows) {
  struct Case {
    int16_t verkleinern;
    double textPoints, realised;
  } cases[] = {
      {90, 48.4435, 48.75},  // 1238 / 23 x 90 %
      {50, 32.2957, 32.25},  // below 60 % counts as 60 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verkleinern);
    Layout().SchriftVerkleinern = c.verkleinern;
    Layout().SchriftartTextBold = true;
    Relayout();
    EXPECT_NEAR(Screen().TextFont().points, c.textPoints, 1e-4);
    EXPECT_EQ(Screen().TextFont().name, "Arial");
    EXPECT_TRUE(Screen().TextFont().bold);
    EXPECT_EQ(Screen().TitleFont(), (CellFont{"Arial", c.realised, true}));
    EXPECT_EQ(Screen().ArrowFont(), (CellFont{"Wingdings 3", c.realised, false}));
    EXPECT_EQ(CellAt(1, column::kPfeile).font, Screen().ArrowFont());
    EXPECT_EQ(CellAt(1, column::kName).font, Screen().TextFont());
  }
  // A layout without a text font takes the screen's font and keeps it.
  Layout().SchriftartText.clear();
  Settings().Schriftart = "Verdana";
  Relayout();
  EXPECT_EQ(Screen().TextFont().name, "Verdana");
  EXPECT_EQ(Screen().Layout().SchriftartText, "Verdana");
}

TEST_F(RaceDataLayout, RowsAreZebraColouredAndTheBottomRowHoldsFooterStripClockAndMessageStrip) {
  frmRenndaten& s = Screen();
  EXPECT_EQ(Scene().Background(), RoleColour(0));
  EXPECT_EQ(CellAt(1, column::kName).backColor, RoleColour(1));
  EXPECT_EQ(CellAt(2, column::kName).backColor, RoleColour(0));
  EXPECT_EQ(CellAt(1, column::kName).foreColor, ColumnColour(column::kName));
  EXPECT_EQ(Scene().At(s.LineCell(3)).foreColor, RoleColour(18));
  EXPECT_EQ(Scene().At(s.LineCell(11)).foreColor, RoleColour(20));
  EXPECT_EQ(Scene().At(s.LineCell(12)).foreColor, RoleColour(20));

  // Clock: "00:00:00" is 8 x 487.5 twips in the realised 48.75 pt font.
  const Cell& clock = Scene().At(s.ClockCell());
  EXPECT_EQ(clock.rect, (TwipsRect{28800 - 4020 - 240, 12 * 1238 + 90, 4140, 1238}));
  EXPECT_EQ(clock.foreColor, RoleColour(19));
  EXPECT_TRUE(clock.visible);
  EXPECT_EQ(Scene().At(s.LineCell(12)).rect.width, 28800 - 4020);

  const Cell& footer = Scene().At(s.FooterStrip());
  EXPECT_EQ(footer.rect, (TwipsRect{0, 12 * 1238 + 90, 28800 - 4140, 1238}));
  EXPECT_EQ(footer.backColor, RoleColour(0));  // row 12 is even
  EXPECT_EQ(footer.foreColor, RoleColour(21));
  EXPECT_FALSE(footer.visible);
  const Cell& strip = Scene().At(s.MessageStrip());
  EXPECT_EQ(strip.rect, (TwipsRect{0, 12 * 1238 + 90, 28800 - 4020, 1238}));
  EXPECT_FALSE(strip.visible);

  // Without the clock the footer strip and the bottom line take the full width.
  Layout().UhrzeitAnzeigen = false;
  Relayout();
  EXPECT_FALSE(Scene().At(s.ClockCell()).visible);
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Zeit).IsActive());
  EXPECT_EQ(Scene().At(s.FooterStrip()).rect.width, 28800);
  EXPECT_EQ(Scene().At(s.LineCell(12)).rect.width, 28800);
}

TEST_F(RaceDataLayout, TheClockShowsTheTimingProgramsTimeOfDay) {
  tb.loop.clock().SetNow(LocalDateTime{2026, 5, 16, 13, 45, 7, 0});
  tb.state.clockOffset = 1.0 / 24;  // the timing program's clock is an hour ahead
  frmRenndaten& s = Screen();
  EXPECT_EQ(Scene().At(s.ClockCell()).text, "");
  tb.loop.advance(220);
  EXPECT_EQ(Scene().At(s.ClockCell()).text, "14:45:07");
  tb.loop.advance(1100);
  EXPECT_EQ(Scene().At(s.ClockCell()).text, "14:45:08");
}

TEST_F(RaceDataLayout, ARunTitleWiderThanTheWindowShrinksItsFontAndIsNeverCut) {
  Layout().LaufnameAnzeigen = true;
  tb.state.runTitle = "Grosser Preis von Deutschland_Finale Rotax Senior DD2 Lauf 3";  // 61 characters
  frmRenndaten& s = Screen();
  const Cell& line = Scene().At(s.LineCell(0));
  EXPECT_TRUE(line.visible);
  EXPECT_EQ(line.text,
            "Grosser\xA0Preis\xA0von\xA0"
            "Deutschland\xA0"
            "Finale\xA0Rotax\xA0Senior\xA0"
            "DD2\xA0Lauf\xA0"
            "3");
  EXPECT_LT(line.font.points, 48.75);
  EXPECT_LT(window->TextWidth(line.font, line.text), line.rect.width);
  EXPECT_EQ(s.TitleFont(), line.font);  // the title font keeps the smaller size
  // The largest size that fits: one step larger would not.
  CellFont larger = line.font;
  larger.points /= 0.95;
  EXPECT_GE(window->TextWidth(larger, line.text), line.rect.width);

  // With the run name line the heading moves to row 1 and competitors start in row 2.
  EXPECT_EQ(s.RowOffset(), -1);
  EXPECT_EQ(Text(1, column::kPlatz), "Pos");
  EXPECT_EQ(s.RowOfPosition(1), 2);
}

// Every text of the table and the bottom rows that is wider than its cell is drawn smaller until it
// fits, as the run name is: a right-aligned time would otherwise lose its first digits.
TEST_F(RaceDataLayout, TextsWiderThanTheirCellsShrinkAndTheOthersKeepTheTextFont) {
  // Columns 400 units (2610 twips) wide: 5 characters of the fake's 487.5 twips fit, 9 do not.
  PlaceColumn(Layout(), column::kDifferenz, 0, 1, 400);
  PlaceColumn(Layout(), column::kAbstand, 0, 1, 400);
  PlaceColumn(Layout(), column::kGesamtzeit, 8, 1, 400, "Zeit");
  PlaceColumn(Layout(), column::kLaptime, 9, 1, 400, "Laptime");
  Layout().WerbungText[0] = std::string(80, 'W');
  Relayout();
  frmRenndaten& s = Screen();
  const CellFont& textFont = s.TextFont();
  Name(1, "Muster");
  Laps(1, 9, 720138, 80000);  // 12:00.138
  Rank(1, 1);
  Name(2, "Kurz");
  Laps(2, 1, 4000, 4000);  // 4.000
  Rank(2, 2);
  tb.state.stopAndGo[1] = 1;
  tb.state.raceStateReady = true;
  s.FahrerAnzeigen(1, 2);
  s.LapTimeZeigen();

  struct Shown {
    const char* what;
    CellId cell;
    std::string text;  // empty: the picture text of a picture cell
  };
  const Shown wide[] = {
      {"total time", s.ColumnCell(1, column::kGesamtzeit), "12:00.138"},
      {"heading", s.ColumnCell(0, column::kLastLap), "LastLap"},
      {"lap clock", s.LaptimePicture(1), ""},
      {"advertising line", s.LineCell(Layout().Zeilenzahl - 1), std::string(80, 'W')},
  };
  for (const Shown& w : wide) {
    SCOPED_TRACE(w.what);
    const Cell& cell = Scene().At(w.cell);
    const std::string& text = w.text.empty() ? cell.pictureText : cell.text;
    if (!w.text.empty()) {
      EXPECT_EQ(text, w.text);
    }
    ASSERT_GT(window->TextWidth(textFont, text), cell.rect.width) << "the case needs a text too wide";
    EXPECT_LT(cell.font.points, textFont.points);
    EXPECT_EQ(cell.font.name, textFont.name);
    EXPECT_LT(window->TextWidth(cell.font, text), cell.rect.width);
    if (w.text.empty()) {
      EXPECT_GE(cell.pictureTextLeft, 0);
    }
  }
  EXPECT_EQ(Scene().At(s.LaptimePicture(1)).pictureText, "Stop&Go");

  // Texts that fit keep the text font, also in a cell that was smaller for a longer text before.
  EXPECT_EQ(CellAt(2, column::kGesamtzeit).text, "4.000");
  EXPECT_EQ(CellAt(2, column::kGesamtzeit).font, textFont);
  Laps(1, 1, 4000, 4000);
  tb.state.stopAndGo[1] = 0;
  s.FahrerAnzeigen(1, 1);
  EXPECT_EQ(CellAt(1, column::kGesamtzeit).text, "4.000");
  EXPECT_EQ(CellAt(1, column::kGesamtzeit).font, textFont);
  EXPECT_EQ(CellAt(1, column::kName).font, textFont);
}

TEST_F(RaceDataLayout, HeadingsNameTheExtraFieldsAsTheTimingProgramDoesAndDrawTheLapClockHeading) {
  ScreenLayout& L = Layout();
  PlaceColumn(L, column::kZf1, 11, 0, 300, "ZF 1");
  PlaceColumn(L, column::kZf1 + 1, 12, 0, 300, "ZF_x");
  PlaceColumn(L, column::kZf1 + 2, 13, 0, 300, "Team_Name");
  PlaceColumn(L, column::kGrafik, 14, 2, 200, "Flagge");
  PlaceColumn(L, column::kFastLapNr, 15, 0, 200, "in_Lap");
  Settings().Breite = 3000;
  tb.state.extraFieldName[0] = "Nation Code";
  frmRenndaten& s = Screen();
  EXPECT_EQ(Text(0, column::kZf1),
            "Nation\xA0"
            "Code");
  EXPECT_EQ(Text(0, column::kZf1 + 1),
            "ZF\xA0"
            "2");
  EXPECT_EQ(Text(0, column::kZf1 + 2), "Team\xA0Name");
  EXPECT_EQ(Text(0, column::kFastLapNr), "in_Lap");
  EXPECT_EQ(Text(0, column::kGrafik), "");  // no extra field is shown as a picture
  EXPECT_EQ(Text(0, column::kPfeile), "");

  // "Laptime" is drawn into its picture, right-aligned.
  const Cell& picture = Scene().At(s.LaptimePicture(0));
  EXPECT_TRUE(picture.visible);
  EXPECT_EQ(picture.pictureText, "Laptime");
  EXPECT_EQ(picture.pictureTextLeft, picture.rect.width - window->TextWidth(s.TextFont(), "Laptime"));

  display.extraFieldAsGraphic = 0;
  Relayout();
  EXPECT_EQ(Text(0, column::kGrafik), "Flagge");
}

TEST_F(RaceDataLayout, WithoutALapClockColumnTheLapClockFlagIsCleared) {
  frmRenndaten& s = Screen();
  Rank(3, 1);
  Name(3, "Muster");
  s.FahrerAnzeigen(1, 1);
  EXPECT_TRUE(s.LTz());
  Layout().Position[column::kLaptime] = Layout().GespeichertePosition[column::kLaptime] = 0;
  Relayout();
  EXPECT_FALSE(s.LTz());
}

TEST_F(RaceDataLayout, ClearingRowsEmptiesTextsAndRestoresColoursAndShowsTheAdvertisingLines) {
  Layout().WerbungText[0] = "Besuchen Sie uns";
  Layout().WerbungText[1] = "www_example";
  frmRenndaten& s = Screen();
  Rank(4, 2);
  Name(4, "Muster", "Max");
  HighlightOf(4) = 255;
  s.FahrerAnzeigen(2, 2);
  ASSERT_EQ(Text(2, column::kName), "Muster,\xA0Max");
  ASSERT_NE(CellAt(2, column::kName).backColor, RoleColour(0));

  s.Renndaten_Init(1);
  EXPECT_EQ(Text(2, column::kName), "");
  EXPECT_EQ(Text(2, column::kPlatz), "");
  EXPECT_EQ(CellAt(2, column::kName).backColor, RoleColour(0));
  EXPECT_EQ(CellAt(2, column::kName).foreColor, ColumnColour(column::kName));
  EXPECT_FALSE(Scene().At(s.LaptimePicture(2)).visible);
  EXPECT_EQ(Text(0, column::kPlatz), "Pos");  // the heading row stays

  // Without footer lines the advertising texts take the last two rows, the second beside the clock.
  const Cell& first = Scene().At(s.LineCell(11));
  const Cell& second = Scene().At(s.LineCell(12));
  EXPECT_TRUE(first.visible && second.visible);
  EXPECT_EQ(first.text, "Besuchen\xA0Sie\xA0uns");
  EXPECT_EQ(second.text,
            "www\xA0"
            "example");
  EXPECT_EQ(first.foreColor, RoleColour(20));
  EXPECT_EQ(first.align, CellAlign::Center);
  EXPECT_EQ(second.rect.width, 28800 - 4020);
  EXPECT_FALSE(Scene().At(s.LineCell(10)).visible);

  // A footer line takes the bottom row: the advertising lines move up by one.
  Layout().Fusszeile[1] = "Zeit: ld&";
  Relayout();
  EXPECT_TRUE(Scene().At(s.LineCell(10)).visible);
  EXPECT_EQ(Scene().At(s.LineCell(10)).text, "Besuchen\xA0Sie\xA0uns");
  EXPECT_TRUE(Scene().At(s.LineCell(11)).visible);
  EXPECT_FALSE(Scene().At(s.LineCell(12)).visible);
}

TEST_F(RaceDataLayout, RowsBeyondAShorterTableAreHiddenAndComeBackWithALongerOne) {
  frmRenndaten& s = Screen();
  Rank(2, 12);
  Name(2, "Zwoelf");
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 12;
  Relayout();
  s.FahrerAnzeigen(12, 12);
  ASSERT_EQ(Text(12, column::kName), "Zwoelf");

  Layout().Zeilenzahl = 8;
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 7;
  Relayout();
  EXPECT_EQ(s.RowsCreated(), 12);                       // row slots are kept ...
  EXPECT_EQ(s.ColumnCell(12, column::kName), kNoCell);  // ... but give back their name cells
  EXPECT_FALSE(CellAt(12, column::kPlatz).visible);
  s.FahrerAnzeigen(1, 12);  // a position beyond the page is not drawn anywhere
  EXPECT_EQ(Text(8, column::kName), "");

  Layout().Zeilenzahl = 12;
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 12;
  Relayout();
  s.FahrerAnzeigen(12, 12);
  EXPECT_EQ(Text(12, column::kName), "Zwoelf");
  EXPECT_TRUE(CellAt(12, column::kName).visible);
}

TEST_F(RaceDataLayout, ASectorDisplayScreenPlacesOnlyTheWindowAndTheMessageStrip) {
  Settings().Sektordarstellung = true;
  frmRenndaten& s = Screen();
  s.FormInit(0, 0);
  EXPECT_EQ(window->Geometry().height, 16200);
  EXPECT_EQ(s.RowsCreated(), -1);
  EXPECT_EQ(Scene().At(s.MessageStrip()).rect.top, 12 * 1238 + 90);
  Rank(1, 1);
  s.FahrerAnzeigen(1, 1);
  s.ZeigeFahrer(1);
  s.DifferenzAnzeigen(1);
  EXPECT_EQ(s.RowsCreated(), -1);
}

TEST_F(RaceDataLayout, RowSlidingPutsEachRowIntoAFrameThatCarriesItsColour) {
  tb.settings.rowSliding = true;
  frmRenndaten& s = Screen();
  const CellId frame = s.RowFrame(3);
  ASSERT_NE(frame, kNoCell);
  EXPECT_EQ(Scene().At(frame).rect, (TwipsRect{0, 3 * 1238, 28800, 1238}));
  EXPECT_EQ(Scene().At(frame).backColor, RoleColour(1));
  const Cell& name = CellAt(3, column::kName);
  EXPECT_EQ(name.parent, frame);
  EXPECT_EQ(name.rect.top, 0);
  EXPECT_EQ(name.backColor, std::nullopt);
  // The clock sits in the bottom row's frame, at the top margin.
  EXPECT_EQ(Scene().At(s.ClockCell()).parent, s.RowFrame(12));
  EXPECT_EQ(Scene().At(s.ClockCell()).rect.top, 90);
  EXPECT_TRUE(s.StripCells().empty());  // the frames fill the gaps
}

TEST_F(RaceDataLayout, TheWindowHidesBehindItsStartScreenWhileItIsRebuilt) {
  frmRenndaten& s = Screen();
  ASSERT_FALSE(tb.shell.calls.empty());
  EXPECT_EQ(tb.shell.calls.back(), "ShowStartScreen(0)");
  EXPECT_TRUE(s.startScreenInFront);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(config.reads, (std::vector<std::pair<int, ScreenKind>>{{0, ScreenKind::DatenRennen}}));
  EXPECT_EQ(s.rdSx(), ScreenKind::DatenRennen);

  // Race data in front: shown once rebuilt.
  display.raceDataOnTop = true;
  s.RennenZeigen(ScreenKind::DatenTraining);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_FALSE(s.startScreenInFront);
  EXPECT_EQ(s.rdSx(), ScreenKind::DatenTraining);

  // While a settings dialog is open nothing is covered.
  tb.shell.Clear();
  tb.shell.dialogOpen = true;
  s.RennenZeigen(ScreenKind::DatenGleichmaessigkeit);
  EXPECT_TRUE(tb.shell.calls.empty());
  EXPECT_TRUE(window->IsVisible());

  // The same kind again changes nothing.
  config.reads.clear();
  s.RennenZeigen(ScreenKind::DatenGleichmaessigkeit);
  EXPECT_TRUE(config.reads.empty());
}

TEST_F(RaceDataLayout, TheLayoutSetsTheTimersOfPagingBlinkingAndAdvertising) {
  Settings().Weiterschalten = true;
  Settings().Weiterschaltzeit = 10;
  Settings().Weiterschaltzeit2 = 1;
  Layout().Umschalten = true;
  Layout().Umschaltzeit = 7;
  display.blinkIntervalMs = 400;
  frmRenndaten& s = Screen();
  EXPECT_TRUE(s.GetTimer(RaceDataTimer::Weiter).IsActive());
  EXPECT_EQ(s.PageCountdown(), 60);  // (10 s + 10 rows x 1/2 s) in quarter seconds
  EXPECT_TRUE(s.GetTimer(RaceDataTimer::Kart).IsActive());
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Kart).Interval(), 7000);
  EXPECT_TRUE(s.GetTimer(RaceDataTimer::Blink).IsActive());
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Blink).Interval(), 400);
  EXPECT_TRUE(s.GetTimer(RaceDataTimer::Zeit).IsActive());

  // A blink interval of 0 switches blinking off rather than firing on every pass of the loop.
  display.blinkIntervalMs = 0;
  Layout().Umschalten = false;
  Relayout();
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Blink).IsActive());
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Kart).IsActive());
}

}  // namespace
}  // namespace lumatafel::testing
