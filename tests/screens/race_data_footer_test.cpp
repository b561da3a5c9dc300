// The race data window's bottom area: footer lines and where they go, the clock and countdown, the
// alternating advertising lines and the message ticker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/hi_perf_timer.h"
#include "screens/race_data_fixture.h"
#include "support/marking_translator.h"

namespace lumatafel::testing {
namespace {

class RaceDataFooter : public RaceDataTest {
 protected:
  const Cell& Line(int row) { return Scene().At(Screen().LineCell(row)); }
  const Cell& Strip() { return Scene().At(Screen().FooterStrip()); }
  const Cell& Panel(int i) { return Scene().At(Screen().TickerPanel(i)); }
  const Cell& ClockCell() { return Scene().At(Screen().ClockCell()); }
  /// Competitor 7 ("7", Muster) holds the best lap of the run, 1:23.456 in lap 12.
  void BestLap() {
    Name(7, "Muster", "Hans", "7");
    Laps(7, 12, 1000000, 84000, 83456, 12);
    tb.state.bestLapHolder = 7;
  }
};

// --- Footer lines -----------------------------------------------------------------------------------

TEST_F(RaceDataFooter, TwoLinesTakeTheLastTableRowAndTheBottomRow) {
  BestLap();
  Layout().Fusszeile = {"$rz&", "Zeit: ld&", "Nr.", "_"};
  Layout().FusszeileAusrichtung = 2;
  Relayout();
  Screen().FussZeilenDarstellen(0);

  const Cell& line = Line(11);
  EXPECT_EQ(line.text,
            "Nr.7\xA0Muster,\xA0Hans\xA0"
            "1:23.456");
  EXPECT_TRUE(line.visible);
  EXPECT_EQ(line.align, CellAlign::Center);
  EXPECT_EQ(line.foreColor, RoleColour(colour_role::kSfFusszeile));
  EXPECT_FALSE(Scene().At(Screen().LaptimePicture(11)).visible);

  EXPECT_EQ(Strip().text, "Zeit:\xA0----") << "no clock record yet";
  EXPECT_TRUE(Strip().visible);
  EXPECT_EQ(Strip().align, CellAlign::Left);
}

TEST_F(RaceDataFooter, ASingleLineGoesToTheBottomRowWithTheRunTime) {
  Layout().Fusszeile = {"", "sr& Zeit: ld&", "", ""};
  Relayout();
  Screen().SetStartReiheS("12,15");
  tb.state.activeInRun[15] = 1;
  tb.state.runClock = 60;
  tb.state.runClockDirection = 1;
  tb.state.runClockStamp = RoundToInt32(tb.stopwatch.pSplit() * 1000);
  tb.loop.advance(5000);
  Screen().FussZeilenDarstellen(0);

  EXPECT_EQ(Strip().text,
            "12\xA0Zeit:\xA0"
            "1:05");
  EXPECT_FALSE(Line(11).visible) << "the row above keeps the table";
}

TEST_F(RaceDataFooter, BottomLineWaitsWhileTheTickerCoversIt) {
  Layout().Fusszeile = {"Zeit: ld&", "", "", ""};
  Relayout();
  Screen().FussZeilenDarstellen(0);
  ASSERT_EQ(Strip().text, "Zeit:\xA0----");

  Screen().StartMessage("Hallo", true);
  Screen().SetMeldungOK(true);
  tb.state.runClock = 90;
  Screen().FussZeilenDarstellen(0);
  EXPECT_EQ(Strip().text, "Zeit:\xA0----");

  Screen().SetMeldungOK(false);
  Screen().HideMessageStrip();
  Screen().FussZeilenDarstellen(0);
  EXPECT_EQ(Strip().text,
            "Zeit:\xA0"
            "1:30");
}

TEST_F(RaceDataFooter, ALineComesBackOnlyWithNewTextAForcedRedrawOrANewLayout) {
  Layout().Fusszeile = {"Willkommen", "ld&", "", ""};
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 11;
  Relayout();
  frmRenndaten& s = Screen();
  s.FussZeilenDarstellen(0);
  ASSERT_TRUE(Line(11).visible);

  // A competitor row written into the footer's row takes it over.
  Rank(4, 11);
  Name(4, "Vier");
  ASSERT_EQ(s.RowOfPosition(11), 11);
  s.FahrerAnzeigen(11, 11);
  ASSERT_FALSE(Line(11).visible);
  s.FussZeilenDarstellen(0);
  EXPECT_FALSE(Line(11).visible) << "same text: not drawn again";

  s.FussZeilenDarstellen(1);
  EXPECT_TRUE(Line(11).visible) << "forced";

  s.FahrerAnzeigen(11, 11);
  Relayout();
  ASSERT_FALSE(Line(11).visible);
  s.FussZeilenDarstellen(0);
  EXPECT_TRUE(Line(11).visible) << "a new layout draws the footer lines again";
  EXPECT_EQ(Line(11).text, "Willkommen");
}

// A screen on a language table that marks what it is given: the fixed words of a row and of a footer
// line come through the lookup, the names, numbers and times between them do not.
TEST_F(RaceDataFooter, FixedWordsOfRowsAndFooterPassTheLookup) {
  MarkingTranslator texts;
  RaceDataContext marked{tb.state,       tb.settings, display,      texts,  tb.shell,
                         tb.bigDisplays, tb.loop,     tb.stopwatch, config, {}};
  BestLap();
  tb.state.onTrack[7] = 1;
  Rank(5, 2);
  Name(5, "Neu", "", "5");
  Laps(5, 0, 0, 0);
  Layout().Fusszeile = {"", "rl& ot&", "Nr.", "_"};
  config.byKind.emplace(ScreenKind::DatenRennen, config.layouts[0]);
  frmRenndaten screen(marked, std::make_unique<FakeCellWindow>(), 0);
  screen.RennenZeigen(ScreenKind::DatenRennen);

  screen.FahrerAnzeigen(2, 2);
  EXPECT_EQ(screen.Scene().At(screen.ColumnCell(2, column::kLastLap)).text, "[Allgemein:Start]");
  EXPECT_EQ(screen.Scene().At(screen.ColumnCell(2, column::kName)).text, "Neu");

  screen.FussZeilenDarstellen(0);
  EXPECT_EQ(screen.Scene().At(screen.FooterStrip()).text,
            "Nr.7\xA0"
            "1:23.456\xA0[Allgemein:in\xA0Lap]\xA0"
            "12\xA0\xA0"
            "1\xA0[Allgemein:on\xA0the\xA0track]\xA0");
}

TEST_F(RaceDataFooter, ScreensWithoutFooterLinesIgnoreThem) {
  Layout().Fusszeile = {"Zeit: ld&", "", "", ""};
  Relayout();
  const struct {
    const char* name;
    void (*set)(ScreenSettings&);
  } cases[] = {
      {"sector display", [](ScreenSettings& s) { s.Sektordarstellung = true; }},
      {"message history", [](ScreenSettings& s) { s.Meldungshistory = true; }},
      {"only results", [](ScreenSettings& s) { s.NurErgebnisAnzeigen = true; }},
  };
  for (const auto& c : cases) {
    ScreenSettings settings = Settings();
    c.set(Settings());
    Screen().BsNrInit(0);
    Screen().FussZeilenDarstellen(1);
    EXPECT_FALSE(Strip().visible) << c.name;
    Settings() = settings;
  }
}

// --- Clock ------------------------------------------------------------------------------------------

TEST_F(RaceDataFooter, ClockShowsTheTimeOfDayOrTheCountdown) {
  struct Case {
    const char* name;
    bool countdown;
    int32_t remaining;  // seconds left when the tick comes (less up to 220 ms)
    int bigDisplay;
    double clockOffsetDays;
    const char* shown;
    bool stillRunning;
  } cases[] = {
      {"time of day", false, 0, 0, 0, "14:03:07", false},
      {"time of the timing program", false, 0, 0, 1.0 / 24, "15:03:07", false},
      {"minutes and seconds", true, 307, 0, 0, "5:07", true},
      {"seconds", true, 45, 0, 0, "45", true},
      {"last seconds", true, 5, 0, 0, "5", true},
      {"the digital clock window shows the countdown", true, 45, 1, 0, "14:03:07", true},
      {"countdown over", true, -1, 0, 0, "14:03:07", false},
  };
  Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From a whole stopwatch second on, the next clock tick comes within 220 ms.
    const double now = tb.stopwatch.pSplit();
    tb.loop.advance(RoundToInt32((std::ceil(now) - now) * 1000));
    tb.shell.Clear();
    tb.loop.clock().SetNow(LocalDateTime{2026, 5, 16, 14, 3, 7, 0});
    display.bigDisplayPlace = c.bigDisplay;
    tb.state.clockOffset = c.clockOffsetDays;
    tb.state.countdownRunning = c.countdown;
    tb.state.countdownEnd = RoundToInt32(tb.stopwatch.pSplit()) + c.remaining;
    tb.loop.advance(220);
    EXPECT_EQ(ClockCell().text, c.shown);
    EXPECT_EQ(tb.state.countdownRunning, c.stillRunning);
    const bool closed = std::count(tb.shell.calls.begin(), tb.shell.calls.end(), "CloseCountdownWindow") > 0;
    EXPECT_EQ(closed, c.countdown && !c.stillRunning);
  }
}

// --- Advertising lines ------------------------------------------------------------------------------

TEST_F(RaceDataFooter, AdvertisingTextsAlternateEveryUmschaltzeit) {
  Layout().WerbungText = {"Sponsor A", "Sponsor B", "Sponsor C", ""};
  Layout().Umschalten = true;
  Layout().Umschaltzeit = 5;
  Relayout();
  // Without footer lines the advertising lines are the last table row and the bottom row.
  ASSERT_EQ(Line(11).text,
            "Sponsor\xA0"
            "A");
  ASSERT_EQ(Line(12).text,
            "Sponsor\xA0"
            "B");
  // The bottom row's line reaches under the clock's left edge; the clock stays in front of it.
  const auto& front = Scene().Children();
  EXPECT_GT(std::find(front.begin(), front.end(), Screen().ClockCell()),
            std::find(front.begin(), front.end(), Screen().LineCell(12)));

  tb.loop.advance(4999);
  EXPECT_EQ(Line(11).text,
            "Sponsor\xA0"
            "A");
  tb.loop.advance(1);
  EXPECT_EQ(Line(11).text,
            "Sponsor\xA0"
            "C");
  EXPECT_EQ(Line(12).text,
            "Sponsor\xA0"
            "B")
      << "no fourth text: the second line stays";
  EXPECT_FALSE(Scene().At(Screen().LaptimePicture(11)).visible);
  tb.loop.advance(5000);
  EXPECT_EQ(Line(11).text,
            "Sponsor\xA0"
            "A");
  EXPECT_EQ(Screen().AdvertisingCounter(), 0);

  // A competitor row written over the line keeps it; the line no longer alternates.
  Layout().AnzeigenPlaetze = Layout().LiveAnzeigenPlaetze = 11;
  Relayout();
  Rank(4, 11);
  Name(4, "Vier");
  Screen().FahrerAnzeigen(11, 11);
  tb.loop.advance(5000);
  EXPECT_FALSE(Line(11).visible);
  EXPECT_EQ(Line(11).text,
            "Sponsor\xA0"
            "A");
}

TEST_F(RaceDataFooter, AdvertisingTimerStopsWithoutTexts) {
  Layout().WerbungText = {"", "", "Sponsor C", "Sponsor D"};
  Layout().Umschalten = true;
  Layout().Umschaltzeit = 2;
  Relayout();
  ASSERT_TRUE(Screen().GetTimer(RaceDataTimer::Kart).IsActive());
  tb.loop.advance(2000);
  EXPECT_FALSE(Screen().GetTimer(RaceDataTimer::Kart).IsActive());
  EXPECT_FALSE(Line(11).visible);
}

// --- Message ticker ---------------------------------------------------------------------------------

TEST_F(RaceDataFooter, TrackMessagesScrollInTheirFlagColours) {
  const Rgb normalBack = RoleColour(colour_role::kHgNormal);  // the bottom row 12 is an even row
  const Rgb normalFore = RoleColour(colour_role::kSfFusszeile);
  const struct {
    const char* text;
    bool keywords;
    Rgb back, fore;
  } cases[] = {
      {"STRECKE ROT", true, 0x0000FF, 0},
      {"Strecke gr\xFCn und gelb", true, 0x00FFFF, 0},
      {"Strecke wieder GR\xDCN", true, 0x00FF00, 0},
      {"Rotes Auto an der Box", true, normalBack, normalFore},
      {"STRECKE ROT", false, normalBack, normalFore},
  };
  for (const auto& c : cases) {
    Screen().StartMessage(c.text, c.keywords);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Panel(i).backColor, c.back) << c.text;
      EXPECT_EQ(Panel(i).foreColor, c.fore) << c.text;
    }
  }
}

TEST_F(RaceDataFooter, TwoPanelsStartAtAThirdOfTheStripAndScrollEndlessly) {
  display.tickerPixelsPerStep = 40;  // 600 twips a step
  frmRenndaten& s = Screen();
  s.StartMessage("Rennen in 5 Minuten", true);
  const TwipsRect strip = Scene().At(s.MessageStrip()).rect;
  EXPECT_TRUE(Scene().IsShown(s.MessageStrip()));

  // Each panel holds the unit text often enough to be as wide as the strip.
  const std::string unit = " * Rennen in 5 Minuten";
  const std::string& text = Panel(0).text;
  ASSERT_EQ(text.size() % unit.size(), 0u);
  const int32_t width = window->TextWidth(Panel(0).font, text);
  EXPECT_GE(width, strip.width);
  EXPECT_LT(window->TextWidth(Panel(0).font, text.substr(unit.size())), strip.width);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Panel(i).text, text);
    EXPECT_TRUE(Panel(i).visible);
    EXPECT_EQ(Panel(i).rect.width, width);
    EXPECT_EQ(Panel(i).rect.top, 0);
    EXPECT_EQ(Panel(i).rect.height, strip.height);
  }
  EXPECT_EQ(Panel(0).rect.left, strip.width / 3);
  EXPECT_EQ(Panel(1).rect.left, strip.width / 3 + width);
  // The strip reaches under the clock's left edge; the clock stays in front of it.
  const auto& front = Scene().Children();
  EXPECT_GT(std::find(front.begin(), front.end(), s.ClockCell()),
            std::find(front.begin(), front.end(), s.MessageStrip()));

  s.TickerStep();
  EXPECT_EQ(Panel(0).rect.left, strip.width / 3 - 600);
  EXPECT_EQ(Panel(1).rect.left, strip.width / 3 + width - 600);

  // Once the text has reached the left edge, the two panels cover the strip on every step.
  int wraps = 0;
  bool covering = false;
  for (int step = 0; step < 3 * width / 600; ++step) {
    const int32_t firstBefore = std::min(Panel(0).rect.left, Panel(1).rect.left);
    s.TickerStep();
    const TwipsRect a = Panel(0).rect, b = Panel(1).rect;
    const TwipsRect& lead = a.left < b.left ? a : b;
    const TwipsRect& follow = a.left < b.left ? b : a;
    ASSERT_EQ(follow.left, lead.left + lead.width) << "step " << step;
    ASSERT_GT(lead.left, -lead.width);
    if (lead.left > firstBefore) ++wraps;
    covering = covering || lead.left <= 0;
    if (covering) {
      ASSERT_GE(follow.left + follow.width, strip.width) << "step " << step;
    }
  }
  EXPECT_GE(wraps, 2);

  s.HideMessageStrip();
  EXPECT_FALSE(Scene().At(s.MessageStrip()).visible);
  EXPECT_FALSE(Panel(0).visible);
  EXPECT_FALSE(Panel(1).visible);
}

// A font system whose widths stop growing at some length (as Qt's integer advances overflow on an
// enormous text): the ticker text is still built with a bounded number of measurements.
class WidthsStopGrowing : public FakeCellWindow {
 public:
  int32_t TextWidth(const CellFont& font, std::string_view text) const override {
    if (++measured > kMaxMeasurements) throw std::runtime_error("the ticker keeps measuring");
    return std::min<int32_t>(FakeCellWindow::TextWidth(font, text), 30000);
  }
  static constexpr int kMaxMeasurements = 10000;
  mutable int measured = 0;
};

TEST_F(RaceDataFooter, TheTickerTextIsBoundedWhateverTheStripAndTheFontSystem) {
  auto fake = std::make_unique<WidthsStopGrowing>();
  WidthsStopGrowing& measuring = *fake;
  window = fake.get();
  screen = std::make_unique<frmRenndaten>(ctx, std::move(fake), 0);
  config.byKind.emplace(ScreenKind::DatenRennen, config.layouts[0]);
  screen->RennenZeigen(ScreenKind::DatenRennen);

  // A normal strip: the text is as wide as the strip after a few units.
  screen->StartMessage("Stop and Go", true);
  EXPECT_GE(measuring.TextWidth(Panel(0).font, Panel(0).text), Scene().At(screen->MessageStrip()).rect.width);

  // A strip wider than every text this font system can measure, on a screen set up by hand beyond
  // the settings' limits: the text stops growing at its bound.
  Settings().Breite = 100000000;
  Relayout();
  ASSERT_GT(Scene().At(screen->MessageStrip()).rect.width, 1000000000);
  measuring.measured = 0;
  EXPECT_NO_THROW(screen->StartMessage("Stop and Go f\xFCr Startnummer 21", true));
  EXPECT_LE(measuring.measured, 20);
  const std::string unit = " * Stop and Go f\xFCr Startnummer 21";
  EXPECT_LE(Panel(0).text.size(), 16384u);
  EXPECT_GE(Panel(0).text.size(), 16384u - unit.size());
  EXPECT_EQ(Panel(0).text.rfind(unit, 0), 0u);
}

}  // namespace
}  // namespace lumatafel::testing
