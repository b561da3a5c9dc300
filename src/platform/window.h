#pragma once
// The cell window facility: a borderless top-level window placed in pixels of the virtual desktop
// (given here in twips), which shows a CellScene. Text measurement and font realisation belong to
// the window because they depend on the display's font system.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_scene.h"

namespace lumatafel {

struct PixelSize {
  int width = 0;
  int height = 0;
};

/// The keys an output screen acts on; every other key arrives as Other.
enum class WindowKey { Escape, Space, PageUp, PageDown, Home, End, Up, Down, Other };

class CellWindow {
 public:
  virtual ~CellWindow() = default;

  virtual CellScene& Scene() = 0;
  const CellScene& Scene() const { return const_cast<CellWindow*>(this)->Scene(); }

  /// Place and size on the virtual desktop, in twips (pixels x kTwipsPerPixel).
  virtual void SetGeometry(const TwipsRect& rect) = 0;
  virtual TwipsRect Geometry() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  /// Brings the window in front of the program's other windows.
  virtual void Raise() = 0;
  /// The normal mouse pointer over the window, or none (an invisible pointer).
  virtual void SetPointerVisible(bool visible) = 0;
  /// The window's caption, as the window manager and the task bar show it.
  virtual void SetTitle(std::string_view title) = 0;

  /// A key pressed while the window has the keyboard (the operator clicked it).
  void OnKey(std::function<void(WindowKey)> handler) { m_onKey = std::move(handler); }
  /// The operator closes the window from the window manager: the window stays, the handler decides.
  void OnCloseRequest(std::function<void()> handler) { m_onCloseRequest = std::move(handler); }
  /// The mouse moved over the window (the operator is at work).
  void OnMouseMove(std::function<void()> handler) { m_onMouseMove = std::move(handler); }

  /// The size in points that the font system realises for `font` (fonts come in whole pixels).
  virtual double RealisedPoints(const CellFont& font) const = 0;
  /// Width of a Windows-1252 text in `font`, in twips.
  virtual int32_t TextWidth(const CellFont& font, std::string_view text) const = 0;
  /// The font in which `text` fits `width` twips: `font` itself when the text is no wider, else
  /// `font` made 5 % smaller at a time until the text is narrower than `width` (or 1 point is reached).
  /// Text is never cut: what does not fit is drawn smaller.
  CellFont FittingFont(CellFont font, std::string_view text, int32_t width) const;
  /// Pixel size of an image file (BMP, GIF, JPEG, PNG, ICO), nullopt when it cannot be read.
  virtual std::optional<PixelSize> ImageSize(const std::string& path) const = 0;

 protected:
  std::function<void(WindowKey)> m_onKey;
  std::function<void()> m_onCloseRequest;
  std::function<void()> m_onMouseMove;
};

/// Creates the windows of the output and start screens.
class CellWindowFactory {
 public:
  virtual ~CellWindowFactory() = default;
  virtual std::unique_ptr<CellWindow> CreateWindow(std::string_view title) = 0;
};

}  // namespace lumatafel
