// The race data window painted by Qt: the cells the window decides on land as pixels where the model
// puts them -- zebra rows, names in their column colour, nothing outside their cells.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/qt/qt_cell_window.h"
#include "screens/race_data_fixture.h"

namespace lumatafel {
namespace {

using testing::MemoryScreenConfig;

constexpr Rgb kEvenRow = 0x400000;      // 0x00BBGGRR: dark blue
constexpr Rgb kOddRow = 0x800000;       // blue
constexpr Rgb kNameColour = 0x00FFFF;   // yellow
constexpr Rgb kPlaceColour = 0xFFFFFF;  // white

QRgb ToQRgb(Rgb colour) {
  return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QRect Pixels(const TwipsRect& r) {
  return QRect(r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel, r.height / kTwipsPerPixel);
}

/// Pixels of `area` whose colour is close to `colour` (anti-aliased text has shades).
int CountNear(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
          std::abs(qBlue(p) - qBlue(colour)) < 24)
        ++count;
    }
  return count;
}

TEST(RaceDataRendering, RowsTextsAndColoursLandWhereTheWindowPutsThem) {
  testing::FeedTestbed tb;
  DisplaySettings display;
  MemoryScreenConfig config;
  Translator translator;
  RaceDataContext ctx{tb.state,       tb.settings, display,      translator, tb.shell,
                      tb.bigDisplays, tb.loop,     tb.stopwatch, config,     {}};
  config.settings[0].Breite = 1280;
  config.settings[0].Hoehe = 720;
  ScreenLayout layout = testing::RaceLayout();
  layout.Farben[colour_role::kHgNormal] = int32_t(kEvenRow);
  layout.Farben[colour_role::kHgHell] = int32_t(kOddRow);
  layout.Farbe[column::kName] = int32_t(kNameColour);
  layout.Farbe[column::kPlatz] = int32_t(kPlaceColour);
  config.layouts[0] = layout;
  config.byKind.emplace(ScreenKind::DatenRennen, layout);

  ResetRaceState(tb.state, 10, false);
  tb.state.competitorCount = 10;
  tb.state.runKind = RunKind::Race;
  for (int c = 1; c <= 3; ++c) {
    tb.state.position[size_t(c)] = int16_t(c);
    tb.state.competitorAtPosition[size_t(c)] = int16_t(c);
    tb.state.activeInRun[size_t(c)] = 1;
    tb.state.competitorText[size_t(c)].surname = "Wei\xDF";  // Weiß: Windows-1252 reaches the painter right
    tb.state.competitorText[size_t(c)].startNumber = std::to_string(c);
  }
  tb.state.rankedCount = 3;

  QtCellWindowFactory windows;
  frmRenndaten screen(ctx, windows.CreateWindow("Renndaten 1"), 0);
  screen.RennenZeigen(ScreenKind::DatenRennen);
  screen.FahrerAnzeigen(1, 3);
  const QImage image = RenderScene(screen.Scene(), QSize(1280, 720));

  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const CellScene& scene = screen.Scene();
    const QRect name = Pixels(scene.WindowRect(screen.ColumnCell(row, column::kName)));
    const QRect place = Pixels(scene.WindowRect(screen.ColumnCell(row, column::kPlatz)));
    const QRgb zebra = ToQRgb(row % 2 ? kOddRow : kEvenRow);
    // The row's background at the cell's corners, the text in its column colour inside the cell.
    EXPECT_EQ(image.pixel(name.left() + 1, name.top() + 1), zebra);
    EXPECT_EQ(image.pixel(name.right() - 1, name.bottom() - 1), zebra);
    EXPECT_GT(CountNear(image, name, ToQRgb(kNameColour)), 40) << "the name is drawn in its colour";
    EXPECT_EQ(CountNear(image, name, ToQRgb(kPlaceColour)), 0);
    EXPECT_GT(CountNear(image, place, ToQRgb(kPlaceColour)), 10) << "the position is drawn in its colour";
    EXPECT_EQ(CountNear(image, place, ToQRgb(kNameColour)), 0) << "no text leaks into the next cell";
  }
  // Below the last competitor the rows are empty: only the zebra.
  const QRect empty = Pixels(screen.Scene().WindowRect(screen.ColumnCell(4, column::kName)));
  EXPECT_EQ(CountNear(image, empty, ToQRgb(kNameColour)), 0);
  EXPECT_EQ(image.pixel(empty.center()), ToQRgb(kEvenRow));
}

}  // namespace
}  // namespace lumatafel
