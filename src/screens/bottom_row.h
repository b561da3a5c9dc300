#pragma once
// The bottom row of a screen: the footer lines, the clock or countdown, the advertising lines just
// above it and the message ticker that covers it while a message is shown. It owns its cells (the
// footer strip, the clock, the message strip with its two ticker panels), the clock and advertising
// timers and what they remember. The table rows that carry the advertising lines and the footer line
// above the bottom row are its owner's, reached through the context. A race data screen, a start
// screen or a browser view can each have one; it knows nothing of the screen it sits in.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feed/race_state.h"
#include "platform/cell_scene.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "screens/screen_layout.h"

namespace lumatafel {

class DisplayShell;
class clsGSHiPerfTimer;

/// General settings the output screens read that the feed does not (copied from the program's
/// general settings at start and after the settings dialog). Texts are Windows-1252.
struct DisplaySettings {
  std::string flagFolder;        ///< "Flagge": folder of the GIF pictures of the column "Grafik"
  int extraFieldAsGraphic = -1;  ///< "zFeldFlagge": extra field 0..4 shown as a picture, -1 none
  bool raceDataOnTop = false;    ///< "Renndaten im Vordergrund"
  int blinkIntervalMs = 500;     ///< "Blinkintervall"
  // --- Footer, clock, advertising lines and message ticker
  int tickerTicksPerStep = 1;   ///< "MeldungZeit": display timer ticks per ticker step, 1..255
  int tickerPixelsPerStep = 1;  ///< "MeldungPixel": pixels a ticker step moves, at least 1
  int bigDisplayPlace = 0;      ///< "BigDisplay": above 0 the digital clock window shows the countdown
};

/// Text as the screens show it: blanks and underscores become no-break spaces (0xA0).
std::string NoBreakSpaces(std::string_view text);
/// Writes `text` into a text cell in `font`, or smaller where it is wider than the cell: a text is
/// never cut (a right-aligned time would lose its first digits).
void WriteFitted(CellWindow& window, CellId cell, std::string_view text, const CellFont& font);
/// Gives a text cell `font`, or the smaller size in which its text fits its width.
void FitFont(CellWindow& window, CellId cell, const CellFont& font);

/// What a bottom row works with. The referenced objects outlive it.
struct BottomRowContext {
  CellWindow& window;
  EventLoop& loop;
  RaceState& state;  ///< read: the countdown and the timing program's clock offset (FeedTick ends a countdown)
  DisplayShell& shell;
  const clsGSHiPerfTimer& stopwatch;
  const DisplaySettings& display;
  const ScreenLayout& layout;  ///< the layout shown: texts, colours, the clock, the rows of the lines
  const CellFont& textFont;    ///< the font of the lines, strips and clock
  /// The full-width line cell of the owner's table row `row`; kNoCell when there is none.
  std::function<CellId(int row)> lineCell;
  /// A line shows in table row `row`: the owner hides what would show through it. May be empty.
  std::function<void(int row)> lineShown = {};
};

class BottomRow {
 public:
  static constexpr int kClockMs = 220;

  /// Creates the cells, hidden and in this order: footer strip, clock, message strip and its two
  /// ticker panels; and the (stopped) advertising and clock timers, in this order.
  explicit BottomRow(BottomRowContext context);
  ~BottomRow();
  BottomRow(const BottomRow&) = delete;
  BottomRow& operator=(const BottomRow&) = delete;

  CellId FooterStrip() const { return m_footerStrip; }
  CellId ClockCell() const { return m_clock; }
  CellId MessageStrip() const { return m_messageStrip; }
  CellId TickerPanel(int i) const { return m_tickerPanel.at(size_t(i)); }
  Timer& ClockTimer() { return *m_timerZeit; }
  Timer& AdvertisingTimer() { return *m_timerKart; }

  /// Brings a cell of the table or the bottom row in front, keeping the clock in front of it: the
  /// bottom row's line and strips reach under the clock's left edge.
  void BringToFrontUnderClock(CellId cell);

  // --- Placing -------------------------------------------------------------------------------------
  /// The normal colours of the strips and ticker panels, and their font.
  void SetStripColours(Rgb back, Rgb fore);
  /// Places the clock at the right end of the bottom row (its top `top` inside `parent`), in front,
  /// empty, visible and ticking while the layout shows it.
  void PlaceClock(int32_t windowWidth, int32_t top, int32_t rowHeight, CellId parent, Rgb fore);
  /// The clock cell's width plus slack as placed: the text "00:00:00" in the text font plus 120 twips.
  int32_t ClockWidth() const { return m_clockWidth; }
  /// Places the footer strip at `rect`, empty and hidden.
  void PlaceFooterStrip(const TwipsRect& rect);
  /// Places the message strip at `rect`, hidden with its ticker panels.
  void PlaceMessageStrip(const TwipsRect& rect);
  void HideFooterStrip();

  // --- Clock -------------------------------------------------------------------------------------
  /// The clock's text now: the countdown's remaining minutes and seconds while it runs and the
  /// digital clock window does not show it, else the time of day of the timing program.
  std::string ClockText();
  /// The time of day of the timing program, "HH:NN:SS".
  std::string TimeOfDayText() const;
  /// A competitor row takes the bottom row: the clock stops and hides.
  void HideClock();
  /// The clock comes back in front, visible and ticking, when the layout shows it.
  void ShowClock();

  // --- Footer lines ------------------------------------------------------------------------------
  /// Draws the finished footer lines: the last in the footer strip (not while a message is shown),
  /// one before it in the line of table row Zeilenzahl - 1. A line is drawn only when its text
  /// changed since it was drawn last, or with `force`.
  void DrawFooterLines(const std::vector<std::string>& lines, bool force);

  // --- Advertising lines -------------------------------------------------------------------------
  /// Writes advertising texts 1 and 2 into their rows, and forgets the footer lines drawn: the bottom
  /// rows are placed anew.
  void SetAdvertisingLines();
  /// Shows the lines of the advertising texts that are set (after their rows were cleared).
  void ShowAdvertisingLines();
  /// Sets the advertising timer to "Umschaltzeit" and runs it while "Umschalten" is set.
  void ArmAdvertisingTimer();
  /// Which of the two advertising texts of a line shows (0 or 1).
  int AdvertisingCounter() const { return m_advertisingCounter; }
  /// The advertising timer does nothing while set (a sector display).
  void SetAdvertisingPaused(bool paused) { m_advertisingPaused = paused; }

  // --- Message ticker ----------------------------------------------------------------------------
  /// Starts a message in the ticker over the bottom row, replacing a running one. With keyword
  /// colours a track message ("STRECKE" with "GELB", "GRÜN" or "ROT") scrolls black on yellow,
  /// green or red. The caller sets MeldungOK.
  void StartMessage(const std::string& text, bool keywordColours);
  /// One ticker step: both panels move left by "MeldungPixel" pixels; a panel that has left the strip
  /// goes behind the other, so the two scroll one endless text.
  void TickerStep();
  /// Hides the message strip and its panels.
  void HideMessageStrip();
  bool MeldungOK() const { return m_MeldungOK; }
  void SetMeldungOK(bool on) { m_MeldungOK = on; }

 private:
  CellScene& Scene() { return m_ctx.window.Scene(); }
  Rgb Colour(int role) const;
  void OnClockTick();
  void OnAdvertisingTimer();
  int AdvertisingRow(int k) const;
  void LineShown(int row);
  /// The ticker's text: `unit` repeated until it is at least `stripWidth` twips wide in `font`, within
  /// kTickerTextMaxBytes.
  std::string TickerText(const std::string& unit, const CellFont& font, int32_t stripWidth) const;
  static constexpr size_t kTickerTextMaxBytes = 16384;
  static constexpr int kTickerTextMaxTopUps = 8;
  /// Places drawn by the footer lines: the line cell of row Zeilenzahl - 1 and the footer strip.
  static constexpr int kFooterPlaces = 2;

  BottomRowContext m_ctx;
  std::unique_ptr<Timer> m_timerKart, m_timerZeit;
  CellId m_footerStrip = kNoCell;
  CellId m_clock = kNoCell;
  CellId m_messageStrip = kNoCell;
  std::array<CellId, 2> m_tickerPanel{kNoCell, kNoCell};
  Rgb m_tickerNormalBack = 0;
  int32_t m_clockWidth = 0;
  /// The text each place got last; empty until drawn, and forgotten when the bottom rows are placed anew.
  std::array<std::optional<std::string>, kFooterPlaces> m_footerDrawn;
  bool m_MeldungOK = false;
  int m_advertisingCounter = 0;
  bool m_advertisingPaused = false;
};

}  // namespace lumatafel
