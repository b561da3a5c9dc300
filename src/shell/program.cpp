#include "shell/program.h"

#include <cstdio>
#include <exception>

#include "feed/log_replay.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/product.h"
#include "platform/serial_ports.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "shell/board_settings_dialog.h"
#include "shell/folder_chooser.h"
#include "shell/folders.h"
#include "shell/general_settings_dialog.h"
#include "shell/screen_arrangement.h"
#include "shell/setting_descriptors.h"
#include "shell/small_dialogs.h"
#include "shell/start_screen_dialog.h"
#include "shell/system_clock.h"

namespace lumatafel {
namespace {
constexpr std::string_view kMainForm = "frmMain";
constexpr std::string_view kTerminalForm = "frmTermFenster";
constexpr int kReplayIntervalMs = 1;

/// `platform` with its boxes shown through `dialogs`.
ProgramPlatform ShowingBoxesThrough(ProgramPlatform platform, Dialogs& dialogs) {
  return ProgramPlatform{platform.loop,     dialogs,          platform.serialPorts,
                         platform.network,  platform.settings, platform.screens,
                         std::move(platform.installedData), std::move(platform.settingsFolder)};
}
constexpr size_t kReplayLinesPerStep = 500;
// The start waits this long with the screens held back, so the windows so far settle on the desktop.
constexpr int kStartPauseMs = 1000;
constexpr int kTestMessageSeconds = 90;
constexpr const char* kLayoutFileFilter = "Einstellungen (*.INI)|*.ini";
constexpr const char* kReceiveLogFilter = "Protokolldateien (*.LOG)|*.log|Alle Dateien (*.*)|*.*";
constexpr const char* kOpenLayoutTitle =
    "Einstellungen \xF6"
    "ffnen";
constexpr const char* kOpenReceiveLogTitle =
    "Log File \xF6"
    "ffnen";
constexpr const char* kCannotOpenDocument =
    "Die Datei kann nicht ge\xF6"
    "ffnet werden: ";

bool EndsWithIni(const std::string& name) {
  return name.size() >= 4 && EqualIgnoringCase(std::string_view(name).substr(name.size() - 4), ".INI");
}

// The input as the general settings say: network or serial port with its line, forwarding, the data
// folder.
InputSettings InputSettingsFrom(const GeneralSettings& general, InputSettings input) {
  input.inputViaNetwork = general.inputViaNetwork;
  input.inputPort = general.inputPort;
  input.inputPortSettings = general.inputPortSettings;
  input.forwardData = general.forwardData;
  input.forwardPort = general.forwardPort;
  input.forwardPortSettings = general.forwardPortSettings;
  input.forwardOnInputPort = general.forwardOnInputPort;
  input.dataFolder = AnsiToPath(general.dataFolder);
  return input;
}
}  // namespace

ScreenKind TestKindFor(const ScreenSettings& settings, ScreenKind current) {
  using enum ScreenKind;
  if (settings.Meldungshistory) return TickerUndMeldungen;
  if (settings.Sektordarstellung) return Sektordarstellung;
  ScreenKind kind = current;
  if (settings.NurErgebnisAnzeigen && ScreenKindNumber(kind) < ScreenKindNumber(ErgebnisRennen)) kind = ErgebnisRennen;
  if (settings.KeinErgebnisAnzeigen && ScreenKindNumber(kind) > ScreenKindNumber(ErgebnisTraining)) kind = DatenRennen;
  return kind;
}

Program::Program(ProgramPlatform platform, ProgramWindows& windows, CommandLine commandLine)
    : m_modalDialogs(platform.dialogs),
      m_platform(ShowingBoxesThrough(std::move(platform), m_modalDialogs)),
      m_windows(windows),
      m_commandLine(std::move(commandLine)),
      m_engine(EnginePlatform{m_platform.loop, m_platform.dialogs, m_windows, m_platform.settings, m_systemClock,
                              m_platform.screens, m_commandLine.diagnostic, &m_platform.serialPorts}),
      m_comPorts(m_platform.settings),
      m_inputPort(m_platform.serialPorts, m_comPorts),
      m_forwardPort(m_platform.serialPorts, m_comPorts),
      m_receiveLog(m_platform.loop, m_windows, m_engine.translator()),
      m_information({m_engine.translator(), m_platform.loop.GetClock(), m_engine.raceState(),
                     m_engine.generalSettings(), ExecutableBuildDate(), m_commandLine.diagnostic}) {
  m_modalDialogs.SetDialogOpenFlag(&display().dialogOpen);
  m_modalDialogs.SetKeyLogger(
      [this](std::string_view event, std::string_view detail) { keyLog().LogKey(event, detail); });
  InputPipeline& pipeline = m_engine.pipeline();
  // Every decoded line passes the program, which counts it and shows it to the operator.
  pipeline.SetDecoder(*this);
  pipeline.SetReceiveLog(&m_receiveLog);
  pipeline.SetTerminal([this](std::string_view text) {
    const bool replaced = m_terminalEcho.ShowData(text);
    m_windows.TerminalTextChanged(m_terminalEcho, replaced);
  });
  RaceState& raceState = m_engine.raceState();
  m_input = std::make_unique<InputConnection>(m_platform.loop, m_platform.dialogs, m_windows, pipeline, m_receiveLog,
                                              raceState, m_inputPort, m_forwardPort, m_engine.translator());
  m_input->SetBigDisplays(&m_engine.bigDisplays());
  m_input->OnOpenChanged([this](bool open) {
    m_commands.SetChecked(CommandId::OpenInput, open);
    m_windows.SetInputOpen(open);
  });
  m_network = std::make_unique<NetworkLink>(m_platform.loop, m_platform.network, m_windows, pipeline,
                                            m_platform.settings, m_platform.dialogs, raceState, m_engine.translator());
  if (m_commandLine.ip) m_network->SetOwnAddress(*m_commandLine.ip);
  m_input->SetNetworkLink([this] { m_network->StartNetwork(); }, [this] { m_network->CloseSockets(); });
  m_receiveLog.OnOpenChanged([this](bool open) {
    m_commands.SetEnabled(CommandId::OpenReceiveLog, !open);
    m_commands.SetEnabled(CommandId::CloseReceiveLog, open);
    m_windows.SetReceiveLogOpen(open);
  });
  m_replayTimer = m_platform.loop.CreateTimer([this] { ReplayStep(); });
  m_replayTimer->SetInterval(kReplayIntervalMs);
  m_timerMM = m_platform.loop.CreateTimer([] {});
  m_timerMM->SetInterval(kMouseMoveTimerMs);
  m_timerMM->SetSingleShot(true);
  WireCommands();
}

Program::~Program() {
  // The window shows this program's information window; it must not outlive it.
  m_windows.CloseInformation();
}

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

// Only what the program can do today is wired: every other command shows disabled, with a tooltip
// saying it comes later, until its part arrives and sets its handler.
void Program::WireCommands() {
  m_commands.SetHandler(CommandId::OpenInput, [this](int) { ToggleInput(); });
  m_commands.SetHandler(CommandId::ReplayLog, [this](int) { ReplayLogFile(); });
  m_commands.SetHandler(CommandId::Quit, [this](int) { AskToQuit(); });
  m_commands.SetHandler(CommandId::RaceData, [this](int) { ShowRaceData(); });
  m_commands.SetHandler(CommandId::Terminal, [this](int) { ToggleTerminal(); });
  m_commands.SetHandler(CommandId::OnTop, [this](int) { SetOnTop(!m_onTop); });
  m_commands.SetHandler(CommandId::OpenReceiveLog, [this](int) { OpenReceiveLogFile(); });
  m_commands.SetHandler(CommandId::CloseReceiveLog, [this](int) { CloseReceiveLogFile(); });
  m_commands.SetHandler(CommandId::Manual, [this](int) { OpenManual(); });
  m_commands.SetHandler(CommandId::ResetNetwork, [this](int) { ResetNetwork(); });
  m_commands.SetHandler(CommandId::About, [this](int) { ShowInformation(); });
  if (m_platform.screens) {
    m_commands.SetHandler(CommandId::TestRaceData, [this](int) { TestRaceData(); });
    m_commands.SetHandler(CommandId::TestMessage, [this](int) { TestMessage(); });
    m_commands.SetHandler(CommandId::CreateDefaultSettings, [this](int) { CreateDefaultSettings(); });
    m_commands.SetHandler(CommandId::OpenLayoutFile, [this](int screen) { OpenLayoutFile(screen); });
    m_commands.SetHandler(CommandId::NewLayoutFile, [this](int screen) { NewLayoutFile(screen); });
  }
  if (Scoreboards* boards = m_engine.scoreboards()) {
    m_commands.SetHandler(CommandId::BigDisplayTest, [boards](int) { boards->GaTest(); });
    m_commands.SetHandler(CommandId::ClearBigDisplay, [boards](int) { boards->GaStopCycles(); });
    m_commands.SetHandler(CommandId::BigDisplayClock, [boards](int) { boards->GaMovendaClock(true); });
  }
  // "Großanzeigen": the dialog works on a copy and stores what changed on OK. Then every slot port is
  // closed and the slots are set up anew, their ports opened while the input is open; a port that
  // fails has been reported and leaves its slot not in use, which is stored too. The ports open for
  // the input and the forwarding are not offered.
  if (m_engine.scoreboards()) {
    m_commands.SetHandler(CommandId::BigDisplaySettings, [this](int) {
      BoardDialogInput input{
          m_platform.settings, m_engine.boardSettings(), m_commandLine.offerBigDisplaySlot,
          ListPorts(m_comPorts, "/", m_engine.translator()), {}};
      for (const ComPort* port : {&m_inputPort, &m_forwardPort})
        if (port->PortOpen()) input.busyPorts.push_back(port->CommPort());
      input.defaultPortSettings = kDefaultBoardPortSettings;
      input.translator = &m_engine.translator();
      BoardSettingsDialog dialog(std::move(input));
      const bool accepted = WhileDialogOpen([&] { return m_windows.EditBoardSettings(dialog); });
      if (!accepted) return;
      const BoardSettings stored = dialog.Result();
      BoardSettings settings = stored;
      m_engine.ReconfigureBoards(settings, m_input->IsOpen());
      std::string error;
      if (!SaveBoardSettings(m_platform.settings, settings, &error, &stored))
        m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
      UpdateBoardCommands();
    });
  }
  // Screen arrangement: the dialog works on copies and stores them on OK; output screen 1 is laid out
  // anew when its place or size changed. "&Monitor" lists the monitors as found at the start.
  if (const ScreenPlatform* screens = m_platform.screens) {
    m_commands.SetHandler(CommandId::ScreenArrangement, [this, screens](int) {
      ScreenArrangement arrangement(ArrangementInputFor(
          m_platform.settings, screens->monitors, m_windows.PrimaryScreenTwips(), screenConfig().Settings(0),
          int(outputScreens().size()), generalSettings(), m_programFolder));
      const bool accepted = WhileDialogOpen([&] { return m_windows.ArrangeScreens(arrangement); });
      if (!accepted) return;
      if (!arrangement.storeError().empty())
        m_platform.dialogs.Message(arrangement.storeError(), kProductName, MessageIcon::Warning);
      screenConfig().MutableSettings(0) = arrangement.OutputScreen();
      if (arrangement.OutputScreenMoved() && !outputScreens().empty()) {
        frmRenndaten& screen = *outputScreens().front();
        screen.FormInit(0, 0);
        if (ShowsRunningData(screen.rdSx())) screen.AlleAnzeigen();
      }
      if (StartScreens* startScreens = m_engine.startScreens(); startScreens && arrangement.StartScreenMoved())
        startScreens->SetSettings(0, arrangement.StartScreen());
    });
    // Start screen settings ("Startbildschirm", one item per start screen): "Anzeigen" shows the
    // dialog's look on the start screen for now; OK makes the stored settings current and rebuilds it.
    m_commands.SetHandler(CommandId::StartScreenSettings, [this](int index) {
      StartScreens* startScreens = m_engine.startScreens();
      if (!startScreens || index < 0 || index >= startScreens->Count()) return;
      StartScreenDialog dialog({m_platform.settings, m_platform.dialogs, index, startScreens->Settings(index),
                                [startScreens, index](const ScreenSettings& s) { startScreens->ShowWith(index, s); }});
      const bool accepted = WhileDialogOpen([&] { return m_windows.EditStartScreen(dialog); });
      if (!accepted) return;
      generalSettings().startScreenShowsTime = dialog.Values().UhrzeitZeigen;
      startScreens->SetSettings(index, dialog.Values());
    });
    m_commands.SetHandler(CommandId::Monitors, [this, screens](int) {
      m_platform.dialogs.Message(MonitorListText(screens->monitors.Rects(), m_engine.translator()), kProductName,
                                 MessageIcon::Information);
    });
  }
  // The items of "Sprachauswahl": one per language.
  m_commands.SetHandler(CommandId::LanguageItem, [this](int index) { ChangeLanguage(index); });
  // "Generell": the dialog works on copies and stores what changed on OK; the settings in memory, the
  // feed and the screens follow the stored values as they are written. Then the input goes on the way
  // the settings now say (serial port or network, the forwarding port opened or closed; the network link
  // takes the server port for its next connection), the main window shows its state anew and the
  // screens show the race again in the new formats.
  m_commands.SetHandler(CommandId::GeneralSettings, [this](int) {
    const std::string dataFolder = generalSettings().dataFolder;
    // The ports the scoreboards use are not offered for the input or its passing on.
    std::vector<int> boardPorts;
    for (const BoardSlotSettings& slot : m_engine.boardSettings().slotSettings)
      if (slot.inUse && slot.comPort > 0) boardPorts.push_back(slot.comPort);
    GeneralSettingsDialog dialog(GeneralDialogInput{
        m_platform.settings, m_platform.dialogs, m_engine.translator(), generalSettings(), raceState(),
        ProcessMaySetClock, m_platform.loop.GetClock().Now(),
        [this](std::string_view title, std::string_view start) { return ChooseFolder(title, start); },
        ListPorts(m_comPorts, "/", m_engine.translator()), std::move(boardPorts)});
    const bool accepted = WhileDialogOpen([&] { return m_windows.EditGeneralSettings(dialog); });
    if (!accepted) return;
    const GeneralSettings& general = generalSettings();
    m_input->Reconfigure(InputSettingsFrom(general, m_input->Settings()));
    if (general.dataFolder != dataFolder && !general.dataFolder.empty())
      keyLog().SetDailyFolder(DailyFolder(general.dataFolder, m_platform.loop.GetClock().Now()));
    display().InitSpedSek();
    m_commands.SetVisible(CommandId::ClearBestTimes, false);
    m_commands.SetVisible(CommandId::PidInfo, false);
    UpdateBoardCommands();
    for (frmRenndaten* screen : outputScreens())
      if (ShowsRunningData(screen->rdSx())) screen->AlleAnzeigen();
  });
  m_commands.SetVisible(CommandId::ReplayLog, m_commandLine.diagnostic);
  m_commands.SetVisible(CommandId::Monitors, m_commandLine.diagnostic || m_commandLine.monitorMenu);
  m_commands.SetEnabled(CommandId::OpenReceiveLog, !m_receiveLog.IsOpen());
  m_commands.SetEnabled(CommandId::CloseReceiveLog, m_receiveLog.IsOpen());
  if (m_platform.screens) {
    RaceDataContext& screens = m_engine.raceDataContext();
    // Escape on an output screen hides it: the race data are no longer in front.
    screens.hiddenByEscape = [this](int) { m_commands.SetChecked(CommandId::RaceData, false); };
    // While the operator works, the screens that keep themselves in front stay back.
    screens.mouseMoveTimerRunning = [this] { return MouseMoveTimerRunning(); };
    screens.kindShown = [this](int screen, ScreenKind kind) { m_commands.CheckScreenKind(kind, screen); };
    screens.pageProgress = [this](int screen, int value, int maximum) {
      m_windows.SetPageProgress(screen, maximum, value);
    };
  }
}

bool Program::Main() {
  Dialogs& dialogs = m_platform.dialogs;

  // One program per settings folder. A lock that cannot be taken at all (a read-only settings
  // folder) does not stop the program: it runs, and the settings' own errors tell the operator more.
  std::string error;
  if (m_instanceLock.TryAcquire(LockFileIn(m_platform.settingsFolder), &error) ==
      SingleInstanceLock::Result::HeldElsewhere) {
    dialogs.Message(Text(kAlreadyRunningMessage), kProductName, MessageIcon::Error);
    return false;
  }

  // Settings that cannot be read (not a regular file, too large) leave the program on its defaults
  // and are never written over; the operator learns why before anything else happens.
  if (const std::string why = m_platform.settings.ReadError(settings::kAppName); !why.empty())
    dialogs.Message(why, kProductName, MessageIcon::Warning);

  m_programFolder = ResolveProgramFolder(m_commandLine.home);
  if (!m_commandLine.noCp) {
    if (auto systemFolder = ProgramFolderConflict(m_programFolder)) {
      dialogs.Message(ProgramFolderConflictMessage(*systemFolder, m_engine.translator()),
                      Text(kProgramFolderConflictTitle), MessageIcon::Error);
      return false;
    }
  }
  if (auto message = OnlineUpdateFolderMessage(m_programFolder, m_platform.settings, m_engine.translator())) {
    dialogs.Message(*message, kProductName, MessageIcon::Error);
    return false;
  }
  // A new installation gets the shipped layout, logo and language files; the operator's own stay.
  for (const auto& failure : SeedProgramFolder(m_programFolder, m_platform.installedData))
    dialogs.Message(failure, kProductName, MessageIcon::Warning);
  // The program can be ended (a signal) while a start-up message waits for the operator.
  if (m_endRequested) return false;

  // The language comes first, so all that is shown from here on speaks it.
  ChooseStartLanguage();

  // The manual is offered while its file is there.
  std::error_code manualError;
  m_commands.SetVisible(CommandId::Manual,
                        std::filesystem::is_regular_file(m_programFolder / kManualFileName, manualError));
  // The status line tells what the start is at while the main window builds itself.
  m_information.SMS(Text(kMenusStatusText));

  m_engine.generalSettings().rowSliding = settings::ReadFlag(m_platform.settings, settings::kSchieben);
  m_engine.Begin();
  pipeline().SetTerminalShown(false);
  m_information.SMS("");

  const bool initialised = Form_Init();
  // The information window of the start gives way to the main window (or to the end).
  m_windows.CloseInformation();
  m_windows.SetBusy(false);
  if (!initialised || m_endRequested) return false;
  m_windows.ShowMainWindow();
  if (settings::ReadFlag(m_platform.settings, settings::kOt)) SetOnTop(true);
  if (m_commandLine.replay) StartReplay(std::filesystem::path(*m_commandLine.replay));
  return true;
}

// The order matters: the settings come before the windows that show them, the output screens come
// up held back from the front, and the input opens last, once everything it feeds is there.
void Program::ChooseStartLanguage() {
  Languages& languages = m_engine.languages();
  languages.Discover(m_programFolder);
  m_commands.ShowLanguageItems(languages.Names());
  const int index = StartLanguage(languages.Names(), m_platform.settings, [this, &languages] {
    LanguageDialog dialog(m_platform.settings, languages.Names(), languages);
    WhileDialogOpen([&] { return m_windows.ChooseLanguage(dialog); });
    return dialog.Choice();
  });
  languages.SetCurrent(index);
  for (int item = 0; item < int(languages.Names().size()); ++item)
    m_commands.SetChecked(CommandId::LanguageItem, item == languages.Current(), item);
  m_windows.TranslateWindows();
}

void Program::ChangeLanguage(int index) {
  const std::vector<std::string>& names = m_engine.languages().Names();
  bool anyChecked = false;
  for (int item = 0; item < int(names.size()); ++item)
    anyChecked = anyChecked || m_commands.State(CommandId::LanguageItem, item).checked;
  if (!anyChecked) return;
  if (!AskLanguageChange(m_engine.languages(), index, m_platform.dialogs, m_platform.settings)) return;
  for (int item = 0; item < int(names.size()); ++item)
    m_commands.SetChecked(CommandId::LanguageItem, item == index, item);
  // The windows follow at once, not only at the next start.
  m_windows.TranslateWindows();
  RefreshScreenMenus();
}

bool Program::Form_Init() {
  if (m_formInitDone) return true;
  m_formInitDone = true;

  // Items this console never offers.
  for (CommandId id : {CommandId::Print, CommandId::PidLog, CommandId::Presentation, CommandId::StartPresentation})
    m_commands.SetVisible(id, false);
  // The operator sees that the program loads, and waits.
  m_information.SetWaiting(Text(kLoadingText));
  m_windows.SetBusy(true);
  m_windows.ShowInformation(m_information, false);
  // The network link starts with the address chosen here once the input opens below.
  ChooseLocalAddress();

  // The general settings: display texts, the input, the boards, the screens' flags, "letzte Einstellung".
  m_engine.LoadSettings(m_programFolder, ProcessMaySetClock);
  const GeneralSettings& general = m_engine.generalSettings();
  if (!EstablishDataDirectory()) return false;

  m_windows.SetInputOpen(false);
  display().SetCurrentLayoutKind(ScreenKind::DatenRennen);
  // The main window comes back to its place (not its size), kept on the primary screen.
  RestorePlacement(kMainForm, false);

  InputSettings input;
  input.inputPort = general.inputPort;
  input.inputPortSettings = general.inputPortSettings;
  m_input->Configure(InputSettingsFrom(general, input));
  UpdateBoardCommands();

  // Output screen 1's settings and layout, then the page bars they ask for.
  if (const std::string error = m_engine.LoadScreenConfig(); !error.empty())
    m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
  LayOutPageBars();

  // A pause with the race data held back from the front, so nothing jumps forward meanwhile.
  bool& raceDataOnTop = m_engine.displaySettings().raceDataOnTop;
  const bool onTop = raceDataOnTop;
  raceDataOnTop = false;
  m_platform.loop.RunFor(kStartPauseMs);
  raceDataOnTop = onTop;
  if (m_endRequested) return false;

  CreateOutputScreens();
  for (frmRenndaten* screen : outputScreens()) screen->Window().OnMouseMove([this] { SetTimerMM(); });
  // The start screens stand in front of the output screens until the race data are asked for; the
  // operator shows them black or in front again.
  m_engine.CreateStartScreens();
  if (StartScreens* startScreens = m_engine.startScreens()) {
    for (int i = 0; i < startScreens->Count(); ++i) startScreens->At(i).Window().OnMouseMove([this] { SetTimerMM(); });
    m_commands.ShowStartScreenItems(startScreens->Count());
  }
  m_commands.SetHandler(CommandId::BlackScreen, [this](int) { m_engine.BlackScreen(); });
  m_commands.SetHandler(CommandId::ShowStartScreen, [this](int) { m_engine.ShowStartScreens(); });

  // From here on single failures do not stop the start.
  IgnoringFailure("screen menus", [this] { RefreshScreenMenus(); });
  IgnoringFailure("scoreboard commands", [this] { UpdateBoardCommands(); });
  IgnoringFailure("race state", [this] { m_engine.Start(); });
  IgnoringFailure("first screen", [this] {
    if (m_engine.generalSettings().showRaceDataAtStart) {
      ShowRaceData();
      m_windows.MinimiseMainWindow();
    } else {
      // The start screens show instead, once they are there.
      m_commands.Execute(CommandId::ShowStartScreen);
    }
  });
  IgnoringFailure("terminal window", [this] {
    if (m_engine.generalSettings().terminalOpen) ToggleTerminal();
  });
  IgnoringFailure("input", [this] {
    m_commands.SetVisible(CommandId::ResetNetwork, false);
    m_input->ToggleInput();
  });
  // The automatic update check comes with the updater.
  IgnoringFailure("page bars", [this] { LayOutPageBars(); });
  return true;
}

void Program::IgnoringFailure(std::string_view step, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    // Nobody to ask during the start; the operator's session log keeps it.
    std::fprintf(stderr, "lumatafel: %.*s: %s\n", int(step.size()), step.data(), e.what());
  }
}

void Program::LayOutPageBars() {
  if (!m_platform.screens) return;
  std::vector<bool> paging;
  const size_t count = std::max<size_t>(outputScreens().size(), 1);
  for (size_t screen = 0; screen < count; ++screen)
    paging.push_back(screenConfig().Settings(int(screen)).Weiterschalten);
  m_windows.SetPagingScreens(paging);
}

void Program::RefreshScreenMenus() {
  std::vector<std::string> layoutFiles;
  for (size_t screen = 0; screen < outputScreens().size(); ++screen)
    layoutFiles.push_back(screenConfig().Settings(int(screen)).Einstellung);
  if (layoutFiles.empty()) return;  // no output screens: nothing to name
  m_commands.ShowScreenMenus(layoutFiles);
  m_windows.SetCaption(MainWindowCaption(m_engine.translator(), layoutFiles));
  const ScreenSettings& first = screenConfig().Settings(0);
  m_commands.EnableScreenKindItems(first.NurErgebnisAnzeigen, first.KeinErgebnisAnzeigen,
                                   first.Sektordarstellung || first.Meldungshistory);
}

void Program::UpdateBoardCommands() {
  const Scoreboards* boards = m_engine.scoreboards();
  const Scoreboards::Commands shown = boards ? boards->VisibleCommands() : Scoreboards::Commands{};
  m_commands.SetVisible(CommandId::ClearBigDisplay, shown.clearButton);
  m_commands.SetVisible(CommandId::BigDisplayTest, shown.testMenu);
  m_commands.SetVisible(CommandId::BigDisplayClock, shown.clockMenu);
}

void Program::CreateOutputScreens() {
  if (const std::string error = m_engine.CreateOutputScreens(); !error.empty())
    m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
}

void Program::ShowRaceData() {
  for (frmRenndaten* screen : outputScreens())
    screen->Window().SetTitle(Text("Renndaten") + " " + raceState().runTitle);
  m_engine.ShowOutputScreens();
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

bool Program::EstablishDataDirectory() {
  const LocalDateTime today = m_platform.loop.GetClock().Now();
  const std::string stored = m_engine.generalSettings().dataFolder;
  if (EnsureDataDirectory(stored, today)) return true;
  // Without a data directory there is nowhere to keep results: the operator picks one or the program ends.
  const std::string chosen = ChooseFolder(kChooseDataDirectoryTitle, stored);
  std::string error;
  if (!chosen.empty() && EnsureDataDirectory(chosen, today, &error)) {
    if (!settings::WriteText(m_platform.settings, settings::kDatenverzeichnis, chosen, &error))
      m_platform.dialogs.Message(error, kProductName, MessageIcon::Warning);
    // Used for this run even when the settings file refused it.
    if (m_engine.generalSettings().dataFolder != chosen) {
      m_engine.generalSettings().dataFolder = chosen;
      m_engine.ApplySettings();
    }
    return true;
  }
  m_windows.CloseInformation();  // the box must not stand behind the information window of the start
  m_platform.dialogs.Message(Text(kNoDataDirectoryMessage), Text(kNoDataDirectoryCaption), MessageIcon::Error);
  return false;
}

std::string Program::ChooseFolder(std::string_view title, std::string_view start) {
  FolderChooser chooser(
      {m_platform.settings, m_platform.dialogs, m_engine.translator(), std::string(title), std::string(start), {}, {}});
  WhileDialogOpen([&] { return m_windows.ChooseFolder(chooser); });
  return chooser.Result();
}

void Program::DecodeLine(const std::string& line) {
  ++m_linesDecoded;
  m_engine.decoder().DecodeLine(line);
  m_windows.LineDecoded(line);
}

void Program::ToggleInput() {
  m_input->ToggleInput();
}

void Program::ToggleTerminal() {
  if (pipeline().TerminalShown()) {
    TerminalClosed();
    return;
  }
  if (!m_terminalPlaced) {
    // The terminal window comes back where the operator left it, with its size.
    RestorePlacement(kTerminalForm, true);
    m_terminalPlaced = true;
  }
  pipeline().SetTerminalShown(true);
  m_commands.SetChecked(CommandId::Terminal, true);
  m_windows.ShowTerminal(true);
}

void Program::TerminalClosed() {
  if (!pipeline().TerminalShown()) return;
  SaveWindowPosition(m_platform.settings, kTerminalForm, m_windows.GetPlacement(kTerminalForm));
  pipeline().SetTerminalShown(false);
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
  const std::string path = m_platform.dialogs.OpenFile(Text("Log-Datei"), Text("Log-Datei") + " (*.log)|*.log",
                                                       AnsiToPath(m_engine.generalSettings().dataFolder).string());
  if (!path.empty()) StartReplay(std::filesystem::path(path));
}

bool Program::StartReplay(const std::filesystem::path& path) {
  if (m_replay) return false;
  auto replay = std::make_unique<LogReplay>();
  std::string error;
  if (!replay->Open(path, &error)) {
    m_platform.dialogs.Message(PathToAnsi(path) + ": " + error, Text("Log-Datei"), MessageIcon::Warning);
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
  const bool more = m_replay->Step(pipeline(), kReplayLinesPerStep);
  m_replayStepping = false;
  const uint64_t total = m_replay->TotalBytes();
  m_windows.ShowProgress(total ? int(m_replay->BytesDone() * 100 / total) : 100);
  if (more) return;
  m_replayTimer->Stop();
  m_replay.reset();
  m_windows.ShowProgress(-1);
}

bool Program::AskToQuit() {
  if (m_platform.dialogs.YesNo(Text("Programm wirklich beenden"), Text("Anzeigeprogramm")) != Answer::Yes)
    return false;
  RequestEnd();
  return true;
}

void Program::Prog_Ende() {
  if (m_ended) return;
  m_ended = true;
  // The operator sees at once that the program ends: the work below may take a while (ports, logs).
  m_information.SMS("");
  m_information.SetWaiting(Text(kEndingText));
  m_windows.ShowInformation(m_information, false);
  m_replayTimer->Stop();
  m_replay.reset();
  m_timerMM->Stop();
  // The feed's timers; the boards get their idle picture and their ports close.
  m_engine.Stop();
  std::string logError;
  // No window is left to show it; the standard error ends up where the operator's session logs go.
  if (!m_input->Shutdown(&logError)) std::fprintf(stderr, "lumatafel: %s\n", logError.c_str());
  for (frmRenndaten* screen : outputScreens()) screen->Hide();

  const WindowPositionRecord main = m_windows.GetPlacement(kMainForm);
  SaveWindowPosition(m_platform.settings, kMainForm, main);
  const bool terminalOpen = pipeline().TerminalShown();
  if (terminalOpen) SaveWindowPosition(m_platform.settings, kTerminalForm, m_windows.GetPlacement(kTerminalForm));
  settings::WriteFlag(m_platform.settings, settings::kTerminalFensterOffen, terminalOpen);
  m_windows.Quit(0);
}

// --- Commands ---------------------------------------------------------------------------------------

void Program::TestRaceData() {
  for (frmRenndaten* screen : outputScreens()) {
    const int index = screen->ScreenIndex();
    screen->Test(index, TestKindFor(screenConfig().Settings(index), display().CurrentLayoutKind()));
  }
  ShowRaceData();
}

void Program::TestMessage() {
  for (frmRenndaten* screen : outputScreens()) {
    const int index = screen->ScreenIndex();
    const ScreenSettings& settings = screenConfig().Settings(index);
    const std::string number = std::to_string(settings.Rechnernummer);
    const std::string text = "Movenda timing service * Infokanal * Bildschirm " + std::to_string(index + 1) +
                             " * Rechnernummer " + number + " * " + settings.Fusszeile;
    messages().MeldungAusgeben(number, text, kTestMessageSeconds);
  }
}

void Program::Warn(const std::string& text) {
  m_platform.dialogs.Message(text, kProductName, MessageIcon::Warning);
}

void Program::CreateDefaultSettings() {
  if (outputScreens().empty()) return;
  if (m_platform.dialogs.Ask(Text("Standardeinstellungen erzeugen"), kProductName, Buttons::YesNo,
                             MessageIcon::Question) != Answer::Yes)
    return;
  const std::string file = generalSettings().dataFolder + std::string(kDefaultSettingsFileName);
  std::string error;
  if (!WriteDefaultLayoutFile(AnsiToPath(file), &error)) {
    // The screen keeps the layout file it has: the new one is not there to be read.
    Warn(error);
    return;
  }
  UseLayoutFile(0, file);
}

void Program::OpenLayoutFile(int screen) {
  if (screen >= int(outputScreens().size())) return;
  const std::string current = screenConfig().Settings(screen).Einstellung;
  const std::string chosen =
      m_platform.dialogs.OpenFile(Text(kOpenLayoutTitle), Text(kLayoutFileFilter), AnsiToPath(current).string());
  if (chosen.empty()) return;
  const std::string file = PathToAnsi(std::filesystem::path(chosen));
  if (file == current) return;
  UseLayoutFile(screen, file);
}

void Program::NewLayoutFile(int screen) {
  if (screen >= int(outputScreens().size())) return;
  const std::string current = screenConfig().Settings(screen).Einstellung;
  // The name gets its ending before it is compared or asked about, so the file that is written is the
  // one the operator was asked about.
  const auto target = ChooseFileToWrite(Text("neue Einstellungen erzeugen"), Text(kLayoutFileFilter),
                                        AnsiToPath(current), [&current](std::filesystem::path& path) {
                                          std::string name = PathToAnsi(path);
                                          if (!EndsWithIni(name)) name += ".ini";
                                          path = AnsiToPath(name);
                                          return !EqualIgnoringCase(name, current);
                                        });
  if (!target) return;
  std::error_code ec;
  std::filesystem::copy_file(AnsiToPath(current), *target, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    Warn(PathToAnsi(*target) + ": " + ec.message());
    return;
  }
  UseLayoutFile(screen, PathToAnsi(*target));
}

std::optional<std::filesystem::path> Program::ChooseFileToWrite(
    const std::string& title, const std::string& filter, const std::filesystem::path& start,
    const std::function<bool(std::filesystem::path&)>& adjust) {
  for (;;) {
    const std::string chosen = m_platform.dialogs.SaveFile(title, filter, start.string());
    if (chosen.empty()) return std::nullopt;
    std::filesystem::path path(chosen);
    if (adjust && !adjust(path)) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return path;
    const Answer answer = m_platform.dialogs.Ask(Text("Bestehende Datei ersetzen - ") + PathToAnsi(path) + "?", title,
                                                 Buttons::YesNoCancel, MessageIcon::Question);
    if (answer == Answer::Cancel) continue;
    if (answer == Answer::Yes && !std::filesystem::remove(path, ec) && ec) {
      Warn(PathToAnsi(path) + ": " + ec.message());
      return std::nullopt;
    }
    return path;
  }
}

void Program::UseLayoutFile(int screen, const std::string& layoutFile) {
  ScreenSettings& settings = screenConfig().MutableSettings(screen);
  settings.Einstellung = layoutFile;
  std::string error;
  if (!screenConfig().ReadLayout(screen, display().CurrentLayoutKind(), &error)) Warn(error);
  if (!WriteScreenSettings(settings, screen, m_platform.settings, &error)) Warn(error);
  if (size_t(screen) < outputScreens().size()) outputScreens()[size_t(screen)]->FormInit(0, screen);
  RefreshScreenMenus();
  LayOutPageBars();
}

void Program::OpenReceiveLogFile() {
  if (m_receiveLog.IsOpen()) return;
  // Yes to the question starts the log afresh; no appends to what is there.
  const auto path = ChooseFileToWrite(Text(kOpenReceiveLogTitle), Text(kReceiveLogFilter),
                                      AnsiToPath(generalSettings().dataFolder), {});
  if (!path) return;
  std::string error;
  if (!m_receiveLog.Open(*path, &error)) Warn(error);
}

void Program::CloseReceiveLogFile() {
  std::string error;
  if (!m_receiveLog.Close(&error)) Warn(error);
}

void Program::OpenManual() {
  const std::filesystem::path manual = m_programFolder / kManualFileName;
  if (!m_windows.OpenDocument(manual)) Warn(Text(kCannotOpenDocument) + PathToAnsi(manual));
}

void Program::ChooseLocalAddress() {
  if (m_commandLine.ip) return;
  AddressChoice choice = GetIPs(Text(kAddressPrompt), m_platform.network.LocalAddresses(),
                                settings::ReadText(m_platform.settings, settings::kIp), m_engine.translator());
  if (!choice.NeedsDialog()) {
    m_network->SetPreferredAddress(choice.result);
    generalSettings().localIp = settings::ReadText(m_platform.settings, settings::kIp);
    return;
  }
  AddressDialog dialog(m_platform.loop, m_platform.settings, std::move(choice), m_engine.translator());
  WhileDialogOpen([&] { return m_windows.ChooseAddress(dialog); });
  m_network->SetPreferredAddress(dialog.Chosen());
  generalSettings().localIp = settings::ReadText(m_platform.settings, settings::kIp);
}

void Program::ResetNetwork() {
  m_windows.SetPanelText(StatusPanel::IP, "");
  // A fixed own address (--ip) stays. Otherwise the stored address is forgotten and the operator
  // chooses again; a changed address restarts the link, which forgets the subnet of the old one.
  if (m_commandLine.ip) return;
  if (!generalSettings().localIp.empty() || !settings::ReadText(m_platform.settings, settings::kIp).empty())
    settings::WriteText(m_platform.settings, settings::kIp, "");
  ChooseLocalAddress();
  if (!generalSettings().inputViaNetwork || !m_input->IsOpen()) return;
  if (m_network->ChooseOwnAddress() == m_network->OwnAddress()) return;
  m_network->CloseSockets();
  m_network->StartNetwork();
}

void Program::ShowInformation() {
  m_information.SMS("");
  m_information.SetWaiting("");
  WhileDialogOpen([&] { return m_windows.ShowInformation(m_information, true); });
}

void Program::SetTimerMM() {
  m_timerMM->Restart();
}

bool Program::MouseMoveTimerRunning() const {
  return m_timerMM->IsActive();
}

}  // namespace lumatafel
