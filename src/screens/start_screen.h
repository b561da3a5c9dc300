#pragma once
// The start screen of one output screen (`frmBlank`): a borderless window with the logo, a large clock
// or countdown, a footer text and the message ticker. It stands in front of its output screen whenever
// no race data are to be seen, so the spectators never look at the desktop. It also carries a black
// cover for the operator's "Bildschirm schwarz". Everything it shows is cells in its CellWindow; the
// message strip and its ticker are the bottom row's.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cell_scene.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "screens/bottom_row.h"
#include "screens/screen_layout.h"
#include "screens/screen_settings.h"

namespace lumatafel {

class DisplayShell;
class clsGSHiPerfTimer;

/// A start screen as the message delivery drives its ticker.
class StartScreenTicker {
 public:
  virtual ~StartScreenTicker() = default;
  /// Starts a message in its ticker, replacing a running one (start screens take no keyword colours).
  virtual void StartMessage(const std::string& text) = 0;
  virtual void TickerStep() = 0;
  virtual void HideMessageStrip() = 0;
  virtual bool MeldungOK() const = 0;
  virtual void SetMeldungOK(bool on) = 0;
};

/// What the start screens work with. The referenced objects outlive them.
struct StartScreenContext {
  EventLoop& loop;      ///< the clock timer; its clock gives the time of day
  RaceState& state;     ///< read: the countdown and the clock offset (a countdown that ran out ends)
  DisplayShell& shell;  ///< closes the clock window when the countdown runs out
  const clsGSHiPerfTimer& stopwatch;
  const DisplaySettings& display;  ///< "BigDisplay", the ticker's pixels per step
  /// Start screen 1 tells the scoreboards its clock once a second: the clock text as the opaque clock
  /// shows it, and while a countdown runs, the countdown's run clock text ("3:05"). May be empty.
  std::function<void(const std::string& clockText, const std::optional<std::string>& countdown)> boardClock = {};
  /// Start screen 1 tells the scoreboards whether it shows the clock. May be empty.
  std::function<void(bool shown)> boardClockShown = {};
};

/// The clock font: for k = 0, 1, 2, ... the size (H / 10) / (24 + k) points until `text` is at most
/// 0.95 x W wide (W, H the window in twips). Never below 1 point.
CellFont StartScreenFont(const CellWindow& window, CellFont font, const std::string& text, int32_t width,
                         int32_t height);

/// Where the logo of `picture` pixels lies in a window of `window` twips: letterboxed, its aspect
/// ratio kept, as wide as the window when the window is relatively taller, else as high, centred.
TwipsRect LetterboxedLogo(const PixelSize& picture, int32_t windowWidth, int32_t windowHeight);

class frmBlank : public StartScreenTicker {
 public:
  static constexpr int kClockMs = 100;

  /// Start screen `index` (0 for start screen 1). Its cells are created at once, hidden; Form_Init
  /// lays them out.
  frmBlank(StartScreenContext& context, std::unique_ptr<CellWindow> window, int index);
  ~frmBlank() override;
  frmBlank(const frmBlank&) = delete;
  frmBlank& operator=(const frmBlank&) = delete;

  /// (Re)builds the start screen from its settings: place, colours, pointer, clock and footer fonts,
  /// the two clocks, message strip, footer and logo; the clock runs when the settings show it. The
  /// black cover is hidden.
  void Form_Init(const ScreenSettings& settings);
  /// One tick of the clock (every 100 ms while it runs).
  void ClockTick();
  /// Shows or hides the black cover over everything ("Bildschirm schwarz").
  void SetCover(bool shown);

  // --- Window --------------------------------------------------------------------------------------
  void Show() { m_window->Show(); }
  void Hide() { m_window->Hide(); }
  /// The end of the program: the clock stops and the window hides.
  void Close();
  void Raise() { m_window->Raise(); }
  bool IsVisible() const { return m_window->IsVisible(); }

  // --- Ticker (the message delivery) ---------------------------------------------------------------
  void StartMessage(const std::string& text) override { m_bottom->StartMessage(text, false); }
  void TickerStep() override { m_bottom->TickerStep(); }
  void HideMessageStrip() override { m_bottom->HideMessageStrip(); }
  bool MeldungOK() const override { return m_bottom->MeldungOK(); }
  void SetMeldungOK(bool on) override { m_bottom->SetMeldungOK(on); }

  // --- What it holds (tests, pictures) -------------------------------------------------------------
  int Index() const { return m_index; }
  const ScreenSettings& Settings() const { return m_settings; }
  CellWindow& Window() { return *m_window; }
  const CellWindow& Window() const { return *m_window; }
  const CellScene& Scene() const { return m_window->Scene(); }
  CellId Logo() const { return m_logo; }
  CellId OpaqueClock() const { return m_opaqueClock; }
  CellId TransparentClock() const { return m_transparentClock; }
  CellId Footer() const { return m_footer; }
  CellId Cover() const { return m_cover; }
  CellId MessageStrip() const { return m_bottom->MessageStrip(); }
  CellId TickerPanel(int i) const { return m_bottom->TickerPanel(i); }
  const CellFont& ClockFont() const { return m_clockFont; }
  const CellFont& FooterFont() const { return m_footerFont; }
  const Timer& ClockTimer() const { return *m_timerClock; }
  /// The time of day last shown.
  const std::string& LastClockText() const { return m_lastClockText; }

 private:
  CellScene& SceneRef() { return m_window->Scene(); }
  void PlaceLogo(int32_t width, int32_t height);

  StartScreenContext& m_ctx;
  std::unique_ptr<CellWindow> m_window;
  int m_index = 0;
  ScreenSettings m_settings;
  // What the bottom row reads: the ticker's text colour, and no clock, advertising or footer lines of
  // its own (the start screen has its own clocks and footer).
  ScreenLayout m_layout;
  CellFont m_clockFont;
  CellFont m_footerFont;
  std::string m_lastClockText;
  CellId m_logo = kNoCell;
  CellId m_opaqueClock = kNoCell;
  CellId m_transparentClock = kNoCell;
  CellId m_footer = kNoCell;
  std::unique_ptr<BottomRow> m_bottom;  // the message strip and its ticker panels
  CellId m_cover = kNoCell;
  std::unique_ptr<Timer> m_timerClock;
};

}  // namespace lumatafel
