#include "screens/start_screen.h"

#include <cmath>
#include <stdexcept>

#include "feed/formatters.h"
#include "feed/output_screen.h"
#include "feed/run_clock.h"
#include "platform/files.h"
#include "platform/hi_perf_timer.h"
#include "platform/text_values.h"
#include "screens/clock_window.h"
#include "screens/column_catalogue.h"

namespace lumatafel {

namespace {

// The widest clock text: every other fits where this fits.
constexpr const char* kClockSample = "00:00:00";
// A clock font size is tried smaller and smaller; a window too narrow for any text stops at 1 point.
constexpr int kMaxFontSteps = 10000;

}  // namespace

CellFont StartScreenFont(const CellWindow& window, CellFont font, const std::string& text, int32_t width,
                         int32_t height) {
  const double limit = 0.95 * width;
  for (int k = 0; k < kMaxFontSteps; ++k) {
    font.points = (height / 10.0) / (24 + k);
    if (font.points <= 1) {
      font.points = 1;
      break;
    }
    if (window.TextWidth(font, text) <= limit) break;
  }
  return font;
}

TwipsRect LetterboxedLogo(const PixelSize& picture, int32_t windowWidth, int32_t windowHeight) {
  if (picture.width <= 0 || picture.height <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  const double pictureRatio = double(picture.height) / picture.width;
  const double windowRatio = double(windowHeight) / windowWidth;
  if (windowRatio > pictureRatio) {
    const int32_t height = RoundToInt32(windowWidth * pictureRatio);
    return {0, (windowHeight - height) / 2, windowWidth, height};
  }
  const int32_t width = RoundToInt32(windowHeight / pictureRatio);
  return {(windowWidth - width) / 2, 0, width, windowHeight};
}

frmBlank::frmBlank(StartScreenContext& context, std::unique_ptr<CellWindow> window, int index)
    : m_ctx(context), m_window(std::move(window)), m_index(index) {
  if (!m_window) throw std::invalid_argument("frmBlank needs a window");
  m_layout.UhrzeitAnzeigen = false;
  m_layout.Zeilenzahl = 0;
  m_layout.Umschalten = false;

  // Back to front: the logo behind everything, the clocks, the footer, the message strip over the
  // footer, and the black cover over all.
  CellScene& scene = SceneRef();
  m_logo = scene.Add(CellKind::Picture);
  m_opaqueClock = scene.Add(CellKind::Text, kNoCell, {CellRole::Clock, -1, 0});
  m_transparentClock = scene.Add(CellKind::Text, kNoCell, {CellRole::Clock, -1, 1});
  m_footer = scene.Add(CellKind::Text, kNoCell, {CellRole::Footer});
  m_bottom =
      std::make_unique<BottomRow>(BottomRowContext{*m_window, m_ctx.loop, m_ctx.state, m_ctx.shell, m_ctx.stopwatch,
                                                   m_ctx.display, m_layout, m_clockFont, [](int) { return kNoCell; }});
  m_cover = scene.Add(CellKind::Text);
  for (CellId id : {m_logo, m_opaqueClock, m_transparentClock, m_footer, m_cover}) scene.SetVisible(id, false);
  scene.SetBackColor(m_logo, std::nullopt);
  scene.SetBackColor(m_transparentClock, std::nullopt);
  scene.SetBackColor(m_footer, std::nullopt);
  scene.SetBackColor(m_cover, colours::kBlack);

  m_timerClock = m_ctx.loop.CreateTimer([this] { ClockTick(); });
  m_timerClock->SetInterval(kClockMs);
}

frmBlank::~frmBlank() = default;

void frmBlank::Form_Init(const ScreenSettings& settings) {
  m_settings = settings;
  const ScreenSettings& s = m_settings;
  CellScene& scene = SceneRef();
  const Rgb back = Rgb(s.Hintergrundfarbe);
  const Rgb fore = Rgb(s.Schriftfarbe);

  const int32_t W = s.Breite * kTwipsPerPixel;
  const int32_t H = s.Hoehe * kTwipsPerPixel;
  m_window->SetGeometry(TwipsRect{s.PositionLinks * kTwipsPerPixel, s.PositionOben * kTwipsPerPixel, W, H});
  scene.SetBackground(back);
  m_window->SetPointerVisible(s.MausAnzeigen);

  // The clock as large as a tenth of the window's height allows, narrower than the window.
  const CellFont base{s.Schriftart, 10, s.SchriftFett};
  m_clockFont = StartScreenFont(*m_window, base, kClockSample, W, H);
  const int32_t clockWidth = m_window->TextWidth(m_clockFont, kClockSample);
  const TwipsRect clockRect{(W - clockWidth) / 2, H / 20, clockWidth, H / 10};
  m_lastClockText.clear();
  for (CellId clock : {m_opaqueClock, m_transparentClock}) {
    scene.SetRect(clock, clockRect);
    scene.SetFont(clock, m_clockFont);
    scene.SetForeColor(clock, fore);
    scene.SetAlign(clock, CellAlign::Center);
    scene.SetText(clock, "");
  }
  scene.SetBackColor(m_opaqueClock, back);
  // Without the clock neither shows: an empty opaque clock would cut a band out of the logo.
  scene.SetVisible(m_opaqueClock, s.UhrzeitZeigen && !s.UhrzeitTransparent);
  scene.SetVisible(m_transparentClock, s.UhrzeitZeigen && s.UhrzeitTransparent);

  // The message strip in the lower tenth but one; its ticker runs in the clock's font.
  const TwipsRect strip{0, RoundToInt32(8.5 * H / 10), W, H / 10};
  m_layout.Farben[colour_role::kSfFusszeile] = int32_t(fore);
  m_bottom->PlaceMessageStrip(strip);
  m_bottom->SetStripColours(back, fore);
  m_bottom->HideFooterStrip();

  // The footer text where the message strip is, as large as it fits.
  m_footerFont = StartScreenFont(*m_window, base, s.Fusszeile, W, H);
  scene.SetRect(m_footer, strip);
  scene.SetFont(m_footer, m_footerFont);
  scene.SetForeColor(m_footer, fore);
  scene.SetAlign(m_footer, CellAlign::Center);
  scene.SetText(m_footer, s.Fusszeile);
  scene.SetVisible(m_footer, !s.Fusszeile.empty());

  PlaceLogo(W, H);

  // The black cover spans the window whatever its size; only the operator's command shows it.
  scene.SetRect(m_cover, TwipsRect{0, 0, W, H});
  SetCover(false);

  if (m_index == 0 && m_ctx.boardClockShown) m_ctx.boardClockShown(s.UhrzeitZeigen);
  if (s.UhrzeitZeigen) {
    m_timerClock->Start();
    ClockTick();
  } else {
    m_timerClock->Stop();
  }
}

void frmBlank::PlaceLogo(int32_t width, int32_t height) {
  CellScene& scene = SceneRef();
  scene.SetRect(m_logo, TwipsRect{0, 0, width, height});
  const std::string path = m_settings.StartLogo.empty() ? std::string() : AnsiToPath(m_settings.StartLogo).string();
  const std::optional<PixelSize> size = path.empty() ? std::nullopt : m_window->ImageSize(path);
  const TwipsRect place = size ? LetterboxedLogo(*size, width, height) : TwipsRect{};
  if (place.Empty()) {
    // No logo, or one that cannot be read: the background alone.
    scene.ClearPicture(m_logo);
    scene.SetVisible(m_logo, false);
    return;
  }
  scene.SetImage(m_logo, path, place);
  scene.SetVisible(m_logo, true);
}

void frmBlank::Close() {
  m_timerClock->Stop();
  m_window->Hide();
}

void frmBlank::SetCover(bool shown) {
  CellScene& scene = SceneRef();
  if (shown) scene.BringToFront(m_cover);
  scene.SetVisible(m_cover, shown);
}

void frmBlank::ClockTick() {
  const std::string timeOfDay = m_bottom->TimeOfDayText();
  if (timeOfDay == m_lastClockText) return;
  CellScene& scene = SceneRef();
  scene.SetText(m_transparentClock, timeOfDay);

  std::string clockText = timeOfDay;
  std::optional<std::string> countdown;
  const double now = m_ctx.stopwatch.pSplit();
  // A countdown that has passed zero ends here at the latest, and the clock window with it.
  FeedTick(m_ctx.state, m_ctx.shell, now);
  const RaceState& s = m_ctx.state;
  if (s.countdownRunning) {
    const int32_t seconds = RoundToInt32(double(s.countdownEnd) - now);
    countdown = FormatRunTime(seconds);
    // Without the clock window the countdown runs here; with it, this clock keeps the time of day.
    if (m_ctx.display.bigDisplayPlace <= 0) {
      const std::string shown = ClockWindowCountdownText(seconds);
      clockText = std::string(shown.size() < 8 ? 8 - shown.size() : 0, ' ') + shown;
    }
  }
  scene.SetText(m_opaqueClock, clockText);
  // The countdown stands where the seconds of the clock stand.
  scene.SetAlign(m_opaqueClock, countdown ? CellAlign::Right : CellAlign::Center);
  m_lastClockText = timeOfDay;
  if (m_index == 0 && m_ctx.boardClock) m_ctx.boardClock(clockText, countdown);
}

}  // namespace lumatafel
