/*
 * Builds the race data window, binds it to an output screen, switches it to running data and gives
 * access to its window and timers. The constructor wires the PageController handlers, creates the
 * blink timer, the bottom row and the slide timer, hooks keys, then binds through BsNrInit.
 * BsNrInit copies the screen's settings and layout and refreshes the notify flags, and FontInit,
 * FormInit and RennenZeigen each run it before their layout work. RennenZeigen hides the window
 * behind its start screen while it rereads the layout, lays it out and clears the table, then
 * shows it again. TimerRef maps every RaceDataTimer to the timer that owns it.
 */
#include "screens/race_data_screen.h"

#include <cstdio>
#include <stdexcept>

#include "feed/big_displays.h"
#include "platform/clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"

namespace lumatafel {

Rgb HighlightColour(Rgb rowBack, Rgb countedBack, int h) {
  if (h <= 0) return rowBack;
  // 65793u is 0x010101, so h is copied into each colour byte: with h = 0x40 the mask is 0x404040,
  // and only those bits of countedBack are or'ed into rowBack.
  return rowBack | (countedBack & (Rgb(h) * 65793u));
}

frmRenndaten::frmRenndaten(RaceDataContext& context, std::unique_ptr<CellWindow> window, int screen)
    : m_ctx(context),
      m_window(std::move(window)),
      m_screen(screen),
      m_sliding(context.feedSettings.rowSliding),
      m_pages(context.loop, PageController::Handlers{
                                .countdownEnded =
                                    [this] {
                                      // A screen that shows only results has no running data to page.
                                      if (m_settings.NurErgebnisAnzeigen) return;
                                      // The page countdown has ended, so the Weiter timer stops
                                      // before AdvancePage draws the next page.
                                      m_pages.At(PageTimer::Weiter).Stop();
                                      AdvancePage();
                                    },
                                .erg = [this] { OnTimerErg(); },
                                .ergEinblenden = [this] { OnTimerErgEinblenden(); },
                                .ergAusblenden = [this] { OnTimerErgAusblenden(); },
                                .rang = [this] { OnTimerRang(); },
                                .rangAusblenden = [this] { OnTimerRangAusblenden(); },
                                .progress =
                                    [this](int value, int max) {
                                      // The callback may be empty, so it is checked before every
                                      // call.
                                      if (m_ctx.pageProgress) m_ctx.pageProgress(m_screen, value, max);
                                    },
                            }) {
  // Checked before anything else, because the bottom row, the key hooks and the timers all use
  // *m_window.
  if (!m_window) throw std::invalid_argument("frmRenndaten needs a window");
  auto make = [this](int intervalMs, void (frmRenndaten::*handler)()) {
    // The timer calls the given member function on this window, so one lambda serves every timer
    // made here.
    std::unique_ptr<Timer> timer = m_ctx.loop.CreateTimer([this, handler] { (this->*handler)(); });
    timer->SetInterval(intervalMs);
    return timer;
  };
  // A configured blink interval of 0 or less falls back to 500 ms.
  m_timerBlink =
      make(m_ctx.display.blinkIntervalMs > 0 ? m_ctx.display.blinkIntervalMs : 500, &frmRenndaten::OnTimerBlink);
  // The bottom row's cells are the first of the scene.
  m_bottom = std::make_unique<BottomRow>(
      BottomRowContext{*m_window, m_ctx.loop, m_ctx.state, m_ctx.shell, m_ctx.stopwatch, m_ctx.display, m_layout,
                       m_textFont, [this](int row) { return LineCell(row); },
                       [this](int row) {
                         // The bottom row may name a row with no laptime picture, and then nothing
                         // is hidden.
                         if (const CellId picture = LaptimePicture(row); picture != kNoCell)
                           SceneRef().SetVisible(picture, false);
                       }});
  // Created after m_bottom, so the timers exist in RaceDataTimer order: page timers, blink, the
  // bottom row's two, then slide.
  m_timerSlide = make(kSlideFrameMs, &frmRenndaten::OnSlideTick);
  // The operator pages by hand on the screen itself; closing it from the window manager is Escape.
  m_window->OnKey([this](WindowKey key) { KeyPressed(key); });
  m_window->OnCloseRequest([this] { KeyPressed(WindowKey::Escape); });

  // Runs last, because BsNrInit needs m_bottom and FinishSlide needs the slide timer.
  BsNrInit(screen);
}

frmRenndaten::~frmRenndaten() = default;

// --- Binding ----------------------------------------------------------------------------------------

void frmRenndaten::BsNrInit(int BS) {
  // Slides still running end under the old layout before the settings and layout change.
  FinishSlide();
  m_screen = BS;
  m_settings = m_ctx.config.Settings(BS);
  m_bottom->SetAdvertisingPaused(m_settings.Sektordarstellung);
  m_layout = m_ctx.config.Layout(BS);
  RefreshNotifyFlags();
}

void frmRenndaten::FontInit(int BS) {
  BsNrInit(BS);
  FontAndColourStep();
}

void frmRenndaten::FormInit(int Ueberschrift, int BS) {
  BsNrInit(BS);
  // A run name line pushes the heading down one row, so FormInit(0, BS) lays out from row 1 when
  // LaufnameAnzeigen is set.
  LayoutStep(Ueberschrift + (m_layout.LaufnameAnzeigen ? 1 : 0));
}

void frmRenndaten::RefreshNotifyFlags() {
  ScreenNotifyFlags& f = m_notifyFlags;
  f.Weiterschalten = m_settings.Weiterschalten;
  f.StartaufstellungAnzeigen = m_settings.StartaufstellungAnzeigen;
  f.NationsCup = m_settings.NationsCup;
  f.NurErgebnisAnzeigen = m_settings.NurErgebnisAnzeigen;
  f.KeinErgebnisAnzeigen = m_settings.KeinErgebnisAnzeigen;
  f.MeisterschaftAnzeigen = m_settings.MeisterschaftAnzeigen;
  f.Meldungshistory = m_settings.Meldungshistory;
  f.Scrollen = m_settings.Scrollen;
  f.Zeilenzahl = m_layout.Zeilenzahl;
  // True whenever the layout places the Prognose column, that is, its position is above 0.
  f.PlacesPrognose = m_layout.Position[column::kPrognose] > 0;
}

void frmRenndaten::WSset() {
  m_layout.LiveAnzeigenAbPlatz = 1;
}

// --- Running data -----------------------------------------------------------------------------------

void frmRenndaten::RennenZeigen(ScreenKind S) {
  // The Rang timer stops even on screens that then return early.
  m_pages.At(PageTimer::Rang).Stop();
  // Sector, message history and results-only screens keep their own content and are not relaid
  // out.
  if (m_settings.Sektordarstellung || m_settings.Meldungshistory || m_settings.NurErgebnisAnzeigen) return;
  m_pages.At(PageTimer::ErgEinblenden).Stop();
  m_ctx.bigDisplays.ScreensLeftResults();
  if (m_settings.Weiterschalten && ShowsRunningData(m_kind)) m_pages.At(PageTimer::Weiter).Restart();
  // Showing the same kind again does nothing more unless m_nextResultLine is exactly 1. With the
  // kind unchanged and m_nextResultLine at 0 or 3, the call returns here.
  if (S == m_kind && m_nextResultLine != 1) return;
  // The window hides behind its start screen while it is rebuilt.
  if (!DialogOpen()) Cover();
  SetKind(S);
  m_ctx.config.ReadLayout(m_screen, S);
  // ReadLayout replaced the screen's stored layout, so the window copies settings and layout
  // again.
  BsNrInit(m_screen);
  LayoutStep(m_layout.LaufnameAnzeigen ? 1 : 0);
  Renndaten_Init(1);
  // Without raceDataOnTop, or while a dialog is open, the window stays hidden after the rebuild.
  if (!DialogOpen() && m_ctx.display.raceDataOnTop) Uncover();
}

// --- Window -----------------------------------------------------------------------------------------

void frmRenndaten::Hide() {
  m_window->Hide();
}

void frmRenndaten::SetKind(ScreenKind kind) {
  const bool changed = kind != m_kind;
  m_kind = kind;
  // The main window is told only of a real change, and only if the callback is set.
  if (changed && m_ctx.kindShown) m_ctx.kindShown(m_screen, kind);
}

void frmRenndaten::Show() {
  m_window->Show();
}

bool frmRenndaten::DialogOpen() const {
  return m_ctx.shell.DialogOpen();
}

void frmRenndaten::Cover() {
  // With a dialog or the layout editor open, nothing is hidden or raised.
  if (m_ctx.shell.DialogOpen() || m_ctx.shell.LayoutEditorOpen()) return;
  if (m_ctx.shell.HasStartScreen(m_screen)) {
    m_ctx.shell.ShowStartScreen(m_screen);
    startScreenInFront = true;
  }
  m_window->Hide();
}

void frmRenndaten::Uncover() {
  m_window->Show();
  startScreenInFront = false;
}

void frmRenndaten::BringWindowForward() {
  // A window already showing stays where it is: raising it on every row would fight the operator's
  // other windows many times a second.
  if (m_window->IsVisible()) return;
  m_window->Show();
  m_window->Raise();
}

// --- Timers -----------------------------------------------------------------------------------------

Timer& frmRenndaten::TimerRef(RaceDataTimer timer) {
  switch (timer) {
    case RaceDataTimer::Weiter:
      return m_pages.At(PageTimer::Weiter);
    case RaceDataTimer::Erg:
      return m_pages.At(PageTimer::Erg);
    case RaceDataTimer::ErgEinblenden:
      return m_pages.At(PageTimer::ErgEinblenden);
    case RaceDataTimer::ErgAusblenden:
      return m_pages.At(PageTimer::ErgAusblenden);
    case RaceDataTimer::Rang:
      return m_pages.At(PageTimer::Rang);
    case RaceDataTimer::RangAusblenden:
      return m_pages.At(PageTimer::RangAusblenden);
    case RaceDataTimer::Blink:
      return *m_timerBlink;
    case RaceDataTimer::Kart:
      return m_bottom->AdvertisingTimer();
    case RaceDataTimer::Zeit:
      return m_bottom->ClockTimer();
    case RaceDataTimer::Slide:
      return *m_timerSlide;
  }
  // Reached only by a value outside the enumerators.
  throw std::invalid_argument("no such timer");
}

const Timer& frmRenndaten::GetTimer(RaceDataTimer timer) const {
  // Uses the one mapping in TimerRef and hands the timer back read-only.
  return const_cast<frmRenndaten*>(this)->TimerRef(timer);
}

void frmRenndaten::StartWithInterval(Timer& timer, int intervalMs) {
  // An interval of 0 switches a timer off, as it always has for these screens; a running 0 ms timer
  // would fire on every pass of the event loop.
  if (intervalMs <= 0) {
    // Stopping also covers negative intervals.
    timer.Stop();
    return;
  }
  timer.SetInterval(intervalMs);
  timer.Start();
}

bool frmRenndaten::TimerWeiterRunning() const {
  return m_pages.At(PageTimer::Weiter).IsActive();
}

void frmRenndaten::StopTimerWeiter() {
  m_pages.At(PageTimer::Weiter).Stop();
}

void frmRenndaten::StartTimerErgEinblenden(const std::string& tag) {
  // The tag is stored before the timer starts, so it is in place by the time the handler runs.
  m_pages.Tag(PageTimer::ErgEinblenden) = tag;
  m_pages.At(PageTimer::ErgEinblenden).Start();
}

void frmRenndaten::StopResultTimers() {
  m_pages.StopResultTimers();
}

// --- Clock ------------------------------------------------------------------------------------------

int32_t frmRenndaten::NowFeedUnits() const {
  // Stopwatch seconds are scaled to feed units and rounded: at 1000 units per second, 2.5 s gives
  // 2500.
  return RoundToInt32(double(m_ctx.state.timeUnitsPerSecond) * m_ctx.stopwatch.pSplit());
}

int32_t frmRenndaten::NowMs() const {
  // The same stopwatch reading in milliseconds: 2.5 s gives 2500.
  return RoundToInt32(m_ctx.stopwatch.pSplit() * 1000.0);
}

}  // namespace lumatafel
