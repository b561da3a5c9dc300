#include "platform/cell_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace lumatafel {
namespace {

struct SceneFixture : ::testing::Test {
  SceneFixture() {
    watch = scene.Subscribe([this](const CellChanges& c) { sets.push_back(c); });
  }
  /// Flushes; the areas the burst's change set touches (none when nothing was delivered).
  std::vector<TwipsRect> Touched() {
    sets.clear();
    scene.Flush();
    if (sets.empty()) return {};
    EXPECT_EQ(sets.size(), 1u);
    return scene.ChangedAreas(sets.back());
  }
  CellScene scene;
  CellSubscription watch;
  std::vector<CellChanges> sets;
};

TEST_F(SceneFixture, ReportsRealChangesOnceABurstAndWhereShownCellsWere) {
  CellId cell = scene.Add(CellKind::Text);
  scene.SetRect(cell, {100, 200, 300, 400});
  Touched();
  scene.SetText(cell, "Platz");
  scene.SetText(cell, "Platz");  // unchanged: nothing
  scene.SetForeColor(cell, 0xC0FFFF);
  scene.SetForeColor(cell, 0xC0FFFF);
  EXPECT_EQ(Touched(), (std::vector<TwipsRect>{{100, 200, 300, 400}}));
  EXPECT_EQ(sets.back().cells, (std::vector<CellId>{cell}));
  EXPECT_TRUE(Touched().empty());
  EXPECT_TRUE(sets.empty());  // an empty burst is not delivered

  scene.SetVisible(cell, false);
  EXPECT_EQ(Touched(), (std::vector<TwipsRect>{{100, 200, 300, 400}}));  // where it was
  scene.SetText(cell, "hidden");
  EXPECT_TRUE(Touched().empty());  // a hidden cell paints nothing, but its watchers learn the text
  EXPECT_EQ(sets.back().cells, (std::vector<CellId>{cell}));

  scene.SetVisible(cell, true);
  Touched();
  scene.SetRect(cell, {0, 0, 10, 10});  // old and new area
  EXPECT_EQ(Touched(), (std::vector<TwipsRect>{{100, 200, 300, 400}, {0, 0, 10, 10}}));

  scene.Remove(cell);
  EXPECT_EQ(Touched(), (std::vector<TwipsRect>{{0, 0, 10, 10}}));
  EXPECT_EQ(sets.back().cells, (std::vector<CellId>{cell}));  // listed, and gone

  scene.SetBackground(0x202020);
  Touched();
  EXPECT_TRUE(sets.back().everything);
}

TEST(CellScene, TwoListenersEachSeeTheCellsThatChangedAndAnEndedSubscriptionSeesNothing) {
  CellScene scene;
  int requests = 0;
  scene.SetFlushRequest([&] { ++requests; });
  std::vector<CellChanges> first, second, ended;
  bool armed = false;
  CellSubscription b;
  // Told before `b`: it may end b's subscription while a burst is being told.
  CellSubscription ender = scene.Subscribe([&](const CellChanges&) {
    if (armed) b.Reset();
  });
  CellSubscription a = scene.Subscribe([&](const CellChanges& c) { first.push_back(c); });
  b = scene.Subscribe([&](const CellChanges& c) { second.push_back(c); });
  {
    CellSubscription gone = scene.Subscribe([&](const CellChanges& c) { ended.push_back(c); });
  }
  CellSubscription reset = scene.Subscribe([&](const CellChanges& c) { ended.push_back(c); });
  reset.Reset();

  const CellId name = scene.Add(CellKind::Text);
  const CellId lap = scene.Add(CellKind::Text);
  scene.Flush();
  first.clear();
  second.clear();
  requests = 0;

  // One burst: two cells, one of them twice.
  scene.SetText(lap, "1:02.345");
  scene.SetText(name, "M\xFCller");
  scene.SetForeColor(lap, 0x00FFFF);
  EXPECT_EQ(requests, 1);      // the first change of the burst asks for the flush
  EXPECT_TRUE(first.empty());  // nothing is told before the flush
  scene.Flush();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].cells, (std::vector<CellId>{lap, name}));
  EXPECT_EQ(second[0].cells, (std::vector<CellId>{lap, name}));
  EXPECT_FALSE(first[0].everything);
  EXPECT_TRUE(ended.empty());

  // A listener may end another's subscription while the burst is told: that one hears nothing more.
  armed = true;
  CellSubscription moved = std::move(a);  // a moved subscription stays subscribed
  scene.SetText(name, "Schulz");
  EXPECT_EQ(requests, 2);
  scene.Flush();
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_TRUE(ended.empty());

  // Without watchers a scene collects nothing; a subscription may outlive its scene.
  auto gone = std::make_unique<CellScene>();
  CellSubscription late = gone->Subscribe([](const CellChanges&) {});
  late.Reset();
  gone->SetText(gone->Add(CellKind::Text), "x");
  EXPECT_FALSE(gone->FlushPending());
  late = gone->Subscribe([](const CellChanges&) {});
  gone.reset();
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
