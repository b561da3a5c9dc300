#pragma once
// The engine: the race state and everything that turns the feed into it and shows it, built in one
// place from a platform bundle and the stored settings. The program, the replay tool, the fuzzer and
// the benchmarks all run this one engine; they differ only in the platform they hand it (the Qt
// platform, or stand-ins: a virtual loop, dialogs that answer by themselves, an offscreen window
// factory). What belongs to the operator (windows, commands, the input connection, the network link)
// stays with the program.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bigdisplay/big_display_module.h"
#include "bigdisplay/board_settings.h"
#include "bigdisplay/frame_senders.h"
#include "bigdisplay/no_big_displays.h"
#include "bigdisplay/scoreboards.h"
#include "feed/decoder.h"
#include "feed/feed_context.h"
#include "feed/input_pipeline.h"
#include "feed/key_log.h"
#include "feed/output_screen.h"
#include "feed/race_state.h"
#include "feed/result_file.h"
#include "feed/run_clock.h"
#include "feed/status_panels.h"
#include "platform/hi_perf_timer.h"
#include "screens/column_catalogue.h"
#include "screens/race_data_screen.h"
#include "screens/screen_config.h"
#include "shell/display_state.h"
#include "shell/display_timer.h"
#include "shell/general_settings.h"
#include "shell/languages.h"
#include "shell/messages.h"
#include "shell/start_screens.h"

namespace lumatafel {

class CellWindowFactory;
class ClockWindowFactory;
class Dialogs;
class EventLoop;
class FontCatalog;
class Monitors;
class SerialPortFactory;
class SettingsStore;

/// Where the output screens are drawn: their windows, the fonts they draw with and the monitors
/// they are placed on.
struct ScreenPlatform {
  CellWindowFactory& windows;
  FontCatalog& fonts;
  const Monitors& monitors;
  /// The digital clock window of a countdown; null: none (the headless tools).
  ClockWindowFactory* clockWindows = nullptr;
};

/// What the engine needs of the platform. Everything referenced outlives the engine.
struct EnginePlatform {
  EventLoop& loop;  ///< timers; its clock gives the time of day
  Dialogs& dialogs;
  StatusPanels& panels;
  SettingsStore& settings;
  SystemClockSetter& clockSetter;  ///< "Uhrzeit von Zeitnahme übernehmen"
  /// Null: no output screens (the feed runs alone, as in the fuzzer and the benchmarks).
  const ScreenPlatform* screens = nullptr;
  /// The column catalogue offers the columns kept for diagnosis.
  bool diagnostic = false;
  /// The serial ports of the scoreboards; null: no scoreboards (the feed runs alone, as in the fuzzer
  /// and the benchmarks).
  SerialPortFactory* boardPorts = nullptr;
};

/// The line settings of a scoreboard port that has none stored yet.
inline constexpr std::string_view kDefaultBoardPortSettings = "9600,N,8,1";

class Engine {
 public:
  explicit Engine(const EnginePlatform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Starts the stopwatch; the feed counts in 1/1000 s until a line says otherwise.
  void Begin();
  /// Reads the general settings from the settings store and hands them to the feed and the screens.
  /// `programFolder` gives the defaults of the data directory and the layout; `canSetClock` as in
  /// LoadGeneralSettings.
  void LoadSettings(const std::filesystem::path& programFolder, const std::function<bool()>& canSetClock);
  /// Hands the general settings as they are in memory to the feed and the screens.
  void ApplySettings();
  /// Results and the key log go to `folder` (Windows-1252, "/" at its end; empty: nowhere) whatever
  /// the settings say, also after a setting changes (a replay writes only where it is told).
  void FixDataFolder(std::string folder);
  /// Reads output screen 1's settings and its layout of the current layout kind, once. The text says
  /// why the layout could not be read (the screen then shows the built-in layout); empty when it could.
  /// Nothing happens without a screen platform.
  std::string LoadScreenConfig();
  /// Creates output screen 1's window (hidden), laid out from what LoadScreenConfig read (it reads
  /// first when nothing was read yet, and returns its text). Nothing happens without a screen platform.
  std::string CreateOutputScreens();
  /// The race begins empty: a fresh race state, the key log in the daily folder of the data directory
  /// (none without one) and the run clock.
  void Start();
  /// Creates the start screens (one for each output screen, at least one), each built, shown in
  /// front and flagged as showing; their tickers take the messages. Start screen 1 covers output
  /// screen 1 when that is the only one, so call this after CreateOutputScreens. Nothing happens
  /// without a screen platform.
  void CreateStartScreens();
  /// The output screens in front (the race data, not the start screens): "Renndaten".
  void ShowOutputScreens();
  /// "Bildschirm schwarz": every start screen black and in front, unless a dialog or the layout
  /// editor is open.
  void BlackScreen();
  /// Button "Startbildschirm": the start screens in front, built anew (not while a dialog is open);
  /// the scoreboards go back to their idle picture in any case.
  void ShowStartScreens();
  /// Stops the timers of the feed and the screens; unwritten result files get their last try; the
  /// scoreboards go back to their idle picture and their ports close.
  void Stop();

  RaceState& raceState() { return m_raceState; }
  GeneralSettings& generalSettings() { return m_generalSettings; }
  FeedSettings& feedSettings() { return m_feedSettings; }
  DisplaySettings& displaySettings() { return m_displaySettings; }
  FeedContext& feed() { return *m_feed; }
  /// The decoder with the evaluation behind it.
  LineDecoder& decoder() { return *m_decoder; }
  InputPipeline& pipeline() { return *m_pipeline; }
  RunClockTimer& runClock() { return *m_runClock; }
  KeyLog& keyLog() { return m_keyLog; }
  clsGSHiPerfTimer& stopwatch() { return m_stopwatch; }
  const Translator& translator() const { return m_translator; }
  /// The language files and the current language; every text passes translator(), which is this.
  Languages& languages() { return m_translator; }
  DisplayState& display() { return m_display; }
  /// What the feed tells the scoreboards.
  BigDisplays& bigDisplays() { return m_bigDisplayModule ? static_cast<BigDisplays&>(*m_bigDisplayModule) : m_noBigDisplays; }
  /// The scoreboards and their settings; null without board ports.
  Scoreboards* scoreboards() { return m_scoreboards.get(); }
  FrameSenders* boardSenders() { return m_boardSenders.get(); }
  const BoardSettings& boardSettings() const { return m_boardSettings; }
  /// After the scoreboard dialog's OK: every slot port closed, the slots set up as `settings` say and
  /// their ports opened when `inputOpen`; a port that fails leaves its slot not in use in `settings`.
  void ReconfigureBoards(BoardSettings& settings, bool inputOpen);
  const ColumnCatalogue& columnCatalogue() const { return m_catalogue; }
  /// The screen side; only with a screen platform.
  ScreenConfig& screenConfig() { return *m_screenConfig; }
  RaceDataContext& raceDataContext() { return *m_raceDataContext; }
  /// The output screens by index (one for now).
  const std::vector<frmRenndaten*>& outputScreens() const { return m_outputScreenList; }
  DisplayTimer& displayTimer() { return *m_displayTimer; }
  /// Messages to the screens (`MeldungAusgeben`).
  MessageDelivery& messages() { return *m_messages; }
  /// The start screens and the clock window; null without a screen platform.
  StartScreens* startScreens() { return m_startScreens.get(); }

 private:
  /// Reads the scoreboard settings and configures the slots (their ports stay closed).
  void LoadBoardSettings();

  EnginePlatform m_platform;
  RaceState m_raceState;
  GeneralSettings m_generalSettings;
  FeedSettings m_feedSettings;
  DisplaySettings m_displaySettings;
  std::filesystem::path m_programFolder;
  std::vector<OutputScreen*> m_screens;
  NoBigDisplays m_noBigDisplays;
  BoardSettings m_boardSettings;
  std::unique_ptr<ComPortMap> m_boardPortMap;
  std::unique_ptr<FrameSenders> m_boardSenders;
  std::unique_ptr<Scoreboards> m_scoreboards;
  std::unique_ptr<BigDisplayModule> m_bigDisplayModule;
  DisplayState m_display;
  Languages m_translator;
  clsGSHiPerfTimer m_stopwatch;
  KeyLog m_keyLog;
  ColumnCatalogue m_catalogue;
  std::unique_ptr<FeedContext> m_feed;
  std::unique_ptr<FeedDecoder> m_decoder;
  std::unique_ptr<RunClockTimer> m_runClock;
  std::unique_ptr<ResultFileRetry> m_resultFileRetry;
  std::unique_ptr<InputPipeline> m_pipeline;
  std::unique_ptr<LayoutContext> m_layoutContext;
  std::unique_ptr<ScreenSettingsContext> m_screenSettingsContext;
  std::unique_ptr<ScreenConfig> m_screenConfig;
  std::unique_ptr<RaceDataContext> m_raceDataContext;
  std::vector<std::unique_ptr<frmRenndaten>> m_outputScreenWindows;
  std::vector<frmRenndaten*> m_outputScreenList;
  std::unique_ptr<DisplayTimer> m_displayTimer;
  std::unique_ptr<MessageDelivery> m_messages;
  std::unique_ptr<StartScreenContext> m_startScreenContext;
  std::unique_ptr<StartScreens> m_startScreens;
  std::optional<std::string> m_fixedDataFolder;
  bool m_screenConfigLoaded = false;
  SettingsSubscription m_settingsFollower;  // last: ends before anything it hands the settings to
};

}  // namespace lumatafel
