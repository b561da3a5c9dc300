#pragma once
// The start screen settings dialog (frmPropStartBild, "Einstellungen Startbildschirm") without its
// window: clock, transparency, footer, colours, font, logo and mouse pointer of one start screen, the
// preview's geometry, "Farbe übernehmen", "Anzeigen" and OK. It works on a copy; only OK stores it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "platform/window.h"
#include "screens/screen_settings.h"
#include "shell/window_position.h"

namespace lumatafel {

/// The form name the dialog's place is stored under.
inline constexpr std::string_view kStartScreenDialogForm = "frmPropStartBild";
inline constexpr const char* kStartScreenDialogCaption = "Einstellungen Startbildschirm";
inline constexpr const char* kLogoFileTitle =
    "Logodatei \xF6"
    "ffnen";
inline constexpr const char* kLogoFileFilter =
    "Logos (*.bmp;*.dip;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur)|*.bmp;*.dip;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur|"
    "Alle Dateien (*.*)|*.*";
/// The preview's clock runs at this pace while the clock is ticked.
inline constexpr int kPreviewClockMs = 450;
/// The preview's footer stands this far above the frame's bottom, in the dialog's twips.
inline constexpr int kPreviewFooterTwips = 420;

/// What the dialog starts from and what it acts on.
struct StartScreenDialogInput {
  SettingsStore& store;
  Dialogs& dialogs;        ///< the logo file chooser
  int index = 0;           ///< the start screen, from 0
  ScreenSettings current;  ///< its settings as they are now
  /// "Anzeigen": start screen `index` built with these settings, in front and flagged as showing, while
  /// the settings in effect stay the stored ones. May be empty (nothing to show on).
  std::function<void(const ScreenSettings&)> show = {};
};

/// A rectangle in the preview, in its pixels.
struct PreviewRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PreviewRect&) const = default;
};

/// The preview frame inside a 4:3 area of `areaWidth` x `areaHeight` pixels for a screen of
/// `screenWidth` x `screenHeight`: shortened in height for a wider screen, in width for a narrower
/// one, centred in the area.
PreviewRect PreviewFrame(int areaWidth, int areaHeight, int screenWidth, int screenHeight);

/// The logo of `picture` pixels in `frame`, letterboxed like on the start screen.
PreviewRect PreviewLogo(const PixelSize& picture, const PreviewRect& frame);

/// The start screen's rule for its clock and footer fonts, in any unit: for k = 0, 1, 2, ... the height
/// 2 x `height` / (24 + k) (a tenth of the window height in points, as pixels), until `textWidth` of that
/// size is at most 0.95 x `width`. Never below 1.
double FittingFontPixels(double width, double height, const std::function<double(double pixels)>& textWidth);

/// "hh:nn:ss" of `secondsOfDay` (wrapped into one day).
std::string PreviewClockText(int64_t secondsOfDay);

class StartScreenDialog {
 public:
  explicit StartScreenDialog(StartScreenDialogInput input);

  /// The dialog's values now.
  const ScreenSettings& Values() const { return m_values; }
  int Index() const { return m_input.index; }
  /// "Einstellungen Startbildschirm", followed by the start screen's number from start screen 2 on.
  std::string Caption(const Translator& translator) const;

  // --- The controls ----------------------------------------------------------------------------------
  /// "Uhrzeit"
  void SetClock(bool on) { m_values.UhrzeitZeigen = on; }
  /// "Transparent" shows only with the clock on.
  bool TransparentShown() const { return m_values.UhrzeitZeigen; }
  void SetTransparent(bool on) { m_values.UhrzeitTransparent = on; }
  /// The background colour's label: "Bildhintergrund" when the clock is transparent, else
  /// "Hintergrund Uhrzeit".
  std::string BackgroundLabel(const Translator& translator) const;
  /// "Fußzeile" (Windows-1252).
  void SetFooter(std::string text) { m_values.Fusszeile = std::move(text); }
  /// Colours as &H00BBGGRR.
  void SetFontColour(int32_t colour) { m_values.Schriftfarbe = colour; }
  void SetBackground(int32_t colour) { m_values.Hintergrundfarbe = colour; }
  /// "Schriftart": name (Windows-1252) and bold. An empty name keeps the current one.
  void SetFont(std::string name, bool bold);
  /// "Startlogo anzeigen" ticked: the file chooser ("Logodatei öffnen"), starting at the current logo.
  /// False (logo unchanged) when cancelled.
  bool ChooseLogo(const Translator& translator);
  /// "Startlogo anzeigen" unticked: no logo.
  void RemoveLogo() { m_values.StartLogo.clear(); }
  bool HasLogo() const { return !m_values.StartLogo.empty(); }
  /// "Farbe übernehmen" is offered only with a logo.
  bool TakeColourEnabled() const { return HasLogo(); }
  /// "Farbe übernehmen": the logo's pixel at (10, 10) (&H00BBGGRR) becomes the background.
  void TakeLogoColour(int32_t pixel);
  /// "Maus anzeigen"
  void SetMouse(bool on) { m_values.MausAnzeigen = on; }

  // --- Buttons -----------------------------------------------------------------------------------------
  /// "Anzeigen": the start screen shows the dialog's values for now; stored and current settings stay.
  void Show() const;
  /// Where the dialog opens and whether its place is stored when it closes.
  DialogPlace& place() { return m_place; }
  /// OK: stores the dialog's place (when moved), the general "Startbildschirm"/"Uhrzeit zeigen" and, when anything
  /// changed, the start screen's settings. False with `error()` when the store could not keep a value
  /// (every value is tried); the caller keeps the dialog open with its values.
  bool Accept(const WindowPositionRecord& placement);
  /// The settings differ from those the dialog started with.
  bool Changed() const;
  const std::string& error() const { return m_error; }

 private:
  StartScreenDialogInput m_input;
  DialogPlace m_place{m_input.store, kStartScreenDialogForm};
  ScreenSettings m_values;
  std::string m_error;
};

}  // namespace lumatafel
