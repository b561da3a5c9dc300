// The engine on fakes, as the program and the tools build it: the stored general settings reach the
// feed and the output screen, and the run clock counts on the loop's clock, with or without screens.

#include "shell/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "feed/log_replay.h"
#include "platform/memory_settings_store.h"
#include "platform/monitors.h"
#include "screens/column_catalogue.h"
#include "shell/setting_descriptors.h"
#include "support/fake_cell_window.h"
#include "support/fake_dialogs.h"
#include "support/fake_fonts.h"
#include "support/fake_outputs.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

const std::filesystem::path kSource = LUMATAFEL_SOURCE_DIR;

struct EngineFixture : ::testing::Test {
  testing::TempDir dir;
  testing::VirtualEventLoop loop;
  testing::ScriptedDialogs dialogs;
  testing::RecordingPanels panels;
  MemorySettingsStore store;
  testing::FakeSystemClockSetter clockSetter;
  testing::FakeCellWindowFactory windows;
  testing::FakeFonts fonts;
  FixedMonitors monitors{{{0, 0, 1920, 1080}}};
  ScreenPlatform screens{windows, fonts, monitors};

  EngineFixture() {
    // The shipped layout in a program folder of its own: reading a layout writes it back.
    std::filesystem::create_directories(dir / "home");
    std::filesystem::copy_file(kSource / "data" / "default-cs.ini", dir / "home" / "default-cs.ini");
  }

  /// Builds and starts an engine the way the program does, with output screens or without.
  std::unique_ptr<Engine> Started(bool withScreens) {
    auto engine = std::make_unique<Engine>(
        EnginePlatform{loop, dialogs, panels, store, clockSetter, withScreens ? &screens : nullptr});
    engine->Begin();
    engine->LoadSettings(dir / "home", [] { return false; });
    EXPECT_EQ(engine->CreateOutputScreens(), "");
    engine->Start();
    return engine;
  }

  /// Replays `log` (in an instant) and lets the loop run on for a second.
  void Replay(Engine& engine, const std::filesystem::path& log) {
    LogReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Open(log, &error)) << error;
    replay.RunToEnd(engine.pipeline());
    loop.advance(1000);
  }

  static std::string Text(Engine& engine, int row, int column) {
    const frmRenndaten& screen = *engine.outputScreens().front();
    return screen.Scene().At(screen.ColumnCell(row, column)).text;
  }

  bool RunTimeShown(const std::string& time) const {
    return panels.text(StatusPanel::ConnectTime).ends_with("Laufdauer: " + time);
  }
};

TEST_F(EngineFixture, TheStoredGeneralSettingsReachTheFeedAndTheScreen) {
  struct Case {
    const char* what;
    int lapTimeFormat;
    bool surnameUpperCase;
    const char* name;  // Windows-1252, blanks as no-break spaces
    const char* totalTime;
  };
  const Case cases[] = {
      {"defaults", 0, false, "Vogt,\xA0J\xF6rg", "3:30.367"},
      {"tenths, surnames in capitals", 2, true, "VOGT,\xA0J\xF6rg", "3:30.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings::WriteInt(store, settings::kFormatRundenzeiten, c.lapTimeFormat);
    settings::WriteFlag(store, settings::kNachnameGrossSchreiben, c.surnameUpperCase);
    auto engine = Started(true);
    EXPECT_EQ(engine->feedSettings().lapTimeFormat, c.lapTimeFormat);
    ASSERT_EQ(engine->outputScreens().size(), 1u);
    Replay(*engine, kSource / "tests" / "data" / "feeds" / "race.log");
    // The result list: the winner in the row under the title and the column captions.
    EXPECT_EQ(Text(*engine, 2, column::kName), c.name);
    EXPECT_EQ(Text(*engine, 2, column::kGesamtzeit), c.totalTime);
    engine->Stop();
  }
}

// The run time the timing program last sent, counted on by the loop's clock: in the status panel
// with or without screens, and in the footer of the output screen.
TEST_F(EngineFixture, TheRunClockCountsOnTheLoopsClock) {
  const std::string race = testing::ReadBytes(kSource / "tests" / "data" / "feeds" / "race.log");
  const size_t clock = race.find("%Z 19 ");
  ASSERT_NE(clock, std::string::npos);
  testing::WriteBytes(dir / "running.log", race.substr(0, race.find('\n', clock) + 1));
  for (bool withScreens : {false, true}) {
    SCOPED_TRACE(withScreens ? "with an output screen" : "without screens");
    auto engine = Started(withScreens);
    Replay(*engine, dir / "running.log");  // 0:19, one second ago
    loop.advance(10000);
    EXPECT_TRUE(RunTimeShown("0:30")) << panels.text(StatusPanel::ConnectTime);
    if (withScreens) {
      const frmRenndaten& screen = *engine->outputScreens().front();
      EXPECT_EQ(screen.Scene().At(screen.FooterStrip()).text.substr(0, 10),
                "Zeit:\xA0"
                "0:30");
    }
    // Stopped, the clock stays where it was.
    engine->Stop();
    loop.advance(5000);
    EXPECT_TRUE(RunTimeShown("0:30")) << panels.text(StatusPanel::ConnectTime);
  }
}

}  // namespace
}  // namespace lumatafel
