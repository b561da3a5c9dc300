// The bottom row on its own: footer lines, clock, advertising lines and ticker in a window that is
// no race data screen, its table rows being three line cells of the test's own.

#include "screens/bottom_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hi_perf_timer.h"
#include "support/fake_cell_window.h"
#include "support/fake_outputs.h"
#include "support/virtual_event_loop.h"

namespace lumatafel::testing {
namespace {

// Builds a three-row layout whose table rows 0 to 3 are plain text cells, plus the context
// callbacks that link the bottom row to those cells and record the rows it asks to have shown.
struct BottomRowTest : ::testing::Test {
  BottomRowTest() {
    layout.Zeilenzahl = 3;
    layout.UhrzeitAnzeigen = true;
    // Each colour role gets its own grey, e.g. role 2 is 0x020202, so a wrong role would show up
    // as a wrong colour.
    for (int r = 0; r < kColourRoleCount; ++r) layout.Farben[size_t(r)] = 0x010101 * r;
    font.name = "Arial";
    font.points = 20;
    // The loop runs up to Zeilenzahl inclusive, so four line cells exist, each 400 twips high at
    // top r * 400; row 3 starts at 1200.
    for (int r = 0; r <= layout.Zeilenzahl; ++r) {
      const CellId line = window.Scene().Add(CellKind::Text, kNoCell, {CellRole::Line, int16_t(r)});
      window.Scene().SetRect(line, TwipsRect{0, r * 400, 20000, 400});
      lines.push_back(line);
    }
    stopwatch.pStart();
  }
  const Cell& At(CellId id) { return window.Scene().At(id); }
  const Cell& Line(int row) { return At(lines.at(size_t(row))); }

  VirtualEventLoop loop;
  FakeCellWindow window;
  RaceState state;
  RecordingShell shell;
  clsGSHiPerfTimer stopwatch{loop.GetClock()};
  DisplaySettings display;
  ScreenLayout layout;
  CellFont font;
  std::vector<CellId> lines;
  std::vector<int> shownRows;
  // Row lookups outside 0 to 3 give kNoCell, and every row the bottom row asks to have shown is
  // appended to shownRows, which the tests compare.
  BottomRow bottom{BottomRowContext{
      window, loop, state, shell, stopwatch, display, layout, font,
      [this](int row) { return row >= 0 && size_t(row) < lines.size() ? lines[size_t(row)] : kNoCell; },
      [this](int row) { shownRows.push_back(row); }}};
};

TEST_F(BottomRowTest, FooterLinesGoToTheStripAndTheRowAboveAndAreDrawnWhenTheyChange) {
  bottom.PlaceFooterStrip(TwipsRect{0, 1200, 15000, 400});
  // With two texts, the last goes into the strip and the first into row 2; its space comes back as
  // the non-breaking byte \xA0.
  bottom.DrawFooterLines({"Zeit: 1:02", "Bestzeit"}, false);
  EXPECT_EQ(At(bottom.FooterStrip()).text, "Bestzeit");
  EXPECT_TRUE(At(bottom.FooterStrip()).visible);
  EXPECT_EQ(Line(2).text,
            "Zeit:\xA0"
            "1:02");
  // Only row 2 is reported as shown, because the strip is no table row.
  EXPECT_EQ(shownRows, std::vector<int>{2});

  // The same texts are not drawn again, unless forced.
  window.Scene().SetText(bottom.FooterStrip(), "old");
  bottom.DrawFooterLines({"Zeit: 1:02", "Bestzeit"}, false);
  EXPECT_EQ(At(bottom.FooterStrip()).text, "old");
  bottom.DrawFooterLines({"Zeit: 1:02", "Bestzeit"}, true);
  EXPECT_EQ(At(bottom.FooterStrip()).text, "Bestzeit");

  // While a message covers the bottom row, its line waits.
  bottom.SetMeldungOK(true);
  bottom.DrawFooterLines({"Neu"}, false);
  EXPECT_EQ(At(bottom.FooterStrip()).text, "Bestzeit");
  bottom.SetMeldungOK(false);
  bottom.DrawFooterLines({"Neu"}, false);
  EXPECT_EQ(At(bottom.FooterStrip()).text, "Neu");
}

TEST_F(BottomRowTest, AdvertisingTextsAlternateInTheOwnersRows) {
  // The empty fourth text gives the second line nothing to switch to on the first toggle.
  layout.WerbungText = {"Sponsor A", "Sponsor B", "Sponsor C", ""};
  layout.Umschalten = true;
  layout.Umschaltzeit = 2;
  bottom.SetAdvertisingLines();
  EXPECT_EQ(Line(2).text,
            "Sponsor\xA0"
            "A");
  EXPECT_EQ(Line(3).text,
            "Sponsor\xA0"
            "B");
  bottom.ArmAdvertisingTimer();
  // One toggle of 2000 moves the first line two texts on, from A to C, while the second line,
  // whose next text would be the empty one, keeps B.
  loop.advance(2000);
  EXPECT_EQ(Line(2).text,
            "Sponsor\xA0"
            "C");
  EXPECT_EQ(Line(3).text,
            "Sponsor\xA0"
            "B");  // no fourth text: the second line keeps its text
  // Only the changed row 2 is reported, not row 3.
  EXPECT_EQ(shownRows, std::vector<int>{2});
  bottom.SetAdvertisingPaused(true);
  loop.advance(2000);
  // After the pause another 2000 leaves the counter at 1, so no further switch was counted.
  EXPECT_EQ(bottom.AdvertisingCounter(), 1);
}

TEST_F(BottomRowTest, TheClockShowsTheCountdownThenTheTimeOfDay) {
  bottom.PlaceClock(20000, 1200, 400, kNoCell, 0x123456);
  EXPECT_TRUE(At(bottom.ClockCell()).visible);
  EXPECT_EQ(At(bottom.ClockCell()).foreColor, 0x123456);
  // After 220 the clock cell holds a tick's text; with no countdown running it shows the time of
  // day, 14:00:00.
  loop.advance(220);
  EXPECT_EQ(At(bottom.ClockCell()).text, "14:00:00");
  state.countdownRunning = true;
  // A countdown end of 307 is shown as minutes and seconds, 5:07.
  state.countdownEnd = 307;
  loop.advance(220);
  EXPECT_EQ(At(bottom.ClockCell()).text, "5:07");
  bottom.HideClock();
  EXPECT_FALSE(At(bottom.ClockCell()).visible);
  // Hiding the clock also stops its timer, and ShowClock starts it again.
  EXPECT_FALSE(bottom.ClockTimer().IsActive());
  bottom.ShowClock();
  EXPECT_TRUE(bottom.ClockTimer().IsActive());
}

TEST_F(BottomRowTest, TheTickerScrollsOneEndlessTextInTheTrackColours) {
  bottom.SetStripColours(0x111111, 0x222222);
  bottom.PlaceMessageStrip(TwipsRect{0, 1200, 15000, 400});
  // The true flag draws "Strecke rot" in red with black text instead of the strip colours set
  // before.
  bottom.StartMessage("Strecke rot", true);
  const Cell& first = At(bottom.TickerPanel(0));
  const Cell& second = At(bottom.TickerPanel(1));
  EXPECT_EQ(first.backColor, std::optional<Rgb>(colours::kRed));
  EXPECT_EQ(first.foreColor, colours::kBlack);
  // The second panel starts exactly where the first ends, so the text reads as one endless band.
  EXPECT_EQ(first.rect.left, 5000);
  EXPECT_EQ(second.rect.left, first.rect.left + first.rect.width);
  display.tickerPixelsPerStep = 3;
  bottom.TickerStep();
  // first is a reference to the scene's cell, so it shows the moved rect: one step moves the panel
  // left by 3 pixels in twips.
  EXPECT_EQ(first.rect.left, 5000 - 3 * kTwipsPerPixel);
  bottom.HideMessageStrip();
  EXPECT_FALSE(At(bottom.MessageStrip()).visible);
  // Hiding the message strip also hides its ticker panels.
  EXPECT_FALSE(first.visible);
}

}  // namespace
}  // namespace lumatafel::testing
