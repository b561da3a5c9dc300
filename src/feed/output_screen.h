#pragma once
// What the feed needs of an output screen (the race data window) and of the rest of the display
// side. The screens implement these; tests plug in recording fakes. The feed never includes a
// screen header.

#include <cstdint>
#include <string>

#include "feed/screen_kind.h"

namespace lumatafel {

/// The screen settings that decide which notifications a screen takes.
struct ScreenNotifyFlags {
  bool Weiterschalten = false;
  bool StartaufstellungAnzeigen = false;
  bool NationsCup = false;
  bool NurErgebnisAnzeigen = false;
  bool KeinErgebnisAnzeigen = false;
  bool MeisterschaftAnzeigen = false;
  bool Meldungshistory = false;
  bool Scrollen = false;
  int Zeilenzahl = 0;           ///< rows of the layout
  bool PlacesPrognose = false;  ///< the layout places the column "Prognose" (the projection)
};

/// One output screen as the feed drives it. Method names are the race data window's own.
class OutputScreen {
 public:
  virtual ~OutputScreen() = default;
  virtual const ScreenNotifyFlags& NotifyFlags() const = 0;

  // Rows and cells.
  virtual void FussZeilenDarstellen(int mode) = 0;
  virtual void ZeigeFahrer(int competitor) = 0;
  virtual void FahrerAnzeigen(int fromPosition, int toPosition) = 0;  ///< bounds in either order
  virtual void DifferenzAnzeigen(int fromPosition) = 0;
  virtual void AlleAnzeigen() = 0;
  virtual void PitStopZeigen(int competitor) = 0;
  virtual void Renndaten_Init(int mode) = 0;
  virtual void LaptimeAus() = 0;
  /// Arms the page advance.
  virtual void WSset() = 0;
  virtual void SetStartReiheS(const std::string& row) = 0;
  virtual void StartaufstellungDarstellen(const std::string& row) = 0;
  virtual void MeisterschaftDarstellen() = 0;
  virtual void ErgebnisZeigen(bool atOnce) = 0;
  virtual void RennenZeigen(ScreenKind kind) = 0;
  /// The screen kind currently shown.
  virtual ScreenKind rdSx() const = 0;
  virtual void SetMarker(bool on) = 0;

  // Window and timers.
  virtual void Hide() = 0;
  virtual void Show() = 0;
  virtual bool TimerWeiterRunning() const = 0;
  virtual void StopTimerWeiter() = 0;
  /// Starts TimerErgEinblenden with the given tag.
  virtual void StartTimerErgEinblenden(const std::string& tag) = 0;
  /// Stops TimerErg, TimerErgAusblenden and TimerErgEinblenden.
  virtual void StopResultTimers() = 0;

  /// True while the screen's start screen covers it.
  bool startScreenInFront = false;
};

/// The shell's side of the display: start screens, dialogs, the layout kind, the clock window.
class DisplayShell {
 public:
  virtual ~DisplayShell() = default;
  /// A settings dialog is open (screens then do not switch pages).
  virtual bool DialogOpen() const = 0;
  virtual bool LayoutEditorOpen() const = 0;
  /// The current layout kind (1 "Daten Rennen" at start).
  virtual ScreenKind CurrentLayoutKind() const = 0;
  virtual void SetCurrentLayoutKind(ScreenKind kind) = 0;
  /// Whether output screen `index` has a start screen, and showing it (covering the output screen).
  virtual bool HasStartScreen(int index) const = 0;
  virtual void ShowStartScreen(int index) = 0;
  /// Puts every start screen behind all other windows.
  virtual void StartScreensBack() = 0;
  /// Resets the speed and sector display state of the main window.
  virtual void InitSpedSek() = 0;
  /// The digital clock window: shown for a countdown, closed by "STOPSTOP".
  virtual void ShowCountdownWindow() = 0;
  virtual void CloseCountdownWindow() = 0;
  /// A message from the timing program for the screens ("alle" or a list of computer numbers).
  virtual void ShowMessage(const std::string& targets, const std::string& text, int seconds) = 0;
  /// Starts the 45 ms display timer (tickers, highlights, lap clocks).
  virtual void StartDisplayTimer() = 0;
};

}  // namespace lumatafel
