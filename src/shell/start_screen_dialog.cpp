/*
 * Computes the start screen dialog's preview geometry and clock text, and keeps the dialog's
 * working copy of one screen's start screen settings. StartScreenDialog starts from the current
 * settings, changes its copy through the setters, compares it with the originals, and on Accept
 * writes only what differs.
 */
#include "shell/start_screen_dialog.h"

#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "screens/start_screen.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace {
// The preview area is 4:3; the frame takes the screen's proportion inside it.
constexpr double kAreaRatio = 4.0 / 3.0;

// Changed and Accept look only at these nine fields.
bool SameStartScreen(const ScreenSettings& a, const ScreenSettings& b) {
  return a.UhrzeitZeigen == b.UhrzeitZeigen && a.UhrzeitTransparent == b.UhrzeitTransparent &&
         a.Fusszeile == b.Fusszeile && a.Schriftfarbe == b.Schriftfarbe && a.Hintergrundfarbe == b.Hintergrundfarbe &&
         a.Schriftart == b.Schriftart && a.SchriftFett == b.SchriftFett && a.StartLogo == b.StartLogo &&
         a.MausAnzeigen == b.MausAnzeigen;
}
}  // namespace

PreviewRect PreviewFrame(int areaWidth, int areaHeight, int screenWidth, int screenHeight) {
  // A screen without a positive size gets the whole area.
  if (screenWidth <= 0 || screenHeight <= 0) return {0, 0, areaWidth, areaHeight};
  const double ratio = double(screenWidth) / screenHeight;
  PreviewRect frame{0, 0, areaWidth, areaHeight};
  // Example in a 400x300 area: 1920x1080 (ratio 1.78) gives height 225 at top 37; 1280x1024 (1.25)
  // gives width 375 at left 12; exactly 4:3 keeps the whole area.
  if (ratio > kAreaRatio) {
    frame.height = int(std::lround(areaWidth / ratio));
    frame.top = (areaHeight - frame.height) / 2;
  } else if (ratio < kAreaRatio) {
    frame.width = int(std::lround(areaHeight * ratio));
    frame.left = (areaWidth - frame.width) / 2;
  }
  return frame;
}

PreviewRect PreviewLogo(const PixelSize& picture, const PreviewRect& frame) {
  const TwipsRect r = LetterboxedLogo(picture, frame.width, frame.height);
  // The logo rectangle is computed inside the frame, then shifted by the frame's origin.
  return {frame.left + r.left, frame.top + r.top, r.width, r.height};
}

double FittingFontPixels(double width, double height, const std::function<double(double pixels)>& textWidth) {
  constexpr int kMaxSteps = 1000;
  double pixels = 1;
  for (int k = 0; k < kMaxSteps; ++k) {
    // Sizes shrink as 2*height/24, /25, ...: for height 120 that is 10, 9.6, 9.23 pixels. The
    // first whose text takes at most 95% of the width wins; a size at or below 1 returns 1, and
    // after 1000 steps the last size tried is returned.
    pixels = 2 * height / (24 + k);
    if (pixels <= 1) return 1;
    if (textWidth(pixels) <= 0.95 * width) break;
  }
  return pixels;
}

std::string PreviewClockText(int64_t secondsOfDay) {
  constexpr int64_t kDay = 24 * 3600;
  // Wraps negative and over-long values into one day: -1 gives "23:59:59", 90000 gives "01:00:00".
  const int64_t s = ((secondsOfDay % kDay) + kDay) % kDay;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return buffer;
}

StartScreenDialog::StartScreenDialog(StartScreenDialogInput input)
    : m_input(std::move(input)), m_values(m_input.current) {}

std::string StartScreenDialog::Caption(const Translator& translator) const {
  std::string caption = translator.WindowText(kStartScreenDialogCaption);
  // The first screen's caption has no number; index 1 gets " 2".
  if (m_input.index > 0) caption += " " + std::to_string(m_input.index + 1);
  return caption;
}

std::string StartScreenDialog::BackgroundLabel(const Translator& translator) const {
  return translator.WindowText(m_values.UhrzeitTransparent ? "Bildhintergrund" : "Hintergrund Uhrzeit");
}

void StartScreenDialog::SetFont(std::string name, bool bold) {
  // An empty name keeps the font but still sets bold.
  if (!name.empty()) m_values.Schriftart = std::move(name);
  m_values.SchriftFett = bold;
}

bool StartScreenDialog::ChooseLogo(const Translator& translator) {
  const std::string chosen = m_input.dialogs.OpenFile(translator.Text(kLogoFileTitle), translator.Text(kLogoFileFilter),
                                                      AnsiToPath(m_values.StartLogo).string());
  // Cancelled leaves the logo unchanged.
  if (chosen.empty()) return false;
  m_values.StartLogo = PathToAnsi(std::filesystem::path(chosen));
  return true;
}

void StartScreenDialog::TakeLogoColour(int32_t pixel) {
  // Only the low 24 bits of the pixel are kept.
  if (TakeColourEnabled()) m_values.Hintergrundfarbe = pixel & 0xFFFFFF;
}

void StartScreenDialog::Show() const {
  if (m_input.show) m_input.show(m_values);
}

bool StartScreenDialog::Changed() const {
  return !SameStartScreen(m_values, m_input.current);
}

// Only what differs from the store is written, so an OK that changed nothing leaves the settings file
// as it was, byte for byte.
bool StartScreenDialog::Accept(const WindowPositionRecord& placement) {
  SettingsStore& store = m_input.store;
  m_error.clear();
  std::string error;
  bool ok = true;
  // The &= steps do not short-circuit, so each write is tried even after one fails; the clock flag
  // is compared with the store itself, not with the values the dialog started from.
  ok &= m_place.SaveIfMoved(placement, &error);
  if (settings::ReadFlag(store, settings::kStartbildschirmUhrzeitZeigen) != m_values.UhrzeitZeigen)
    ok &= settings::WriteFlag(store, settings::kStartbildschirmUhrzeitZeigen, m_values.UhrzeitZeigen, &error);
  if (Changed()) ok &= WriteStartScreenSettings(m_values, m_input.index, store, &error);
  if (!ok) m_error = error;
  return ok;
}

}  // namespace lumatafel
