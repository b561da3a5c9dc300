#pragma once
// The screen arrangement dialog (frmPropBS, "Einstellungen Bildschirm") without its window: a scaled
// picture of the desktop with the monitors and output screen 1, the sliders and monitor buttons that
// place the screen, dragging and resizing it with the mouse, "immer im Vordergrund" and the place of
// the digital clock window. It works on copies; only OK stores them.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/monitors.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "screens/screen_settings.h"
#include "shell/general_settings.h"
#include "shell/window_position.h"

namespace lumatafel {

/// The form name the dialog's place is stored under.
inline constexpr std::string_view kArrangementForm = "frmPropBS";
/// The smallest width and height the sliders offer, in pixels.
inline constexpr int kSmallestScreenSize = 192;
/// Monitors beyond this many get no button.
inline constexpr int kMaxMonitorButtons = 6;

/// The "&Monitor" message: the number of monitors found, then one line per monitor with its place
/// and size in pixels and the twips per pixel across and down.
std::string MonitorListText(const std::vector<MonitorRect>& monitors, const Translator& translator);

/// What the dialog starts from.
struct ArrangementInput {
  SettingsStore& store;
  std::vector<MonitorRect> monitors;  ///< by monitor number; empty: one monitor the size of the primary screen
  MonitorRect primaryScreen;          ///< pixels
  ScreenSettings outputScreen;        ///< output screen 1 as it is now
  ScreenSettings startScreen;         ///< start screen 1 as it is now
  int outputScreenCount = 1;
  int startScreenCount = 1;
  bool raceDataOnTop = false;  ///< "Renndaten im Vordergrund"
  int bigDisplay = 0;          ///< "BigDisplay": 0 "aus", 1 "oben", 2 "mitte", 3 "unten"
  int bigDisplayH = 0;         ///< "BigDisplayH": 0 full width, 1 half centred, 2 half left, 3 half right
};

/// What the dialog starts from in the running program: output screen 1 as it is now, start screen 1 as
/// stored, the general values in effect, and the monitors as found at the start.
ArrangementInput ArrangementInputFor(SettingsStore& store, const Monitors& monitors,
                                     std::pair<int, int> primaryScreenTwips, const ScreenSettings& outputScreen,
                                     int outputScreenCount, const GeneralSettings& general,
                                     const std::filesystem::path& programFolder);

/// A rectangle in the desktop picture, in the picture's pixels.
struct PictureRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool Contains(double x, double y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

enum class Slider { Breite, Hoehe, Links, Oben };

struct SliderRange {
  int min = 0;
  int max = 0;
  /// A page step is a tenth of the range.
  int Page() const { return (max - min) / 10 > 0 ? (max - min) / 10 : 1; }
};

/// A monitor button: its caption, its height in twips (0: as designed) and its cell in the button grid.
struct MonitorButton {
  std::string caption;
  int heightTwips = 0;
  int column = 0;
  int row = 0;
};

/// How the picture area and the dialog fit the desktop's proportion.
struct PictureFit {
  int pictureWidth = 0;
  int pictureHeight = 0;
  int dialogWidth = 0;
  bool dialogAtLeftEdge = false;  ///< narrowed to the primary screen's width: the dialog goes to left 0
};

/// Keys held while the mouse presses or moves.
struct DragKeys {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool Any() const { return ctrl || shift || alt; }
};

enum class DragPointer { Normal, Cross, SizeAll };

/// The clock window's preview inside the screen's rectangle: its place in the picture and the font
/// size of its sample "12:12" in points.
struct ClockPreview {
  PictureRect rect;
  double fontPoints = 0;
};

class ScreenArrangement {
 public:
  explicit ScreenArrangement(ArrangementInput input);

  // --- The desktop picture ---------------------------------------------------------------------------
  /// The bounding box of all monitors, reaching at least to 0, 0.
  const MonitorRect& Box() const { return m_box; }
  /// Widens a picture area of `width` x `height` (in a dialog `dialogWidth` wide) to the box's proportion
  /// when the box is wider, narrowing the dialog back to the primary screen's width; sets the scale.
  PictureFit FitPicture(int width, int height, int dialogWidth);
  double Scale() const { return m_scale; }
  /// A desktop rectangle in the picture.
  PictureRect ToPicture(const MonitorRect& rect) const;
  int MonitorCount() const { return int(m_monitors.size()); }
  const MonitorRect& Monitor(int index) const { return m_monitors.at(size_t(index)); }
  /// The number drawn in monitor `index` (from 0); none when there is only one monitor.
  std::string MonitorLabel(int index) const;
  /// One button per monitor, up to six.
  std::vector<MonitorButton> MonitorButtons(const Translator& translator) const;

  // --- The selected screen (output screen 1) ----------------------------------------------------------
  const ScreenSettings& OutputScreen() const { return m_output; }
  PictureRect ScreenInPicture() const { return ToPicture(ScreenRect()); }
  MonitorRect ScreenRect() const {
    return {m_output.PositionLinks, m_output.PositionOben, m_output.Breite, m_output.Hoehe};
  }
  /// Dialog caption and frame caption; with more than one output screen followed by the screen number.
  std::string Caption(const Translator& translator) const;
  std::string FrameCaption(const Translator& translator) const;
  /// The tooltip of the selected screen's number.
  static std::string SelectedScreenTip(const Translator& translator);

  // --- Sliders ----------------------------------------------------------------------------------------
  SliderRange Range(Slider slider) const { return m_ranges[size_t(slider)]; }
  int Value(Slider slider) const;
  /// "Breite 1920", "Höhe 1080", "links 0", "oben 0".
  std::string Label(Slider slider, const Translator& translator) const;
  /// False on a 640 x 480 primary screen: the frame "sichtbare Bildschirmgröße" is hidden.
  bool SizeSlidersShown() const;
  /// A slider moved to `value` (kept within its range). With "Seitenverhältnis beibehalten" a width
  /// gives the height and a height the width through the ratio.
  void SetSlider(Slider slider, int value);
  bool KeepAspect() const { return m_output.SeitenverhaeltnisBeibehalten; }
  /// "Seitenverhältnis beibehalten"; switched on, the height follows the width at once.
  void SetKeepAspect(bool on);
  /// Height / width of the selected screen.
  double Ratio() const { return m_ratios[0]; }
  /// "Monitor n verwenden" for monitor `index` (from 0).
  void UseMonitor(int index);

  // --- The mouse on the screen's rectangle --------------------------------------------------------------
  /// The left button pressed at (x, y) in the picture; the pointer to show.
  DragPointer Press(double x, double y, DragKeys keys);
  /// The mouse moved with the button held: no key moves, Ctrl resizes, anything else does nothing.
  void Drag(double x, double y, DragKeys keys);
  DragPointer Release();
  bool Dragging() const { return m_press.has_value(); }

  // --- "immer im Vordergrund" and "Stoppuhr" ------------------------------------------------------------
  bool onTop() const { return m_onTop; }
  void SetOnTop(bool on) { m_onTop = on; }
  /// 0 "aus", 1 "oben", 2 "mitte", 3 "unten".
  int ClockPlace() const { return m_clockPlace; }
  void SetClockPlace(int place);
  bool HalfWidth() const { return m_halfWidth; }
  bool HalfWidthEnabled() const { return m_clockPlace != 0; }
  void SetHalfWidth(bool on);
  bool ClockLeft() const { return m_clockLeft; }
  bool ClockRight() const { return m_clockRight; }
  bool SidesEnabled() const { return m_halfWidth; }
  void SetClockLeft(bool on);
  void SetClockRight(bool on);
  /// "BigDisplayH" as OK stores it: the last checked of "halbe Breite" (1), "links" (2), "rechts" (3).
  int BigDisplayH() const;
  /// None while the clock window is "aus".
  std::optional<ClockPreview> Preview() const;

  // --- Closing -------------------------------------------------------------------------------------------
  /// Where the dialog opens and whether its place is stored when it closes.
  DialogPlace& place() { return m_place; }
  /// OK: stores "Renndaten im Vordergrund", the screen counts, the settings of output screen 1 and start
  /// screen 1 (which takes the output screen's place with one output screen), "BigDisplay" and
  /// "BigDisplayH". False when the store could not keep a value; every value is tried and the error
  /// says what failed.
  bool Accept();
  bool accepted() const { return m_accepted; }
  const std::string& storeError() const { return m_storeError; }
  /// After OK: the settings now current and whether each screen's place or size changed.
  const ScreenSettings& StartScreen() const { return m_start; }
  bool OutputScreenMoved() const;
  bool StartScreenMoved() const;

 private:
  void ClampToSliders();

  ArrangementInput m_input;
  DialogPlace m_place{m_input.store, kArrangementForm};
  std::vector<MonitorRect> m_monitors;
  MonitorRect m_box;
  double m_scale = 1;
  ScreenSettings m_output;
  ScreenSettings m_start;
  std::array<double, kMaxOutputScreens> m_ratios{};
  std::array<SliderRange, 4> m_ranges{};
  struct PressState {
    double x = 0;
    double y = 0;
    PictureRect rect;
  };
  std::optional<PressState> m_press;
  bool m_onTop = false;
  int m_clockPlace = 0;
  bool m_halfWidth = false;
  bool m_clockLeft = false;
  bool m_clockRight = false;
  bool m_accepted = false;
  std::string m_storeError;
};

}  // namespace lumatafel
