#include "platform/cell_scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumatafel {
namespace {

struct SceneFixture : ::testing::Test {
  SceneFixture() {
    scene.SetChangeListener([this](const TwipsRect& r) { touched.push_back(r); });
  }
  CellScene scene;
  std::vector<TwipsRect> touched;
};

TEST_F(SceneFixture, ReportsOnlyRealChangesOfShownCells) {
  CellId cell = scene.Add(CellKind::Text);
  scene.SetRect(cell, {100, 200, 300, 400});
  touched.clear();
  scene.SetText(cell, "Platz");
  scene.SetText(cell, "Platz");  // unchanged: no repaint
  scene.SetForeColor(cell, 0xC0FFFF);
  scene.SetForeColor(cell, 0xC0FFFF);
  ASSERT_EQ(touched.size(), 2u);
  EXPECT_EQ(touched[0], (TwipsRect{100, 200, 300, 400}));

  scene.SetVisible(cell, false);
  touched.clear();
  scene.SetText(cell, "hidden");  // a hidden cell paints nothing
  EXPECT_TRUE(touched.empty());

  scene.SetVisible(cell, true);
  touched.clear();
  scene.SetRect(cell, {0, 0, 10, 10});  // old and new area
  ASSERT_EQ(touched.size(), 2u);
  EXPECT_EQ(touched[0], (TwipsRect{100, 200, 300, 400}));
  EXPECT_EQ(touched[1], (TwipsRect{0, 0, 10, 10}));
}

TEST_F(SceneFixture, FramesCarryTheirCellsAndKeepZOrder) {
  CellId frame = scene.Add(CellKind::Frame);
  scene.SetRect(frame, {0, 1000, 5000, 500});
  CellId a = scene.Add(CellKind::Text, frame);
  CellId b = scene.Add(CellKind::Text, frame);
  scene.SetRect(a, {200, 0, 100, 500});
  EXPECT_EQ(scene.WindowRect(a), (TwipsRect{200, 1000, 100, 500}));

  scene.SetRect(frame, {0, 300, 5000, 500});  // the row slides up
  EXPECT_EQ(scene.WindowRect(a).top, 300);

  EXPECT_EQ(scene.Children(frame), (std::vector<CellId>{a, b}));
  scene.BringToFront(a);
  EXPECT_EQ(scene.Children(frame), (std::vector<CellId>{b, a}));
  scene.SendToBack(a);
  EXPECT_EQ(scene.Children(frame), (std::vector<CellId>{a, b}));

  scene.SetVisible(frame, false);
  EXPECT_FALSE(scene.IsShown(a));

  scene.SetParent(b, kNoCell);
  EXPECT_EQ(scene.Children(), (std::vector<CellId>{frame, b}));
  EXPECT_THROW(scene.SetParent(frame, frame), std::logic_error);
  EXPECT_THROW(scene.Add(CellKind::Text, b), std::logic_error);  // only frames carry cells

  scene.Remove(frame);  // takes its cells along
  EXPECT_FALSE(scene.Exists(a));
  EXPECT_TRUE(scene.Exists(b));
  EXPECT_EQ(scene.CellCount(), 1u);
  CellId reused = scene.Add(CellKind::Picture);
  EXPECT_TRUE(scene.Exists(reused));
  EXPECT_TRUE(scene.At(reused).text.empty());
}

TEST_F(SceneFixture, PictureCellsHoldAnImageOrADrawnText) {
  CellId pic = scene.Add(CellKind::Picture);
  scene.SetImage(pic, "/flags/GER.gif", {0, 10, 40, 30});
  scene.SetPictureText(pic, "1:02.345", 120);
  EXPECT_EQ(scene.At(pic).imagePath, "/flags/GER.gif");
  EXPECT_EQ(scene.At(pic).pictureTextLeft, 120);
  scene.ClearPicture(pic);
  EXPECT_TRUE(scene.At(pic).imagePath.empty());
  EXPECT_TRUE(scene.At(pic).pictureText.empty());
  EXPECT_THROW(scene.At(999), std::out_of_range);
}

}  // namespace
}  // namespace lumatafel
