// The shipped default layout and narrow cells as Qt draws them: every text reads on its background
// and stays whole -- a text wider than its cell is drawn smaller, never cut at its left edge, and the
// default layout's times fit their columns on the common screen sizes without that.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/qt_cell_window.h"
#include "screens/race_data_fixture.h"
#include "screens/screen_config.h"
#include "support/fake_fonts.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

namespace fs = std::filesystem;
using testing::FeedTestbed;

// WCAG contrast ratio of two colours (0x00BBGGRR): 1 for equal colours, 21 for black on white.
double Contrast(Rgb a, Rgb b) {
  const auto luminance = [](Rgb c) {
    const auto channel = [](uint32_t v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Text that reads on a display seen from afar (WCAG AA for normal text).
constexpr double kLegible = 4.5;

QRgb ToQRgb(Rgb colour) {
  return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The race data window of output screen 1 on a Qt cell window, with its layout read from a file.
struct QtScreen {
  QtScreen(const fs::path& layoutFile, int width, int height) {
    store.Write(settings::kAppName, "Bildschirm 1", "Einstellung", PathToAnsi(layoutFile));
    store.Write(settings::kAppName, "Bildschirm 1", "Breite", std::to_string(width));
    store.Write(settings::kAppName, "Bildschirm 1", "H\xF6he", std::to_string(height));
    config.Load(0, ScreenKind::DatenRennen);
    ResetRaceState(tb.state, 20, false);
    tb.state.competitorCount = 20;
    tb.state.runDataActive = true;
    screen = std::make_unique<frmRenndaten>(ctx, windows.CreateWindow("Renndaten 1"), 0);
  }
  // Competitor c at position c with `laps` laps, the total time and last and best lap given.
  void Competitor(int c, const std::string& surname, int laps, int32_t total, int32_t lap) {
    RaceState& s = tb.state;
    s.position[size_t(c)] = s.evaluatedPosition[size_t(c)] = int16_t(c);
    s.competitorAtPosition[size_t(c)] = int16_t(c);
    s.activeInRun[size_t(c)] = 1;
    s.rankedCount = std::max<int16_t>(s.rankedCount, int16_t(c));
    s.competitorText[size_t(c)].surname = surname;
    s.competitorText[size_t(c)].firstName = "Max";
    s.competitorText[size_t(c)].startNumber = std::to_string(100 + c);
    s.lapData[size_t(c)].laps = int16_t(laps);
    s.lapData[size_t(c)].totalTime = total;
    s.lapData[size_t(c)].bestLap = lap;
    s.lapData[size_t(c)].bestLapNumber = 2;
    s.lastLapTime[size_t(c)] = lap;
  }
  const CellScene& Scene() const { return screen->Scene(); }
  const Cell& At(CellId id) const { return Scene().At(id); }
  int32_t TextWidth(const Cell& cell, const std::string& text) const {
    return screen->Window().TextWidth(cell.font, text);
  }

  testing::TempDir dir;
  MemorySettingsStore store;
  ColumnCatalogue catalogue{false};
  testing::FakeFonts fonts;
  LayoutContext layoutContext{store, catalogue, fonts, nullptr, {}};
  FixedMonitors monitors{{{0, 0, 1920, 1080}}};
  ScreenSettingsContext settingsContext{store, monitors, dir.path()};
  ScreenConfig config{layoutContext, settingsContext};
  FeedTestbed tb;
  DisplaySettings display;
  Translator translator;
  RaceDataContext ctx{tb.state,       tb.settings, display,      translator, tb.shell,
                      tb.bigDisplays, tb.loop,     tb.stopwatch, config,     {}};
  QtCellWindowFactory windows;
  std::unique_ptr<frmRenndaten> screen;
};

// A copy of the shipped file: reading a layout writes its section back.
fs::path ShippedLayout(const testing::TempDir& dir) {
  const fs::path copy = dir / "default-cs.ini";
  fs::copy_file(fs::path(LUMATAFEL_SOURCE_DIR) / "data" / "default-cs.ini", copy);
  return copy;
}

TEST(DefaultLayoutRendering, EveryTextReadsAndTheTimesFitTheirColumnsOnCommonScreens) {
  struct Size {
    int width, height;
  };
  struct Run {
    const char* what;
    ScreenKind kind;
    int runKind;
    int timeColumn;        // the time beside the laps
    int32_t time;          // in it
    std::string timeText;  // as shown
  };
  const Size sizes[] = {{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600}};
  const Run runs[] = {
      {"race", ScreenKind::DatenRennen, 4, column::kGesamtzeit, 3600000 - 1, "59:59.999"},
      {"training", ScreenKind::DatenTraining, 3, column::kFastLap, 599999, "9:59.999"},
      {"regularity", ScreenKind::DatenGleichmaessigkeit, 9, column::kGesamtzeit, 720138, "12:00.138"},
  };
  testing::TempDir files;
  const fs::path layout = ShippedLayout(files);
  for (const Size& size : sizes) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(run.what) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
      QtScreen q(layout, size.width, size.height);
      q.tb.state.runKind = RunKind(run.runKind);
      for (int c = 1; c <= 10; ++c) q.Competitor(c, "Muster", 99, run.time, run.time);
      q.tb.state.stopAndGo[1] = 1;
      q.tb.state.raceStateReady = true;
      frmRenndaten& s = *q.screen;
      s.RennenZeigen(run.kind);
      s.AlleAnzeigen();
      s.LapTimeZeigen();
      s.FussZeilenDarstellen(1);
      const int32_t windowWidth = s.Window().Geometry().width;
      const CellFont& textFont = s.TextFont();

      // The table is on the screen, the running data with its laps, time and lap clock.
      const int row = s.RowOfPosition(1);
      for (int k = 0; k < kColumnCount; ++k) {
        if (s.Layout().Position[size_t(k)] <= 0) continue;
        SCOPED_TRACE(ColumnName(k));
        EXPECT_LE(q.At(s.ColumnCell(row, k)).rect.Right(), windowWidth);
      }
      const Cell& laps = q.At(s.ColumnCell(row, column::kRunden));
      const Cell& time = q.At(s.ColumnCell(row, run.timeColumn));
      const Cell& clock = q.At(s.LaptimePicture(row));
      ASSERT_EQ(laps.text, "99");
      ASSERT_EQ(time.text, run.timeText);
      ASSERT_EQ(clock.pictureText, "Stop&Go");

      // The time and the lap clock fit in the text font itself.
      EXPECT_EQ(time.font, textFont);
      EXPECT_EQ(clock.font, textFont);
      EXPECT_LE(q.TextWidth(time, time.text), time.rect.width);

      // Room between the laps and the time: at least half a character's height.
      const int32_t lapsRight = laps.rect.left + (laps.rect.width + q.TextWidth(laps, laps.text)) / 2;
      const int32_t timeLeft = time.rect.Right() - q.TextWidth(time, time.text);
      EXPECT_GE(timeLeft - lapsRight, FontPixelSize(textFont.points) * kTwipsPerPixel / 2);

      // The footer line, the ticker and the clock read on the bottom row.
      const Cell& footer = q.At(s.FooterStrip());
      EXPECT_FALSE(footer.text.empty());
      EXPECT_GE(Contrast(footer.foreColor, *footer.backColor), kLegible);
      s.StartMessage("Stop and Go", true);
      const Cell& panel = q.At(s.TickerPanel(0));
      EXPECT_GE(Contrast(panel.foreColor, *panel.backColor), kLegible);
      const Cell& clockCell = q.At(s.ClockCell());
      EXPECT_GE(Contrast(clockCell.foreColor, *clockCell.backColor), kLegible);
    }
  }

  // The pages with advertising lines: result pages, the starting grid and the championship.
  for (const ScreenKind kind : {ScreenKind::ErgebnisRennen, ScreenKind::ErgebnisTraining, ScreenKind::Startaufstellung,
                                ScreenKind::Meisterschaft}) {
    SCOPED_TRACE(ScreenKindName(kind));
    QtScreen q(layout, 1920, 1080);
    q.config.ReadLayout(0, kind);
    q.screen->FormInit(0, 0);
    const ScreenLayout& L = q.screen->Layout();
    const Cell& line = q.At(q.screen->LineCell(L.Zeilenzahl));
    ASSERT_EQ(line.text, L.WerbungText[1]);
    EXPECT_TRUE(line.visible);
    EXPECT_GE(Contrast(line.foreColor, *line.backColor), kLegible);
  }
}

// The race data window of the test fixture on a Qt cell window.
class QtRaceData : public testing::RaceDataTest {
 protected:
  frmRenndaten& QtScreen() {
    config.byKind.emplace(ScreenKind::DatenRennen, config.layouts[0]);
    screen = std::make_unique<frmRenndaten>(ctx, windows.CreateWindow("Renndaten 1"), 0);
    screen->RennenZeigen(ScreenKind::DatenRennen);
    return *screen;
  }
  QtCellWindowFactory windows;
};

// A right-aligned time in a column too narrow for it keeps its first digit: it is drawn smaller.
TEST_F(QtRaceData, ATextWiderThanItsCellIsDrawnSmallerAndWhole) {
  Settings().Breite = 1280;
  Settings().Hoehe = 720;
  constexpr Rgb kBack = 0x400000;
  Layout().Farben[colour_role::kHgNormal] = Layout().Farben[colour_role::kHgHell] = int32_t(kBack);
  testing::PlaceColumn(Layout(), column::kDifferenz, 0, 1, 400);
  testing::PlaceColumn(Layout(), column::kAbstand, 0, 1, 400);
  testing::PlaceColumn(Layout(), column::kGesamtzeit, 8, 1, 450, "Zeit");
  Rank(1, 1);
  Laps(1, 13, 720138, 55000);
  frmRenndaten& s = QtScreen();
  s.FahrerAnzeigen(1, 1);
  const Cell& time = s.Scene().At(s.ColumnCell(1, column::kGesamtzeit));
  ASSERT_EQ(time.text, "12:00.138");
  ASSERT_GT(s.Window().TextWidth(s.TextFont(), time.text), time.rect.width) << "the case needs a narrow cell";
  EXPECT_LT(time.font.points, s.TextFont().points);

  // Drawn: the cell's first pixel column shows only the row, the digits lie right of it.
  const QImage image = RenderScene(s.Scene(), QSize(1280, 720));
  const QRect cell = TwipsToPixels(s.Scene().WindowRect(s.ColumnCell(1, column::kGesamtzeit)));
  int ink = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    EXPECT_EQ(image.pixel(cell.left(), y), ToQRgb(kBack)) << "y " << y;
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (image.pixel(x, y) != ToQRgb(kBack)) ++ink;
  }
  EXPECT_GT(ink, 100);
}

}  // namespace
}  // namespace lumatafel
