/*
 * Keeps one frmBlank window per start screen, together with the settings it is built from and a
 * showing flag, and drives the countdown clock window from one repeating timer. Create fills
 * m_settings, m_screens and m_showing side by side, so an index means the same start screen in all
 * three. Later commands rebuild a screen with Form_Init, raise it through ShowInFront and set its
 * flag through SetShowing, which mirrors the flag into the matching output screen. The clock
 * window is made on demand by ShowCountdownWindow, redrawn on each timer tick and dropped by
 * CloseCountdownWindow or after the operator closes it.
 */
#include "shell/start_screens.h"

#include <string>

#include "feed/run_clock.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "platform/window.h"
#include "screens/race_data_screen.h"
#include "shell/general_settings.h"
#include "shell/window_position.h"

namespace lumatafel {

namespace {
constexpr std::string_view kClockWindowForm = "frmBigDisplay";
}  // namespace

StartScreens::StartScreens(StartScreensContext context) : m_ctx(std::move(context)) {
  // The timer is made once and is only started and stopped later. Each tick draws the clock
  // window, so the timer has to stop whenever the window goes.
  m_clockWindowTimer = m_ctx.loop.CreateTimer([this] { DrawClockWindow(); });
  m_clockWindowTimer->SetInterval(frmBlank::kClockMs);
}

StartScreens::~StartScreens() = default;

void StartScreens::Create(int count) {
  if (!m_screens.empty()) return;
  // The count is capped at kMaxStartScreens, so a larger count still yields only kMaxStartScreens
  // screens.
  for (int i = 0; i < count && i < kMaxStartScreens; ++i) {
    ScreenSettings settings;
    ReadStartScreenSettings(settings, i, m_ctx.settings);
    // With one output screen the start screen covers exactly that screen.
    if (i == 0 && m_ctx.outputScreens.size() == 1) {
      const ScreenSettings& output = m_ctx.outputConfig.Settings(0);
      settings.Breite = output.Breite;
      settings.Hoehe = output.Hoehe;
      settings.PositionOben = output.PositionOben;
      settings.PositionLinks = output.PositionLinks;
      settings.Relativ = output.Relativ;
    }
    m_settings.push_back(settings);
    auto screen = std::make_unique<frmBlank>(m_ctx.screen,
                                             m_ctx.windows.CreateWindow("Startbildschirm " + std::to_string(i + 1)), i);
    screen->Form_Init(settings);
    m_screens.push_back(std::move(screen));
    // This flag is pushed before SetShowing below, because SetShowing writes through at(), which
    // throws for an index the vector does not have yet.
    m_showing.push_back(false);
    ShowInFront(i);
    SetShowing(i, true);
  }
}

bool StartScreens::Showing(int index) const {
  if (index < 0 || size_t(index) >= m_showing.size()) return false;
  // The flag of a start screen with an output screen is that screen's: the feed clears it there.
  if (size_t(index) < m_ctx.outputScreens.size()) return m_ctx.outputScreens[size_t(index)]->startScreenInFront;
  return m_showing[size_t(index)];
}

void StartScreens::SetShowing(int index, bool on) {
  m_showing.at(size_t(index)) = on;
  // Both flags are written so that Showing agrees whichever of the two it reads.
  if (size_t(index) < m_ctx.outputScreens.size()) m_ctx.outputScreens[size_t(index)]->startScreenInFront = on;
}

std::vector<StartScreenTicker*> StartScreens::Tickers() const {
  std::vector<StartScreenTicker*> tickers;
  for (const auto& screen : m_screens) tickers.push_back(screen.get());
  return tickers;
}

void StartScreens::ShowInFront(int index) {
  frmBlank& screen = At(index);
  screen.Show();
  screen.Raise();
}

// --- The feed and the output screens ------------------------------------------------------------------

bool StartScreens::HasStartScreen(int index) const {
  return index >= 0 && index < Count();
}

void StartScreens::ShowStartScreen(int index) {
  if (!HasStartScreen(index)) return;
  ShowInFront(index);
}

void StartScreens::StartScreensBack() {
  // The window system offers no "behind everything"; a start screen behind a shown output screen is
  // not seen, so it goes. One whose output screen is hidden stays where it is: it is all there is.
  for (int i = 0; i < Count(); ++i) {
    if (size_t(i) >= m_ctx.outputScreens.size()) continue;
    if (!m_ctx.outputScreens[size_t(i)]->Window().IsVisible()) continue;
    At(i).Hide();
    // Only the local flag is cleared here, not the output screen's startScreenInFront.
    m_showing[size_t(i)] = false;
  }
}

void StartScreens::ShowCountdownWindow() {
  // With no clock window factory, or a "BigDisplay" of 0 or less, no clock window appears at all.
  if (!m_ctx.clockWindows || m_ctx.general.bigDisplayPlace <= 0) return;
  // An existing window is reused, so a second countdown only places it, shows it and starts the
  // timer again.
  if (!m_clockWindow) {
    m_clockWindow = m_ctx.clockWindows->CreateClockWindow();
    // The operator closed it: gone once the window's own handling has returned.
    m_clockWindow->SetClosed([this](const PixelRect& place) {
      const WindowPositionRecord record{kWindowNormal,
                                        PixelsToTwips(place.top),
                                        PixelsToTwips(place.left),
                                        PixelsToTwips(place.height),
                                        PixelsToTwips(place.width),
                                        true};
      std::string error;
      // Where it stood is only remembered; a store that cannot keep it changes nothing else.
      SaveWindowPosition(m_ctx.store, kClockWindowForm, record, &error);
      // The timer is stopped in the same posted step as the reset. The guard at the top of
      // DrawClockWindow also stops a tick that runs after the window has gone.
      m_ctx.loop.Post([this] {
        m_clockWindowTimer->Stop();
        m_clockWindow.reset();
      });
    });
  }
  m_clockWindow->Place(false, OutputScreenPlace(), m_ctx.general.bigDisplayPlace, m_ctx.general.bigDisplayHalfSize);
  m_clockWindow->Show();
  m_clockWindowTimer->Start();
}

void StartScreens::CloseCountdownWindow() {
  m_clockWindowTimer->Stop();
  m_clockWindow.reset();
}

PixelRect StartScreens::OutputScreenPlace() const {
  // With output screens the window uses output screen 1's place. Without them it uses start screen
  // 1's settings, and with neither it uses default settings.
  const ScreenSettings& s = m_ctx.outputScreens.empty() ? (m_settings.empty() ? ScreenSettings() : m_settings.front())
                                                        : m_ctx.outputConfig.Settings(0);
  return PixelRect{s.PositionLinks, s.PositionOben, s.Breite, s.Hoehe};
}

void StartScreens::DrawClockWindow() {
  if (!m_clockWindow) {
    m_clockWindowTimer->Stop();
    return;
  }
  RaceState& state = m_ctx.screen.state;
  const double now = m_ctx.screen.stopwatch.pSplit();
  // A countdown that has passed zero ends, and closes this window.
  FeedTick(state, m_ctx.screen.shell, now);
  // FeedTick may end the countdown or close this window, so both are checked again after it.
  if (!m_clockWindow || !state.countdownRunning) return;
  // The remaining time is rounded, for example 125.0 − 119.6 = 5.4 becomes 5.
  m_clockWindow->SetText(ClockWindowCountdownText(RoundToInt32(double(state.countdownEnd) - now)));
}

// --- The main window's commands -------------------------------------------------------------------

void StartScreens::BlackScreen() {
  // This command is refused while the layout editor is open as well, whereas ShowStartScreens is
  // refused only while a dialog is open.
  if (m_ctx.display.DialogOpen() || m_ctx.display.LayoutEditorOpen()) return;
  for (int i = 0; i < Count(); ++i) {
    // The cover stays until ShowStartScreens rebuilds the screen through Form_Init.
    At(i).SetCover(true);
    ShowInFront(i);
    SetShowing(i, true);
  }
}

void StartScreens::ShowStartScreens() {
  if (m_ctx.display.DialogOpen()) return;
  for (frmRenndaten* output : m_ctx.outputScreens) {
    output->StopTimerWeiter();
    output->StopResultTimers();
  }
  for (int i = 0; i < Count(); ++i) {
    // The screen is rebuilt from its stored settings, so a look shown through ShowWith is replaced
    // here.
    At(i).Form_Init(m_settings[size_t(i)]);
    ShowInFront(i);
    SetShowing(i, true);
  }
}

void StartScreens::SetSettings(int index, const ScreenSettings& settings) {
  if (index < 0 || index >= Count()) return;
  m_settings[size_t(index)] = settings;
  // The screen is not raised and its flag is not changed.
  At(index).Form_Init(settings);
}

void StartScreens::ShowWith(int index, const ScreenSettings& settings) {
  if (index < 0 || index >= Count()) return;
  // m_settings is left as it is, so the next ShowStartScreens or SetSettings brings back the
  // stored look.
  At(index).Form_Init(settings);
  ShowInFront(index);
  SetShowing(index, true);
}

void StartScreens::HideAll() {
  for (int i = 0; i < Count(); ++i) {
    At(i).Hide();
    SetShowing(i, false);
  }
}

void StartScreens::Close() {
  // The clock window and its timer go first, so no tick runs while the start screens close.
  CloseCountdownWindow();
  for (auto& screen : m_screens) screen->Close();
}

}  // namespace lumatafel
