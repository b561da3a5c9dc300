// The start screen on a fake window and the virtual loop: its clock font, logo, clocks, countdown,
// footer, ticker and black cover, and what start screen 1 tells the scoreboards.

#include "screens/start_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hi_perf_timer.h"
#include "support/fake_cell_window.h"
#include "support/fake_outputs.h"
#include "support/virtual_event_loop.h"

namespace lumatafel::testing {
namespace {

struct StartScreenFixture : ::testing::Test {
  VirtualEventLoop loop;
  RaceState state;
  RecordingShell shell;
  clsGSHiPerfTimer stopwatch{loop.GetClock()};
  DisplaySettings display;
  std::vector<std::string> boardCalls;
  StartScreenContext ctx{loop,
                         state,
                         shell,
                         stopwatch,
                         display,
                         [this](const std::string& clock, const std::optional<std::string>& countdown) {
                           boardCalls.push_back(clock + "|" + countdown.value_or("-"));
                         },
                         [this](bool shown) { boardCalls.push_back(shown ? "clock on" : "clock off"); }};
  FakeCellWindow* window = nullptr;

  StartScreenFixture() {
    stopwatch.pStart();
    loop.clock().SetNow(LocalDateTime{2026, 5, 16, 14, 1, 5, 0});
  }

  static ScreenSettings Settings(int width = 1920, int height = 1080) {
    ScreenSettings s;
    s.Breite = width;
    s.Hoehe = height;
    s.PositionLinks = 100;
    s.PositionOben = 50;
    s.Schriftfarbe = 0x00FFFF;
    s.Hintergrundfarbe = 0x402010;
    s.UhrzeitZeigen = true;
    return s;
  }

  std::unique_ptr<frmBlank> Make(const ScreenSettings& settings, int index = 0) {
    auto fake = std::make_unique<FakeCellWindow>();
    window = fake.get();
    window->images["/logo/wide.gif"] = {800, 600};
    auto screen = std::make_unique<frmBlank>(ctx, std::move(fake), index);
    screen->Form_Init(settings);
    return screen;
  }

  const Cell& At(const frmBlank& screen, CellId id) const { return screen.Scene().At(id); }
};

TEST_F(StartScreenFixture, TheClockFontStartsAtATenthOfTheHeightAndShrinksUntilTheClockFits) {
  // 1080 pixels high: 16200 twips, 1620 / 24 = 67.5 points; "00:00:00" (8 characters of 10 twips a
  // point on the fake) is 5400 twips, well within 0.95 x 28800.
  auto wide = Make(Settings(1920, 1080));
  EXPECT_DOUBLE_EQ(wide->ClockFont().points, 67.5);
  const Cell& clock = At(*wide, wide->OpaqueClock());
  EXPECT_EQ(clock.rect, (TwipsRect{(28800 - 5400) / 2, 16200 / 20, 5400, 1620}));
  EXPECT_EQ(window->Geometry(), (TwipsRect{1500, 750, 28800, 16200}));
  EXPECT_EQ(window->Scene().Background(), Rgb(0x402010));
  EXPECT_FALSE(window->pointerVisible);

  // 300 pixels wide: 0.95 x 4500 = 4275 twips take 53.4 points at most; 1620 / 31 = 52.26 is the first fit.
  auto narrow = Make(Settings(300, 1080));
  EXPECT_DOUBLE_EQ(narrow->ClockFont().points, 1620.0 / 31);
  EXPECT_LE(window->TextWidth(narrow->ClockFont(), "00:00:00"), 0.95 * 4500);
  EXPECT_GT(window->TextWidth(CellFont{"Arial", 1620.0 / 30}, "00:00:00"), 0.95 * 4500);
}

TEST_F(StartScreenFixture, TheLogoIsLetterboxedBehindEverythingAndHiddenWithoutAPicture) {
  ScreenSettings s = Settings(1920, 1080);
  s.StartLogo = "/logo/wide.gif";
  auto screen = Make(s);
  const Cell& logo = At(*screen, screen->Logo());
  // 800 x 600 on 1920 x 1080: full height, 1440 pixels wide, centred.
  EXPECT_TRUE(logo.visible);
  EXPECT_EQ(logo.imagePath, "/logo/wide.gif");
  EXPECT_EQ(logo.imageRect, (TwipsRect{240 * 15, 0, 1440 * 15, 1080 * 15}));
  EXPECT_EQ(screen->Scene().Children().front(), screen->Logo());

  // A window relatively taller than the picture: as wide as the window, centred in height.
  EXPECT_EQ(LetterboxedLogo({800, 600}, 1000 * 15, 1000 * 15), (TwipsRect{0, 125 * 15, 1000 * 15, 750 * 15}));

  for (const char* logoPath : {"", "/logo/missing.gif"}) {
    SCOPED_TRACE(logoPath);
    s.StartLogo = logoPath;
    screen->Form_Init(s);
    EXPECT_FALSE(At(*screen, screen->Logo()).visible);
    EXPECT_EQ(At(*screen, screen->Logo()).imagePath, "");
  }
}

TEST_F(StartScreenFixture, TheClockShowsTheTimeOfTheTimingProgramAndTheCountdownRightAligned) {
  state.clockOffset = 10.0 / 86400;  // the timing program is ten seconds ahead
  auto screen = Make(Settings());
  EXPECT_TRUE(screen->ClockTimer().IsActive());
  EXPECT_EQ(At(*screen, screen->OpaqueClock()).text, "14:01:15");
  EXPECT_TRUE(At(*screen, screen->OpaqueClock()).visible);
  EXPECT_FALSE(At(*screen, screen->TransparentClock()).visible);
  EXPECT_EQ(boardCalls, (std::vector<std::string>{"clock on", "14:01:15|-"}));

  // A countdown of 3 min 5 s without the clock window: "3:05" right-aligned in 8 on the opaque clock,
  // the time of day on the transparent one; the boards get both.
  state.countdownRunning = true;
  state.countdownEnd = int32_t(stopwatch.pSplit() + 185 + 1);
  loop.advance(1000);
  EXPECT_EQ(At(*screen, screen->OpaqueClock()).text, "    3:05");
  EXPECT_EQ(At(*screen, screen->OpaqueClock()).align, CellAlign::Right);
  EXPECT_EQ(At(*screen, screen->TransparentClock()).text, "14:01:16");
  EXPECT_EQ(boardCalls.back(), "    3:05|3:05");

  // With the clock window in use the clock keeps the time of day.
  display.bigDisplayPlace = 1;
  loop.advance(1000);
  EXPECT_EQ(At(*screen, screen->OpaqueClock()).text, "14:01:17");
  display.bigDisplayPlace = 0;

  // Past zero the countdown ends and the clock window closes.
  shell.Clear();
  loop.advance(185 * 1000);
  EXPECT_FALSE(state.countdownRunning);
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"CloseCountdownWindow"}));
  EXPECT_EQ(At(*screen, screen->OpaqueClock()).text, "14:04:22");

  // Only start screen 1 tells the boards.
  boardCalls.clear();
  auto second = Make(Settings(), 1);
  loop.advance(2000);
  EXPECT_EQ(boardCalls.size(), 2u) << "once a second, from start screen 1 only";
}

TEST_F(StartScreenFixture, WithoutTheClockNeitherClockShowsAndTheTransparentOneReplacesTheOpaque) {
  ScreenSettings s = Settings();
  s.UhrzeitZeigen = false;
  auto screen = Make(s);
  EXPECT_FALSE(screen->ClockTimer().IsActive());
  EXPECT_FALSE(At(*screen, screen->OpaqueClock()).visible);
  EXPECT_FALSE(At(*screen, screen->TransparentClock()).visible);
  EXPECT_EQ(boardCalls, (std::vector<std::string>{"clock off"}));

  s.UhrzeitZeigen = s.UhrzeitTransparent = true;
  screen->Form_Init(s);
  EXPECT_FALSE(At(*screen, screen->OpaqueClock()).visible);
  const Cell& clock = At(*screen, screen->TransparentClock());
  EXPECT_TRUE(clock.visible);
  EXPECT_EQ(clock.backColor, std::nullopt);
  EXPECT_EQ(clock.text, "14:01:05");
}

TEST_F(StartScreenFixture, FooterTickerAndBlackCover) {
  ScreenSettings s = Settings();
  s.Fusszeile =
      "Willkommen zum Gro\xDF"
      "en Preis von Wackersdorf 2026";
  ASSERT_EQ(s.Fusszeile.size(), 48u);
  auto screen = Make(s);
  const TwipsRect strip{0, 13770, 28800, 1620};
  const Cell& footer = At(*screen, screen->Footer());
  EXPECT_TRUE(footer.visible);
  EXPECT_EQ(footer.text, s.Fusszeile);
  EXPECT_EQ(footer.rect, strip);
  EXPECT_EQ(footer.align, CellAlign::Center);
  EXPECT_EQ(footer.foreColor, Rgb(0x00FFFF));
  // Its own size: 48 characters fit 27360 twips at 57 points at most, so 1620 / 29 is the first fit.
  EXPECT_DOUBLE_EQ(screen->FooterFont().points, 1620.0 / 29);

  // A message scrolls over the footer in the clock's font and colours, and steps to the left.
  screen->StartMessage("Start in 5 Minuten");
  screen->SetMeldungOK(true);
  EXPECT_TRUE(screen->Scene().IsShown(screen->TickerPanel(0)));
  EXPECT_EQ(At(*screen, screen->MessageStrip()).rect, strip);
  const Cell& panel = At(*screen, screen->TickerPanel(0));
  EXPECT_EQ(panel.font, screen->ClockFont());
  EXPECT_EQ(panel.foreColor, Rgb(0x00FFFF));
  EXPECT_EQ(panel.backColor, Rgb(0x402010));
  const int32_t left = panel.rect.left;
  screen->TickerStep();
  EXPECT_EQ(At(*screen, screen->TickerPanel(0)).rect.left, left - 15);
  screen->HideMessageStrip();
  EXPECT_FALSE(screen->Scene().IsShown(screen->TickerPanel(0)));

  // The black cover spans the window in front of all; a rebuild takes it away.
  screen->SetCover(true);
  const Cell& cover = At(*screen, screen->Cover());
  EXPECT_TRUE(cover.visible);
  EXPECT_EQ(cover.rect, (TwipsRect{0, 0, 28800, 16200}));
  EXPECT_EQ(cover.backColor, colours::kBlack);
  EXPECT_EQ(screen->Scene().Children().back(), screen->Cover());
  screen->Form_Init(Settings(1280, 720));
  EXPECT_FALSE(At(*screen, screen->Cover()).visible);
  EXPECT_EQ(At(*screen, screen->Cover()).rect, (TwipsRect{0, 0, 1280 * 15, 720 * 15}));
}

}  // namespace
}  // namespace lumatafel::testing
