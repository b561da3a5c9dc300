// The countdown of the timing program ends by the race state alone: at the same moment, in the same
// state and with the same notifications whether no screen shows it, a screen with a clock, or a
// screen whose clock is switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "feed/decoder.h"
#include "platform/files.h"
#include "platform/hi_perf_timer.h"
#include "platform/memory_settings_store.h"
#include "race_data_fixture.h"
#include "support/fake_fonts.h"
#include "support/temp_dir.h"

namespace lumatafel::testing {
namespace {

// The race layout of the default layout file.
ScreenLayout DefaultRaceLayout() {
  TempDir dir;
  EXPECT_TRUE(WriteDefaultLayoutFile(dir / "default.ini"));
  ScreenSettings settings;
  settings.Einstellung = PathToAnsi(dir / "default.ini");
  MemorySettingsStore store;
  ColumnCatalogue catalogue{false};
  FakeFonts fonts;
  LayoutContext context{store, catalogue, fonts, nullptr, {}};
  ScreenLayout layout;
  EXPECT_TRUE(ReadLayout(layout, ScreenKind::DatenRennen, 0, settings, context));
  return layout;
}

// A feed with as many output screens as `layouts` has entries, each a race data window showing the
// race kind in its layout.
struct CountdownBed {
  explicit CountdownBed(const std::vector<ScreenLayout>& layouts) {
    config.settings.assign(layouts.size(), ScreenSettings{});
    config.layouts = layouts;
    tb.shell.startScreens = {0};
    ResetRaceState(tb.state, 20, false);
    for (size_t i = 0; i < layouts.size(); ++i) {
      config.settings[i].Breite = 1920;
      config.settings[i].Hoehe = 1080;
      auto fake = std::make_unique<FakeCellWindow>();
      screens.push_back(std::make_unique<frmRenndaten>(ctx, std::move(fake), int(i)));
    }
    for (size_t i = 0; i < screens.size(); ++i) {
      config.byKind[ScreenKind::DatenRennen] = layouts[i];
      screens[i]->RennenZeigen(ScreenKind::DatenRennen);
    }
  }

  FeedTestbed tb;
  DisplaySettings display;
  MemoryScreenConfig config;
  Translator translator;
  RaceDataContext ctx{tb.state,       tb.settings, display,      translator, tb.shell,
                      tb.bigDisplays, tb.loop,     tb.stopwatch, config,     {}};
  std::vector<std::unique_ptr<frmRenndaten>> screens;
};

struct CountdownEnd {
  int64_t atMs = -1;  // loop time at which the countdown was over, -1 never
  int32_t countdownEnd = 0;
  std::vector<std::string> shellCalls;
  std::vector<std::string> clocks;  // each screen's clock text just before and just after the end
};

CountdownEnd RunCountdown(const std::vector<ScreenLayout>& layouts) {
  CountdownBed bed(layouts);
  FeedDecoder decoder(bed.tb.feed);
  // Start off a whole second, between the screens' clock ticks.
  bed.tb.loop.advance(1337);
  bed.tb.shell.Clear();
  decoder.DecodeLine(">STOPSTART 3");

  CountdownEnd end;
  end.countdownEnd = bed.tb.state.countdownEnd;
  auto clockTexts = [&] {
    for (const auto& s : bed.screens) {
      const Cell& clock = s->Scene().At(s->ClockCell());
      end.clocks.push_back(clock.visible ? clock.text : "(hidden)");
    }
  };
  // Millisecond by millisecond up to one clock tick after the end.
  for (int64_t ms = 1338; ms <= 4300; ++ms) {
    bed.tb.loop.advance(1);
    if (end.atMs < 0 && !bed.tb.state.countdownRunning) end.atMs = ms;
    if (ms == 3900 || ms == 4300) clockTexts();
  }
  end.shellCalls = bed.tb.shell.calls;
  // Nothing more happens once it is over.
  bed.tb.loop.advance(5000);
  EXPECT_FALSE(bed.tb.state.countdownRunning);
  EXPECT_EQ(bed.tb.shell.calls, end.shellCalls);
  return end;
}

TEST(Countdown, EndsTheSameWithNoScreenWithAClockAndWithTheClockOff) {
  const ScreenLayout withClock = DefaultRaceLayout();
  ASSERT_TRUE(withClock.UhrzeitAnzeigen);
  ScreenLayout clockOff = withClock;
  clockOff.UhrzeitAnzeigen = false;

  // Started at 1.337 s for 3 s: it ends at the stopwatch's whole second 4, over from the next millisecond.
  const CountdownEnd expected{4001, 4, {"ShowCountdownWindow", "CloseCountdownWindow"}, {}};

  struct Case {
    const char* name;
    std::vector<ScreenLayout> layouts;
    std::vector<std::string> clocks;  // at 3.9 s (its last half second shows 0) and at 4.3 s
  };
  const Case cases[] = {
      {"no screen", {}, {}},
      {"default layout", {withClock}, {"0", "14:00:04"}},
      {"Uhrzeit anzeigen=F", {clockOff}, {"(hidden)", "(hidden)"}},
      {"both screens", {withClock, clockOff}, {"0", "(hidden)", "14:00:04", "(hidden)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CountdownEnd end = RunCountdown(c.layouts);
    EXPECT_EQ(end.atMs, expected.atMs);
    EXPECT_EQ(end.countdownEnd, expected.countdownEnd);
    EXPECT_EQ(end.shellCalls, expected.shellCalls);
    EXPECT_EQ(end.clocks, c.clocks);
  }
}

}  // namespace
}  // namespace lumatafel::testing
