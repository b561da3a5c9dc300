// The monitor list found by the grid search over the desktop, against a window system of given monitors.
#include "platform/monitors.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumatafel {
namespace {

// Monitors by handle (index + 1); the desktop is their union.
class FakeMonitorPlatform : public MonitorPlatform {
 public:
  std::vector<MonitorRect> rects;
  int reportedCount = -1;  // -1: the number of rects
  uint64_t forgotten = 0;  // a handle MonitorInfo no longer knows
  MonitorRect primary{0, 0, 1024, 768};
  std::optional<MonitorRect> desktop;  // default: the union of the monitors and 0, 0

  int MonitorCount() const override { return reportedCount >= 0 ? reportedCount : int(rects.size()); }
  MonitorRect VirtualDesktop() const override {
    if (desktop) return *desktop;
    int l = 0, t = 0, r = 0, b = 0;
    for (const MonitorRect& m : rects) {
      l = std::min(l, m.left), t = std::min(t, m.top), r = std::max(r, m.right()), b = std::max(b, m.bottom());
    }
    return {l, t, r - l, b - t};
  }
  MonitorRect PrimaryScreen() const override { return primary; }
  uint64_t MonitorAt(int x, int y) const override {
    for (size_t i = 0; i < rects.size(); ++i) {
      const MonitorRect& m = rects[i];
      if (x >= m.left && x < m.right() && y >= m.top && y < m.bottom()) return i + 1;
    }
    return 0;
  }
  bool MonitorInfo(uint64_t handle, MonitorRect& rect, MonitorRect& work) const override {
    if (handle == forgotten || handle == 0 || handle > rects.size()) return false;
    rect = rects[handle - 1];
    work = rect;
    work.height -= 40;  // a task bar
    return true;
  }
};

TEST(clsMonitors, NumbersFollowTheScanRowByRowFromTheTop) {
  struct Case {
    const char* what;
    std::vector<MonitorRect> given;  // in the system's order
    std::vector<MonitorRect> numbered;
    std::optional<MonitorRect> desktop = std::nullopt;
  };
  const MonitorRect main{0, 0, 1920, 1080};
  const Case cases[] = {
      {"one", {main}, {main}},
      {"right of the primary", {main, {1920, 0, 1280, 1024}}, {main, {1920, 0, 1280, 1024}}},
      {"left of the primary comes first", {main, {-1280, 0, 1280, 1024}}, {{-1280, 0, 1280, 1024}, main}},
      {"above the primary comes first", {main, {0, -1080, 1920, 1080}}, {{0, -1080, 1920, 1080}, main}},
      // The first row the search crosses (y 0..480 around 240) finds the left one only, as the right one
      // starts lower down.
      {"rows before columns",
       {{1920, 600, 1920, 1080}, main, {0, 1080, 1920, 1080}},
       {main, {1920, 600, 1920, 1080}, {0, 1080, 1920, 1080}}},
      // A desktop that does not start at 0, 0 is searched to its far edge.
      {"desktop away from the origin",
       {{2000, 100, 800, 600}},
       {{2000, 100, 800, 600}},
       MonitorRect{2000, 100, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMonitorPlatform platform;
    platform.rects = c.given;
    platform.desktop = c.desktop;
    clsMonitors list(platform);
    list.Refresh();
    EXPECT_EQ(list.Rects(), c.numbered);
  }
}

TEST(clsMonitors, EachMonitorOnceUnderItsHandleWithItsWorkArea) {
  FakeMonitorPlatform platform;
  platform.rects = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  clsMonitors list(platform);
  list.Refresh();
  list.Refresh();  // rebuilt, not added to
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items()[0].first, "1");
  EXPECT_EQ(list.Items()[1].first, "2");
  const clsMonitor* second = list.Find("2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Handle, 2u);
  EXPECT_EQ(second->Left, 1920);
  EXPECT_EQ(second->Right, 3200);
  EXPECT_EQ(second->Width(), 1280);
  EXPECT_EQ(second->Height(), 1024);
  EXPECT_EQ(second->WorkBottom, 984);
  EXPECT_EQ(list.Find("3"), nullptr);
  EXPECT_EQ(list.DesktopLeft(), 0);
  EXPECT_EQ(list.DesktopWidth(), 3200);
  EXPECT_EQ(list.DesktopHeight(), 1080);
}

TEST(clsMonitors, WithoutAMonitorCountThePrimaryScreenStandsAlone) {
  FakeMonitorPlatform platform;
  platform.rects = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  platform.reportedCount = 0;
  clsMonitors list(platform);
  list.Refresh();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items()[0].first, "0");
  const clsMonitor& m = list.Items()[0].second;
  EXPECT_EQ(m.Handle, 0u);
  EXPECT_EQ(m.Rect(), (MonitorRect{0, 0, 1024, 768}));
  EXPECT_EQ(m.WorkRight, 1024);
  EXPECT_EQ(m.WorkBottom, 768);
  EXPECT_EQ(list.DesktopLeft(), 0);
  EXPECT_EQ(list.DesktopWidth(), 1024);
  EXPECT_EQ(list.DesktopHeight(), 768);
}

TEST(clsMonitors, AMonitorTheSystemNoLongerDescribesEndsTheSearch) {
  FakeMonitorPlatform platform;
  platform.rects = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {3200, 0, 1280, 1024}};
  platform.forgotten = 2;
  clsMonitors list(platform);
  list.Refresh();
  EXPECT_EQ(list.Rects(), (std::vector<MonitorRect>{{0, 0, 1920, 1080}}));

  // Nothing found at all still leaves a monitor to place screens on.
  platform.forgotten = 1;
  list.Refresh();
  EXPECT_EQ(list.Rects(), (std::vector<MonitorRect>{{0, 0, 1024, 768}}));
}

}  // namespace
}  // namespace lumatafel
