// The race data screen's model of places, rows and highlights, asked without any window.

#include "screens/race_data_model.h"

#include <gtest/gtest.h>

namespace lumatafel {
namespace {

struct RaceDataModelTest : ::testing::Test {
  RaceDataModelTest() {
    ResetRaceState(state, 30, false);
    state.competitorCount = 30;
    layout.Zeilenzahl = 12;
    layout.LiveAnzeigenAbPlatz = 1;
    layout.LiveAnzeigenPlaetze = 10;
  }
  void Rank(int c, int p) {
    state.position[size_t(c)] = int16_t(p);
    state.competitorAtPosition[size_t(p)] = int16_t(c);
  }

  RaceState state;
  ScreenLayout layout;
  int rowOffset = 0;
  int screen = 0;
  RaceDataModel model{state, layout, rowOffset, screen};
};

TEST_F(RaceDataModelTest, PlacesTakeTheRowsOfTheirPage) {
  struct Case {
    const char* name;
    int firstPlace, places, rowOffset;
    bool doubleRows;
    int place;
    int row;  // its row; 0 when it is not on the page
  } cases[] = {
      {"heading in row 0", 1, 10, 0, false, 1, 1},
      {"last place of the page", 1, 10, 0, false, 10, 10},
      {"beyond the page's places", 1, 10, 0, false, 11, 0},
      {"second page", 11, 10, 0, false, 11, 1},
      {"before the page", 11, 10, 0, false, 10, 0},
      {"run name line above the heading", 1, 10, -1, false, 1, 2},
      {"no heading", 1, 12, 1, false, 1, 0},
      {"more places than rows", 1, 20, 0, false, 12, 12},
      {"rows end before the places", 1, 20, 0, false, 13, 0},
      {"double rows halve the rows", 1, 10, 0, true, 6, 6},
      {"double rows: no seventh row", 1, 10, 0, true, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layout.LiveAnzeigenAbPlatz = int16_t(c.firstPlace);
    layout.LiveAnzeigenPlaetze = int16_t(c.places);
    layout.Doppelzeilen = c.doubleRows;
    rowOffset = c.rowOffset;
    const bool onPage = model.OnPage(c.place);
    EXPECT_EQ(onPage ? model.RowOfPosition(c.place) : 0, c.row);
    // The gaps of a page reach down to the place in its last row.
    if (c.row != 0) {
      EXPECT_LE(c.place, model.LastRowPosition());
    }
  }
}

TEST_F(RaceDataModelTest, TheRegularityOrderCountsWhenTheLayoutSortsByIt) {
  Rank(7, 1);
  Rank(4, 2);
  state.competitorAtRegularityPosition[1] = 4;
  state.regularityPosition[4] = 1;
  state.runKind = RunKind::Regularity;
  EXPECT_EQ(model.CompetitorAt(1), 7);
  EXPECT_EQ(model.PositionOf(4), 2);
  layout.GlSort = true;
  EXPECT_EQ(model.CompetitorAt(1), 4);
  EXPECT_EQ(model.PositionOf(4), 1);
  state.runKind = RunKind::Race;  // only regularity runs have that order
  EXPECT_EQ(model.CompetitorAt(1), 7);
  // A place beyond the tables, or holding no competitor, has none.
  EXPECT_EQ(model.CompetitorAt(3), 0);
  EXPECT_EQ(model.CompetitorAt(5000), 0);
  EXPECT_EQ(model.CompetitorAt(-1), 0);
}

TEST_F(RaceDataModelTest, AdvertisingLinesStandAboveTheFooterLines) {
  EXPECT_EQ(model.AdvertisingRow(1), 11);
  EXPECT_EQ(model.AdvertisingRow(2), 12);
  layout.Fusszeile[1] = "ld&";
  EXPECT_EQ(model.FooterLineCount(), 1);
  EXPECT_EQ(model.AdvertisingRow(1), 10);
  EXPECT_EQ(model.AdvertisingRow(2), 11);
  layout.WerbungText[1] = "Sponsor";
  EXPECT_EQ(model.AdvertisingLineCount(), 1);
}

TEST_F(RaceDataModelTest, HighlightsAreTheScreensOwn) {
  state.outputScreenCount = 2;
  ResetRaceState(state, 30, false);
  state.highlight[1][5] = 200;
  EXPECT_EQ(model.Highlight(5), 0);
  screen = 1;
  EXPECT_EQ(model.Highlight(5), 200);
  screen = 2;  // a screen the table has no row for
  EXPECT_EQ(model.Highlight(5), 0);
  screen = 1;
  EXPECT_EQ(model.Highlight(31), 0);
}

}  // namespace
}  // namespace lumatafel
