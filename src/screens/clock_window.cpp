/*
 * Turns a clock text into the glyphs the digital clock window draws and works out the window's
 * size and place over the screen. AlignClockText pads a text so that its colon falls on position
 * 2, LayOutClockText places one scaled glyph per character, and PlaceClockWindow picks the scale
 * and the rectangle. ClockWindow keeps the geometry from Init and the aligned text and glyphs of
 * the last DrawText, so each DrawText returns only what has to be drawn again. Init clears both,
 * so the DrawText after it returns every glyph.
 */
#include "screens/clock_window.h"

#include <algorithm>
#include <cmath>

#include "feed/formatters.h"

namespace lumatafel {

namespace {

// The width of a row of glyphs without the window's border: 6 wide and 2 narrow glyphs for 8
// characters, 4 and 1 for 5, each followed by a pixel of space but the last.
constexpr int kRowWidth8 = 6 * (kClockGlyphWidth + 1) + 2 * (kClockColonWidth + 1) - 1;
constexpr int kRowWidth5 = 4 * (kClockGlyphWidth + 1) + (kClockColonWidth + 1) - 1;
// Worked: 6 * 203 + 2 * 77 - 1 = 1371 and 4 * 203 + 77 - 1 = 888.
static_assert(kRowWidth8 == 1371 && kRowWidth5 == 888);

// Positions 2 and 5, counted from 0, are the narrow slots in an aligned 8-character text; a
// 5-character text has only position 2.
bool IsColonPosition(size_t position) {
  return position == 2 || position == 5;
}

}  // namespace

// The colon and the empty colon lie after the wide row, at their own lefts, so they are handled
// before the range check, which would otherwise turn 15 and 16 into blank. For example, glyph 3
// (the digit 2) is taken from left 606.
PixelRect ClockGlyphSource(int glyph) {
  if (glyph == kClockGlyphColon) return {kClockColonLeft, 0, kClockColonWidth, kClockGlyphHeight};
  if (glyph == kClockGlyphEmptyColon) return {kClockEmptyColonLeft, 0, kClockColonWidth, kClockGlyphHeight};
  if (glyph < 0 || glyph >= kClockGlyphCount) glyph = kClockGlyphBlank;
  return {glyph * kClockGlyphWidth, 0, kClockGlyphWidth, kClockGlyphHeight};
}

// For example, '7' gives kClockGlyphZero + 7 = 8.
int ClockGlyphOf(char c) {
  if (c >= '0' && c <= '9') return kClockGlyphZero + (c - '0');
  switch (c) {
    case 'L':
      return kClockGlyphL;
    case 'A':
      return kClockGlyphA;
    case 'P':
      return kClockGlyphP;
    case '-':
      return kClockGlyphMinus;
    default:
      return kClockGlyphBlank;
  }
}

// Cuts the text to 8 characters first and leaves lengths 0, 5 and 8 as they are. For example,
// "5:07" becomes " 5:07" and "1:23:45" becomes " 1:23:45", so the colon lands on the narrow slot
// at position 2.
std::string AlignClockText(std::string_view text) {
  std::string aligned(text.substr(0, kClockMaxCharacters));
  const size_t length = aligned.size();
  if (length >= 1 && length <= 4) aligned.insert(0, 5 - length, ' ');
  if (length == 6 || length == 7) aligned.insert(0, 8 - length, ' ');
  return aligned;
}

// x starts at 1, inside the border, and each glyph advances by its width plus a pixel of space,
// all scaled. At scale 1, position 0 is at 1, position 1 at 204, the colon at 407 and position 3
// at 484. A character other than ':' in a narrow slot gets the empty colon glyph.
std::vector<ClockGlyphPlace> LayOutClockText(std::string_view alignedText, double scale) {
  std::vector<ClockGlyphPlace> glyphs;
  double x = 1;
  for (size_t i = 0; i < alignedText.size() && i < size_t(kClockMaxCharacters); ++i) {
    const char c = alignedText[i];
    ClockGlyphPlace place;
    place.position = int(i);
    place.left = x;
    place.top = 1;
    place.height = kClockGlyphHeight * scale;
    if (IsColonPosition(i)) {
      place.glyph = c == ':' ? kClockGlyphColon : kClockGlyphEmptyColon;
      place.width = kClockColonWidth * scale;
      x += (kClockColonWidth + 1) * scale;
    } else {
      place.glyph = ClockGlyphOf(c);
      place.width = kClockGlyphWidth * scale;
      x += (kClockGlyphWidth + 1) * scale;
    }
    glyphs.push_back(place);
  }
  return glyphs;
}

ClockWindowGeometry PlaceClockWindow(bool eightCharacters, const PixelRect& screen, int place, int halfSize) {
  const double row = eightCharacters ? kRowWidth8 : kRowWidth5;
  // As wide as the screen, unless the glyphs would then be higher than it.
  double scale = 1;
  // The scale fits the width in all but the exact case. Example: a 1920 x 1080 screen with 8
  // characters gives 1918 / 1371 ≈ 1.399, a height of about 399, which fits.
  if (row * scale + 2 != screen.width) scale = (screen.width - 2) / row;
  // Example: 800 x 200 with 5 characters gives 798 / 888 ≈ 0.899, a height of about 257, which is
  // too high, so the scale becomes 198 / 284 ≈ 0.697 and the width about 621.
  if (kClockGlyphHeight * scale + 2 > screen.height) scale = (screen.height - 2.0) / kClockGlyphHeight;
  // A screen of two pixels or less leaves no room for a glyph; the window keeps its border only.
  scale = std::max(scale, 0.0);
  double width = row * scale + 2;
  double height = kClockGlyphHeight * scale + 2;
  double left = screen.left + (screen.width - width) / 2;
  // left is still the full-size centred left, so 2 keeps the left half, 3 moves to the right half,
  // and 1 moves by a quarter of the full width to centre.
  if (halfSize > 0) {
    width /= 2;
    height /= 2;
    scale /= 2;
    if (halfSize == 3) left += width;
    if (halfSize == 1) left += width / 2;
  }
  // Any other place, 1 included, keeps the top of the screen; the middle and the bottom use the
  // halved height.
  double top = screen.top;
  if (place == 2) top = screen.top + (screen.height - height) / 2;
  if (place == 3) top = screen.top + screen.height - height;

  ClockWindowGeometry geometry;
  geometry.scale = scale;
  // Only the rectangle is rounded; scale keeps its fraction for the glyph sizes.
  geometry.rect.left = int(std::lround(left));
  geometry.rect.top = int(std::lround(top));
  geometry.rect.width = int(std::lround(width));
  geometry.rect.height = int(std::lround(height));
  return geometry;
}

std::string ClockWindowCountdownText(int32_t seconds) {
  std::string text = FormatRunTime(seconds);
  // Only the last five characters are kept, so a longer text loses its leading characters.
  if (text.size() > 5) text.erase(0, text.size() - 5);
  return text;
}

void ClockWindow::Init(bool eightCharacters, const PixelRect& screen, int place, int halfSize) {
  m_geometry = PlaceClockWindow(eightCharacters, screen, place, halfSize);
  m_text.clear();
  m_glyphs.clear();
}

std::vector<ClockGlyphPlace> ClockWindow::DrawText(std::string_view text) {
  std::string aligned = AlignClockText(text);
  std::vector<ClockGlyphPlace> glyphs = LayOutClockText(aligned, m_geometry.scale);
  std::vector<ClockGlyphPlace> changed;
  for (const ClockGlyphPlace& glyph : glyphs) {
    const size_t i = size_t(glyph.position);
    // A change of aligned length marks every glyph as changed. Otherwise a position counts when it
    // is new or differs in glyph or in place.
    if (aligned.size() != m_text.size() || i >= m_glyphs.size() || !(m_glyphs[i] == glyph)) changed.push_back(glyph);
  }
  m_text = std::move(aligned);
  m_glyphs = std::move(glyphs);
  return changed;
}

}  // namespace lumatafel
