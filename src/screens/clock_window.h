#pragma once
// The digital clock window: a small window on top of output screen 1 that shows a countdown (or the
// time of day) in large digits copied from one picture of glyphs. This part decides which glyph goes
// where and how large the window is and where it stands; the Qt view only copies the glyphs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_scene.h"

namespace lumatafel {

/// The picture of glyphs: kClockGlyphCount wide glyphs side by side (blank, the digits 0 to 9, "L",
/// "A", "P", "-"), then the colon and an empty glyph of the colon's width.
inline constexpr int kClockGlyphWidth = 202;
inline constexpr int kClockGlyphHeight = 284;
inline constexpr int kClockGlyphCount = 15;
inline constexpr int kClockColonWidth = 76;
inline constexpr int kClockColonLeft = 3030;
inline constexpr int kClockEmptyColonLeft = 3106;
inline constexpr int kClockPictureWidth = 3182;

/// Glyph numbers; the digits are kClockGlyphZero + digit.
inline constexpr int kClockGlyphBlank = 0;
inline constexpr int kClockGlyphZero = 1;
inline constexpr int kClockGlyphL = 11;
inline constexpr int kClockGlyphA = 12;
inline constexpr int kClockGlyphP = 13;
inline constexpr int kClockGlyphMinus = 14;
inline constexpr int kClockGlyphColon = 15;
inline constexpr int kClockGlyphEmptyColon = 16;

/// The characters the clock window shows at most.
inline constexpr int kClockMaxCharacters = 8;

/// Where a glyph lies in the picture (pixels).
PixelRect ClockGlyphSource(int glyph);

/// The wide glyph of a character: digits, "L", "A", "P", "-"; blank for any other.
int ClockGlyphOf(char c);

/// The text as the window lays it out: cut to 8 characters, 1 to 4 right-aligned in 5, 6 or 7
/// right-aligned in 8.
std::string AlignClockText(std::string_view text);

/// One glyph of the window: its character position (from 0), the glyph and where it is drawn, in
/// window pixels.
struct ClockGlyphPlace {
  int position = 0;
  int glyph = kClockGlyphBlank;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const ClockGlyphPlace&) const = default;
};

/// The glyphs of an aligned text at `scale`: from x = 1, positions 3 and 6 (counted from 1) narrow
/// (the colon for ":", else the empty narrow glyph), the others wide; all at y = 1.
std::vector<ClockGlyphPlace> LayOutClockText(std::string_view alignedText, double scale);

/// Where the window stands and how large its glyphs are drawn.
struct ClockWindowGeometry {
  PixelRect rect;
  double scale = 1;
  bool operator==(const ClockWindowGeometry&) const = default;
};

/// The place of the clock window for 8 characters (`eightCharacters`) or 5 over output screen 1
/// (`screen`, pixels): as wide as the screen unless too high for it, centred on it. `place` is
/// "BigDisplay" (1 top, 2 middle, 3 bottom of the screen), `halfSize` "BigDisplayH" (above 0 half
/// the size: 1 centred, 2 left, 3 right).
ClockWindowGeometry PlaceClockWindow(bool eightCharacters, const PixelRect& screen, int place, int halfSize);

/// A countdown as the clock window shows it: the last five characters of the remaining minutes and
/// seconds ("5:07", "0:45", "05:07" past an hour).
std::string ClockWindowCountdownText(int32_t seconds);

/// The state of one clock window: its place and the glyph drawn at each position.
class ClockWindow {
 public:
  /// Places the window for 8 or 5 characters; every glyph is drawn anew after this.
  void Init(bool eightCharacters, const PixelRect& screen, int place, int halfSize);
  /// Shows up to 8 characters. Returns the glyphs that differ from those drawn before (all of them
  /// when the text's length changed); Glyphs() then holds the whole text.
  std::vector<ClockGlyphPlace> DrawText(std::string_view text);

  const ClockWindowGeometry& Geometry() const { return m_geometry; }
  const std::vector<ClockGlyphPlace>& Glyphs() const { return m_glyphs; }
  /// The text last drawn, aligned.
  const std::string& Text() const { return m_text; }

 private:
  ClockWindowGeometry m_geometry;
  std::string m_text;
  std::vector<ClockGlyphPlace> m_glyphs;
};

/// A clock window on the screen, as the shell drives it (the Qt view, or a fake in tests).
class ClockWindowHost {
 public:
  virtual ~ClockWindowHost() = default;
  /// Places and sizes the window over output screen 1 (`screen`, pixels) for 8 or 5 characters;
  /// `place` and `halfSize` are "BigDisplay" and "BigDisplayH".
  virtual void Place(bool eightCharacters, const PixelRect& screen, int place, int halfSize) = 0;
  /// Shows up to 8 characters.
  virtual void SetText(std::string_view text) = 0;
  /// Shows the window on top of all others.
  virtual void Show() = 0;
  /// The operator closed the window (a double click answered "Yes"); told its place in pixels.
  virtual void SetClosed(std::function<void(const PixelRect&)> closed) = 0;
};

/// Makes the clock windows; the shell makes one for each countdown and throws it away when it ends.
class ClockWindowFactory {
 public:
  virtual ~ClockWindowFactory() = default;
  virtual std::unique_ptr<ClockWindowHost> CreateClockWindow() = 0;
};

}  // namespace lumatafel
