// What painting an output screen costs: a full-HD race table of 30 rows x 12 text cells on zebra
// rows, painted with the Qt painter of the cell windows into an image (offscreen, no display).
//
// BM_FullRepaint: the whole 1920 x 1080 screen, as after a new layout or a page change.
// BM_OneCellChange: one lap time changes; only the area of the change set is painted again, as the
// window does on a live update.
// BM_TextWidth: one text measurement, which the screens do whenever they fit a text (run name, clock).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/cell_scene.h"
#include "platform/qt/qt_cell_window.h"

namespace lumatafel {
namespace {

constexpr int kRows = 30;
constexpr int kColumns = 12;
constexpr int32_t kWidthTwips = 1920 * kTwipsPerPixel;
constexpr int32_t kHeightTwips = 1080 * kTwipsPerPixel;

struct RaceTable {
  CellScene scene;
  std::vector<CellId> lapCells;
};

// A table as an output screen lays it out: 31 rows (30 + the bottom row) filling the height, text
// font 90 percent of the row height / 23, the arrow column in Wingdings 3.
void BuildTable(RaceTable& table) {
  CellScene& scene = table.scene;
  scene.SetBackground(0x000000);
  const int32_t rowHeight = (kHeightTwips - 90 - 20) / (kRows + 1);
  const CellFont textFont{"Arial", rowHeight / 23.0 * 0.9, true};
  const CellFont arrowFont{"Wingdings 3", textFont.points, false};
  const int32_t widths[kColumns] = {1500, 1600, 6700, 1300, 2800, 2800, 2600, 2600, 1200, 2400, 1800, 1200};
  const char* texts[kColumns] = {
      "12", "123", "M\xFCller, Hans", "27", "1:02.345", "1:01.987", "+0.456", "2 Rd.", "\x97", "D", "A", "7"};
  const CellAlign aligns[kColumns] = {CellAlign::Right,  CellAlign::Right, CellAlign::Left,   CellAlign::Right,
                                      CellAlign::Right,  CellAlign::Right, CellAlign::Right,  CellAlign::Right,
                                      CellAlign::Center, CellAlign::Left,  CellAlign::Center, CellAlign::Right};
  for (int row = 0; row < kRows; ++row) {
    const Rgb back = row % 2 ? 0x402020 : 0x201010;  // zebra rows
    int32_t left = 120;
    for (int column = 0; column < kColumns; ++column) {
      const CellId cell = scene.Add(CellKind::Text);
      scene.SetRect(cell, {left, 90 + row * rowHeight, widths[column], rowHeight});
      scene.SetBackColor(cell, back);
      scene.SetForeColor(cell, column == 8 ? 0x00C000 : 0xFFFFFF);
      scene.SetFont(cell, column == 8 ? arrowFont : textFont);
      scene.SetAlign(cell, aligns[column]);
      scene.SetText(cell, texts[column]);
      if (column == 4) table.lapCells.push_back(cell);
      left += widths[column];
    }
  }
}

void BM_FullRepaint(benchmark::State& state) {
  RaceTable table;
  BuildTable(table);
  ScenePainter scenePainter;
  QImage image(1920, 1080, QImage::Format_RGB32);
  QPainter painter(&image);
  scenePainter.Paint(painter, table.scene, image.rect());  // fonts measured once, as in a running window
  for (auto _ : state) {
    scenePainter.Paint(painter, table.scene, image.rect());
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = double(table.scene.CellCount());
  state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_OneCellChange(benchmark::State& state) {
  RaceTable table;
  BuildTable(table);
  ScenePainter scenePainter;
  QImage image(1920, 1080, QImage::Format_RGB32);
  QPainter painter(&image);
  scenePainter.Paint(painter, table.scene, image.rect());
  QRect touched;
  // As the window watches its scene: the change set of the burst, painted where its cells are.
  const CellSubscription repaints = table.scene.Subscribe([&](const CellChanges& changes) {
    table.scene.ForEachChangedArea(changes, [&](const TwipsRect& rect) { touched |= TwipsToPixels(rect); });
  });
  const std::string laps[2] = {"1:02.345", "1:02.346"};
  size_t i = 0;
  for (auto _ : state) {
    touched = {};
    table.scene.SetText(table.lapCells[i % kRows], laps[(i / kRows) % 2]);
    ++i;
    table.scene.Flush();
    scenePainter.Paint(painter, table.scene, touched);
    benchmark::ClobberMemory();
  }
  state.counters["repaints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneCellChange)->Unit(benchmark::kMicrosecond);

void BM_TextWidth(benchmark::State& state) {
  QtCellWindow window("Messung");
  const CellFont font{"Arial", 48.75, true};
  window.TextWidth(font, "00:00:00");
  for (auto _ : state) benchmark::DoNotOptimize(window.TextWidth(font, "Rennen 3 - Finale Klasse A"));
}
BENCHMARK(BM_TextWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumatafel

int main(int argc, char** argv) {
  // No display needed: fonts and painting work on the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
