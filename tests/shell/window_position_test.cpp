/*
 * Checks the window position record, kept as the text "state top left [height width]" in twips.
 * Parsing falls back on the window's current top and left, and formatting, keeping the record on a
 * screen and choosing the state to restore are each checked. The record is stored through the
 * settings store under the form name without its frm prefix. The file also checks conversions
 * between twips and pixels, and where a yes/no box goes so that it stays clear of the main
 * window's edges.
 */
#include "shell/window_position.h"

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

// A 1920 x 1080 screen at 96 dpi.
constexpr int kScreenW = 1920 * 15;
// At 96 dpi a pixel is 15 twips (1440 per inch), so the screen is 28800 x 16200 twips.
constexpr int kScreenH = 1080 * 15;

// Height and width are compared only when the records have a size, so a record without one matches
// whatever its size fields hold.
bool Same(const WindowPositionRecord& a, const WindowPositionRecord& b) {
  return a.state == b.state && a.topTwips == b.topTwips && a.leftTwips == b.leftTwips && a.hasSize == b.hasSize &&
         (!a.hasSize || (a.heightTwips == b.heightTwips && a.widthTwips == b.widthTwips));
}

std::string Show(const WindowPositionRecord& r) {
  return FormatWindowPosition(r) + (r.hasSize ? " (size)" : " (no size)");
}

// Names of three characters or fewer give an empty key.
TEST(WindowPosition, FormKeyDropsTheFormPrefix) {
  EXPECT_EQ(FormKey("frmProperties"), "Properties");
  EXPECT_EQ(FormKey("frmMain"), "Main");
  EXPECT_EQ(FormKey("frm"), "");
  EXPECT_EQ(FormKey("ab"), "");
}

// The fields are state, top, left, height, width and whether there is a size. A missing top or
// left takes the 111 or 222 passed in. A number is rounded (1500.6 gives 1501), a field that is
// not a number reads as 0, and nothing is clamped here.
TEST(WindowPosition, ParsesRecords) {
  struct Case {
    const char* text;
    WindowPositionRecord expected;
  };
  // Current top 111, current left 222.
  const Case cases[] = {
      {"0 1500 3000 4000 6000", {0, 1500, 3000, 4000, 6000, true}},
      {"2 -300 99999 4000 6000", {2, -300, 99999, 4000, 6000, true}},
      {"0 111 222", {0, 111, 222, 0, 0, false}},  // the default text of a missing record
      {"1 10 20", {1, 10, 20, 0, 0, false}},
      {"2", {2, 111, 222, 0, 0, false}},  // missing fields keep the window where it is
      {"", {0, 111, 222, 0, 0, false}},
      {"0 10 20 30", {0, 10, 20, 0, 0, false}},  // half a size is no size
      {"0 1500.6 x 4000 6000", {0, 1501, 0, 4000, 6000, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const WindowPositionRecord r = ParseWindowPosition(c.text, 111, 222);
    EXPECT_TRUE(Same(r, c.expected)) << Show(r);
  }
}

TEST(WindowPosition, FormatsFiveOrThreeNumbers) {
  EXPECT_EQ(FormatWindowPosition({2, 0, 15, 4000, 6000, true}), "2 0 15 4000 6000");
  EXPECT_EQ(FormatWindowPosition({0, -30, 15, 0, 0, false}), "0 -30 15");
}

// ClampPosition moves only the position. ClampPositionAndSize also cuts a size that is too large
// down to the screen's and puts that side at 0: a height of kScreenH + 15 at top 500 becomes
// kScreenH at top 0.
TEST(WindowPosition, ClampsOffScreenPositions) {
  struct Case {
    WindowPositionRecord in;
    WindowPositionRecord position;         // after ClampPosition
    WindowPositionRecord positionAndSize;  // after ClampPositionAndSize
  };
  const Case cases[] = {
      // Maximised, above the screen and beyond its right edge: maximised at 0, 0.
      {{2, -300, kScreenW + 1, 0, 0, false}, {2, 0, 0, 0, 0, false}, {2, 0, 0, 0, 0, false}},
      {{0, 1500, 3000, 4000, 6000, true}, {0, 1500, 3000, 4000, 6000, true}, {0, 1500, 3000, 4000, 6000, true}},
      // On the edge still counts as on screen.
      {{0, kScreenH, kScreenW, 10, 10, true},
       {0, kScreenH, kScreenW, 10, 10, true},
       {0, kScreenH, kScreenW, 10, 10, true}},
      {{0, kScreenH + 1, -1, 10, 10, true}, {0, 0, 0, 10, 10, true}, {0, 0, 0, 10, 10, true}},
      // Too tall: the screen height at the top; too wide: the screen width at the left.
      {{0, 500, 700, kScreenH + 15, 6000, true},
       {0, 500, 700, kScreenH + 15, 6000, true},
       {0, 0, 700, kScreenH, 6000, true}},
      {{0, 500, 700, 4000, kScreenW + 15, true},
       {0, 500, 700, 4000, kScreenW + 15, true},
       {0, 500, 0, 4000, kScreenW, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.in));
    const WindowPositionRecord p = ClampPosition(c.in, kScreenW, kScreenH);
    EXPECT_TRUE(Same(p, c.position)) << Show(p);
    const WindowPositionRecord ps = ClampPositionAndSize(c.in, kScreenW, kScreenH);
    EXPECT_TRUE(Same(ps, c.positionAndSize)) << Show(ps);
  }
}

// State 2 restores maximised; 0, 1 and an unknown 7 restore as normal.
TEST(WindowPosition, AMinimisedWindowIsNeverRestoredMinimised) {
  EXPECT_EQ(StateToRestore({0, 0, 0, 0, 0, false}), RestoredState::Normal);
  EXPECT_EQ(StateToRestore({1, 0, 0, 0, 0, false}), RestoredState::Normal);
  EXPECT_EQ(StateToRestore({2, 0, 0, 0, 0, false}), RestoredState::Maximised);
  EXPECT_EQ(StateToRestore({7, 0, 0, 0, 0, false}), RestoredState::Normal);
}

// The record goes to the FensterPosition section under Lumatafel. A minimised record is refused
// with false, so an earlier record stays as it was and no record appears where there was none.
TEST(WindowPosition, ReadsAndSavesThroughTheSettingsStore) {
  testing::TempDir dir;
  FolderSettingsStore store(dir.path());

  // No record: the window stays where it is, with its size.
  EXPECT_TRUE(Same(ReadWindowPosition(store, "frmProperties", 1200, 2400), {0, 1200, 2400, 0, 0, false}));

  ASSERT_TRUE(SaveWindowPosition(store, "frmProperties", {2, 150, 300, 4500, 6000, true}));
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "Properties", ""), "2 150 300 4500 6000");
  EXPECT_TRUE(Same(ReadWindowPosition(store, "frmProperties", 0, 0), {2, 150, 300, 4500, 6000, true}));

  // A minimised window keeps its last normal record.
  EXPECT_FALSE(SaveWindowPosition(store, "frmProperties", {1, 0, 0, 300, 300, true}));
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "Properties", ""), "2 150 300 4500 6000");
  EXPECT_FALSE(SaveWindowPosition(store, "frmMain", {1, 0, 0, 300, 300, true}));
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "Main", "none"), "none");
}

// The dpi defaults to 96, which is 15 twips a pixel; at 120 dpi a pixel is 12 twips. 7 twips is
// 0.47 pixel and rounds to 0, while 8 twips is 0.53 and rounds to 1. 1234 pixels at 144 dpi are
// 12340 twips and convert back exactly.
TEST(WindowPosition, TwipsAndPixels) {
  EXPECT_EQ(PixelsToTwips(100), 1500);
  EXPECT_EQ(PixelsToTwips(100, 120), 1200);
  EXPECT_EQ(PixelsToTwips(-20), -300);
  EXPECT_EQ(TwipsToPixels(1500), 100);
  EXPECT_EQ(TwipsToPixels(1200, 120), 100);
  EXPECT_EQ(TwipsToPixels(7), 0);
  EXPECT_EQ(TwipsToPixels(8), 1);  // rounded, not cut
  EXPECT_EQ(TwipsToPixels(PixelsToTwips(1234, 144), 144), 1234);
}

}  // namespace
}  // namespace lumatafel

namespace lumatafel {
namespace {

// Frames are left, top, width, height. A box crossing the owner's top or left edge goes above and
// left of it, at 6000 - 3000 = 3000 and 6000 - 1500 = 4500. When that would leave the screen, as
// for an owner at left 0, the box goes below and right of it instead, at 0 + 5000 and 500 + 4000.
TEST(WindowPosition, TheYesNoBoxLeavesTheMainWindowsTopAndLeftEdgesFree) {
  const TwipsFrame screen{0, 0, 28800, 16200};
  const TwipsFrame owner{6000, 6000, 5000, 4000};  // the main window, away from the screen's edges
  struct Case {
    const char* name;
    TwipsFrame owner;
    TwipsFrame box;
    TwipsFrame placed;
  };
  const Case cases[] = {
      {"apart from the window: stays", owner, {20000, 1000, 3000, 1500}, {20000, 1000, 3000, 1500}},
      {"inside the window, touching no edge: stays", owner, {7000, 7000, 3000, 1500}, {7000, 7000, 3000, 1500}},
      {"across the top edge: above and left of it", owner, {7000, 5500, 3000, 1500}, {3000, 4500, 3000, 1500}},
      {"across the left edge: above and left of it", owner, {5000, 8000, 3000, 1500}, {3000, 4500, 3000, 1500}},
      {"window at the screen's top left: below and right of it",
       {0, 500, 5000, 4000},
       {1000, 0, 3000, 1500},
       {5000, 4500, 3000, 1500}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeptOffOwnerEdges(c.box, c.owner, screen), c.placed) << c.name;
}

}  // namespace
}  // namespace lumatafel
