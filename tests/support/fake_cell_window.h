#pragma once
// A cell window without a display: the scene is the real one, text widths and font sizes follow
// simple fixed rules, so tests can predict every rectangle.

#include <map>
#include <memory>
#include <string>

#include "platform/window.h"

namespace lumatafel::testing {

class FakeCellWindow : public CellWindow {
 public:
  CellScene& Scene() override { return m_scene; }
  void SetGeometry(const TwipsRect& rect) override { m_geometry = rect; }
  TwipsRect Geometry() const override { return m_geometry; }
  void Show() override {
    m_visible = true;
    ++showCount;
  }
  void Hide() override { m_visible = false; }
  bool IsVisible() const override { return m_visible; }
  void Raise() override { ++raiseCount; }
  void SetPointerVisible(bool visible) override { pointerVisible = visible; }
  void SetTitle(std::string_view text) override { title = text; }

  /// Fonts come in whole pixels at 96 dpi: points -> round(points * 4 / 3) pixels -> back to points.
  double RealisedPoints(const CellFont& font) const override;
  /// Every character is half the font's height wide: points * 10 twips.
  int32_t TextWidth(const CellFont& font, std::string_view text) const override;
  std::optional<PixelSize> ImageSize(const std::string& path) const override;

  /// The operator presses a key on the window, or closes it from the window manager.
  void PressKey(WindowKey key) {
    if (m_onKey) m_onKey(key);
  }
  void RequestClose() {
    if (m_onCloseRequest) m_onCloseRequest();
  }
  /// The operator moves the mouse over the window.
  void MoveMouse() {
    if (m_onMouseMove) m_onMouseMove();
  }

  /// Images the fake "reads": path -> size.
  std::map<std::string, PixelSize> images;
  bool pointerVisible = true;
  std::string title;
  int showCount = 0;
  int raiseCount = 0;

 private:
  CellScene m_scene;
  TwipsRect m_geometry;
  bool m_visible = false;
};

class FakeCellWindowFactory : public CellWindowFactory {
 public:
  std::unique_ptr<CellWindow> CreateWindow(std::string_view) override {
    auto window = std::make_unique<FakeCellWindow>();
    created.push_back(window.get());
    return window;
  }
  std::vector<FakeCellWindow*> created;
};

}  // namespace lumatafel::testing
