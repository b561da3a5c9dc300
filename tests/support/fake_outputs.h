#pragma once
// Recording stand-ins for everything the feed tells (output screens, big displays, the display shell,
// the system clock), and FeedTestbed: a whole FeedContext on a virtual event loop for feed tests.
//
// Every call is recorded as a readable string: "ZeigeFahrer(3)", "FahrerAnzeigen(2,5)",
// "GaBuildResults(0,true)", "OrderChanged(3)", "GaShowClock(12:00:05)", "ShowStartScreen(0)".

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bigdisplay/big_display_module.h"
#include "bigdisplay/board_operations.h"
#include "feed/big_displays.h"
#include "feed/feed_context.h"
#include "feed/key_log.h"
#include "feed/output_screen.h"
#include "feed/race_state.h"
#include "feed/run_clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/settings_store.h"
#include "platform/system_clock.h"
#include "support/fake_dialogs.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel::testing {

/// An output screen that records every call. RennenZeigen sets rdSx, StopTimerWeiter stops
/// the page advance timer, Hide/Show set `visible`.
class RecordingScreen : public OutputScreen {
 public:
  explicit RecordingScreen(ScreenNotifyFlags initialFlags = {}) : flags(initialFlags) {}

  const ScreenNotifyFlags& NotifyFlags() const override { return flags; }
  void FussZeilenDarstellen(int mode) override;
  void ZeigeFahrer(int competitor) override;
  void FahrerAnzeigen(int fromPosition, int toPosition) override;
  void DifferenzAnzeigen(int fromPosition) override;
  void AlleAnzeigen() override;
  void PitStopZeigen(int competitor) override;
  void Renndaten_Init(int mode) override;
  void LaptimeAus() override;
  void WSset() override;
  void SetStartReiheS(const std::string& row) override;
  void StartaufstellungDarstellen(const std::string& row) override;
  void MeisterschaftDarstellen() override;
  void ErgebnisZeigen(bool atOnce) override;
  void RennenZeigen(ScreenKind kind) override;
  ScreenKind rdSx() const override { return kind; }
  void SetMarker(bool on) override;
  void Hide() override;
  void Show() override;
  bool TimerWeiterRunning() const override { return timerWeiterRunning; }
  void StopTimerWeiter() override;
  void StartTimerErgEinblenden(const std::string& tag) override;
  void StopResultTimers() override;

  /// The calls since the last Clear().
  std::vector<std::string> calls;
  void Clear() { calls.clear(); }

  ScreenNotifyFlags flags;
  ScreenKind kind = ScreenKind::DatenRennen;  ///< what rdSx() returns
  bool timerWeiterRunning = false;
  bool visible = true;
  bool marker = false;
};

/// Board operations that record every call. GaMovendaClock sets `movendaClockOn`.
class RecordingBoards : public BoardOperations {
 public:
  void GaReset() override;
  void SetPortsOpen(bool open) override;
  void GaShowOrder(int fromPosition) override;
  void GaBuildResults(int kind, bool championship) override;
  void GaStopResultPages() override;
  void GaShowClock(const std::string& timeOfDay) override;
  void GaShowRemaining(int seconds) override;
  void GaLapsToGo(int laps) override;
  void GaMovendaClock(bool on) override;
  bool MovendaClockOn() const override { return movendaClockOn; }
  int SlotInUse() const override { return slotInUse; }
  int AmcaClockOption() const override { return amcaClockOption; }

  std::vector<std::string> calls;
  void Clear() { calls.clear(); }

  int slotInUse = -1;  ///< 0 Movenda, 1 Kloft, 2 AMCA, 3/4 DMC, -1 none
  int amcaClockOption = 0;
  bool movendaClockOn = false;
};

/// The big displays as the feed sees them: each event the feed tells is recorded in `intents`
/// ("OrderChanged(3)", "RunClockTick(80)") and handed to the real big display module, whose board
/// operations over RecordingBoards land in `calls`.
class RecordingBigDisplays : public BigDisplays {
 public:
  RecordingBigDisplays(const RaceState& state, const Clock& clock);
  void InputClosing() override;
  void InputSwitched(bool open) override;
  void BoardCleared() override;
  void RunStarted(bool firstStart) override;
  void OrderChanged(int fromPosition) override;
  void ResultListReady(RunKind kind) override;
  void ChampionshipShown() override;
  void ScreensLeftResults() override;
  void RunClockTick(int seconds) override;
  void RunClockReceived(int seconds) override;
  void LapsToGo(int laps) override;

  std::vector<std::string> intents;
  RecordingBoards boards;
  std::vector<std::string>& calls = boards.calls;  ///< the board operations
  int& slotInUse = boards.slotInUse;
  int& amcaClockOption = boards.amcaClockOption;
  bool& movendaClockOn = boards.movendaClockOn;
  void Clear() {
    intents.clear();
    boards.Clear();
  }

 private:
  const RaceState& m_state;
  const Clock& m_clock;
  BigDisplayModule m_module{boards, m_state, m_clock};
};

/// The display shell: settable dialog and editor flags and start screens; records the rest.
class RecordingShell : public DisplayShell {
 public:
  bool DialogOpen() const override { return dialogOpen; }
  bool LayoutEditorOpen() const override { return layoutEditorOpen; }
  ScreenKind CurrentLayoutKind() const override { return layoutKind; }
  void SetCurrentLayoutKind(ScreenKind kind) override;
  bool HasStartScreen(int index) const override { return startScreens.count(index) > 0; }
  void ShowStartScreen(int index) override;
  void StartScreensBack() override;
  void InitSpedSek() override;
  void ShowCountdownWindow() override;
  void CloseCountdownWindow() override;
  void ShowMessage(const std::string& targets, const std::string& text, int seconds) override;
  void StartDisplayTimer() override;

  std::vector<std::string> calls;
  void Clear() { calls.clear(); }

  bool dialogOpen = false;
  bool layoutEditorOpen = false;
  ScreenKind layoutKind = ScreenKind::DatenRennen;
  std::set<int> startScreens{0};  ///< output screens that have a start screen
};

/// Setting the computer's clock: succeeds, or fails with `error`. Records "SetDate(2024-05-01)" and
/// "SetTime(12:00:05)" (also the failed attempts).
class FakeSystemClockSetter : public SystemClockSetter {
 public:
  bool SetDate(int year, int month, int day, ClockSetError* error) override;
  bool SetTime(int hour, int minute, int second, ClockSetError* error) override;

  bool succeed = true;
  std::string error = "Operation not permitted";  ///< reported with error number 1 (EPERM)
  std::vector<std::string> calls;
};

/// A whole feed context for tests: race state, settings, one recording screen (add more with
/// AddScreen), fakes, a settings store and the key log's daily folder in a temp folder (the key log
/// is disabled until a test enables it), the stopwatch (started) and the run-clock timer (stopped)
/// on a virtual event loop. The race state is as at program start: no tables until a test resets it.
struct FeedTestbed {
  /// The feed's texts pass `texts` when given, else `translator`.
  explicit FeedTestbed(const Translator* texts = nullptr);
  ~FeedTestbed();

  /// Adds an output screen with the given settings; returns it.
  RecordingScreen& AddScreen(ScreenNotifyFlags flags = {});
  /// Output screen i.
  RecordingScreen& screen(int i) { return *screenObjects.at(size_t(i)); }
  /// Forgets the calls recorded so far by every fake.
  void ClearCalls();

  VirtualEventLoop loop;
  RaceState state;
  FeedSettings settings;
  std::vector<std::unique_ptr<RecordingScreen>> screenObjects;
  std::vector<OutputScreen*> screens;
  RecordingBigDisplays bigDisplays;
  RecordingShell shell;
  RecordingPanels panels;
  ScriptedDialogs dialogs;
  TempDir dir;
  FolderSettingsStore store;
  clsGSHiPerfTimer stopwatch;
  KeyLog keyLog;
  FakeSystemClockSetter systemClock;
  Translator translator;
  FeedContext feed;
  RunClockTimer runClock;
};

}  // namespace lumatafel::testing
