// Fonts and monitors as Qt reports them (offscreen).
#include "platform/qt/qt_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/qt_monitors.h"

namespace lumatafel {
namespace {

TEST(QtFonts, WindowsFontsCountAsInstalledThroughTheirMetricTwins) {
  if (!QFontDatabase::hasFamily("Liberation Sans")) GTEST_SKIP() << "fonts-liberation is not installed";
  QtFonts fonts;
  EXPECT_TRUE(fonts.IsInstalled("Arial"));
  EXPECT_TRUE(fonts.IsInstalled("arial"));
  EXPECT_TRUE(fonts.IsInstalled("Liberation Sans"));
  EXPECT_TRUE(fonts.IsInstalled("Times New Roman"));
  EXPECT_FALSE(fonts.IsInstalled("Lumatafel Erfundene Schrift"));
  EXPECT_FALSE(fonts.IsInstalled(""));
  // A family that fontconfig substitutes by something unrelated is not there.
  EXPECT_FALSE(fonts.IsInstalled("Wingdings"));
}

TEST(MetricTwins, KnownPairsOnly) {
  EXPECT_TRUE(IsMetricTwin("Arial", "Liberation Sans"));
  EXPECT_TRUE(IsMetricTwin("ARIAL", "liberation sans"));
  EXPECT_TRUE(IsMetricTwin("Courier New", "Liberation Mono"));
  EXPECT_TRUE(IsMetricTwin("Helvetica", "Nimbus Sans"));
  EXPECT_FALSE(IsMetricTwin("Arial", "DejaVu Sans"));
  EXPECT_FALSE(IsMetricTwin("Verdana", "Liberation Sans"));
}

// Every screen Qt lists is a monitor; with one screen it is monitor 1.
TEST(QtMonitors, EveryScreenIsAMonitor) {
  const std::vector<MonitorRect> rects = QtMonitors().Rects();
  ASSERT_EQ(rects.size(), size_t(QGuiApplication::screens().size()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    EXPECT_NE(std::find(rects.begin(), rects.end(), MonitorRect{g.left(), g.top(), g.width(), g.height()}),
              rects.end());
  }
  EXPECT_GT(rects.front().width, 0);
}

}  // namespace
}  // namespace lumatafel
