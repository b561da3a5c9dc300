#pragma once
// The program: owns the race state, the settings, the input and every timer, and runs the start
// routine and the orderly end. The windows are reached through ProgramWindows, so the whole program
// runs in tests on fakes and the virtual event loop.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "feed/input_connection.h"
#include "feed/network_link.h"
#include "feed/receive_log.h"
#include "feed/status_panels.h"
#include "feed/terminal_echo.h"
#include "platform/fonts.h"
#include "platform/monitors.h"
#include "platform/serial.h"
#include "platform/system_clock.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/commands.h"
#include "shell/engine.h"
#include "shell/modal_dialogs.h"
#include "shell/information_window.h"
#include "shell/single_instance.h"
#include "shell/window_position.h"

namespace lumatafel {

class Dialogs;
class EventLoop;
class SerialPortFactory;
class SettingsStore;
class LogReplay;
class ScreenArrangement;
class GeneralSettingsDialog;
class BoardSettingsDialog;
class StartScreenDialog;
class AddressDialog;
class LanguageDialog;
class FolderChooser;

/// What the program asks of its windows (the Qt main window, or a fake in tests).
class ProgramWindows : public StatusPanels {
 public:
  /// The main window's caption.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowMainWindow() = 0;
  /// "On Top": above all normal windows without activating, moving or resizing it (the check mark is the
  /// command's state).
  virtual void SetOnTop(bool onTop) = 0;
  /// The window icon of an open or closed input (the check mark is the command's state).
  virtual void SetInputOpen(bool open) = 0;
  /// A receive log was opened or closed (its menu entries follow the commands' state).
  virtual void SetReceiveLogOpen(bool open) = 0;
  /// Shows or hides the terminal window (the check mark is the command's state).
  virtual void ShowTerminal(bool show) = 0;
  /// The terminal window's text changed: `replaced` when it must be shown anew, else `piece` was appended.
  virtual void TerminalTextChanged(const TerminalEcho& echo, bool replaced) = 0;
  /// Place of a window ("frmMain", "frmTermFenster") in twips: state, top, left, height, width.
  virtual WindowPositionRecord GetPlacement(std::string_view form) = 0;
  /// Places a window: normal state, top and left (and size when the record has one), then the state.
  virtual void SetPlacement(std::string_view form, const WindowPositionRecord& record) = 0;
  /// The primary screen's width and height in twips.
  virtual std::pair<int, int> PrimaryScreenTwips() = 0;
  /// Progress of a long replay, 0..100; -1 hides it.
  virtual void ShowProgress(int percent) = 0;
  /// A decoded line, for the operator's view of the feed.
  virtual void LineDecoded(const std::string& line) = 0;
  /// Closes every window; the event loop then ends.
  virtual void Quit(int exitCode) = 0;
  /// The screen arrangement dialog, modal, on `arrangement`: true after OK (the dialog has stored
  /// through Accept), false after cancel. Windows without dialogs have nothing to arrange.
  virtual bool ArrangeScreens(ScreenArrangement& /*arrangement*/) { return false; }
  /// The general settings dialog, modal, on `dialog`: true after OK (the dialog has stored through
  /// Accept), false after cancel or the close box. Windows without dialogs change nothing.
  virtual bool EditGeneralSettings(GeneralSettingsDialog& /*dialog*/) { return false; }
  /// The scoreboard settings dialog, modal, on `dialog`: true after OK (the dialog has stored through
  /// Accept), false after cancel. Windows without dialogs change nothing.
  virtual bool EditBoardSettings(BoardSettingsDialog& /*dialog*/) { return false; }
  /// The start screen settings dialog, modal, on `dialog`: true after OK (the dialog has stored through
  /// Accept), false after cancel or the close box. Windows without dialogs change nothing.
  virtual bool EditStartScreen(StartScreenDialog& /*dialog*/) { return false; }
  /// The address dialog, modal until it closes (its button or its countdown). Windows without dialogs
  /// leave it: the address selected at the start is taken and nothing is stored.
  virtual void ChooseAddress(AddressDialog& /*dialog*/) {}
  /// The language dialog, modal until its button closes it. Windows without dialogs leave it: no language
  /// is chosen there.
  virtual void ChooseLanguage(LanguageDialog& /*dialog*/) {}
  /// The language changed: every open window shows its texts anew through the lookup.
  virtual void TranslateWindows() {}
  /// The folder chooser, modal, on `chooser`: its result says what was chosen. Windows without dialogs
  /// choose nothing.
  virtual void ChooseFolder(FolderChooser& /*chooser*/) {}
  /// The information window on `window`, centred and in front, painted before this returns. `modal`:
  /// returns once the operator has closed it; else it stays while the program works on, until
  /// CloseInformation or the operator closes it. Windows without dialogs show nothing.
  virtual void ShowInformation(InformationWindow& /*window*/, bool /*modal*/) {}
  /// Closes the information window when it is open.
  virtual void CloseInformation() {}
  /// The busy mouse pointer over the program's windows while `busy`, else the normal one.
  virtual void SetBusy(bool /*busy*/) {}

  // What only a window on a desktop can do; windows that show nothing leave these as they are.
  /// Lays out the page-switch bars: one per output screen, shown for the screens in `paging` that page
  /// through their data; none shown hides their frame.
  virtual void SetPagingScreens(const std::vector<bool>& paging) { (void)paging; }
  /// How far output screen `screen` is into its page: `value` of `maximum`.
  virtual void SetPageProgress(int screen, int maximum, int value) { (void)screen, (void)maximum, (void)value; }
  /// Minimises the main window (before or after it is shown).
  virtual void MinimiseMainWindow() {}
  /// Opens a document with the program the desktop has registered for it. False when none could.
  virtual bool OpenDocument(const std::filesystem::path& path) {
    (void)path;
    return false;
  }
};

/// The manual in the program folder: "Kurzanleitung mit PDF-Reader öffnen" shows while it is there.
inline constexpr std::string_view kManualFileName = "Lumatafel-V20_2.pdf";
/// "Standardeinstellungen erstellen" writes this layout file into the data directory.
inline constexpr std::string_view kDefaultSettingsFileName = "default-tembrix.ini";
/// The mouse-move timer: this long after the operator's last mouse move the screens may come forward again.
inline constexpr int kMouseMoveTimerMs = 5000;

/// The screen kind "Renndaten Testen" fills an output screen with: the message history or the sector
/// view where the screen shows them, else `current` as far as the screen shows that kind at all
/// (results only: at least "Ergebnis Rennen"; no results: at most "Daten Rennen").
ScreenKind TestKindFor(const ScreenSettings& settings, ScreenKind current);

/// Where the program finds its platform.
struct ProgramPlatform {
  EventLoop& loop;
  Dialogs& dialogs;
  SerialPortFactory& serialPorts;
  Network& network;
  SettingsStore& settings;
  /// Where the output screens are drawn; null: none (the scoreboard-only display, without a screen).
  const ScreenPlatform* screens;
  /// The installed, read-only data folder whose files seed the program folder.
  std::filesystem::path installedData;
  /// The settings folder (the single-instance lock lives there).
  std::filesystem::path settingsFolder;
};

class Program : public LineDecoder {
 public:
  Program(ProgramPlatform platform, ProgramWindows& windows, CommandLine commandLine);
  ~Program() override;

  /// The whole run: the start routine, then `runLoop` (the event loop, until it is told to end), then
  /// the orderly end, here, where no dialog or other nested loop is open. Returns the exit code: 1 when
  /// the start routine refused to run (the reason has been shown), else what `runLoop` returned.
  int Run(const std::function<int()>& runLoop);
  /// The start routine. False when the program must end at once (second instance, program folder,
  /// no data directory, the end requested meanwhile); the reason has been shown.
  bool Main();
  /// Asks for the orderly end from wherever the program is (a signal, the exit command, inside a message
  /// box's loop): the event loop is told to end, and Run ends the program once control is back there.
  /// Nothing is stopped or freed here, so the code that is still on the stack finishes on intact state.
  void RequestEnd();
  /// Orderly end: stops timers, closes ports and logs, saves window state, closes the windows. Only
  /// from the top (Run), never from inside a callback of the event loop.
  void Prog_Ende();

  // Commands of the main window.
  void ToggleInput();     // "Anschluß öffnen"
  void ToggleTerminal();  // "&Terminal-Fenster"
  void TerminalClosed();  // the terminal window's "Schließen" or close box
  void ReplayLogFile();   // "Logdatei einlesen": asks for a file
  bool StartReplay(const std::filesystem::path& path);
  void SetOnTop(bool onTop);  // "On Top"
  void ShowRaceData();        // "&Renndaten": the output screens in front
  bool AskToQuit();           // "&Beenden" and the close box: true when the program ends
  void TestRaceData();        // "Renndaten Testen"
  void TestMessage();         // "Meldung testen"
  void CreateDefaultSettings();     // "Standardeinstellungen erstellen"
  void OpenLayoutFile(int screen);  // "Einstellungen öffnen"
  void NewLayoutFile(int screen);   // "neue Einstellungen erzeugen"
  void OpenReceiveLogFile();        // "Protokolldatei öffnen..."
  void CloseReceiveLogFile();       // "Protokolldatei schließen"
  void OpenManual();                // "Kurzanleitung mit PDF-Reader öffnen"
  void ResetNetwork();              // "Netzwerk zurücksetzen"
  void ShowInformation();           // "über diese &Software"

  /// The items of "Sprachauswahl": asks in the clicked language whether to change to it.
  void ChangeLanguage(int index);

  /// `SetTimerMM`: the operator moved the mouse over one of the program's windows; restarts the
  /// mouse-move timer.
  void SetTimerMM();
  /// True while the mouse-move timer runs: screens that keep themselves in front wait.
  bool MouseMoveTimerRunning() const;

  void DecodeLine(const std::string& line) override;

  /// The menu and button commands of the main window with their state.
  Commands& commands() { return m_commands; }

  /// The race state, the feed and the output screens.
  Engine& engine() { return m_engine; }

  /// The display side the feed talks to (layout kind, dialog flags).
  DisplayState& display() { return m_engine.display(); }

  RaceState& raceState() { return m_engine.raceState(); }
  /// The output screens by index (one for now; none without a screen platform).
  const std::vector<frmRenndaten*>& outputScreens() const { return m_engine.outputScreens(); }
  /// Only with a screen platform.
  ScreenConfig& screenConfig() { return m_engine.screenConfig(); }
  const ColumnCatalogue& columnCatalogue() const { return m_engine.columnCatalogue(); }
  DisplayTimer& displayTimer() { return m_engine.displayTimer(); }
  /// Messages to the screens (`MeldungAusgeben`).
  MessageDelivery& messages() { return m_engine.messages(); }
  FeedContext& feed() { return m_engine.feed(); }
  NetworkLink& network() { return *m_network; }
  KeyLog& keyLog() { return m_engine.keyLog(); }
  GeneralSettings& generalSettings() { return m_engine.generalSettings(); }
  InputPipeline& pipeline() { return m_engine.pipeline(); }
  InputConnection& input() { return *m_input; }
  ReceiveLog& receiveLog() { return m_receiveLog; }
  clsGSHiPerfTimer& hiPerfTimer() { return m_engine.stopwatch(); }
  const std::filesystem::path& programFolder() const { return m_programFolder; }
  const CommandLine& commandLine() const { return m_commandLine; }
  bool onTop() const { return m_onTop; }
  bool replaying() const { return m_replay != nullptr; }
  /// True once the end has been asked for.
  bool endRequested() const { return m_endRequested; }
  /// The information window: shown while the program loads and ends, and on the operator's demand.
  InformationWindow& information() { return m_information; }
  /// True once Prog_Ende has run.
  bool ended() const { return m_ended; }
  uint64_t linesDecoded() const { return m_linesDecoded; }

 private:
  /// A runtime text the operator sees, through the language lookup.
  std::string Text(std::string_view german) const { return m_engine.translator().Text(std::string(german)); }
  bool Form_Init();
  /// Offers the language files of the program folder and makes the language current that the operator
  /// chose before, or chooses now in the language dialog; the windows show it.
  void ChooseStartLanguage();
  /// The data directory and today's folder in it. When they cannot be made the operator picks another
  /// data directory, which is stored; false when none was picked (the program ends, the reason shown).
  bool EstablishDataDirectory();
  /// The folder chooser titled `title` (German), opened on `start`, with the dialog-open flag set
  /// meanwhile: the chosen folder ending with "/", or "" when cancelled.
  std::string ChooseFolder(std::string_view title, std::string_view start);
  /// Reads output screen 1's settings and layout and creates its window.
  void CreateOutputScreens();
  /// The screen menus, one copy per output screen, the caption naming the layout files, and the
  /// screen-kind items output screen 1 allows (after the start and after a change of layout file).
  void RefreshScreenMenus();
  /// Shows the scoreboard commands that the slot in use offers (`GaUpdateControls`).
  void UpdateBoardCommands();
  /// The page-switch bars of the output screens that page through their data.
  void LayOutPageBars();
  /// Output screen `screen` takes `layoutFile` (Windows-1252) as its layout file: reads its layout of
  /// the current kind, stores its settings, lays it out anew and refreshes the menus and the caption.
  void UseLayoutFile(int screen, const std::string& layoutFile);
  /// Chooses the local network address for the network link, asking the operator when this computer has
  /// several and none of them is stored; nothing with a fixed address (--ip).
  void ChooseLocalAddress();
  /// A step of the start after the output screens exist: a failure is noted and the start goes on.
  void IgnoringFailure(std::string_view step, const std::function<void()>& action);
  void Warn(const std::string& text);
  /// A file to write, from the save chooser; `adjust` (may be empty) may change the chosen name and
  /// returns false to drop it. An existing file is confirmed: yes deletes it, no keeps it (to be written
  /// over or appended to), cancel asks again. Nothing when cancelled, dropped, or the file could not
  /// be deleted (the warning has been shown).
  std::optional<std::filesystem::path> ChooseFileToWrite(const std::string& title, const std::string& filter,
                                                         const std::filesystem::path& start,
                                                         const std::function<bool(std::filesystem::path&)>& adjust);
  /// Puts a window where its stored record says, kept on the primary screen; with or without its size.
  void RestorePlacement(std::string_view form, bool withSize);
  void ReplayStep();
  /// Runs `show` (a modal dialog) with the dialog-open flag set, and gives back what it returns.
  template <typename Show>
  auto WhileDialogOpen(Show&& show) {
    DialogOpenScope open(display().dialogOpen);
    return show();
  }
  /// Gives the commands the program can run their handlers and their state at start.
  void WireCommands();

  /// The platform's boxes as the program shows them (dialog-open flag, key log); `m_platform` hands
  /// these out, so it comes first.
  ModalDialogs m_modalDialogs;
  ProgramPlatform m_platform;
  ProgramWindows& m_windows;
  CommandLine m_commandLine;
  std::filesystem::path m_programFolder;
  SingleInstanceLock m_instanceLock;
  PosixSystemClock m_systemClock;
  Engine m_engine;
  ComPortMap m_comPorts;
  ComPort m_inputPort;
  ComPort m_forwardPort;
  ReceiveLog m_receiveLog;
  TerminalEcho m_terminalEcho;
  Commands m_commands{m_engine.translator()};
  InformationWindow m_information;
  std::unique_ptr<InputConnection> m_input;
  std::unique_ptr<NetworkLink> m_network;
  std::unique_ptr<LogReplay> m_replay;
  std::unique_ptr<Timer> m_replayTimer;
  std::unique_ptr<Timer> m_timerMM;
  bool m_formInitDone = false;
  bool m_terminalPlaced = false;
  bool m_onTop = false;
  bool m_replayStepping = false;
  bool m_endRequested = false;
  bool m_ended = false;
  uint64_t m_linesDecoded = 0;
};

}  // namespace lumatafel
