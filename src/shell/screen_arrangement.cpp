/*
 * Builds the model behind the screen arrangement dialog. The constructor gathers the monitors and
 * their bounding box, derives the slider ranges and the monitors' height/width ratios, and pulls
 * output screen 1 onto the desktop. After that, the sliders, the monitor buttons and mouse drags
 * all edit the same working copy of the screen's settings. FitPicture sets the scale that
 * ToPicture and Drag use, and the scale stays 1 until it is called. Accept writes the copies to
 * the store and sets the accepted flag, which the two Moved queries need before they can report a
 * change.
 */
#include "shell/screen_arrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/cell_scene.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace {

// The ratio rule rounds to the nearest pixel, halves to the even neighbour.
int RoundHalfEven(double value) {
  // Under the default rounding mode, std::nearbyint rounds ties to even, so 2.5 gives 2 and 3.5
  // gives 4.
  return int(std::nearbyint(value));
}

// std::clamp needs lo <= hi. A range whose max fell below its min, such as {0, -50} when the box
// is lower than the smallest size, therefore clamps everything to min.
int Clamp(int value, const SliderRange& range) {
  return std::clamp(value, range.min, std::max(range.min, range.max));
}

// The screen ratio a screen starts with before a monitor gives it one.
constexpr double kDefaultRatio = 0.75;

// The clock preview's sample text size: the preview height in twips over this.
constexpr double kPreviewTwipsPerPoint = 27;

}  // namespace

// With two monitors the result is "2 Monitore gefunden" followed by one line per monitor, such as
// "M1: L:0 T:0 W:1920 H:1080 SX:… SY:…", where SX and SY are both kTwipsPerPixel.
std::string MonitorListText(const std::vector<MonitorRect>& monitors, const Translator& translator) {
  std::string text = monitors.size() == 1
                         ? "1 " + translator.Text("Monitor gefunden")
                         : std::to_string(monitors.size()) + " " + translator.Text("Monitore gefunden");
  for (size_t i = 0; i < monitors.size(); ++i) {
    const MonitorRect& m = monitors[i];
    text += "\nM" + std::to_string(i + 1) + ": L:" + std::to_string(m.left) + " T:" + std::to_string(m.top) +
            " W:" + std::to_string(m.width) + " H:" + std::to_string(m.height) +
            " SX:" + std::to_string(kTwipsPerPixel) + " SY:" + std::to_string(kTwipsPerPixel);
  }
  return text;
}

ArrangementInput ArrangementInputFor(SettingsStore& store, const Monitors& monitors,
                                     std::pair<int, int> primaryScreenTwips, const ScreenSettings& outputScreen,
                                     int outputScreenCount, const GeneralSettings& general,
                                     const std::filesystem::path& programFolder) {
  // The primary screen arrives in twips and is converted to pixels by integer division, which
  // drops any remainder.
  const MonitorRect primary{0, 0, primaryScreenTwips.first / kTwipsPerPixel,
                            primaryScreenTwips.second / kTwipsPerPixel};
  ArrangementInput input{store, monitors.Rects(), primary, outputScreen, {}};
  // The start screen is read from the store at index 0. The start screen count is always 1 here,
  // whatever is stored.
  ReadStartScreenSettings(input.startScreen, 0, ScreenSettingsContext{store, monitors, programFolder});
  input.outputScreenCount = outputScreenCount;
  input.startScreenCount = 1;
  input.raceDataOnTop = general.raceDataOnTop;
  input.bigDisplay = general.bigDisplayPlace;
  input.bigDisplayH = general.bigDisplayHalfSize;
  return input;
}

ScreenArrangement::ScreenArrangement(ArrangementInput input)
    : m_input(std::move(input)), m_output(m_input.outputScreen), m_start(m_input.startScreen) {
  m_monitors = m_input.monitors;
  // An empty list stands in for one monitor the size of the primary screen, so the front() call
  // below always has an element.
  if (m_monitors.empty()) m_monitors.push_back({0, 0, m_input.primaryScreen.width, m_input.primaryScreen.height});

  // The box starts at 0, 0, so it always contains the origin. For monitors at (-1920, 0,
  // 1920×1080) and (0, 0, 1920×1080), the box is left -1920, width 3840.
  int left = 0, top = 0, right = m_monitors.front().right(), bottom = m_monitors.front().bottom();
  for (const MonitorRect& m : m_monitors) {
    left = std::min(left, m.left);
    top = std::min(top, m.top);
    right = std::max(right, m.right());
    bottom = std::max(bottom, m.bottom());
  }
  m_box = {left, top, right - left, bottom - top};

  // Width and height reach up to the box's right and bottom edges rather than its size. With the
  // box above, Breite runs from 192 to 1920 and Links from -1920 to 1920.
  m_ranges[size_t(Slider::Breite)] = {kSmallestScreenSize, right};
  m_ranges[size_t(Slider::Hoehe)] = {kSmallestScreenSize, bottom};
  m_ranges[size_t(Slider::Links)] = {left, right};
  m_ranges[size_t(Slider::Oben)] = {top, bottom - kSmallestScreenSize};

  // Monitor i gets height/width, so 1080/1920 gives 0.5625, and any other entry keeps 0.75.
  // Ratio() reads only entry 0.
  m_ratios.fill(kDefaultRatio);
  for (size_t i = 0; i < m_monitors.size() && i < m_ratios.size(); ++i) {
    if (m_monitors[i].width > 0) m_ratios[i] = double(m_monitors[i].height) / m_monitors[i].width;
  }

  // The dialog places absolutely only: a screen placed on a part of monitor 1 keeps that rectangle
  // and leaves as an absolute placement.
  m_output.Relativ = 0;
  // A slider cannot show a value outside its range: a screen stored off the desktop comes back onto it.
  ClampToSliders();

  m_onTop = m_input.raceDataOnTop;
  // An out-of-range BigDisplay becomes 0. SetClockPlace must come before SetHalfWidth, because
  // SetHalfWidth refuses while the place is 0.
  SetClockPlace(m_input.bigDisplay >= 0 && m_input.bigDisplay <= 3 ? m_input.bigDisplay : 0);
  // A stored BigDisplayH of 2 or 3 also sets the matching side. Any value of 1 or above turns half
  // width on, and a value above 3 leaves the clock half width and centred.
  if (m_clockPlace >= 1 && m_input.bigDisplayH >= 1) {
    SetHalfWidth(true);
    if (m_input.bigDisplayH == 2) SetClockLeft(true);
    if (m_input.bigDisplayH == 3) SetClockRight(true);
  }
}

void ScreenArrangement::ClampToSliders() {
  m_output.Breite = Clamp(m_output.Breite, Range(Slider::Breite));
  m_output.Hoehe = Clamp(m_output.Hoehe, Range(Slider::Hoehe));
  m_output.PositionLinks = Clamp(m_output.PositionLinks, Range(Slider::Links));
  m_output.PositionOben = Clamp(m_output.PositionOben, Range(Slider::Oben));
}

// Example: box 3840×1080, picture 400×300, dialog 600. Widened gives lround(1066.7) = 1067, so the
// dialog becomes 1267. On a primary screen 1024 wide, 243 is taken off, leaving picture 824 and
// dialog 1024. The scale is then min(824/3840, 300/1080) ≈ 0.2146.
PictureFit ScreenArrangement::FitPicture(int width, int height, int dialogWidth) {
  PictureFit fit{width, height, dialogWidth, false};
  if (m_box.width > 0 && m_box.height > 0 && height > 0 &&
      double(m_box.width) / m_box.height > double(width) / height) {
    const int widened = int(std::lround(double(height) * m_box.width / m_box.height));
    fit.dialogWidth += widened - width;
    fit.pictureWidth = widened;
    const int screenWidth = m_input.primaryScreen.width;
    if (screenWidth > 0 && fit.dialogWidth > screenWidth) {
      fit.pictureWidth -= fit.dialogWidth - screenWidth;
      fit.dialogWidth = screenWidth;
      fit.dialogAtLeftEdge = true;
    }
  }
  // The smaller of the two factors makes the whole box fit inside the picture. A box with no area
  // falls back to scale 1.
  m_scale = m_box.width > 0 && m_box.height > 0
                ? std::min(double(fit.pictureWidth) / m_box.width, double(fit.pictureHeight) / m_box.height)
                : 1.0;
  return fit;
}

PictureRect ScreenArrangement::ToPicture(const MonitorRect& r) const {
  // Subtracting the box origin puts monitors with negative desktop coordinates at picture
  // coordinates of 0 or more.
  return {(r.left - m_box.left) * m_scale, (r.top - m_box.top) * m_scale, r.width * m_scale, r.height * m_scale};
}

std::string ScreenArrangement::MonitorLabel(int index) const {
  return m_monitors.size() > 1 ? std::to_string(index + 1) : std::string();
}

std::vector<MonitorButton> ScreenArrangement::MonitorButtons(const Translator& translator) const {
  // At most six buttons are made. With one or two monitors the buttons stack in column 0 with long
  // captions. With three or four they fill two columns with short captions at 370 twips. With five
  // or six, only the first two are set to 255 twips.
  const int count = std::min(MonitorCount(), kMaxMonitorButtons);
  std::vector<MonitorButton> buttons;
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i + 1);
    MonitorButton b;
    // Two buttons stand one above the other with their long captions; more share two columns with short ones.
    const bool shortCaption = i >= 2 || count >= 3;
    b.caption = shortCaption ? "M" + number + " " + translator.WindowText("verwenden")
                             : translator.WindowText("Monitor " + number + " verwenden");
    if (count >= 3) {
      b.column = i % 2;
      b.row = i / 2;
    } else {
      b.row = i;
    }
    if (count >= 3 && count <= 4) b.heightTwips = 370;
    if (count > 4 && i < 2) b.heightTwips = 255;
    buttons.push_back(std::move(b));
  }
  return buttons;
}

std::string ScreenArrangement::Caption(const Translator& translator) const {
  std::string caption = translator.WindowText("Einstellungen Bildschirm");
  if (m_input.outputScreenCount > 1) caption += " 1";
  return caption;
}

std::string ScreenArrangement::FrameCaption(const Translator& translator) const {
  std::string caption = translator.WindowText("Bildschirmposition");
  if (m_input.outputScreenCount > 1) caption += " 1";
  return caption;
}

std::string ScreenArrangement::SelectedScreenTip(const Translator& translator) {
  return " " +
         translator.Translate(kToolTipTexts,
                              "linke Maustaste: verschieben / Strg + linke Maustaste: Gr\xF6\xDF"
                              "e \xE4ndern") +
         " ";
}

int ScreenArrangement::Value(Slider slider) const {
  switch (slider) {
    case Slider::Breite:
      return m_output.Breite;
    case Slider::Hoehe:
      return m_output.Hoehe;
    case Slider::Links:
      return m_output.PositionLinks;
    case Slider::Oben:
      return m_output.PositionOben;
  }
  // This line is reached only by a Slider value outside the four enumerators.
  return 0;
}

std::string ScreenArrangement::Label(Slider slider, const Translator& translator) const {
  // The names are indexed by the Slider enumerators, so their order must follow the enum.
  static constexpr const char* kNames[] = {"Breite", "H\xF6he", "links", "oben"};
  return translator.WindowText(kNames[size_t(slider)]) + " " + std::to_string(Value(slider));
}

bool ScreenArrangement::SizeSlidersShown() const {
  return !(m_input.primaryScreen.width == 640 && m_input.primaryScreen.height == 480);
}

void ScreenArrangement::SetSlider(Slider slider, int value) {
  value = Clamp(value, Range(slider));
  // The Ratio() > 0 check keeps the height case from dividing by zero.
  const bool keep = m_output.SeitenverhaeltnisBeibehalten && Ratio() > 0;
  switch (slider) {
    case Slider::Breite:
      m_output.Breite = value;
      // Example with ratio 0.5625: width 1280 gives height 720, and height 1000 gives width
      // round(1777.8) = 1778. The linked value is clamped separately, so at a range limit the
      // ratio may not hold.
      if (keep) m_output.Hoehe = Clamp(RoundHalfEven(value * Ratio()), Range(Slider::Hoehe));
      break;
    case Slider::Hoehe:
      m_output.Hoehe = value;
      if (keep) m_output.Breite = Clamp(RoundHalfEven(value / Ratio()), Range(Slider::Breite));
      break;
    case Slider::Links:
      m_output.PositionLinks = value;
      break;
    case Slider::Oben:
      m_output.PositionOben = value;
      break;
  }
}

void ScreenArrangement::SetKeepAspect(bool on) {
  m_output.SeitenverhaeltnisBeibehalten = on;
  // Turning the option on recomputes the height from the current width. Turning it off leaves both
  // values as they are.
  if (on) m_output.Hoehe = Clamp(RoundHalfEven(Ratio() * m_output.Breite), Range(Slider::Hoehe));
}

void ScreenArrangement::UseMonitor(int index) {
  if (index < 0 || index >= MonitorCount()) return;
  const MonitorRect& m = m_monitors[size_t(index)];
  // Keep-aspect is switched off first so that the four SetSlider calls below set width and height
  // independently. The new ranges are set before them so that clamping uses this monitor's size.
  // The Links and Oben ranges keep their whole-desktop span.
  m_output.SeitenverhaeltnisBeibehalten = false;
  if (m.width > 0) m_ratios[0] = double(m.height) / m.width;
  m_ranges[size_t(Slider::Breite)] = {kSmallestScreenSize, m.width};
  m_ranges[size_t(Slider::Hoehe)] = {kSmallestScreenSize, m.height};
  SetSlider(Slider::Links, m.left);
  SetSlider(Slider::Oben, m.top);
  SetSlider(Slider::Breite, m.width);
  SetSlider(Slider::Hoehe, m.height);
}

DragPointer ScreenArrangement::Press(double x, double y, DragKeys keys) {
  // The screen's picture rectangle at the press is stored. Drag measures every move from it, so
  // rounding does not build up over many moves.
  m_press = PressState{x, y, ScreenInPicture()};
  return keys.Any() ? DragPointer::SizeAll : DragPointer::Cross;
}

void ScreenArrangement::Drag(double x, double y, DragKeys keys) {
  // A move without a press, or before FitPicture has given a positive scale, is ignored.
  if (!m_press || m_scale <= 0) return;
  const double dx = x - m_press->x;
  const double dy = y - m_press->y;
  const PictureRect& at = m_press->rect;
  if (!keys.Any()) {
    // The conversion from picture to desktop divides by the scale and adds the box origin. With
    // scale 0.2 and box left -1920, a picture left of 384 plus dx 20 gives 404/0.2 - 1920 = 100.
    SetSlider(Slider::Links, RoundHalfEven((at.left + dx) / m_scale + m_box.left));
    SetSlider(Slider::Oben, RoundHalfEven((at.top + dy) / m_scale + m_box.top));
    return;
  }
  // Resizing happens only with Ctrl alone. Shift or Alt, with or without Ctrl, leaves the screen
  // unchanged.
  if (!keys.ctrl || keys.shift || keys.alt) return;
  const SliderRange widths = Range(Slider::Breite);
  const SliderRange heights = Range(Slider::Hoehe);
  // The size is clamped in picture units, using the slider limits times the scale, before being
  // converted back.
  const double width = std::clamp(at.width + dx, widths.min * m_scale, std::max(widths.min, widths.max) * m_scale);
  const double height = std::clamp(at.height + dy, heights.min * m_scale, std::max(heights.min, heights.max) * m_scale);
  if (KeepAspect()) {
    // The axis the mouse went further along leads; the ratio gives the other.
    if (std::abs(dx) > std::abs(dy)) {
      SetSlider(Slider::Breite, RoundHalfEven(width / m_scale));
    } else {
      SetSlider(Slider::Hoehe, RoundHalfEven(height / m_scale));
    }
    return;
  }
  SetSlider(Slider::Breite, RoundHalfEven(width / m_scale));
  SetSlider(Slider::Hoehe, RoundHalfEven(height / m_scale));
}

DragPointer ScreenArrangement::Release() {
  // Once the press is cleared, later Drag calls do nothing until the next Press.
  m_press.reset();
  return DragPointer::Normal;
}

void ScreenArrangement::SetClockPlace(int place) {
  m_clockPlace = std::clamp(place, 0, 3);
  // Turning the clock off clears half width, and through SetHalfWidth also both sides. Each level
  // of the chain depends on the one above it.
  if (m_clockPlace == 0) SetHalfWidth(false);
}

void ScreenArrangement::SetHalfWidth(bool on) {
  m_halfWidth = on && m_clockPlace != 0;
  if (!m_halfWidth) m_clockLeft = m_clockRight = false;
}

void ScreenArrangement::SetClockLeft(bool on) {
  if (!m_halfWidth) return;
  m_clockLeft = on;
  if (on) m_clockRight = false;
}

void ScreenArrangement::SetClockRight(bool on) {
  if (!m_halfWidth) return;
  m_clockRight = on;
  if (on) m_clockLeft = false;
}

int ScreenArrangement::BigDisplayH() const {
  // The later checks override the earlier ones. Left and right exclude each other and both require
  // half width, so the result is 0, 1, 2 or 3.
  int value = 0;
  if (m_halfWidth) value = 1;
  if (m_clockLeft) value = 2;
  if (m_clockRight) value = 3;
  return value;
}

std::optional<ClockPreview> ScreenArrangement::Preview() const {
  if (m_clockPlace == 0) return std::nullopt;
  const PictureRect screen = ScreenInPicture();
  const double w = screen.width;
  const double h = screen.height;
  PictureRect r;
  if (!m_halfWidth) {
    // At full width the clock takes a third of the screen's height, in band place - 1. Place 2
    // therefore starts at h/3.
    r = {0, h * (m_clockPlace - 1) / 3, w, h / 3};
  } else {
    static constexpr double kHalfTops[] = {0, 5.0 / 12, 5.0 / 6};
    const double left = m_clockRight ? w / 2 : m_clockLeft ? 0 : w / 4;
    // At half width the clock is w/2 wide and h/6 high. Its top is 0, 5/12 or 5/6 of h, and its
    // left is 0, w/4 or w/2 for left, centred or right.
    r = {left, h * kHalfTops[m_clockPlace - 1], w / 2, h / 6};
  }
  r.left += screen.left;
  r.top += screen.top;
  // The font size comes from the preview's height in picture pixels, times kTwipsPerPixel, divided
  // by 27.
  return ClockPreview{r, r.height * kTwipsPerPixel / kPreviewTwipsPerPoint};
}

bool ScreenArrangement::Accept() {
  SettingsStore& store = m_input.store;
  std::string error;
  // Each write is combined with &=, so a failure does not skip the writes after it.
  bool ok = settings::WriteFlag(store, settings::kRenndatenImVordergrund, m_onTop, &error);
  ok &= settings::WriteInt(store, settings::kAnzahlAusgabeSchirme, m_input.outputScreenCount, &error);
  int startScreens = m_input.startScreenCount;
  if (m_input.outputScreenCount == 1) {
    // One output screen: the start screen stands in its place.
    startScreens = 1;
    // The start screen takes the output screen's rectangle and its Relativ, which the constructor
    // set to 0.
    m_start.Breite = m_output.Breite;
    m_start.Hoehe = m_output.Hoehe;
    m_start.PositionLinks = m_output.PositionLinks;
    m_start.PositionOben = m_output.PositionOben;
    m_start.Relativ = m_output.Relativ;
  }
  ok &= settings::WriteInt(store, settings::kAnzahlStartSchirme, startScreens, &error);
  ok &= WriteScreenSettings(m_output, 0, store, &error);
  ok &= WriteStartScreenSettings(m_start, 0, store, &error);
  ok &= settings::WriteInt(store, settings::kBigDisplay, m_clockPlace, &error);
  ok &= settings::WriteInt(store, settings::kBigDisplayH, BigDisplayH(), &error);
  // The dialog counts as accepted even when a write failed. The Moved queries then compare against
  // these values.
  m_accepted = true;
  m_storeError = ok ? std::string() : error;
  return ok;
}

bool ScreenArrangement::OutputScreenMoved() const {
  const ScreenSettings& before = m_input.outputScreen;
  // This stays false until Accept has run, and afterwards compares the rectangle the dialog
  // started from with the current one.
  return m_accepted &&
         MonitorRect{before.PositionLinks, before.PositionOben, before.Breite, before.Hoehe} != ScreenRect();
}

bool ScreenArrangement::StartScreenMoved() const {
  const ScreenSettings& before = m_input.startScreen;
  return m_accepted && MonitorRect{before.PositionLinks, before.PositionOben, before.Breite, before.Hoehe} !=
                           MonitorRect{m_start.PositionLinks, m_start.PositionOben, m_start.Breite, m_start.Hoehe};
}

}  // namespace lumatafel
