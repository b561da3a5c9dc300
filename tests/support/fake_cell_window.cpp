/*
 * Fixed font and image rules for the cell window that has no display.
 */
#include "fake_cell_window.h"

#include <cmath>

namespace lumatafel::testing {

// 10 points is 13.33 pixels, which rounds to 13 and converts back to 9.75 points.
double FakeCellWindow::RealisedPoints(const CellFont& font) const {
  return std::round(font.points * 4.0 / 3.0) * 0.75;
}

int32_t FakeCellWindow::TextWidth(const CellFont& font, std::string_view text) const {
  return int32_t(std::lround(RealisedPoints(font) * 10.0 * double(text.size())));
}

std::optional<PixelSize> FakeCellWindow::ImageSize(const std::string& path) const {
  auto it = images.find(path);
  if (it == images.end()) return std::nullopt;
  return it->second;
}

}  // namespace lumatafel::testing
