#include "shell/program.h"

#include <cstdio>

#include "feed/log_replay.h"
#include "platform/dialogs.h"
#include "platform/product.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"
#include "shell/system_clock.h"

namespace lumatafel {
namespace {
constexpr std::string_view kMainForm = "frmMain";
constexpr std::string_view kTerminalForm = "frmTermFenster";
constexpr int kReplayIntervalMs = 1;
constexpr size_t kReplayLinesPerStep = 500;
}  // namespace

Program::Program(ProgramPlatform platform, ProgramWindows& windows, CommandLine commandLine)
    : m_platform(std::move(platform)),
      m_windows(windows),
      m_commandLine(std::move(commandLine)),
      m_hiPerfTimer(m_platform.loop.GetClock()),
      m_comPorts(m_platform.settings),
      m_inputPort(m_platform.serialPorts, m_comPorts),
      m_forwardPort(m_platform.serialPorts, m_comPorts),
      m_receiveLog(m_platform.loop, m_windows),
      m_keyLog(m_platform.loop.GetClock(), m_hiPerfTimer, m_raceState),
      m_catalogue(m_commandLine.diagnostic) {
  m_feed = std::make_unique<FeedContext>(m_raceState, m_feedSettings, m_screens, m_bigDisplays, m_display, m_windows,
                                         m_platform.dialogs, m_platform.settings, m_keyLog, m_platform.loop.GetClock(),
                                         m_hiPerfTimer, m_systemClock, m_translator);
  m_decoder = std::make_unique<FeedDecoder>(*m_feed);
  m_runClock = std::make_unique<RunClockTimer>(m_platform.loop, *m_feed);
  m_resultFileRetry = std::make_unique<ResultFileRetry>(m_platform.loop, *m_feed);
  m_pipeline = std::make_unique<InputPipeline>(m_platform.loop, m_raceState, *this);
  m_pipeline->SetReceiveLog(&m_receiveLog);
  m_pipeline->SetTerminal([this](std::string_view text) {
    const bool replaced = m_terminalEcho.ShowData(text);
    m_windows.TerminalTextChanged(m_terminalEcho, replaced);
  });
  m_input = std::make_unique<InputConnection>(m_platform.loop, m_platform.dialogs, m_windows, *m_pipeline, m_receiveLog,
                                              m_raceState, m_inputPort, m_forwardPort);
  m_input->OnOpenChanged([this](bool open) {
    m_commands.SetChecked(CommandId::OpenInput, open);
    m_windows.SetInputOpen(open);
  });
  m_network = std::make_unique<NetworkLink>(m_platform.loop, m_platform.network, m_windows, *m_pipeline,
                                            m_platform.settings, m_platform.dialogs, m_raceState, m_translator);
  if (m_commandLine.ip) m_network->SetOwnAddress(*m_commandLine.ip);
  m_input->SetNetworkLink([this] { m_network->StartNetwork(); }, [this] { m_network->CloseSockets(); });
  m_receiveLog.OnOpenChanged([this](bool open) {
    m_commands.SetEnabled(CommandId::OpenReceiveLog, !open);
    m_commands.SetEnabled(CommandId::CloseReceiveLog, open);
    m_windows.SetReceiveLogOpen(open);
  });
  m_replayTimer = m_platform.loop.CreateTimer([this] { ReplayStep(); });
  m_replayTimer->SetInterval(kReplayIntervalMs);

  m_layoutContext = std::make_unique<LayoutContext>(
      LayoutContext{m_platform.settings, m_catalogue, m_platform.fonts, &m_keyLog, nullptr});
  m_screenSettingsContext = std::make_unique<ScreenSettingsContext>(
      ScreenSettingsContext{m_platform.settings, m_platform.monitors, std::filesystem::path()});
  m_screenConfig = std::make_unique<ScreenConfig>(*m_layoutContext, *m_screenSettingsContext);
  m_raceDataContext = std::make_unique<RaceDataContext>(
      RaceDataContext{m_raceState, m_feedSettings, m_displaySettings, m_translator, m_display, m_bigDisplays,
                      m_platform.loop, m_hiPerfTimer, *m_screenConfig, nullptr});
  m_displayTimer = std::make_unique<DisplayTimer>(m_platform.loop, m_outputScreenList);
  m_display.startDisplayTimer = [this] { m_displayTimer->Start(); };
  m_messages = std::make_unique<MessageDelivery>(m_platform.loop, m_hiPerfTimer, m_displaySettings, m_outputScreenList,
                                                 *m_displayTimer);
  m_displayTimer->SetMessages(m_messages.get());
  m_display.showMessage = [this](const std::string& targets, const std::string& text, int seconds) {
    m_messages->MeldungAusgeben(targets, text, seconds);
  };
  WireCommands();
}

Program::~Program() = default;

int Program::Run(const std::function<int()>& runLoop) {
  const bool started = Main();
  if (!started && !m_endRequested) return 1;
  // An end asked for before the loop runs (a signal while a start-up message waited) ends the nested
  // loops only; the loop itself would start afresh and never end.
  const int exitCode = started && !m_endRequested ? runLoop() : 0;
  Prog_Ende();
  return exitCode;
}

void Program::RequestEnd() {
  if (m_endRequested || m_ended) return;
  m_endRequested = true;
  m_platform.loop.Exit();
}

// Only what the program can do today is wired: every other command stays declared, unseen and
// unrunnable until its part arrives.
void Program::WireCommands() {
  m_commands.SetHandler(CommandId::OpenInput, [this](int) { ToggleInput(); });
  m_commands.SetHandler(CommandId::ReplayLog, [this](int) { ReplayLogFile(); });
  m_commands.SetHandler(CommandId::Quit, [this](int) { AskToQuit(); });
  m_commands.SetHandler(CommandId::RaceData, [this](int) { ShowRaceData(); });
  m_commands.SetHandler(CommandId::Terminal, [this](int) { ToggleTerminal(); });
  m_commands.SetHandler(CommandId::OnTop, [this](int) { SetOnTop(!m_onTop); });
  m_commands.SetVisible(CommandId::ReplayLog, m_commandLine.diagnostic);
  m_commands.SetVisible(CommandId::Monitors, m_commandLine.diagnostic || m_commandLine.monitorMenu);
  m_commands.SetEnabled(CommandId::OpenReceiveLog, !m_receiveLog.IsOpen());
  m_commands.SetEnabled(CommandId::CloseReceiveLog, m_receiveLog.IsOpen());
  // Escape on an output screen hides it: the race data are no longer in front.
  m_raceDataContext->hiddenByEscape = [this](int) { m_commands.SetChecked(CommandId::RaceData, false); };
}

bool Program::Main() {
  Dialogs& dialogs = m_platform.dialogs;

  // One program per settings folder. A lock that cannot be taken at all (a read-only settings
  // folder) does not stop the program: it runs, and the settings' own errors tell the operator more.
  std::string error;
  if (m_instanceLock.TryAcquire(LockFileIn(m_platform.settingsFolder), &error) ==
      SingleInstanceLock::Result::HeldElsewhere) {
    dialogs.Message(kAlreadyRunningMessage, kProductName, MessageIcon::Error);
    return false;
  }

  // Settings that cannot be read (not a regular file, too large) leave the program on its defaults
  // and are never written over; the operator learns why before anything else happens.
  if (const std::string why = m_platform.settings.ReadError(settings::kAppName); !why.empty())
    dialogs.Message(why, kProductName, MessageIcon::Warning);

  m_programFolder = ResolveProgramFolder(m_commandLine.home);
  if (!m_commandLine.noCp) {
    if (auto systemFolder = ProgramFolderConflict(m_programFolder)) {
      dialogs.Message(ProgramFolderConflictMessage(*systemFolder), kProgramFolderConflictTitle, MessageIcon::Error);
      return false;
    }
  }
  if (auto message = OnlineUpdateFolderMessage(m_programFolder, m_platform.settings)) {
    dialogs.Message(*message, kProductName, MessageIcon::Error);
    return false;
  }
  // A new installation gets the shipped layout, logo and language files; the operator's own stay.
  for (const auto& failure : SeedProgramFolder(m_programFolder, m_platform.installedData))
    dialogs.Message(failure, kProductName, MessageIcon::Warning);
  // The program can be ended (a signal) while a start-up message waits for the operator.
  if (m_endRequested) return false;

  m_settings.rowSliding = settings::ReadFlag(m_platform.settings, settings::kSchieben);
  m_hiPerfTimer.pStart();
  m_raceState.timeUnitsPerSecond = 1000;
  m_pipeline->SetTerminalShown(false);

  if (!Form_Init() || m_endRequested) return false;
  m_windows.ShowMainWindow();
  if (settings::ReadFlag(m_platform.settings, settings::kOt)) SetOnTop(true);
  if (m_commandLine.replay) StartReplay(std::filesystem::path(*m_commandLine.replay));
  return true;
}

bool Program::Form_Init() {
  if (m_formInitDone) return true;
  m_formInitDone = true;

  LoadGeneralSettings(m_platform.settings, m_programFolder, m_settings, ProcessMaySetClock);
  ApplyFeedSettings();
  m_raceState.extraFieldName = m_settings.extraFieldName;
  if (!EstablishDataDirectory()) return false;

  // The main window comes back to its place (not its size), kept on the primary screen.
  RestorePlacement(kMainForm, false);

  InputSettings input;
  input.inputViaNetwork = m_settings.inputViaNetwork;
  input.inputPort = m_settings.inputPort;
  input.inputPortSettings = m_settings.inputPortSettings;
  input.forwardData = m_settings.forwardData;
  input.forwardPort = m_settings.forwardPort;
  input.forwardPortSettings = m_settings.forwardPortSettings;
  input.forwardOnInputPort = m_settings.forwardOnInputPort;
  input.dataFolder = AnsiToPath(m_settings.dataFolder);
  m_input->Configure(input);

  CreateOutputScreens();

  // From here on single failures do not stop the start.
  ResetRaceState(m_raceState, 1, false, &m_keyLog);
  m_keyLog.SetDailyFolder(DailyFolder(m_settings.dataFolder, m_platform.loop.GetClock().Now()));
  m_keyLog.Enable();
  m_runClock->Start();

  // Until start screens exist there is nothing to show instead of the race data.
  if (m_settings.showRaceDataAtStart) ShowRaceData();
  if (m_settings.terminalOpen) ToggleTerminal();
  m_input->ToggleInput();
  return true;
}

void Program::CreateOutputScreens() {
  m_screenSettingsContext->programFolder = m_programFolder;
  std::string error;
  if (!m_screenConfig->Load(0, int(m_display.CurrentLayoutKind()), &error)) {
    m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
  }
  // The window is laid out while "Renndaten im Vordergrund" is held back, so it does not jump to
  // the front before the start has finished.
  const bool onTop = m_displaySettings.raceDataOnTop;
  m_displaySettings.raceDataOnTop = false;
  auto screen =
      std::make_unique<frmRenndaten>(*m_raceDataContext, m_platform.screenWindows.CreateWindow("Renndaten 1"), 0);
  screen->FormInit(0, 0);
  m_outputScreenList.push_back(screen.get());
  m_screens.push_back(screen.get());
  m_outputScreenWindows.push_back(std::move(screen));
  m_displaySettings.raceDataOnTop = onTop;
}

void Program::ShowRaceData() {
  for (frmRenndaten* screen : m_outputScreenList) {
    screen->startScreenInFront = false;
    screen->Show();
    screen->Window().Raise();
  }
  m_commands.SetChecked(CommandId::RaceData, true);
}

void Program::RestorePlacement(std::string_view form, bool withSize) {
  const WindowPositionRecord current = m_windows.GetPlacement(form);
  const auto [screenWidth, screenHeight] = m_windows.PrimaryScreenTwips();
  WindowPositionRecord stored = ReadWindowPosition(m_platform.settings, form, current.topTwips, current.leftTwips);
  if (withSize) {
    m_windows.SetPlacement(form, ClampPositionAndSize(stored, screenWidth, screenHeight));
  } else {
    stored.hasSize = false;
    m_windows.SetPlacement(form, ClampPosition(stored, screenWidth, screenHeight));
  }
}

void Program::ApplyFeedSettings() {
  m_feedSettings.lapTimeFormat = m_settings.lapTimeFormat;
  m_feedSettings.speedUnitLabel = m_settings.speedUnitLabel;
  m_feedSettings.speedDecimal = m_settings.speedDecimal;
  m_feedSettings.surnameUpperCase = m_settings.surnameUpperCase;
  m_feedSettings.takeOverClock = m_settings.takeOverClock;
  m_feedSettings.showRunningNumber = m_settings.showRunningNumber;
  m_feedSettings.rowSliding = m_settings.rowSliding;
  m_feedSettings.dataFolder = m_settings.dataFolder;
  m_feedSettings.pitStopText = m_settings.pitStopText;
  m_feedSettings.outOfRaceText = m_settings.outOfRaceText;
  m_displaySettings.flagFolder = m_settings.flagFolder;
  m_displaySettings.extraFieldAsGraphic = m_settings.extraFieldAsGraphic;
  m_displaySettings.raceDataOnTop = m_settings.raceDataOnTop;
  m_displaySettings.blinkIntervalMs = m_settings.blinkIntervalMs;
  m_displaySettings.tickerTicksPerStep = m_settings.tickerTicksPerStep;
  m_displaySettings.tickerPixelsPerStep = m_settings.tickerPixelsPerStep;
  m_displaySettings.bigDisplayPlace = m_settings.bigDisplayPlace;
  m_catalogue.SetGraphicOffered(m_settings.extraFieldAsGraphic >= 0);
}

bool Program::EstablishDataDirectory() {
  std::string error;
  if (EnsureDataDirectory(m_settings.dataFolder, m_platform.loop.GetClock().Now(), &error)) return true;
  // The folder chooser that lets the operator pick another data directory belongs to the dialogs;
  // without one there is nowhere to keep results, so the program ends.
  m_platform.dialogs.Message(kNoDataDirectoryMessage, kNoDataDirectoryCaption, MessageIcon::Error);
  return false;
}

void Program::DecodeLine(const std::string& line) {
  ++m_linesDecoded;
  m_decoder->DecodeLine(line);
  m_windows.LineDecoded(line);
}

void Program::ToggleInput() {
  m_input->ToggleInput();
}

void Program::ToggleTerminal() {
  if (m_pipeline->TerminalShown()) {
    TerminalClosed();
    return;
  }
  if (!m_terminalPlaced) {
    // The terminal window comes back where the operator left it, with its size.
    RestorePlacement(kTerminalForm, true);
    m_terminalPlaced = true;
  }
  m_pipeline->SetTerminalShown(true);
  m_commands.SetChecked(CommandId::Terminal, true);
  m_windows.ShowTerminal(true);
}

void Program::TerminalClosed() {
  if (!m_pipeline->TerminalShown()) return;
  SaveWindowPosition(m_platform.settings, kTerminalForm, m_windows.GetPlacement(kTerminalForm));
  m_pipeline->SetTerminalShown(false);
  m_commands.SetChecked(CommandId::Terminal, false);
  m_windows.ShowTerminal(false);
}

void Program::SetOnTop(bool onTop) {
  m_onTop = onTop;
  m_commands.SetChecked(CommandId::OnTop, onTop);
  m_windows.SetOnTop(onTop);
  std::string error;
  if (!settings::WriteFlag(m_platform.settings, settings::kOt, onTop, &error))
    m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
}

void Program::ReplayLogFile() {
  if (m_replay) return;
  const std::string path =
      m_platform.dialogs.OpenFile("Log-Datei", "Log-Datei (*.log)|*.log", AnsiToPath(m_settings.dataFolder).string());
  if (!path.empty()) StartReplay(std::filesystem::path(path));
}

bool Program::StartReplay(const std::filesystem::path& path) {
  if (m_replay) return false;
  auto replay = std::make_unique<LogReplay>();
  std::string error;
  if (!replay->Open(path, &error)) {
    m_platform.dialogs.Message(PathToAnsi(path) + ": " + error, "Log-Datei", MessageIcon::Warning);
    return false;
  }
  m_replay = std::move(replay);
  m_windows.ShowProgress(0);
  m_replayTimer->Start();
  return true;
}

// A long log is replayed in steps from a timer, so the windows stay alive and show the progress.
void Program::ReplayStep() {
  if (!m_replay) {
    m_replayTimer->Stop();
    return;
  }
  // A line of the step may open a message box, whose loop runs this timer again: that tick waits, so
  // the step that is still running never finds its replay finished and freed under it.
  if (m_replayStepping) return;
  m_replayStepping = true;
  const bool more = m_replay->Step(*m_pipeline, kReplayLinesPerStep);
  m_replayStepping = false;
  const uint64_t total = m_replay->TotalBytes();
  m_windows.ShowProgress(total ? int(m_replay->BytesDone() * 100 / total) : 100);
  if (more) return;
  m_replayTimer->Stop();
  m_replay.reset();
  m_windows.ShowProgress(-1);
}

bool Program::AskToQuit() {
  if (m_platform.dialogs.Ask("Programm wirklich beenden", "Anzeigeprogramm", Buttons::YesNo, MessageIcon::Question) !=
      Answer::Yes)
    return false;
  RequestEnd();
  return true;
}

void Program::Prog_Ende() {
  if (m_ended) return;
  m_ended = true;
  m_replayTimer->Stop();
  m_replay.reset();
  m_pipeline->inputTimer().Stop();
  m_runClock->Stop();
  m_resultFileRetry->Finish();
  m_messages->Stop();
  std::string logError;
  // No window is left to show it; the standard error ends up where the operator's session logs go.
  if (!m_input->Shutdown(&logError)) std::fprintf(stderr, "lumatafel: %s\n", logError.c_str());
  for (frmRenndaten* screen : m_outputScreenList) screen->Hide();

  const WindowPositionRecord main = m_windows.GetPlacement(kMainForm);
  SaveWindowPosition(m_platform.settings, kMainForm, main);
  const bool terminalOpen = m_pipeline->TerminalShown();
  if (terminalOpen) SaveWindowPosition(m_platform.settings, kTerminalForm, m_windows.GetPlacement(kTerminalForm));
  settings::WriteFlag(m_platform.settings, settings::kTerminalFensterOffen, terminalOpen);
  m_windows.Quit(0);
}

}  // namespace lumatafel
