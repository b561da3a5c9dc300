// The digital clock window: which glyph goes where for a clock or countdown text, and where the
// window stands over output screen 1.

#include "screens/clock_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumatafel {
namespace {

constexpr int kColon = kClockGlyphColon;
constexpr int kNoColon = kClockGlyphEmptyColon;
constexpr int kBlank = kClockGlyphBlank;
constexpr int Digit(int d) {
  return kClockGlyphZero + d;
}

std::vector<int> GlyphsOf(std::string_view text) {
  std::vector<int> glyphs;
  for (const ClockGlyphPlace& place : LayOutClockText(AlignClockText(text), 1)) glyphs.push_back(place.glyph);
  return glyphs;
}

TEST(ClockWindowText, TextsBecomeGlyphsInFiveOrEightPositions) {
  struct Case {
    std::string text;
    std::string aligned;
    std::vector<int> glyphs;
  };
  const std::vector<Case> cases = {
      {"45", "   45", {kBlank, kBlank, kNoColon, Digit(4), Digit(5)}},
      {"0:45", " 0:45", {kBlank, Digit(0), kColon, Digit(4), Digit(5)}},
      {"5", "    5", {kBlank, kBlank, kNoColon, kBlank, Digit(5)}},
      {"05:07", "05:07", {Digit(0), Digit(5), kColon, Digit(0), Digit(7)}},
      {"12:34:56", "12:34:56", {Digit(1), Digit(2), kColon, Digit(3), Digit(4), kColon, Digit(5), Digit(6)}},
      // 6 and 7 characters go right-aligned into 8.
      {"1:02:03", " 1:02:03", {kBlank, Digit(1), kColon, Digit(0), Digit(2), kColon, Digit(0), Digit(3)}},
      {"LAP-", " LAP-", {kBlank, kClockGlyphL, kNoColon, kClockGlyphP, kClockGlyphMinus}},
      // Longer texts are cut to 8; a digit on a colon position gives way to the empty narrow glyph;
      // characters without a glyph are blank.
      {"123456789", "12345678", {Digit(1), Digit(2), kNoColon, Digit(4), Digit(5), kNoColon, Digit(7), Digit(8)}},
      {"x:a9", " x:a9", {kBlank, kBlank, kColon, kBlank, Digit(9)}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AlignClockText(c.text), c.aligned);
    EXPECT_EQ(GlyphsOf(c.text), c.glyphs);
  }
}

TEST(ClockWindowText, GlyphsAdvanceByTheirWidthAndAPixelFromOnePixelIn) {
  const std::vector<ClockGlyphPlace> places = LayOutClockText("12:34:56", 0.5);
  ASSERT_EQ(places.size(), 8u);
  const std::vector<double> lefts = {1, 102.5, 204, 242.5, 344, 445.5, 484, 585.5};
  for (size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(places[i].position, int(i));
    EXPECT_DOUBLE_EQ(places[i].left, lefts[i]);
    EXPECT_DOUBLE_EQ(places[i].top, 1);
    EXPECT_DOUBLE_EQ(places[i].width, (i == 2 || i == 5) ? 38 : 101);
    EXPECT_DOUBLE_EQ(places[i].height, 142);
  }
  // The last glyph ends one pixel inside the window's width for this scale (1371 / 2 + 2 / 2).
  EXPECT_DOUBLE_EQ(places.back().left + places.back().width, 686.5);
}

TEST(ClockWindowText, GlyphSourcesFollowThePictureLayout) {
  EXPECT_EQ(ClockGlyphSource(kBlank), (PixelRect{0, 0, 202, 284}));
  EXPECT_EQ(ClockGlyphSource(Digit(9)), (PixelRect{2020, 0, 202, 284}));
  EXPECT_EQ(ClockGlyphSource(kClockGlyphMinus), (PixelRect{2828, 0, 202, 284}));
  EXPECT_EQ(ClockGlyphSource(kColon), (PixelRect{3030, 0, 76, 284}));
  EXPECT_EQ(ClockGlyphSource(kNoColon), (PixelRect{3106, 0, 76, 284}));
  EXPECT_EQ(kClockEmptyColonLeft + kClockColonWidth, kClockPictureWidth);
  EXPECT_EQ(ClockGlyphSource(-1), ClockGlyphSource(kBlank));
}

TEST(ClockWindowText, CountdownShowsTheLastFiveCharactersOfMinutesAndSeconds) {
  EXPECT_EQ(ClockWindowCountdownText(307), "5:07");
  EXPECT_EQ(ClockWindowCountdownText(45), "0:45");
  EXPECT_EQ(ClockWindowCountdownText(0), "0:00");
  EXPECT_EQ(ClockWindowCountdownText(725), "12:05");
  EXPECT_EQ(ClockWindowCountdownText(3600 + 307), "05:07");
  EXPECT_EQ(ClockWindowCountdownText(-1), "");
}

TEST(ClockWindowPlace, SizeAndPlaceFollowOutputScreenOne) {
  struct Case {
    const char* name;
    bool eight;
    PixelRect screen;
    int place;
    int halfSize;
    PixelRect rect;
    double scale;
  };
  const std::vector<Case> cases = {
      // Exactly the glyphs' width: drawn 1:1.
      {"5 chars 1:1", false, {0, 0, 890, 600}, 1, 0, {0, 0, 890, 286}, 1.0},
      {"8 chars 1:1 at the bottom", true, {100, 50, 1373, 600}, 3, 0, {100, 364, 1373, 286}, 1.0},
      // A wide screen: the width sets the scale, the window centred vertically.
      {"5 chars middle", false, {0, 0, 1920, 1080}, 2, 0, {0, 232, 1920, 615}, 1918.0 / 888},
      // A flat screen: the height sets the scale, the window centred horizontally.
      {"8 chars flat", true, {10, 20, 1920, 200}, 1, 0, {491, 20, 958, 200}, 198.0 / 284},
      // Half size: centred, left, right.
      {"half centred", true, {0, 0, 1373, 600}, 1, 1, {343, 0, 687, 143}, 0.5},
      {"half left", true, {0, 0, 1373, 600}, 1, 2, {0, 0, 687, 143}, 0.5},
      {"half right", true, {0, 0, 1373, 600}, 3, 3, {687, 457, 687, 143}, 0.5},
      // A screen too small for any glyph keeps a window of its border.
      {"tiny screen", false, {0, 0, 2, 2}, 1, 0, {0, 0, 2, 2}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClockWindowGeometry geometry = PlaceClockWindow(c.eight, c.screen, c.place, c.halfSize);
    EXPECT_EQ(geometry.rect, c.rect);
    EXPECT_DOUBLE_EQ(geometry.scale, c.scale);
  }
}

TEST(ClockWindowState, DrawsOnlyTheGlyphsThatChanged) {
  ClockWindow window;
  window.Init(false, {0, 0, 890, 600}, 1, 0);
  const auto positions = [](const std::vector<ClockGlyphPlace>& places) {
    std::vector<int> result;
    for (const ClockGlyphPlace& place : places) result.push_back(place.position);
    return result;
  };
  EXPECT_EQ(positions(window.DrawText("5:07")), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(positions(window.DrawText("5:06")), (std::vector<int>{4}));
  EXPECT_EQ(positions(window.DrawText("5:06")), (std::vector<int>{}));
  EXPECT_EQ(positions(window.DrawText("4:59")), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(positions(window.DrawText("45")), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(window.Text(), "   45");
  EXPECT_EQ(window.Glyphs().size(), 5u);
  // Another length draws every glyph anew, and so does placing the window again.
  EXPECT_EQ(positions(window.DrawText("12:00:45")).size(), 8u);
  EXPECT_EQ(positions(window.DrawText("  :00:45")), (std::vector<int>{0, 1}));
  window.Init(true, {0, 0, 1920, 1080}, 1, 0);
  EXPECT_TRUE(window.Glyphs().empty());
  EXPECT_EQ(positions(window.DrawText("  :00:45")).size(), 8u);
  EXPECT_DOUBLE_EQ(window.Glyphs()[1].width, 202 * window.Geometry().scale);
}

}  // namespace
}  // namespace lumatafel
