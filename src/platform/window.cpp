/*
 * Shrinks a font in 5 % steps until a text fits a width, using the window's own text measurement.
 */
#include "platform/window.h"

namespace lumatafel {

CellFont CellWindow::FittingFont(CellFont font, std::string_view text, int32_t width) const {
  if (text.empty() || width <= 0 || TextWidth(font, text) <= width) return font;
  do {
    font.points *= 0.95;
  } while (font.points > 1.0 && TextWidth(font, text) >= width);
  return font;
}

}  // namespace lumatafel
