// The race data window's pages beside the running data: result pages with their paging, delay and
// end, the gap columns of each result kind, the starting grid, championship pages, the paging of
// running data with its countdown, the keys of an output screen, blinking best-lap cells and the test
// pattern. All timers run on the virtual event loop.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "feed/decoder.h"
#include "feed/fields.h"
#include "screens/race_data_fixture.h"

namespace lumatafel::testing {
namespace {

using Key = frmRenndaten::ScreenKey;

/// The layout of a result, grid or championship page: the race layout's geometry with these columns.
ScreenLayout PageLayout(std::initializer_list<int> columns) {
  ScreenLayout L = RaceLayout();
  ClearColumns(L);
  int position = 1;
  for (int k : columns) PlaceColumn(L, k, position++, k == column::kName ? 0 : 1, k == column::kName ? 1200 : 400);
  // A zero ErgebnisAusblenden is the starting value for every page layout; the cases that need a
  // page covered after some seconds set it to 30 themselves.
  L.ErgebnisAusblenden = 0;
  return L;
}

/// A result layout with twelve entry rows: row 0 the title, row 1 the heading, rows 2..13, the clock below.
ScreenLayout ResultLayout() {
  // The result layout is built on PageLayout, so its rows and geometry are the race layout's. The
  // eight listed columns take positions 1 to 8 in this order.
  ScreenLayout L = PageLayout({column::kPlatz, column::kStNr, column::kName, column::kRunden, column::kGesamtzeit,
                               column::kFastLap, column::kDifferenz, column::kAbstand});
  // Fourteen rows give room for the title in row 0, the heading in row 1 and twelve entries in
  // rows 2 to 13.
  L.Zeilenzahl = 14;
  // Twelve places a page means a list of 15 entries is shown as 12 entries and then 3.
  L.AnzeigenPlaetze = L.LiveAnzeigenPlaetze = 12;
  L.ErgebnisWeiterschalten = 10;
  // With the value 4, each shown row adds 4 x 500 ms to the ten seconds. A full page of 12 rows
  // lasts 10000 + 24000 = 34000 ms; a page of 3 rows lasts 10000 + 6000 = 16000 ms.
  L.ErgebnisWeiterschaltenZeile = 4;
  return L;
}

// The fixture adds helpers that write straight into tb.state. Nothing is drawn until a screen call
// or the feed decoder shows the data.
class RaceDataPages : public RaceDataTest {
 protected:
  /// A result list of `count` race entries: entry n has start number 100 + n and surname "Fahrer<n>".
  void Results(int count, int kind = 4) {
    // Results only fills the result fields of the shared state; ErgebnisZeigen or the decoder's
    // result end has to show them.
    RaceState& s = tb.state;
    // Kind 4 is used as a race result; kind 3 is used as training and selects the ErgebnisTraining
    // layout.
    s.resultKind = RunKind(kind);
    s.resultTitle = "Finale";
    s.resultCount = int16_t(count);
    // Both vectors hold count + 1 records, so entries are indexed from 1 and record 0 stays empty.
    s.resultText.assign(size_t(count) + 1, CompetitorText{});
    s.resultLaps.assign(size_t(count) + 1, CompetitorLaps{});
    for (int n = 1; n <= count; ++n) {
      // Start numbers come out as "R1", "R2", ..., which is what the checks on the start number
      // column read, for example "R12" in row 13.
      s.resultText[size_t(n)].startNumber = "R" + std::to_string(n);
      s.resultText[size_t(n)].surname = "Fahrer" + std::to_string(n);
      s.resultLaps[size_t(n)].laps = 10;
      // Total times rise by one second per entry, so the list is already in order: entry 1 has
      // 601000 ms and entry 2 has 602000 ms.
      s.resultLaps[size_t(n)].totalTime = 600000 + n * 1000;
    }
  }
  /// Competitors 1..count ranked in their order, named "Fahrer<c>".
  void Field(int count) {
    // The state is reset and enlarged only when more competitors are asked for than it holds. A
    // smaller count keeps the state and only ranks and names the first count competitors.
    if (count > tb.state.competitorCount) {
      ResetRaceState(tb.state, count, false);
      tb.state.competitorCount = int16_t(count);
    }
    // Rank(c, c) puts competitor c on position c, so on a page that starts at place 1, row c shows
    // "Fahrer<c>".
    for (int c = 1; c <= count; ++c) {
      Rank(c, c);
      Name(c, "Fahrer" + std::to_string(c));
    }
  }
  // The result and championship pages are covered by hiding the window and bringing the start
  // screen in front, and this helper checks both.
  bool Covered() { return !window->IsVisible() && Screen().startScreenInFront; }
  // Paging and the navigation keys move LiveAnzeigenAbPlatz, so this value is the first place the
  // live page shows.
  int FirstPlace() { return Screen().Layout().LiveAnzeigenAbPlatz; }
};

// --- Result pages -----------------------------------------------------------------------------------

TEST_F(RaceDataPages, ResultPagesFollowEachOtherAfterTheirTime) {
  // The screen takes the layout from config by kind, so it has to be registered before the page is
  // shown.
  config.byKind[ScreenKind::ErgebnisRennen] = ResultLayout();
  Results(15);
  frmRenndaten& s = Screen();
  // Passing true shows the page at once. With false, the DatenRennen layout's ErgebnisEinblenden
  // delay applies, as the countdown cases show.
  s.ErgebnisZeigen(true);
  EXPECT_EQ(s.rdSx(), ScreenKind::ErgebnisRennen);
  EXPECT_TRUE(s.ResultPageShown());
  EXPECT_EQ(Scene().At(s.LineCell(0)).text, "Finale");
  EXPECT_EQ(Text(1, column::kPlatz), "Platz");  // the heading row
  EXPECT_EQ(Text(2, column::kPlatz), "1");
  EXPECT_EQ(Text(2, column::kName), "Fahrer1");
  EXPECT_EQ(Text(13, column::kStNr), "R12");
  // After the first page, entry 13 is the next one to show.
  EXPECT_EQ(s.NextResultLine(), 13);
  // Ten seconds a page and two seconds for every four rows: 10000 + 4 x 12 x 500 ms.
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Erg).Interval(), 34000);

  // At one millisecond before the 34000 ms interval, the first page is still up; the next
  // millisecond fires the Erg timer.
  tb.loop.advance(33999);
  EXPECT_EQ(Text(2, column::kPlatz), "1");
  tb.loop.advance(1);
  // The second page puts entries 13 to 15 into rows 2 to 4.
  EXPECT_EQ(Text(2, column::kPlatz), "13");
  EXPECT_EQ(Text(4, column::kName), "Fahrer15");
  EXPECT_EQ(Text(5, column::kName), "");        // the rest of the page is cleared
  EXPECT_EQ(Text(1, column::kPlatz), "Platz");  // the heading row
  // After the last page, the next page starts again at entry 1.
  EXPECT_EQ(s.NextResultLine(), 1);
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Erg).Interval(), 10000 + 4 * 3 * 500);

  // The shorter 16000 ms interval of the three-row page brings the first page back.
  tb.loop.advance(16000);
  EXPECT_EQ(Text(2, column::kPlatz), "1");

  // Running data again: the running layout comes back and the result is over.
  s.RennenZeigen(ScreenKind::DatenRennen);
  EXPECT_EQ(s.rdSx(), ScreenKind::DatenRennen);
  EXPECT_FALSE(s.ResultPageShown());
  // Leaving the result page also resets the page position, so a later result starts at its first
  // entry.
  EXPECT_EQ(s.NextResultLine(), 0);
  // In the running layout the heading row is row 0, not row 1 as on the result page.
  EXPECT_EQ(Text(0, column::kLastLap), "LastLap");
}

TEST_F(RaceDataPages, OnlyAListLongerThanThePagePagesThroughTheResult) {
  struct Case {
    int entries;
    int32_t ergebnisWeiterschalten;
    bool paging;
    int lastRowFilled;
  } cases[] = {
      {5, 10, false, 6},    // shorter than a page: drawn once
      {12, 10, false, 13},  // exactly a page
      {13, 10, true, 13},
      {15, 0, false, 13},  // paging off: the first page stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // A new screen for each case, so no page timer or page position carries over from the case
    // before.
    screen.reset();
    ScreenLayout L = ResultLayout();
    L.ErgebnisWeiterschalten = c.ergebnisWeiterschalten;
    config.byKind[ScreenKind::ErgebnisRennen] = L;
    Results(c.entries);
    Screen().ErgebnisZeigen(true);
    // The result is paged only when its entries exceed the 12 places and ErgebnisWeiterschalten is
    // not zero.
    EXPECT_EQ(Screen().GetTimer(RaceDataTimer::Erg).IsActive(), c.paging);
    // Row r holds place r - 1, because entries begin in row 2. With 5 entries, row 6 shows "5".
    EXPECT_EQ(Text(c.lastRowFilled, column::kPlatz), std::to_string(c.lastRowFilled - 1));
    // The row after the last entry is checked only when the page is not full.
    if (c.lastRowFilled < 13) {
      EXPECT_EQ(Text(c.lastRowFilled + 1, column::kPlatz), "");
    }
    // After 60 s the first page shows in every case. With 13 entries, page one runs 34000 ms and
    // page two (1 row) runs 12000 ms, so page one returns at 46000 ms and holds until 80000 ms.
    tb.loop.advance(60000);
    EXPECT_EQ(Text(2, column::kPlatz), "1");
  }
}

TEST_F(RaceDataPages, WithoutPagingTheResultPageStartsAtTheLayoutsFirstPlace) {
  ScreenLayout L = ResultLayout();
  L.ErgebnisWeiterschalten = 0;
  // Without paging the page starts at the layout's own first place: entries 11 to 15 fill rows 2
  // to 6 and row 7 stays empty.
  L.AnzeigenAbPlatz = L.LiveAnzeigenAbPlatz = 11;  // a second screen shows places 11 and on
  config.byKind[ScreenKind::ErgebnisRennen] = L;
  Results(15);
  Screen().ErgebnisZeigen(true);
  EXPECT_EQ(Text(2, column::kPlatz), "11");
  EXPECT_EQ(Text(6, column::kPlatz), "15");
  EXPECT_EQ(Text(7, column::kPlatz), "");
}

TEST_F(RaceDataPages, GapColumnsOfAResultDependOnItsKind) {
  struct Case {
    const char* what;
    int kind;
    bool lapsShown, bestLapShown;
    std::vector<std::string> differenz, abstand;  // entries 1..3
  } cases[] = {
      {"race", 4, true, true, {"3:05.000", "+ 1.000", "-1 R"}, {"3:05.000", "+ 1.000", "-1 R"}},
      {"race without laps column", 4, false, true, {"3:05.000", "+ 1.000", "-1 R"}, {"3 Rn", "+ 1.000", "2 Rn"}},
      {"training", 3, true, true, {"", "+ 0.300", "+ 0.500"}, {"", "+ 0.300", "+ 0.200"}},
      {"training without best lap column",
       3,
       true,
       false,
       {"1:01.500", "+ 0.300", "+ 0.500"},
       {"", "+ 0.300", "+ 0.200"}},
      {"regularity", 9, true, true, {"", "", ""}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenLayout L = ResultLayout();
    // Zeroing both the position and the stored position removes a column from the layout.
    if (!c.lapsShown) L.Position[column::kRunden] = L.GespeichertePosition[column::kRunden] = 0;
    if (!c.bestLapShown) L.Position[column::kFastLap] = L.GespeichertePosition[column::kFastLap] = 0;
    PlaceColumn(L, column::kPfeile, 9, 2, 100);  // a live column, left out of results
    // Kind 3 is shown with the training result layout and the other kinds with the race result
    // layout.
    config.byKind[c.kind == 3 ? ScreenKind::ErgebnisTraining : ScreenKind::ErgebnisRennen] = L;
    // The screen is built again after config changes, so it reads the layout of this case.
    screen.reset();
    frmRenndaten& s = Screen();
    // Registering the screen as screen 0 lets the decoder's result lines reach it.
    tb.screens[0] = &s;
    FeedDecoder decoder(tb.feed);
    // entry, start number, tag \ names, extra fields, class \ [penalty points, target time,] skipped,
    // laps, total, best lap, its lap, lap times
    const std::string regularity = c.kind == 9 ? " 1.5 60000" : "";
    decoder.DecodeLine("E 0 " + std::to_string(c.kind) + R"( 3 0 0 "Finale" 14:05:00)");
    decoder.DecodeLine(R"(E 1 12 77 Muster\Max\\\\\\1\)" + regularity + " 0 3 185000 61500 2 0 62000 61500 61500");
    decoder.DecodeLine(R"(E 2 7 78 Beispiel\Eva\\\\\\1\)" + regularity + " 0 3 186000 61800 3 0 62000 62400 61800");
    decoder.DecodeLine(R"(E 3 9 79 Nolte\Jan\\\\\\1\)" + regularity + " 0 2 130000 62000 1 0 62000 68000");
    // The end line of a result makes the screen show it, which the kind check below relies on.
    decoder.DecodeLine("E X 14:20:00");
    ASSERT_EQ(s.rdSx(), c.kind == 3 ? ScreenKind::ErgebnisTraining : ScreenKind::ErgebnisRennen);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Text(2, column::kName), NoBreakSpaces("Muster, Max"));
    EXPECT_EQ(Text(3, column::kStNr), "7");
    // Race case: entry 2's 186000 ms against 185000 ms gives "+ 1.000", and entry 3, one lap down,
    // gives "-1 R". Training case: best laps of 61500, 61800 and 62000 ms give 0.300 and 0.500 to
    // the leader, and 0.300 and 0.200 to the car ahead.
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      // Gap cells show their blanks as no-break spaces.
      EXPECT_EQ(Text(n + 1, column::kDifferenz), NoBreakSpaces(c.differenz[size_t(n - 1)]));
      EXPECT_EQ(Text(n + 1, column::kAbstand), NoBreakSpaces(c.abstand[size_t(n - 1)]));
    }
    // A result has no live cells, whatever its layout says.
    EXPECT_EQ(s.Layout().Position[column::kPfeile], 0);
  }
}

// --- One-second countdowns --------------------------------------------------------------------------

TEST_F(RaceDataPages, CountdownsActAfterOneTickMoreThanTheirCount) {
  struct Case {
    const char* what;
    int count;
    std::function<void()> start;
    std::function<bool()> acted;
  };
  // Each case starts a countdown and tells whether it has acted. Ticks are 960 ms apart, and a
  // count of n acts on tick n + 1.
  const Case cases[] = {
      {"result page covered", 30,
       [&] {
         ScreenLayout L = ResultLayout();
         L.ErgebnisAusblenden = 30;
         config.byKind[ScreenKind::ErgebnisRennen] = L;
         Results(3);
         Screen().ErgebnisZeigen(true);
         EXPECT_TRUE(window->IsVisible());
       },
       [&] { return Covered(); }},
      {"delayed result page", 10,
       [&] {
         // The delay belongs to the running data layout, not to the result layout.
         config.byKind[ScreenKind::DatenRennen].ErgebnisEinblenden = 10;
         config.byKind[ScreenKind::ErgebnisRennen] = ResultLayout();
         Results(3);
         Screen().ErgebnisZeigen(false);
       },
       [&] { return Screen().rdSx() == ScreenKind::ErgebnisRennen && Text(2, column::kName) == "Fahrer1"; }},
      {"result page after the last page of running data", 0,
       [&] {
         config.byKind[ScreenKind::ErgebnisRennen] = ResultLayout();
         Results(3);
         // A count of "0" still waits one tick, 960 ms, before the result page appears.
         Screen().StartTimerErgEinblenden("0");
       },
       [&] { return Screen().ResultPageShown(); }},
      {"championship covered", 30,
       [&] {
         ScreenLayout L = PageLayout({column::kPlatz, column::kName, column::kPunkte});
         L.ErgebnisAusblenden = 30;
         config.byKind[ScreenKind::Meisterschaft] = L;
         RaceState& s = tb.state;
         s.championshipCount = 1;
         s.championshipText.assign(2, CompetitorText{});
         s.championshipText[1].surname = "Muster";
         Screen().MeisterschaftDarstellen();
         EXPECT_TRUE(window->IsVisible());
       },
       [&] { return Covered(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.reset();
    // Every case starts from the plain running layout, because the delayed case changes it.
    config.byKind[ScreenKind::DatenRennen] = RaceLayout();
    c.start();
    // For a count of 30: 960 x 30 + 959 = 29759 ms is one millisecond before tick 31 at 29760 ms.
    tb.loop.advance(960 * c.count + 959);
    EXPECT_FALSE(c.acted());
    tb.loop.advance(1);
    EXPECT_TRUE(c.acted());
  }
}

TEST_F(RaceDataPages, ResultsStayOffScreensThatShowNoResultsOrTheSectorDisplay) {
  config.byKind[ScreenKind::ErgebnisRennen] = ResultLayout();
  Results(3);
  // With KeinErgebnisAnzeigen the call leaves the running data on screen.
  Settings().KeinErgebnisAnzeigen = true;
  Screen().ErgebnisZeigen(true);
  EXPECT_EQ(Screen().rdSx(), ScreenKind::DatenRennen);

  Settings().KeinErgebnisAnzeigen = false;
  // With Sektordarstellung, none of the three page calls below changes the kind, and none reads a
  // layout.
  Settings().Sektordarstellung = true;
  screen.reset();
  // Reads are cleared before the screen is built, so the empty check at the end covers everything
  // from its creation on.
  config.reads.clear();
  frmRenndaten& s = Screen();
  // One championship entry, so MeisterschaftDarstellen has something to show if it were allowed.
  tb.state.championshipCount = 1;
  s.ErgebnisZeigen(true);
  s.StartaufstellungDarstellen("1");
  s.MeisterschaftDarstellen();
  EXPECT_EQ(s.rdSx(), ScreenKind::None);
  EXPECT_TRUE(config.reads.empty());
}

TEST_F(RaceDataPages, APagesTimersEndWithThePage) {
  struct Case {
    const char* what;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"result page",
       [&] {
         ScreenLayout L = ResultLayout();
         L.ErgebnisAusblenden = 30;
         config.byKind[ScreenKind::ErgebnisRennen] = L;
         Results(15);
         Screen().ErgebnisZeigen(true);
         EXPECT_TRUE(Screen().GetTimer(RaceDataTimer::Erg).IsActive());
       }},
      {"championship",
       [&] {
         ScreenLayout L = PageLayout({column::kPlatz, column::kName});
         L.ErgebnisAusblenden = 30;
         config.byKind[ScreenKind::Meisterschaft] = L;
         RaceState& s = tb.state;
         s.championshipCount = 15;
         s.championshipText.assign(16, CompetitorText{});
         for (int i = 1; i <= 15; ++i) s.championshipText[size_t(i)].surname = "Meister" + std::to_string(i);
         Screen().MeisterschaftDarstellen();
         EXPECT_TRUE(Screen().GetTimer(RaceDataTimer::Rang).IsActive());
       }},
  };
  // The running data shows on top here, so the window stays visible once the page ends.
  display.raceDataOnTop = true;
  Field(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.reset();
    // Running data under a run name line: this layout leaves the page timers to the pages.
    config.byKind[ScreenKind::DatenRennen] = RaceLayout();
    config.byKind[ScreenKind::DatenRennen].LaufnameAnzeigen = true;
    c.show();
    // The running data takes over from a page that is paging and has a cover countdown.
    Screen().RennenZeigen(ScreenKind::DatenRennen);
    Screen().AlleAnzeigen();
    // One minute is longer than either page's paging or cover time, so a timer left running would
    // have changed the screen by now.
    tb.loop.advance(60000);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Text(2, column::kStNr), "101");  // position 1 under the heading in row 1
    for (RaceDataTimer t :
         {RaceDataTimer::Erg, RaceDataTimer::ErgAusblenden, RaceDataTimer::Rang, RaceDataTimer::RangAusblenden})
      EXPECT_FALSE(Screen().GetTimer(t).IsActive());
  }
}

// --- Starting grid ----------------------------------------------------------------------------------

TEST_F(RaceDataPages, TheStartingGridFollowsTheGridTableOrTheListOfTheGridCommand) {
  struct Case {
    const char* command;
    std::vector<std::string> names;  // rows 2, 3, ...; the row after them stays empty
  } cases[] = {
      {">STARTGRID", {"Alpha", "Beta", "Gamma", "Delta"}},
      {">STARTGRID 4;3;2;1", {"Delta", "Gamma", "Beta", "Alpha"}},
      // A listed number without a name keeps its row empty; numbers outside the field leave the slot
      // to the grid table.
      {">STARTGRID 4,5,99", {"Delta", "", "Gamma", "Delta"}},
  };
  // Grid pages are switched on by this setting.
  Settings().StartaufstellungAnzeigen = true;
  ScreenLayout grid = PageLayout({column::kPlatz, column::kStNr, column::kName});
  // The title row joins this text and the run title, giving "Startaufstellung Lauf 3".
  grid.TextKopfzeile = "Startaufstellung";
  config.byKind[ScreenKind::Startaufstellung] = grid;
  tb.state.runTitle = "Lauf 3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The same screen serves every case, so each grid command has to redraw every row of the page.
    frmRenndaten& s = Screen();
    tb.screens[0] = &s;
    FeedDecoder decoder(tb.feed);
    // competitor, start number, tag, names \ extra fields \ class \ grid slot
    for (const char* line : {R"(D 1 11 0 Alpha\\\\\\\1\1)", R"(D 2 22 0 Beta\\\\\\\1\2)", R"(D 3 33 0 Gamma\\\\\\\1\3)",
                             R"(D 4 44 0 Delta\\\\\\\1\4)", "D 5 55 0"})
      decoder.DecodeLine(line);
    decoder.DecodeLine(c.command);
    EXPECT_EQ(s.rdSx(), ScreenKind::Startaufstellung);
    EXPECT_EQ(Scene().At(s.LineCell(0)).text, NoBreakSpaces("Startaufstellung Lauf 3"));
    EXPECT_EQ(Text(1, column::kName), "Name");
    // For "4,5,99": slot 1 gets 4 (Delta), slot 2 gets 5 (no name, so the row stays empty), 99 is
    // outside the field so slot 3 falls to the table's Gamma, and slot 4 falls to the table's
    // Delta.
    for (size_t i = 0; i < c.names.size(); ++i) {
      SCOPED_TRACE(i);
      const int row = int(i) + 2;
      EXPECT_EQ(Text(row, column::kName), c.names[i]);
      // The place column shows the slot number only in rows that have a name.
      EXPECT_EQ(Text(row, column::kPlatz), c.names[i].empty() ? "" : std::to_string(i + 1));
    }
    EXPECT_EQ(Text(int(c.names.size()) + 2, column::kName), "");
  }
}

TEST_F(RaceDataPages, TheGridShowsCompetitorNumbersWhenTheyStandInForStartNumbers) {
  config.byKind[ScreenKind::Startaufstellung] = PageLayout({column::kPlatz, column::kStNr, column::kName});
  // With PunktBeiPlatzierung the place is shown with a dot, here "1.".
  config.byKind[ScreenKind::Startaufstellung].PunktBeiPlatzierung = true;
  // the grid then starts in row 1, under the title
  config.byKind[ScreenKind::Startaufstellung].UeberschriftAnzeigen = false;
  // Competitor 7 has start number "A7", but with startNumbersShown off, the grid shows the
  // competitor number 7.
  Name(7, "Muster", "", "A7");
  tb.state.competitorAtGridSlot[1] = 7;
  tb.state.startNumbersShown = false;
  // With an empty list, the grid table alone decides the order.
  Screen().StartaufstellungDarstellen("");
  EXPECT_EQ(Text(1, column::kPlatz), "1.");
  EXPECT_EQ(Text(1, column::kStNr), "7");
  EXPECT_EQ(Text(1, column::kName), "Muster");
  EXPECT_EQ(Text(2, column::kName), "");
}

// --- Championship -----------------------------------------------------------------------------------

TEST_F(RaceDataPages, ChampionshipPagesFollowEachOtherAndStartAgainAtTheTop) {
  Settings().MeisterschaftAnzeigen = true;
  ScreenLayout L = PageLayout({column::kPlatz, column::kStNr, column::kName, column::kPunkte});
  // Championship pages use the same paging fields as result pages, but run on the Rang timer.
  L.ErgebnisWeiterschalten = 10;
  L.ErgebnisWeiterschaltenZeile = 4;
  config.byKind[ScreenKind::Meisterschaft] = L;
  frmRenndaten& s = Screen();
  tb.screens[0] = &s;
  FeedDecoder decoder(tb.feed);
  // The header line gives 15 entries and the title "Cup 2024", which row 0 shows.
  decoder.DecodeLine(">MSS 15;1;Cup 2024");
  // entry; rank; start number; surname; first name; five extra fields; points of the table and race 1
  for (int i = 1; i <= 15; ++i) {
    const std::string surname = i == 3 ? "" : "Fahrer" + std::to_string(i);
    const std::string rank = i == 5 ? "" : std::to_string(i);  // a tie leaves the rank out
    // Entry i gets 100 - i points and start number 100 + i, so entry 1 shows 99 points and "101".
    decoder.DecodeLine(">MSD " + std::to_string(i) + ";" + rank + ";" + std::to_string(100 + i) + ";" + surname +
                       ";;;;;;;" + std::to_string(100 - i) + ";1");
  }
  // The end line shows the championship on screen 0.
  decoder.DecodeLine(">MSE");
  EXPECT_EQ(s.rdSx(), ScreenKind::Meisterschaft);
  EXPECT_EQ(Scene().At(s.LineCell(0)).text, NoBreakSpaces("Cup 2024"));
  // Rows 2..11: the clock takes the row below them.
  EXPECT_EQ(Text(2, column::kName), "Fahrer1");
  EXPECT_EQ(Text(2, column::kStNr), "101");
  EXPECT_EQ(Text(2, column::kPunkte), "99");
  EXPECT_EQ(Text(2, column::kPlatz), "1");
  EXPECT_EQ(Text(4, column::kName), "");  // no name: the entry counts, its row stays empty
  EXPECT_EQ(Text(6, column::kPlatz), "");
  EXPECT_EQ(Text(6, column::kName), "Fahrer5");
  EXPECT_EQ(Text(11, column::kName), "Fahrer10");
  EXPECT_EQ(Text(12, column::kName), "");
  // A page of 10 rows lasts 10000 + 20000 = 30000 ms, which is the first advance below.
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Rang).Interval(), 10000 + 4 * 10 * 500);

  tb.loop.advance(30000);
  EXPECT_EQ(Text(2, column::kName), "Fahrer11");
  EXPECT_EQ(Text(6, column::kName), "Fahrer15");
  EXPECT_EQ(Text(7, column::kName), "");
  EXPECT_EQ(Text(7, column::kPunkte), "");
  // The last page has 5 rows: 10000 + 10000 = 20000 ms until the list starts over.
  EXPECT_EQ(s.GetTimer(RaceDataTimer::Rang).Interval(), 10000 + 4 * 5 * 500);

  tb.loop.advance(20000);
  EXPECT_EQ(Text(2, column::kName), "Fahrer1");
  // Row 4 belongs to the nameless entry 3 again, so it is empty rather than holding text left over
  // from the second page.
  EXPECT_EQ(Text(4, column::kName), "");  // not the entry of the page before
  // Returning to the first page also makes a call to the big displays.
  EXPECT_EQ(tb.bigDisplays.calls.back(), "GaBuildResults(0,true)");
}

TEST_F(RaceDataPages, AChampionshipThatFitsIsNotPaged) {
  config.byKind[ScreenKind::Meisterschaft] = PageLayout({column::kPlatz, column::kName, column::kPunkte});
  RaceState& s = tb.state;
  s.championshipCount = 2;
  s.championshipText.assign(3, CompetitorText{});
  s.championshipText[1].surname = "Muster";
  s.championshipText[2].surname = "Beispiel";
  // 12.5 points are shown with the locale's decimal separator, and 10.0 points are shown without
  // decimals.
  s.championshipPoints = {{}, {12.5f}, {10.0f}};
  s.championshipRank = {{}, {1}, {2}};
  Screen().MeisterschaftDarstellen();
  // Two entries fit on one page, so the Rang timer is never started.
  EXPECT_FALSE(Screen().GetTimer(RaceDataTimer::Rang).IsActive());
  EXPECT_EQ(Text(2, column::kPunkte), std::string("12") + LocaleDecimalSeparator() + "5");
  EXPECT_EQ(Text(3, column::kPunkte), "10");
}

// --- Paging of running data -------------------------------------------------------------------------

TEST_F(RaceDataPages, ThePageCountdownCountsQuarterSecondsForThePageAndItsRows) {
  // Each page lasts Weiterschaltzeit seconds, and each of its rows adds Weiterschaltzeit2 half
  // seconds.
  Settings().Weiterschalten = true;
  Settings().Weiterschaltzeit = 10;
  Settings().Weiterschaltzeit2 = 5;
  std::vector<std::tuple<int, int, int>> progress;
  // The callback receives the screen index, the quarter seconds used so far, and the page's total.
  ctx.pageProgress = [&](int screenIndex, int value, int max) { progress.emplace_back(screenIndex, value, max); };
  // With 25 ranked competitors and 10 places there are pages starting at 1, 11 and 21.
  Field(25);
  frmRenndaten& s = Screen();
  // (10 s + 10 rows x 5 half seconds) x 4 quarter seconds.
  EXPECT_EQ(s.PageCountdown(), 140);
  EXPECT_EQ(progress.back(), std::make_tuple(0, 0, 140));
  // Each 250 ms the countdown drops by one and the reported value rises by one.
  tb.loop.advance(250);
  EXPECT_EQ(s.PageCountdown(), 139);
  EXPECT_EQ(progress.back(), std::make_tuple(0, 1, 140));
  // 140 quarter seconds are 35000 ms; one millisecond earlier the page has not moved yet.
  tb.loop.advance(35000 - 250 - 1);
  EXPECT_EQ(s.NextPageStart(), 1);
  tb.loop.advance(1);
  EXPECT_EQ(s.NextPageStart(), 11);
  EXPECT_EQ(FirstPlace(), 11);
  EXPECT_EQ(Text(1, column::kPlatz), "11");
  EXPECT_EQ(Text(10, column::kName), "Fahrer20");
  // The last report of a page shows it full (140 of 140) before the new page reports 0.
  EXPECT_EQ(progress[progress.size() - 2], std::make_tuple(0, 140, 140));
  EXPECT_EQ(progress.back(), std::make_tuple(0, 0, 140));
  EXPECT_TRUE(s.GetTimer(RaceDataTimer::Weiter).IsActive());
}

TEST_F(RaceDataPages, PagingGoesBackToThePageStartAfterTheLastPage) {
  struct Case {
    int ranked;
    int16_t fromPage, toPage;
    std::vector<int> starts;  // the page start now and after each page
  } cases[] = {
      {25, 0, 2, {1, 11, 1, 11}},
      {25, 0, 0, {1, 11, 21, 1}},
      {25, 2, 0, {11, 21, 11, 21}},
      {8, 0, 0, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ranked) + " " + std::to_string(c.fromPage) + " " + std::to_string(c.toPage));
    screen.reset();
    // A fresh state of 30 competitors with none ranked, so Field ranks exactly c.ranked.
    ResetRaceState(tb.state, 30, false);
    tb.state.competitorCount = 30;
    tb.state.rankedCount = 0;
    Field(c.ranked);
    Settings().Weiterschalten = true;
    // With Weiterschaltzeit2 at 0, each page lasts exactly 1000 ms.
    Settings().Weiterschaltzeit = 1;  // one second a page
    Settings().Weiterschaltzeit2 = 0;
    Settings().WeiterschaltenAbSeite = c.fromPage;
    Settings().WeiterschaltenBisSeite = c.toPage;
    // The screen is built after the settings, so it starts paging with them.
    Screen();
    for (size_t i = 0; i < c.starts.size(); ++i) {
      SCOPED_TRACE(i);
      // Cases: pages up to 2 go 1, 11, 1; starting from page 2 goes 11, 21, 11; 8 ranked
      // competitors fit on one page, which keeps starting at 1.
      if (i > 0) tb.loop.advance(1000);
      EXPECT_EQ(Screen().NextPageStart(), c.starts[i]);
      EXPECT_EQ(FirstPlace(), c.starts[i]);
      // Only the pages after a switch have their first row checked.
      if (i > 0) {
        EXPECT_EQ(Text(1, column::kPlatz), std::to_string(c.starts[i]));
      }
    }
  }
}

TEST_F(RaceDataPages, PagingStopsWhenAPageHasNoCompetitor) {
  Settings().Weiterschalten = true;
  Settings().Weiterschaltzeit = 1;
  Settings().Weiterschaltzeit2 = 0;
  std::vector<int> values;
  // Nobody is ranked here, so even the first page has no competitor.
  ctx.pageProgress = [&](int, int value, int) { values.push_back(value); };
  frmRenndaten& s = Screen();
  tb.loop.advance(1000);
  // After the one-second page finds nothing to show, paging stops and the progress drops back to
  // 0.
  EXPECT_FALSE(s.GetTimer(RaceDataTimer::Weiter).IsActive());
  EXPECT_EQ(values.back(), 0);
}

// --- Keys -------------------------------------------------------------------------------------------

TEST_F(RaceDataPages, KeysMoveTheFirstPlaceWithinTheRankedField) {
  struct Case {
    int first;
    Key key;
    int expected;
  } cases[] = {
      {1, Key::PageDown, 3},  // 12 ranked, 10 places: the last first place is 3
      {3, Key::PageUp, 1},   {1, Key::End, 3}, {3, Key::Home, 1}, {1, Key::Down, 2},
      {3, Key::Down, 3},     {1, Key::Up, 1},  {2, Key::Up, 1},   {2, Key::Other, 2},
  };
  // 12 ranked competitors and 10 places: the first place can range from 1 to 12 - 10 + 1 = 3.
  Field(12);
  frmRenndaten& s = Screen();
  s.AlleAnzeigen();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(int(c.key)));
    // Home and then Down steps bring the page to the case's first place, whatever the case before
    // left.
    s.KeyPressed(Key::Home);
    while (FirstPlace() < c.first) s.KeyPressed(Key::Down);
    s.KeyPressed(c.key);
    // The first place stays within 1 to 3: Down at 3 and Up at 1 leave it, and a key with no
    // action leaves it too.
    EXPECT_EQ(FirstPlace(), c.expected);
    EXPECT_EQ(Text(1, column::kPlatz), std::to_string(c.expected));  // the page is drawn again
    EXPECT_EQ(Text(1, column::kName), "Fahrer" + std::to_string(c.expected));
  }
}

TEST_F(RaceDataPages, SpaceStartsPagingAgainAndEscapeHidesTheScreen) {
  Settings().Weiterschalten = true;
  Settings().Weiterschaltzeit = 1;
  Settings().Weiterschaltzeit2 = 0;
  std::vector<int> hidden;
  ctx.hiddenByEscape = [&](int screenIndex) { hidden.push_back(screenIndex); };
  Field(25);
  frmRenndaten& s = Screen();
  // After one second, paging has moved to the second page.
  tb.loop.advance(1000);
  ASSERT_EQ(FirstPlace(), 11);
  // The key comes 600 ms into the second page.
  tb.loop.advance(600);
  window->PressKey(Key::Space);  // the key as the window hands it on
  // Space goes back to place 1 and starts the page time again from the key.
  EXPECT_EQ(FirstPlace(), 1);
  EXPECT_EQ(Text(1, column::kName), "Fahrer1");
  tb.loop.advance(999);  // a whole page time from the key on
  EXPECT_EQ(FirstPlace(), 1);
  tb.loop.advance(1);
  EXPECT_EQ(FirstPlace(), 11);

  s.Show();
  // While a dialog is open, Escape neither hides the screen nor reports it.
  tb.shell.dialogOpen = true;
  s.KeyPressed(Key::Escape);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(hidden.empty());
  tb.shell.dialogOpen = false;
  window->RequestClose();  // closing it from the window manager is Escape
  EXPECT_FALSE(window->IsVisible());
  // Hiding by Escape reports the screen's index, here 0.
  EXPECT_EQ(hidden, std::vector<int>{0});
}

TEST_F(RaceDataPages, KeysLeaveTheRowsOfAResultPageAlone) {
  config.byKind[ScreenKind::ErgebnisRennen] = ResultLayout();
  Results(15);
  // A ranked field gives PageDown something it could move, yet the result rows stay.
  Field(12);
  Screen().ErgebnisZeigen(true);
  Screen().KeyPressed(Key::PageDown);
  EXPECT_EQ(Text(2, column::kName), "Fahrer1");
  EXPECT_EQ(Text(2, column::kPlatz), "1");
}

// --- Blinking ---------------------------------------------------------------------------------------

TEST_F(RaceDataPages, BlinkingAlternatesTheCellsOfTheOverallBestLap) {
  // The blink phases switch every 400 ms.
  display.blinkIntervalMs = 400;
  Field(3);
  Laps(2, 3, 180000, 59000, 59000, 3);  // the best lap of the run, driven just now
  Laps(1, 3, 179000, 60000, 59500, 2);
  // Competitor 2 holds the best lap of the run, so its cells in row 2 are marked; row 1 is not.
  tb.state.bestLapHolder = 2;
  frmRenndaten& s = Screen();
  s.AlleAnzeigen();
  ASSERT_TRUE(s.BestLapMark(2, column::kFastLap));
  ASSERT_TRUE(s.BestLapMark(2, column::kLastLap));
  EXPECT_EQ(CellAt(2, column::kLastLap).foreColor, RoleColour(15));
  // The row's own back colour is kept for the phase where the last lap text takes it.
  const Rgb rowBack = *CellAt(2, column::kLastLap).backColor;

  struct Phase {
    Rgb fastLap, lastLap;
  } phases[] = {{RoleColour(2), rowBack}, {RoleColour(3), RoleColour(3)}, {RoleColour(2), rowBack}};
  for (const Phase& phase : phases) {
    tb.loop.advance(400);
    EXPECT_EQ(CellAt(2, column::kFastLap).foreColor, phase.fastLap);
    EXPECT_EQ(CellAt(2, column::kLastLap).foreColor, phase.lastLap);
    EXPECT_EQ(CellAt(1, column::kFastLap).foreColor, ColumnColour(column::kFastLap));  // not marked
  }
}

// --- Test pattern -----------------------------------------------------------------------------------

TEST_F(RaceDataPages, TheTestPatternFillsEveryPlacedColumnOfAKind) {
  // Without the run name line, row 1 is the first place row.
  Layout().LaufnameAnzeigen = false;
  // Narrowing the name column leaves room for the points column and a second intermediate time
  // column.
  PlaceColumn(Layout(), column::kName, 4, 0, 600);  // room for two more columns
  PlaceColumn(Layout(), column::kPunkte, 11, 1, 400);
  PlaceColumn(Layout(), column::kZf1 + 1, 12, 0, 400);
  frmRenndaten& s = Screen();
  // The pattern clears runStartSeen, which the check right after the call shows.
  tb.state.runStartSeen = true;
  s.Test(0, ScreenKind::DatenRennen);
  EXPECT_FALSE(tb.state.runStartSeen);

  struct Row {
    int row;
    const char* name;
    Rgb nameBack, nameFore, fastLapBack, fastLapFore;
  } rows[] = {
      {1, "Fahrer 1 gez\xE4hlt", RoleColour(4), ColumnColour(column::kName), RoleColour(1),
       ColumnColour(column::kFastLap)},
      {2, "gez\xE4hlt+markiert Fahrer 2", RoleColour(4), RoleColour(5), RoleColour(0), ColumnColour(column::kFastLap)},
      {3, "Fahrer 3 markiert", RoleColour(1), RoleColour(5), RoleColour(2), RoleColour(3)},
      {5, "Fahrer 5 gewonnen", RoleColour(9), RoleColour(8), RoleColour(14), RoleColour(15)},
      {6, "Fahrer 6 verloren", RoleColour(11), RoleColour(10), RoleColour(14), RoleColour(15)},
      {7, "Fahrer 7 fertig", RoleColour(13), RoleColour(12), RoleColour(1), ColumnColour(column::kFastLap)},
      {8, "Fahrer 8", RoleColour(0), ColumnColour(column::kName), RoleColour(0), ColumnColour(column::kFastLap)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(Text(r.row, column::kName), NoBreakSpaces(r.name));
    EXPECT_EQ(CellAt(r.row, column::kName).backColor, r.nameBack);
    EXPECT_EQ(CellAt(r.row, column::kName).foreColor, r.nameFore);
    EXPECT_EQ(CellAt(r.row, column::kFastLap).backColor, r.fastLapBack);
    EXPECT_EQ(CellAt(r.row, column::kFastLap).foreColor, r.fastLapFore);
  }
  // Row 4's numeric cells are 4, 8, 12, 16, 20, 28 and 32 for place, start number, laps, last lap,
  // best lap, Differenz and Abstand.
  EXPECT_EQ(Text(4, column::kPlatz), "4");
  EXPECT_EQ(Text(4, column::kStNr), "8");
  EXPECT_EQ(Text(4, column::kRunden), "12");
  EXPECT_EQ(Text(4, column::kLastLap), "16");
  EXPECT_EQ(Text(4, column::kFastLap), "20");
  EXPECT_EQ(Text(4, column::kDifferenz), "28");
  EXPECT_EQ(Text(4, column::kAbstand), "32");
  EXPECT_EQ(Text(2, column::kPunkte), "27");
  EXPECT_EQ(Text(1, column::kPunkte), std::string("13") + LocaleDecimalSeparator() + "5");
  EXPECT_EQ(Text(4, column::kZf1 + 1), NoBreakSpaces("ZF 2 4"));
  EXPECT_EQ(Scene().At(s.LaptimePicture(4)).pictureText, "40");
  // Arrows: difference (n mod 3) x 1000 - 1000.
  EXPECT_EQ(Text(1, column::kPfeile), "");
  EXPECT_EQ(Text(2, column::kPfeile), "\x98");
  EXPECT_EQ(Text(3, column::kPfeile), "\x97");
  EXPECT_EQ(Text(10, column::kPlatz), "10");
  EXPECT_EQ(Text(11, column::kPlatz), "");  // ten places
}

TEST_F(RaceDataPages, TheTestPatternOfAPageKindShowsItsTitleLine) {
  ScreenLayout L = ResultLayout();
  // The pattern's title line is this text followed by the kind's name in brackets.
  L.TextKopfzeile = "Test ";
  config.byKind[ScreenKind::ErgebnisRennen] = L;
  frmRenndaten& s = Screen();
  s.Test(0, ScreenKind::ErgebnisRennen);
  EXPECT_EQ(s.rdSx(), ScreenKind::ErgebnisRennen);
  // The pattern reads the layout of screen 0 for the kind it shows.
  EXPECT_EQ(config.reads.back(), std::make_pair(0, ScreenKind::ErgebnisRennen));
  EXPECT_EQ(Scene().At(s.LineCell(0)).text, NoBreakSpaces("Test (Kopfzeile Ergebnis Rennen)"));
  EXPECT_EQ(Text(1, column::kPlatz), "Platz");  // the heading row
  EXPECT_EQ(Text(2, column::kPlatz), "1");
  EXPECT_EQ(Text(2, column::kName), NoBreakSpaces("Fahrer 1"));  // no highlight colours outside running data
  EXPECT_EQ(CellAt(2, column::kName).backColor, RoleColour(0));
  // Twelve places: rows 2 to 13 hold places 1 to 12.
  EXPECT_EQ(Text(13, column::kPlatz), "12");
}

}  // namespace
}  // namespace lumatafel::testing
