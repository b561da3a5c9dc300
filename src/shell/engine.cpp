/*
 * Builds and owns the race state and every part that works on it, wiring them together in the
 * constructor: scoreboard parts only when the platform brings board ports, screen contexts and
 * start screens only with a screen platform, and the feed, decoder, timers, display timer and
 * messages always. Settings reach the parts through ApplySettings, which assigns the general
 * settings to the feed and display settings; a subscription repeats it on later changes. The
 * lifecycle runs Begin, LoadSettings, the screens and Start, and Stop at the end.
 */
#include "shell/engine.h"

#include <algorithm>

#include "platform/serial.h"
#include "platform/timer.h"
#include "shell/folders.h"

namespace lumatafel {

Engine::Engine(const EnginePlatform& platform)
    : m_platform(platform),
      m_stopwatch(m_platform.loop.GetClock()),
      m_keyLog(m_platform.loop.GetClock(), m_stopwatch, m_raceState),
      m_catalogue(m_platform.diagnostic) {
  EventLoop& loop = m_platform.loop;
  if (m_platform.boardPorts) {
    const Clock& clock = loop.GetClock();
    m_boardPortMap = std::make_unique<ComPortMap>(m_platform.settings);
    // The senders ask for the result folder and the clock time at each use: an empty data folder
    // gives no folder, and the time is the clock's time shifted by the race's clock offset.
    m_boardSenders = std::make_unique<FrameSenders>(FrameSendersPlatform{
        loop, *m_platform.boardPorts, *m_boardPortMap, m_platform.panels, m_platform.dialogs,
        [this, &clock]() -> std::string {
          return m_feedSettings.dataFolder.empty() ? std::string() : DailyFolder(m_feedSettings.dataFolder, clock.Now());
        },
        [this, &clock] { return FromSerialDate(ToSerialDate(clock.Now()) + m_raceState.clockOffset); },
        &m_translator, nullptr});
    m_scoreboards = std::make_unique<Scoreboards>(loop, *m_boardSenders, m_raceState, clock);
    m_bigDisplayModule = std::make_unique<BigDisplayModule>(*m_scoreboards, m_raceState, clock);
  }
  // The feed is handed bigDisplays(), so this must follow the board parts; without board ports it
  // gets the no-op member.
  m_feed = std::make_unique<FeedContext>(m_raceState, m_feedSettings, m_screens, bigDisplays(), m_display,
                                         m_platform.panels, m_platform.dialogs, m_platform.settings, m_keyLog,
                                         loop.GetClock(), m_stopwatch, m_platform.clockSetter, m_translator);
  m_decoder = std::make_unique<FeedDecoder>(*m_feed);
  m_runClock = std::make_unique<RunClockTimer>(loop, *m_feed);
  m_resultFileRetry = std::make_unique<ResultFileRetry>(loop, *m_feed);
  m_pipeline = std::make_unique<InputPipeline>(loop, m_raceState, *m_decoder);

  if (const ScreenPlatform* screens = m_platform.screens) {
    m_layoutContext = std::make_unique<LayoutContext>(
        LayoutContext{m_platform.settings, m_catalogue, screens->fonts, &m_keyLog, nullptr});
    m_screenSettingsContext = std::make_unique<ScreenSettingsContext>(
        ScreenSettingsContext{m_platform.settings, screens->monitors, std::filesystem::path()});
    m_screenConfig = std::make_unique<ScreenConfig>(*m_layoutContext, *m_screenSettingsContext);
    m_raceDataContext = std::make_unique<RaceDataContext>(
        RaceDataContext{m_raceState, m_feedSettings, m_displaySettings, m_translator, m_display, bigDisplays(), loop,
                        m_stopwatch, *m_screenConfig, nullptr});
  }
  // The timer keeps a reference to the list, so screens that CreateOutputScreens adds later are
  // driven too.
  m_displayTimer = std::make_unique<DisplayTimer>(loop, m_outputScreenList);
  m_display.startDisplayTimer = [this] { m_displayTimer->Start(); };
  m_messages =
      std::make_unique<MessageDelivery>(loop, m_stopwatch, m_displaySettings, m_outputScreenList, *m_displayTimer);
  // The timer and the message delivery point at each other; the timer's side can only be set once
  // both exist.
  m_displayTimer->SetMessages(m_messages.get());
  m_display.showMessage = [this](const std::string& targets, const std::string& text, int seconds) {
    m_messages->MeldungAusgeben(targets, text, seconds);
  };

  if (const ScreenPlatform* screens = m_platform.screens) {
    m_startScreenContext = std::make_unique<StartScreenContext>(
        StartScreenContext{loop, m_raceState, m_display, m_stopwatch, m_displaySettings});
    // The start screen clock is mirrored on the scoreboards only when there are scoreboards.
    if (Scoreboards* boards = m_scoreboards.get()) {
      m_startScreenContext->boardClock = [boards](const std::string& clockText,
                                                  const std::optional<std::string>& countdown) {
        boards->GaStartScreenClock(clockText, countdown);
      };
      m_startScreenContext->boardClockShown = [boards](bool shown) { boards->GaMovendaClock(shown); };
    }
    m_startScreens = std::make_unique<StartScreens>(StartScreensContext{
        loop, *m_startScreenContext, screens->windows, screens->clockWindows, *m_screenSettingsContext, *m_screenConfig,
        m_outputScreenList, m_display, m_generalSettings, m_platform.settings});
    // From here on the display state's start screen calls reach these; before this they do
    // nothing.
    m_display.startScreens = m_startScreens.get();
  }
}

Engine::~Engine() = default;

void Engine::Begin() {
  m_stopwatch.pStart();
  m_raceState.timeUnitsPerSecond = 1000;
}

// The general settings are read and passed on first; only then are the board settings loaded and
// the extra field name taken over.
void Engine::LoadSettings(const std::filesystem::path& programFolder, const std::function<bool()>& canSetClock) {
  m_programFolder = programFolder;
  LoadGeneralSettings(m_platform.settings, programFolder, m_generalSettings, canSetClock);
  ApplySettings();
  LoadBoardSettings();
  m_raceState.extraFieldName = m_generalSettings.extraFieldName;
  // Whoever changes a general setting from now on (a dialog, the feed), every part sees it.
  m_settingsFollower = FollowGeneralSettings(m_platform.settings, programFolder, m_generalSettings, canSetClock,
                                             [this] { ApplySettings(); });
}

void Engine::LoadBoardSettings() {
  if (!m_scoreboards) return;
  m_boardSettings = lumatafel::LoadBoardSettings(m_platform.settings, kDefaultBoardPortSettings);
  // The ports stay closed until the timing input opens.
  m_boardSenders->Configure(m_boardSettings);
  m_scoreboards->ApplySettings(m_boardSettings);
}

// Reconfigure may change `settings`, so the stored copy is taken afterwards and includes those
// changes.
void Engine::ReconfigureBoards(BoardSettings& settings, bool inputOpen) {
  if (!m_scoreboards) return;
  m_boardSenders->Reconfigure(settings, inputOpen);
  m_boardSettings = settings;
  m_scoreboards->ApplySettings(m_boardSettings);
}

void Engine::FixDataFolder(std::string folder) {
  m_fixedDataFolder = std::move(folder);
  ApplySettings();
}

void Engine::ApplySettings() {
  // A fixed folder is put back on every apply, so a setting change arriving through the
  // subscription cannot undo it.
  if (m_fixedDataFolder) m_generalSettings.dataFolder = *m_fixedDataFolder;
  m_feedSettings = m_generalSettings;
  m_displaySettings = m_generalSettings;
  // Any value of 0 or more offers the graphic; for example -1 does not.
  m_catalogue.SetGraphicOffered(m_generalSettings.extraFieldAsGraphic >= 0);
}

std::string Engine::LoadScreenConfig() {
  if (!m_platform.screens || m_screenConfigLoaded) return {};
  // Marked before loading, so a failed load is not tried again.
  m_screenConfigLoaded = true;
  m_screenSettingsContext->programFolder = m_programFolder;
  std::string error;
  if (m_screenConfig->Load(0, m_display.CurrentLayoutKind(), &error)) error.clear();
  return error;
}

std::string Engine::CreateOutputScreens() {
  // Runs once: with a window already there it returns empty without reading anything.
  if (!m_platform.screens || !m_outputScreenList.empty()) return {};
  const std::string error = LoadScreenConfig();
  // The window is laid out while "Renndaten im Vordergrund" is held back, so it does not jump to
  // the front before the start has finished.
  const bool onTop = m_displaySettings.raceDataOnTop;
  m_displaySettings.raceDataOnTop = false;
  auto screen =
      std::make_unique<frmRenndaten>(*m_raceDataContext, m_platform.screens->windows.CreateWindow("Renndaten 1"), 0);
  screen->FormInit(0, 0);
  // The same window goes into three lists: one for the timer and messages, one as OutputScreen for
  // the feed, and the owning one; the raw pointers stay valid after the unique_ptr is moved.
  m_outputScreenList.push_back(screen.get());
  m_screens.push_back(screen.get());
  m_outputScreenWindows.push_back(std::move(screen));
  m_displaySettings.raceDataOnTop = onTop;
  return error;
}

void Engine::Start() {
  ResetRaceState(m_raceState, 1, false, &m_keyLog);
  // Without a data directory the key log stays off.
  if (!m_feedSettings.dataFolder.empty()) {
    m_keyLog.SetDailyFolder(DailyFolder(m_feedSettings.dataFolder, m_platform.loop.GetClock().Now()));
    m_keyLog.Enable();
  }
  m_runClock->Start();
}

void Engine::CreateStartScreens() {
  if (!m_startScreens) return;
  m_screenSettingsContext->programFolder = m_programFolder;
  // With no output screens yet, one start screen is still made.
  m_startScreens->Create(std::max<int>(1, int(m_outputScreenList.size())));
  m_messages->SetStartScreens(m_startScreens->Tickers());
}

void Engine::ShowOutputScreens() {
  for (frmRenndaten* screen : m_outputScreenList) {
    screen->startScreenInFront = false;
    screen->Show();
    screen->Window().Raise();
  }
  // The start screens are hidden only after every output screen is raised.
  if (m_startScreens) m_startScreens->HideAll();
}

void Engine::BlackScreen() {
  if (m_startScreens) m_startScreens->BlackScreen();
}

void Engine::ShowStartScreens() {
  if (m_startScreens) m_startScreens->ShowStartScreens();
  // Reset even when there are no start screens.
  if (m_scoreboards) m_scoreboards->GaReset();
}

void Engine::Stop() {
  m_pipeline->inputTimer().Stop();
  m_runClock->Stop();
  m_resultFileRetry->Finish();
  m_messages->Stop();
  if (m_startScreens) m_startScreens->Close();
  if (m_scoreboards) {
    // The boards are left with their idle picture, not with the last race.
    m_scoreboards->GaStopCycles();
    m_scoreboards->GaReset();
    // The stored settings keep every slot out of use afterwards; ApplySettings sees that before
    // the ports close.
    for (BoardSlotSettings& slot : m_boardSettings.slotSettings) slot.inUse = false;
    m_scoreboards->ApplySettings(m_boardSettings);
    m_boardSenders->CloseAll();
  }
}

}  // namespace lumatafel
