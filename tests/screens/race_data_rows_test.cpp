// The race data window's competitor rows: texts and colours of every cell, highlights and their
// fading, tendency arrows, gaps, transponder cells, the running lap clock, the "Grafik" picture,
// name formats, the slide of a row that gains places, and rows driven by the real feed decoder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hi_perf_timer.h"
#include "screens/race_data_fixture.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

using RaceDataRows = RaceDataTest;

// --- Names ------------------------------------------------------------------------------------------

TEST(NameFormats, EveryFormatFromSurnameFirstNameAndTheFifthExtraField) {
  struct Case {
    int format;
    const char* firstName;
    const char* shortName;
    bool upper;
    const char* expected;
  } cases[] = {
      {1, "Christian", "", false, "M\xFCller, Christian"},
      {2, "Christian", "", false, "M\xFCller Ch."},
      {2, "Thomas", "", false, "M\xFCller Th."},
      {2, "Anna", "", false, "M\xFCller A."},
      {3, "Christian", "", false, "M\xFCller Christian"},
      {4, "Christian", "", false, "M\xFCllerChristian"},
      {5, "Christian", "", false, "M\xFCller Christian"},
      {6, "Christian", "", false, "Ch. M\xFCller"},
      {7, "Christian", "", false, "M\xFCl"},
      {7, "Christian", "mue", true, "MUE"},
      {0, "Christian", "", false, "M\xFCller"},
      {8, "Christian", "", true, "M\xDCLLER"},
      // A first name that is empty or begins with "-" is absent: the surname alone ...
      {1, "-", "", false, "M\xFCller"},
      {2, "", "", false, "M\xFCller"},
      {5, "-x", "", false, "M\xFCller"},
      {6, "-", "", false, "M\xFCller"},
      // ... except in the formats that always join both.
      {3, "-", "", false, "M\xFCller -"},
      {4, "", "", true, "M\xDCLLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + c.firstName);
    FeedSettings settings;
    settings.surnameUpperCase = c.upper;
    CompetitorText record;
    record.surname = "M\xFCller";
    record.firstName = c.firstName;
    record.extraField[4] = c.shortName;
    EXPECT_EQ(FormatCompetitorName(settings, record, c.format), c.expected);
  }
}

TEST_F(RaceDataRows, ARowShowsPositionNumberAndNameWithNoBreakSpaces) {
  Layout().PunktBeiPlatzierung = true;
  Rank(7, 3);
  Name(7, "van der Berg", "Jan_Piet", "A12");
  frmRenndaten& s = Screen();
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kPlatz), "3.");
  EXPECT_EQ(Text(3, column::kStNr), "A12");
  EXPECT_EQ(Text(3, column::kName),
            "van\xA0"
            "der\xA0"
            "Berg,\xA0Jan\xA0Piet");
  // Competitor numbers stand in for start numbers when the timing program asks for it.
  tb.state.startNumbersShown = false;
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kStNr), "7");
  tb.state.startNumbersShown = true;
  tb.settings.showRunningNumber = true;
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kStNr), "7");
  // A position without a competitor is cleared.
  tb.state.competitorAtPosition[3] = 0;
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kName), "");
}

// --- Highlights -------------------------------------------------------------------------------------

TEST(HighlightColours, TheCountedColourIsMaskedByTheCounterInEachByte) {
  struct Case {
    Rgb back, counted;
    int h;
    Rgb expected;
  } cases[] = {
      {0x2F2F2F, 0x800000, 255, 0xAF2F2F},  {0x2F2F2F, 0x800000, 0x80, 0xAF2F2F},
      {0x2F2F2F, 0x800000, 0x7F, 0x2F2F2F},  // the high bit is gone: the highlight has faded
      {0x0F0F0F, 0x40C0FF, 0xC0, 0x4FCFCF}, {0x0F0F0F, 0x40C0FF, 0, 0x0F0F0F},
      {0x0F0F0F, 0x40C0FF, -3, 0x0F0F0F},
  };
  for (const Case& c : cases) EXPECT_EQ(HighlightColour(c.back, c.counted, c.h), c.expected) << c.h;
}

TEST_F(RaceDataRows, TheNameShowsHighlightGainLossAndFinishedColours) {
  struct Case {
    const char* what;
    int highlight;
    int reference;
    int platzdiff;
    bool finished;
    Rgb back, fore;
  } cases[] = {
      {"plain", 0, 6, 2, false, RoleColour(0), ColumnColour(column::kName)},
      {"5th to 4th: plain highlight", 255, 5, 2, false, HighlightColour(RoleColour(0), RoleColour(4), 255),
       ColumnColour(column::kName)},
      {"6th to 4th: gain", 255, 6, 2, false, RoleColour(9), RoleColour(8)},
      {"2nd to 4th: loss", 255, 2, 2, false, RoleColour(11), RoleColour(10)},
      {"gain without Platzdiff", 255, 6, 0, false, HighlightColour(RoleColour(0), RoleColour(4), 255),
       ColumnColour(column::kName)},
      {"faded", 100, 4, 2, false, HighlightColour(RoleColour(0), RoleColour(4), 100), ColumnColour(column::kName)},
      {"finished", 255, 6, 2, true, RoleColour(13), RoleColour(12)},
  };
  Rank(5, 4);
  Name(5, "Muster");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout().PlatzdiffAnzeigen = int16_t(c.platzdiff);
    Relayout();
    HighlightOf(5) = uint8_t(c.highlight);
    tb.state.referencePosition[5] = int16_t(c.reference);
    tb.state.positionChange[5] = int16_t(4 - c.reference);
    tb.state.finished[5] = c.finished;
    Screen().FahrerAnzeigen(4, 4);
    EXPECT_EQ(CellAt(4, column::kName).backColor, c.back);
    EXPECT_EQ(CellAt(4, column::kName).foreColor, c.fore);
    EXPECT_EQ(CellAt(4, column::kPlatz).backColor, RoleColour(0));  // only the name is coloured
  }
}

TEST_F(RaceDataRows, TheDisplayTimerFadesHighlightsAndEndsThemAfterTheDisplayTime) {
  frmRenndaten& s = Screen();
  Rank(5, 3);
  Name(5, "Muster");
  tb.loop.advance(10000);
  tb.state.lastPassingStamp[5] = 10000;
  HighlightOf(5) = 255;
  HighlightOf(6) = 3;
  HighlightOf(8) = 1;
  s.SetMarker(true);
  s.FahrerAnzeigen(3, 3);
  s.LapTimeZeigen();
  EXPECT_EQ(HighlightOf(5), 252);
  EXPECT_EQ(HighlightOf(6), 1);
  EXPECT_EQ(HighlightOf(8), 1);

  // Five seconds ("gezählter Fahrer Anzeigezeit") after the passing the highlight is still on ...
  tb.loop.advance(5000);
  s.MarkierungShow();
  EXPECT_EQ(HighlightOf(5), 252);
  // ... after that it ends and the row is drawn plain again.
  tb.loop.advance(1);
  s.MarkierungShow();
  EXPECT_EQ(HighlightOf(5), 0);
  EXPECT_EQ(CellAt(3, column::kName).backColor, RoleColour(1));
  // Competitors without a passing keep their highlight, so the display timer still looks.
  EXPECT_TRUE(s.Marker());
  HighlightOf(6) = 0;
  HighlightOf(8) = 0;
  s.MarkierungShow();
  EXPECT_FALSE(s.Marker());
}

// A highlight that shows a gain ends: every cell of the row has its normal colours again, also the
// name's font colour and the lap clock picture whose text ("Stop&Go") does not change.
TEST_F(RaceDataRows, WhenAHighlightEndsEveryCellOfTheRowReturnsToItsNormalColours) {
  for (const bool sliding : {false, true}) {
    SCOPED_TRACE(sliding ? "row sliding" : "plain rows");
    tb.settings.rowSliding = sliding;
    screen.reset();
    frmRenndaten& s = Screen();
    Rank(5, 3);
    Name(5, "Muster");
    Laps(5, 4, 250000, 62000);
    RaceState& st = tb.state;
    st.raceStateReady = true;
    st.stopAndGo[5] = 1;
    st.referencePosition[5] = 5;
    st.positionChange[5] = -2;  // 5th to 3rd: a gain
    tb.loop.advance(10000);
    st.lastPassingStamp[5] = RoundToInt32(tb.stopwatch.pSplit() * 1000);
    HighlightOf(5) = 255;
    s.SetMarker(true);
    s.ZeigeFahrer(5);
    tb.loop.advance(1000);  // a slide has ended
    s.LapTimeZeigen();
    const int row = 3;
    const auto picture = [&]() -> const Cell& { return Scene().At(s.LaptimePicture(row)); };
    ASSERT_EQ(picture().pictureText, "Stop&Go");
    EXPECT_EQ(CellAt(row, column::kName).foreColor, RoleColour(colour_role::kSfPlatzgewinn));

    tb.loop.advance(5000);
    s.MarkierungShow();
    ASSERT_EQ(HighlightOf(5), 0);
    s.LapTimeZeigen();                                     // the lap clock's text stays "Stop&Go": nothing redraws it
    const Rgb rowBack = RoleColour(colour_role::kHgHell);  // row 3 is odd
    EXPECT_EQ(CellAt(row, column::kName).foreColor, ColumnColour(column::kName));
    if (sliding) {
      EXPECT_EQ(Scene().At(s.RowFrame(row)).backColor, rowBack);
      EXPECT_EQ(CellAt(row, column::kName).backColor, std::nullopt);  // the frame's colour shows through
      EXPECT_EQ(picture().backColor, std::nullopt);
    } else {
      EXPECT_EQ(CellAt(row, column::kName).backColor, rowBack);
      EXPECT_EQ(picture().backColor, rowBack);
    }
  }
}

// --- Lap cells --------------------------------------------------------------------------------------

TEST_F(RaceDataRows, BestAndLastLapColoursMarkOwnAndOverallBestLaps) {
  struct Case {
    const char* what;
    int runKind;
    bool holder;
    int32_t last;
    int bestNumber;
    int laps;
    int offset;
    Rgb fastFore, lastFore;
    bool fastMark, lastMark;
  } cases[] = {
      {"race, overall best", 4, true, 61000, 3, 4, 0, RoleColour(15), RoleColour(15), true, true},
      {"race, own best", 4, false, 61000, 3, 4, 0, RoleColour(3), RoleColour(3), false, false},
      {"race, slower lap", 4, true, 62000, 3, 4, 0, RoleColour(15), ColumnColour(column::kLastLap), true, false},
      {"race, before the offset", 4, false, 61000, 3, 2, 3, RoleColour(3), ColumnColour(column::kLastLap), false,
       false},
      {"training, overall best", 3, true, 61000, 3, 4, 0, ColumnColour(column::kFastLap), RoleColour(15), false, false},
      {"training, best from the ranking", 3, false, 62000, 0, 4, 0, RoleColour(6), ColumnColour(column::kLastLap),
       false, false},
  };
  Rank(5, 2);
  Name(5, "Muster");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tb.state.runKind = RunKind(c.runKind);
    Layout().BesteRundeZeigenOffset = int16_t(c.offset);
    Relayout();
    Laps(5, c.laps, 250000, c.last, 61000, c.bestNumber);
    tb.state.bestLapHolder = c.holder ? 5 : 9;
    Screen().FahrerAnzeigen(2, 2);
    EXPECT_EQ(Text(2, column::kFastLap), "1:01.000");
    EXPECT_EQ(Text(2, column::kLastLap), c.last == 61000 ? "1:01.000" : "1:02.000");
    EXPECT_EQ(CellAt(2, column::kFastLap).foreColor, c.fastFore);
    EXPECT_EQ(CellAt(2, column::kLastLap).foreColor, c.lastFore);
    EXPECT_EQ(Screen().BestLapMark(2, column::kFastLap), c.fastMark);
    EXPECT_EQ(Screen().BestLapMark(2, column::kLastLap), c.lastMark);
  }
}

TEST_F(RaceDataRows, ACompetitorWithoutLapsShowsStartOrWarmUp) {
  PlaceColumn(Layout(), column::kGesamtzeit, 11, 1, 300);
  Settings().Breite = 2400;
  struct Case {
    bool active, warmUp;
    int32_t last;
    const char* lastLap;
    const char* total;
  } cases[] = {
      {true, false, 0, "Start", "Start"},
      {true, true, 0, "Start", "Start"},
      {false, true, 0, "WarmUp", "WarmUp"},
      {false, false, 4500, "4.500", "Start"},  // a first passing brings a time before the first lap
      {false, false, 0, "", ""},
  };
  Rank(5, 2);
  frmRenndaten& s = Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastLap) + "/" + c.total);
    Laps(5, 0, 0, c.last);
    tb.state.activeInRun[5] = c.active;
    tb.state.markW[5] = c.warmUp;
    s.FahrerAnzeigen(2, 2);
    EXPECT_EQ(Text(2, column::kLastLap), c.lastLap);
    EXPECT_EQ(Text(2, column::kGesamtzeit), c.total);
    EXPECT_EQ(Text(2, column::kRunden), "");
  }
  Laps(5, 3, 190500, 62000);
  s.FahrerAnzeigen(2, 2);
  EXPECT_EQ(Text(2, column::kGesamtzeit), "3:10.500");
  EXPECT_EQ(Text(2, column::kRunden), "3");
}

// --- Gaps and arrows --------------------------------------------------------------------------------

TEST_F(RaceDataRows, GapsShowTheLeadersLapsAndEveryoneElsesGapToLeaderAndCarAhead) {
  Rank(1, 1);
  Rank(2, 2);
  Rank(3, 3);
  Laps(1, 12, 720000, 60000);
  Laps(2, 12, 721500, 60100);
  Laps(3, 11, 700000, 61000);
  tb.state.runEndMode = 2;
  tb.state.runLapCount = 20;
  frmRenndaten& s = Screen();
  s.FahrerAnzeigen(1, 3);
  EXPECT_EQ(Text(1, column::kDifferenz),
            "12\xA0/\xA0"
            "20");
  EXPECT_EQ(Text(1, column::kAbstand), "");
  EXPECT_EQ(Text(2, column::kDifferenz),
            "+\xA0"
            "1.500");
  EXPECT_EQ(Text(2, column::kAbstand),
            "+\xA0"
            "1.500");
  EXPECT_EQ(Text(3, column::kDifferenz), "-1\xA0L");
  EXPECT_EQ(Text(3, column::kAbstand), "-1\xA0L");

  // A run on time without a laps column: the leader shows his laps, a lapped car its laps.
  tb.state.runEndMode = 1;
  translator.lapCaption = "R";
  Layout().Position[column::kRunden] = Layout().GespeichertePosition[column::kRunden] = 0;
  Relayout();
  s.FahrerAnzeigen(1, 3);
  EXPECT_EQ(Text(1, column::kDifferenz), "12\xA0R");
  EXPECT_EQ(Text(3, column::kDifferenz), "-1\xA0R");
  EXPECT_EQ(Text(3, column::kAbstand), "11\xA0R");

  // Without a "Differenz" column the leader's laps go to "Abstand".
  tb.state.runEndMode = 2;
  Layout().Position[column::kDifferenz] = Layout().GespeichertePosition[column::kDifferenz] = 0;
  Relayout();
  s.FahrerAnzeigen(1, 1);
  EXPECT_EQ(Text(1, column::kAbstand),
            "12\xA0/\xA0"
            "20");
}

TEST_F(RaceDataRows, TrainingGapsCompareBestLaps) {
  tb.state.runKind = RunKind::Training;
  Rank(1, 1);
  Rank(2, 2);
  Rank(3, 3);
  Laps(1, 5, 300000, 60000, 59000, 4);
  Laps(2, 5, 300000, 60000, 59500, 2);
  Laps(3, 1, 0, 0);  // no best lap yet
  frmRenndaten& s = Screen();
  s.FahrerAnzeigen(1, 3);
  EXPECT_EQ(Text(1, column::kDifferenz), "");  // "FastLap" shows the leader's time
  EXPECT_EQ(Text(2, column::kDifferenz),
            "+\xA0"
            "0.500");
  EXPECT_EQ(Text(2, column::kAbstand),
            "+\xA0"
            "0.500");
  EXPECT_EQ(Text(3, column::kDifferenz), "");
  EXPECT_EQ(Text(3, column::kAbstand), "");

  Layout().Position[column::kFastLap] = Layout().GespeichertePosition[column::kFastLap] = 0;
  Relayout();
  s.FahrerAnzeigen(1, 1);
  EXPECT_EQ(Text(1, column::kDifferenz), "59.000");
  EXPECT_EQ(Text(1, column::kAbstand), "");  // "Differenz" shows it already
}

TEST_F(RaceDataRows, TendencyArrowsIgnoreDifferencesBelowTheThreshold) {
  struct Case {
    const char* what;
    int runKind;
    int units;
    int16_t threshold;
    int32_t d;
    int laps;
    int startLapOffset;
    const char* arrow;
    Rgb colour;
  } cases[] = {
      {"8 ms below 10 ms", 4, 1000, 10, 8, 3, 0, "", RoleColour(18)},
      {"12 ms slower", 4, 1000, 10, 12, 3, 0, "\x98", 0x0000FF},
      {"12 ms faster", 4, 1000, 10, -12, 3, 0, "\x97", 0x00FF00},
      {"-8 ms", 4, 1000, 10, -8, 3, 0, "", RoleColour(18)},
      {"not beyond the start lap", 4, 1000, 10, 500, 1, 1, "", RoleColour(18)},
      {"one hundredth is 10 ms", 4, 100, 10, 1, 3, 0, "\x98", 0x0000FF},
      {"no threshold", 4, 1000, 0, 1, 3, 0, "\x98", 0x0000FF},
      {"training: own laps", 3, 1000, 10, -50, 2, 0, "\x97", 0x00FF00},
      {"training: one lap only", 3, 1000, 10, -50, 1, 0, "", RoleColour(18)},
  };
  Rank(1, 1);
  Rank(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tb.state.runKind = RunKind(c.runKind);
    tb.state.timeUnitsPerSecond = int16_t(c.units);
    tb.state.hundredthsMode = c.units == 100;
    tb.state.startLapOffset = int16_t(c.startLapOffset);
    Layout().TendenzBerechnung = c.threshold;
    Relayout();
    Laps(1, 3, 180000, 60000);
    Laps(2, c.laps, 180000, 60000 + c.d);
    tb.state.previousLapTime[1] = 60000;  // training compares the competitor's own last two laps
    tb.state.previousLapTime[2] = 60000;
    Screen().FahrerAnzeigen(1, 2);
    EXPECT_EQ(Text(2, column::kPfeile), c.arrow);
    EXPECT_EQ(CellAt(2, column::kPfeile).foreColor, c.colour);
    EXPECT_EQ(Text(1, column::kPfeile), "");  // the leader has no one ahead
  }
}

TEST_F(RaceDataRows, GapRedrawsStartBelowTheLeaderAndReachTheEndOfThePage) {
  for (int c = 1; c <= 4; ++c) {
    Rank(c, c);
    Laps(c, 5, 300000 + c * 1000, 60000);
  }
  tb.state.runEndMode = 2;
  tb.state.runLapCount = 20;
  frmRenndaten& s = Screen();
  s.AlleAnzeigen();
  ASSERT_EQ(Text(1, column::kDifferenz),
            "5\xA0/\xA0"
            "20");
  ASSERT_EQ(Text(4, column::kDifferenz),
            "+\xA0"
            "3.000");

  Laps(1, 6, 360000, 60000);
  Laps(4, 5, 305000, 60000);
  s.DifferenzAnzeigen(1);
  EXPECT_EQ(Text(1, column::kDifferenz),
            "5\xA0/\xA0"
            "20");  // the leader's row is not a gap row
  EXPECT_EQ(Text(2, column::kDifferenz), "-1\xA0L");
  EXPECT_EQ(Text(4, column::kDifferenz), "-1\xA0L");
  EXPECT_EQ(Text(4, column::kAbstand),
            "+\xA0"
            "2.000");

  // A row redraw takes the gaps of the rows below it along.
  Laps(1, 5, 300000, 60000);
  s.FahrerAnzeigen(2, 2);
  EXPECT_EQ(Text(4, column::kDifferenz),
            "+\xA0"
            "5.000");

  // A page of two places still updates its one row below the leader.
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 2;
  Relayout();
  s.DifferenzAnzeigen(1);
  EXPECT_EQ(Text(2, column::kDifferenz),
            "+\xA0"
            "2.000");
  EXPECT_EQ(Text(3, column::kDifferenz), "");
}

// --- Transponder cells ------------------------------------------------------------------------------

TEST_F(RaceDataRows, TransponderValuesBelowTheirThresholdsShowBlackOnRedOrYellow) {
  PlaceColumn(Layout(), column::kHits, 11, 1, 200);
  PlaceColumn(Layout(), column::kSignal, 12, 1, 200);
  PlaceColumn(Layout(), column::kLowBatt, 13, 2, 200);
  Settings().Breite = 2600;
  tb.state.transponderExtra = {5, 10, 50, 80};
  struct Case {
    int column;
    int16_t value;
    const char* text;
    Rgb fore;
    Rgb back;  // row 3 is odd
  } cases[] = {
      {column::kHits, 0, "", ColumnColour(column::kHits), RoleColour(1)},
      {column::kHits, 3, "3", 0x000000, 0x0000FF},
      {column::kHits, 7, "7", 0x000000, 0x00FFFF},
      {column::kHits, 12, "12", ColumnColour(column::kHits), RoleColour(1)},
      {column::kSignal, 40, "40", 0x000000, 0x0000FF},
      {column::kSignal, 60, "60", 0x000000, 0x00FFFF},
      {column::kSignal, 90, "90", ColumnColour(column::kSignal), RoleColour(1)},
  };
  Rank(5, 3);
  frmRenndaten& s = Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + ":" + std::to_string(c.value));
    tb.state.transponderHits[5] = c.column == column::kHits ? c.value : 0;
    tb.state.transponderSignal[5] = c.column == column::kSignal ? c.value : 0;
    s.FahrerAnzeigen(3, 3);
    EXPECT_EQ(Text(3, c.column), c.text);
    EXPECT_EQ(CellAt(3, c.column).foreColor, c.fore);
    EXPECT_EQ(CellAt(3, c.column).backColor, c.back);
  }
  tb.state.transponderLowBattery[5] = 1;
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kLowBatt), "LB");
  EXPECT_EQ(CellAt(3, column::kLowBatt).foreColor, 0x000000u);
  EXPECT_EQ(CellAt(3, column::kLowBatt).backColor, 0x0000FFu);
  tb.state.transponderLowBattery[5] = 0;
  s.FahrerAnzeigen(3, 3);
  EXPECT_EQ(Text(3, column::kLowBatt), "");
  EXPECT_EQ(CellAt(3, column::kLowBatt).backColor, RoleColour(1));
}

TEST_F(RaceDataRows, ThePitCellShowsPitOutOfRaceOrTheSector) {
  PlaceColumn(Layout(), column::kPitStop, 11, 0, 300);
  Settings().Breite = 2400;
  Rank(5, 2);
  frmRenndaten& s = Screen();
  tb.state.splitCount = 2;
  tb.state.currentSector[5] = 2;
  s.PitStopZeigen(5);
  EXPECT_EQ(Text(2, column::kPitStop), "S2");
  tb.state.inPit[5] = 1;
  s.PitStopZeigen(5);
  EXPECT_EQ(Text(2, column::kPitStop), "Pits");
  tb.state.outOfRace[5] = 1;
  tb.settings.outOfRaceText = "Aus";
  s.PitStopZeigen(5);
  EXPECT_EQ(Text(2, column::kPitStop), "Aus");
  EXPECT_EQ(CellAt(2, column::kPitStop).foreColor, ColumnColour(column::kPitStop));
}

// --- Running lap clock ------------------------------------------------------------------------------

TEST_F(RaceDataRows, TheLapClockShowsRunningSplitAndPitTimes) {
  Rank(7, 1);
  Laps(7, 3, 190000, 62000, 61000, 2);
  frmRenndaten& s = Screen();
  s.FahrerAnzeigen(1, 1);
  ASSERT_TRUE(s.LTz());
  EXPECT_EQ(tb.shell.calls.back(), "StartDisplayTimer");
  const Cell& clock = Scene().At(s.LaptimePicture(1));
  auto shown = [&] {
    s.LapTimeZeigen();
    return clock.pictureText;
  };

  tb.loop.advance(10000);
  tb.state.lastPassingStamp[7] = 10000;
  tb.loop.advance(23456);
  EXPECT_EQ(shown(), "23.456");
  EXPECT_TRUE(clock.visible);
  EXPECT_EQ(clock.pictureTextLeft, clock.rect.width - window->TextWidth(s.TextFont(), "23.456"));
  tb.settings.lapTimeFormat = 1;
  EXPECT_EQ(shown(), "23.46");
  tb.settings.lapTimeFormat = 0;

  // For "gezählter Fahrer Anzeigezeit" seconds after an intermediate point its time stands still.
  tb.state.splitTime[0][7] = 20000;
  EXPECT_EQ(shown(), "20.000");
  tb.loop.advance(1544);  // 25.000: the split is 5 s old
  EXPECT_EQ(shown(), "25.000");
  tb.state.splitTime[0][7] = 0;

  // In the pit: the time since the pit entry, then the stop's length for twice the display time.
  tb.state.inPit[7] = 1;
  tb.state.pitEntryStamp[7] = 35000 - 4200;  // stopwatch milliseconds
  EXPECT_EQ(shown(), "P:4.200");
  tb.state.inPit[7] = 0;
  tb.state.pitStopDuration[7] = 3700;  // left the pit 0.5 s ago
  EXPECT_EQ(shown(), "P:3.700");
  tb.loop.advance(9499);
  EXPECT_EQ(shown(), "P:3.700");
  tb.loop.advance(2);
  EXPECT_EQ(shown(), "34.501");
  EXPECT_EQ(tb.state.pitEntryStamp[7], 0);

  tb.state.stopAndGo[7] = 1;
  EXPECT_EQ(shown(), "Stop&Go");
  tb.state.stopAndGo[7] = 0;
  tb.state.outOfRace[7] = 1;
  EXPECT_EQ(shown(), "");
  tb.state.outOfRace[7] = 0;
  tb.state.finished[7] = 1;
  EXPECT_EQ(shown(), "");  // the laps column shows the laps already
}

TEST_F(RaceDataRows, WithoutLapColumnsTheLapClockShowsLapsAtTheFinishAndTheLastLapWhileHighlighted) {
  for (int k : {column::kRunden, column::kLastLap})
    Layout().Position[size_t(k)] = Layout().GespeichertePosition[size_t(k)] = 0;
  Rank(7, 1);
  Laps(7, 12, 720000, 59876);
  frmRenndaten& s = Screen();
  s.FahrerAnzeigen(1, 1);
  const Cell& clock = Scene().At(s.LaptimePicture(1));
  tb.loop.advance(1000);
  tb.state.lastPassingStamp[7] = 1000;
  tb.loop.advance(2000);
  HighlightOf(7) = 255;
  s.LapTimeZeigen();
  EXPECT_EQ(clock.pictureText, "59.876");
  HighlightOf(7) = 0;
  s.LapTimeZeigen();
  EXPECT_EQ(clock.pictureText, "2.000");
  tb.state.finished[7] = 1;
  s.LapTimeZeigen();
  EXPECT_EQ(clock.pictureText, "12 Laps");
  Laps(7, 1, 60000, 60000);
  s.LapTimeZeigen();
  EXPECT_EQ(clock.pictureText, "1 Lap");

  // The end of the run stops the lap clocks: each shows its laps.
  tb.state.finished[7] = 0;
  Laps(7, 4, 240000, 60000);
  s.SetMarker(true);
  s.LaptimeAus();
  EXPECT_FALSE(s.LTz());
  EXPECT_FALSE(s.Marker());
  EXPECT_EQ(clock.pictureText, "4 Laps");
  // The next run starts the lap clock again with its first row.
  s.FahrerAnzeigen(1, 1);
  EXPECT_TRUE(s.LTz());
}

// --- Pictures ---------------------------------------------------------------------------------------

TEST_F(RaceDataRows, TheGrafikPictureComesFromTheFlagFolderAndNeverFromOutsideIt) {
  testing::TempDir flags;
  const std::string folder = flags.path().string();  // ASCII: the same text in UTF-8 and Windows-1252
  PlaceColumn(Layout(), column::kGrafik, 11, 2, 300);
  Settings().Breite = 2400;
  display.extraFieldAsGraphic = 1;
  display.flagFolder = folder;
  Rank(5, 2);
  frmRenndaten& s = Screen();
  for (const char* name : {"ger_nord.gif", "\xC3\x96sterreich.gif", ".._.._etc_passwd.gif", "GER.GIF", "aut.gif",
                           "AUT.gif", "banner.gif"}) {
    testing::WriteBytes(flags / name, "GIF89a");
    window->images[(flags / name).string()] = PixelSize{60, 40};
  }
  window->images[folder + "/\xC3\x96sterreich.gif"] = PixelSize{30, 40};
  window->images[folder + "/banner.gif"] = PixelSize{400, 40};
  window->images[folder + "/missing.gif"] = PixelSize{60, 40};  // known to the window, but not on disk
  const Cell& picture = Scene().At(s.GrafikPicture(2));
  ASSERT_EQ(picture.rect.width, 1957);  // 300 units
  ASSERT_EQ(picture.rect.height, 1238);

  struct Case {
    const char* field;
    const char* file;  // UTF-8 name in the folder; empty: the cell stays blank
    TwipsRect image;
  } cases[] = {
      // 80 % of the row height, aspect kept, centred by the column's alignment.
      {"  ger nord ", "ger_nord.gif", {235, 124, 1486, 990}},
      {"\xD6sterreich", "\xC3\x96sterreich.gif", {607, 124, 743, 990}},
      // Names ignore case as where the pictures come from; an exact name wins.
      {"GER", "GER.GIF", {235, 124, 1486, 990}},
      {"Ger", "GER.GIF", {235, 124, 1486, 990}},
      {"\xF6STERREICH", "\xC3\x96sterreich.gif", {607, 124, 743, 990}},
      {"aut", "aut.gif", {235, 124, 1486, 990}},
      {"AUT", "AUT.gif", {235, 124, 1486, 990}},
      {"missing", "", {}},
      {"", "", {}},
      // Feed text names a picture in the folder, never a path out of it.
      {"../../etc/passwd", ".._.._etc_passwd.gif", {235, 124, 1486, 990}},
      {"..\\..\\etc\\passwd", ".._.._etc_passwd.gif", {235, 124, 1486, 990}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    tb.state.competitorText[5].extraField[1] = c.field;
    s.FahrerAnzeigen(2, 2);
    EXPECT_TRUE(picture.visible);
    EXPECT_EQ(picture.imagePath, *c.file ? folder + "/" + c.file : "");
    EXPECT_EQ(picture.imageRect, c.image);
  }

  // A picture wider than the cell is narrowed to it.
  tb.state.competitorText[5].extraField[1] = "banner";
  s.FahrerAnzeigen(2, 2);
  EXPECT_EQ(picture.imageRect, (TwipsRect{0, 521, 1957, 196}));

  display.extraFieldAsGraphic = -1;
  s.FahrerAnzeigen(2, 2);
  EXPECT_FALSE(picture.visible);
}

// --- Bottom row -------------------------------------------------------------------------------------

TEST_F(RaceDataRows, ACompetitorInTheBottomRowTakesTheClocksPlace) {
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 12;
  Layout().WerbungText[0] = "Werbung";
  frmRenndaten& s = Screen();
  ASSERT_TRUE(Scene().At(s.LineCell(11)).visible);
  Rank(3, 11);
  s.FahrerAnzeigen(11, 11);
  EXPECT_FALSE(Scene().At(s.LineCell(11)).visible);  // the competitor covers the advertising line
  EXPECT_TRUE(Scene().At(s.ClockCell()).visible);
  Rank(4, 12);
  s.FahrerAnzeigen(12, 12);
  EXPECT_EQ(Text(12, column::kPlatz), "12");
  EXPECT_FALSE(Scene().At(s.ClockCell()).visible);
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Zeit).IsActive());
}

TEST_F(RaceDataRows, AScrollingScreenWritesEachRowAtTheBottomAndMovesTheOthersUp) {
  Settings().Scrollen = true;
  frmRenndaten& s = Screen();
  Rank(1, 1);
  Name(1, "Erster");
  Rank(2, 2);
  Name(2, "Zweiter");
  HighlightOf(2) = 255;
  s.ZeigeFahrer(1);
  s.ZeigeFahrer(2);
  EXPECT_EQ(Text(12, column::kName), "Zweiter");
  EXPECT_EQ(Text(11, column::kName), "Erster");
  // Plain zebra colours stay with the rows, a highlight moves with its text.
  EXPECT_EQ(CellAt(11, column::kName).backColor, RoleColour(1));
  s.ZeigeFahrer(1);
  EXPECT_EQ(Text(11, column::kName), "Zweiter");
  EXPECT_EQ(CellAt(11, column::kName).backColor, HighlightColour(RoleColour(0), RoleColour(4), 255));
  EXPECT_EQ(Text(10, column::kName), "Erster");
  // Range redraws leave a scrolling screen alone.
  s.FahrerAnzeigen(1, 2);
  EXPECT_EQ(Text(1, column::kName), "");
}

// --- Row sliding ------------------------------------------------------------------------------------

TEST_F(RaceDataRows, ARowThatGainsPlacesSlidesUpAndEveryRowEndsInItsPlace) {
  tb.settings.rowSliding = true;
  for (int c = 1; c <= 6; ++c) {
    Rank(c, c);
    Name(c, "Fahrer" + std::to_string(c));
  }
  frmRenndaten& s = Screen();
  s.AlleAnzeigen();
  const CellId movingFrame = s.RowFrame(5);
  const int32_t Zh = s.Zeilenhoehe();

  // Competitor 5 passes three cars: 5th -> 2nd, as the evaluation reports it.
  RaceState& st = tb.state;
  st.referencePosition[5] = 5;
  st.competitorAtPosition[2] = 5;
  for (int p = 3; p <= 5; ++p) st.competitorAtPosition[size_t(p)] = int16_t(p - 1);
  for (int c = 2; c <= 4; ++c) st.position[size_t(c)] = int16_t(c + 1);
  st.position[5] = 2;
  s.ZeigeFahrer(5);
  s.FahrerAnzeigen(2, 5);

  EXPECT_TRUE(s.SlideRunning());
  EXPECT_EQ(s.RowFrame(2), movingFrame);
  EXPECT_EQ(Scene().At(movingFrame).rect.top, 5 * Zh);  // still at its old place
  EXPECT_EQ(Scene().Children().back(), movingFrame);    // in front of the rows it passes
  tb.loop.advance(160);
  const int32_t halfway = Scene().At(movingFrame).rect.top;
  EXPECT_LT(halfway, 5 * Zh);
  EXPECT_GT(halfway, 2 * Zh);
  EXPECT_GT(Scene().At(s.RowFrame(3)).rect.top, 2 * Zh);  // the passed rows move down meanwhile

  tb.loop.advance(300);
  EXPECT_FALSE(s.SlideRunning());
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Slide).IsActive());
  const int expected[] = {0, 1, 5, 2, 3, 4, 6};
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Scene().At(s.RowFrame(r)).rect.top, r * Zh);
    EXPECT_EQ(Text(r, column::kPlatz), std::to_string(r));
    EXPECT_EQ(Text(r, column::kName), "Fahrer" + std::to_string(expected[r]));
    EXPECT_EQ(Scene().At(s.ColumnCell(r, column::kName)).parent, s.RowFrame(r));
  }
  EXPECT_EQ(Scene().At(s.RowFrame(2)).backColor, RoleColour(4));  // the new row keeps the counted colour
  EXPECT_EQ(Scene().At(s.RowFrame(3)).backColor, RoleColour(1));
  EXPECT_EQ(Scene().At(s.RowFrame(4)).backColor, RoleColour(0));
  EXPECT_EQ(Scene().At(s.ClockCell()).parent, s.RowFrame(12));
}

// --- Fed by the decoder -----------------------------------------------------------------------------

TEST_F(RaceDataRows, CompetitorRecordsFromTheFeedFillAndReorderTheRows) {
  frmRenndaten& s = Screen();
  tb.screens[0] = &s;
  FeedDecoder decoder(tb.feed);
  // competitor, start number, tag, names \ extra fields \ class, reference, ranked, position, total,
  // last lap, laps, passing, best lap, its lap
  decoder.DecodeLine(R"(A 1 11 0 Alpha\Anna\\\\\\1\ 0 3 1 120000 60000 2 0 60000 2)");
  decoder.DecodeLine(R"(A 2 22 0 Beta\Bernd\\\\\\1\ 0 3 2 121000 60500 2 0 60500 2)");
  decoder.DecodeLine(R"(A 3 33 0 Gamma\Gerd\\\\\\1\ 0 3 3 125000 61000 2 0 61000 2)");
  EXPECT_EQ(Text(1, column::kName),
            "Alpha,\xA0"
            "Anna");
  EXPECT_EQ(Text(2, column::kName),
            "Beta,\xA0"
            "Bernd");
  EXPECT_EQ(Text(3, column::kStNr), "33");
  EXPECT_EQ(Text(3, column::kAbstand),
            "+\xA0"
            "4.000");

  // Gamma takes the lead on his third lap.
  decoder.DecodeLine(R"(A 3 33 0 0 3 1 179000 54000 3 0 54000 3)");
  EXPECT_EQ(Text(1, column::kName), "Gamma,\xA0Gerd");
  EXPECT_EQ(Text(1, column::kRunden), "3");
  EXPECT_EQ(Text(2, column::kName),
            "Alpha,\xA0"
            "Anna");
  EXPECT_EQ(Text(3, column::kName),
            "Beta,\xA0"
            "Bernd");
  EXPECT_EQ(Text(2, column::kDifferenz), "-1\xA0L");
  EXPECT_EQ(Text(3, column::kPlatz), "3");
}

// A feed without timing points ("Q"): the line is the only place where gains and losses are counted.
// A kart that keeps its place at the line shows the plain highlight, lap after lap; one that lost two
// places since its last passing shows the loss colours at this passing only.
TEST_F(RaceDataRows, WithoutTimingPointsAKartThatKeepsItsPlaceShowsNoLossOrGain) {
  frmRenndaten& s = Screen();
  tb.screens[0] = &s;
  FeedDecoder decoder(tb.feed);
  const char* names[] = {"", "Alpha", "Beta", "Gamma", "Delta"};
  for (int c = 1; c <= 4; ++c) {
    decoder.DecodeLine("A " + std::to_string(c) + " " + std::to_string(10 * c) + " 0 " + names[c] + "\\\\\\\\1\\ 0 4 " +
                       std::to_string(c) + " 0 0 0 0 0 0");
  }
  // A line passing: competitor, position, lap; the reference position the timing program sends is 0.
  const auto passing = [&](int c, int p, int lap) {
    decoder.DecodeLine("T " + std::to_string(c) + " " + std::to_string(10 * c) + " 0 0 4 " + std::to_string(p) + " " +
                       std::to_string(lap * 60000 + c * 1000) + " 60000 " + std::to_string(lap) + " 0 60000 1");
  };
  enum Shown { kPlain, kGain, kLoss };
  const auto shown = [&](int c) {
    const Cell& name = CellAt(s.RowOfPosition(tb.state.position[size_t(c)]), column::kName);
    if (name.foreColor == RoleColour(colour_role::kSfPlatzverlust) &&
        name.backColor == RoleColour(colour_role::kHgPlatzverlust))
      return kLoss;
    if (name.foreColor == RoleColour(colour_role::kSfPlatzgewinn) &&
        name.backColor == RoleColour(colour_role::kHgPlatzgewinn))
      return kGain;
    EXPECT_EQ(name.foreColor, ColumnColour(column::kName)) << names[c];
    return kPlain;
  };
  struct Passing {
    int c, position, lap;
    Shown expected;
  };
  const Passing laps[] = {
      // Lap 1: everyone keeps the place of the grid.
      {1, 1, 1, kPlain},
      {2, 2, 1, kPlain},
      {3, 3, 1, kPlain},
      {4, 4, 1, kPlain},
      // Lap 2: Gamma and Delta pass Beta at the line; Beta comes through two places down.
      {1, 1, 2, kPlain},
      {3, 2, 2, kPlain},
      {4, 3, 2, kPlain},
      {2, 4, 2, kLoss},
      // Laps 3 and 4: everyone keeps the place of lap 2.
      {1, 1, 3, kPlain},
      {3, 2, 3, kPlain},
      {4, 3, 3, kPlain},
      {2, 4, 3, kPlain},
      {1, 1, 4, kPlain},
      {3, 2, 4, kPlain},
      {4, 3, 4, kPlain},
      {2, 4, 4, kPlain},
  };
  for (const Passing& p : laps) {
    SCOPED_TRACE(std::string(names[p.c]) + " in lap " + std::to_string(p.lap));
    passing(p.c, p.position, p.lap);
    ASSERT_EQ(tb.state.position[size_t(p.c)], p.position);
    ASSERT_EQ(HighlightOf(p.c), 255);
    EXPECT_EQ(shown(p.c), p.expected);
  }
}

}  // namespace
}  // namespace lumatafel::testing
