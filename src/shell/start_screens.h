#pragma once
// The program's start screens and its clock window: the start screen of each output screen with its
// start-screen-showing flag, as the feed, the output screens and the main window's commands show and
// hide them, and the digital clock window that exists while a countdown is shown.

#include <memory>
#include <vector>

#include "screens/clock_window.h"
#include "screens/start_screen.h"
#include "shell/display_state.h"

namespace lumatafel {

class CellWindowFactory;
class Scoreboards;
class ScreenConfigSource;
class SettingsStore;
class frmRenndaten;
struct GeneralSettings;
struct ScreenSettingsContext;

/// What the start screen set works with. The referenced objects outlive it.
struct StartScreensContext {
  EventLoop& loop;
  StartScreenContext& screen;  ///< what each start screen works with
  CellWindowFactory& windows;
  ClockWindowFactory* clockWindows;  ///< null: no clock window
  const ScreenSettingsContext& settings;
  const ScreenConfigSource& outputConfig;  ///< the output screens' settings: places
  const std::vector<frmRenndaten*>& outputScreens;
  const DisplayState& display;     ///< the dialog and layout editor flags
  const GeneralSettings& general;  ///< "BigDisplay", "BigDisplayH"
  SettingsStore& store;            ///< keeps where the operator left the clock window
};

class StartScreens : public StartScreenOperations {
 public:
  explicit StartScreens(StartScreensContext context);
  ~StartScreens() override;
  StartScreens(const StartScreens&) = delete;
  StartScreens& operator=(const StartScreens&) = delete;

  /// Start-up: reads the settings of `count` start screens (start screen 1 takes the place of output
  /// screen 1 when that is the only one), creates each, builds it, shows it in front and flags it as
  /// showing. A second call does nothing.
  void Create(int count);

  int Count() const { return int(m_screens.size()); }
  frmBlank& At(int index) { return *m_screens.at(size_t(index)); }
  const frmBlank& At(int index) const { return *m_screens.at(size_t(index)); }
  /// The start screen stands in front of its output screen (the start-screen-showing flag).
  bool Showing(int index) const;
  /// The start screens as the message delivery drives their tickers.
  std::vector<StartScreenTicker*> Tickers() const;

  // --- The feed and the output screens --------------------------------------------------------------
  bool HasStartScreen(int index) const override;
  /// Shows start screen `index` in front (the caller flags it).
  void ShowStartScreen(int index) override;
  /// The race data are in front again: a start screen goes once its output screen shows (a start
  /// screen without a shown output screen stays, so the desktop never shows).
  void StartScreensBack() override;
  /// A countdown starts: with "BigDisplay" above 0 the clock window comes over output screen 1. When
  /// the operator closes it, its place is stored ("frmBigDisplay").
  void ShowCountdownWindow() override;
  void CloseCountdownWindow() override;

  // --- The main window's commands ---------------------------------------------------------------
  /// "Bildschirm schwarz": each start screen black and in front (not while a dialog or the layout
  /// editor is open).
  void BlackScreen();
  /// Button "Startbildschirm" (not while a dialog is open): the output screens stop paging, and each
  /// start screen is built anew and shown in front, without its black cover.
  void ShowStartScreens();
  /// "Renndaten": the start screens go, their flags are cleared.
  void HideAll();
  /// New settings for start screen `index` (a dialog's OK): they become current and the start screen is
  /// built anew with them, where it stands.
  void SetSettings(int index, const ScreenSettings& settings);
  /// The settings start screen `index` is built from.
  const ScreenSettings& Settings(int index) const { return m_settings.at(size_t(index)); }
  /// A look at other settings (the start screen dialog's "Anzeigen"): start screen `index` is built with
  /// `settings`, shown in front and flagged as showing; its own settings stay, for its next build.
  void ShowWith(int index, const ScreenSettings& settings);
  /// The end of the program: the clock window closes, the start screens stop and hide.
  void Close();

  /// The clock window while it exists.
  const ClockWindowHost* ClockWindow() const { return m_clockWindow.get(); }

 private:
  void SetShowing(int index, bool on);
  void ShowInFront(int index);
  void DrawClockWindow();
  PixelRect OutputScreenPlace() const;

  StartScreensContext m_ctx;
  std::vector<ScreenSettings> m_settings;
  std::vector<std::unique_ptr<frmBlank>> m_screens;
  std::vector<bool> m_showing;
  std::unique_ptr<ClockWindowHost> m_clockWindow;
  std::unique_ptr<Timer> m_clockWindowTimer;
};

}  // namespace lumatafel
