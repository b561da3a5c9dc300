#include "platform/qt/qt_cell_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_text.h"
#include "platform/symbol_fonts.h"
#include "support/qt/qt_wait.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kRed = 0x0000FF;  // 0x00BBGGRR
constexpr Rgb kGreen = 0x00FF00;
constexpr Rgb kBlue = 0xFF0000;
constexpr Rgb kYellow = 0x00FFFF;
constexpr Rgb kDarkBlue = 0x400000;
constexpr Rgb kGrey = 0x808080;

QRgb Q(Rgb color) {
  return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

bool Near(QRgb a, QRgb b, int tolerance = 40) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

/// Bounding box of the pixels inside `area` that have (nearly) `color`; empty when there are none.
QRect BoxOf(const QImage& image, Rgb color, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  area &= image.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Near(image.pixel(x, y), Q(color), 120)) box |= QRect(x, y, 1, 1);
  return box;
}

CellId AddText(CellScene& scene, const TwipsRect& rect, std::string_view text, Rgb fore, std::optional<Rgb> back,
               CellAlign align = CellAlign::Left, CellFont font = {"Arial", 24, false}, CellId parent = kNoCell) {
  const CellId id = scene.Add(CellKind::Text, parent);
  scene.SetRect(id, rect);
  scene.SetText(id, text);
  scene.SetForeColor(id, fore);
  scene.SetBackColor(id, back);
  scene.SetAlign(id, align);
  scene.SetFont(id, font);
  return id;
}

TwipsRect Px(int left, int top, int width, int height) {
  return {left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel, height * kTwipsPerPixel};
}

TEST(QtCellWindow, ZebraRowsAndCellsMeetWithoutGapsAtAnyTwipsEdge) {
  // Row heights and column edges as the layouts produce them: twips that are no multiple of a pixel.
  CellScene scene;
  scene.SetBackground(kBlack);
  const int32_t rowHeight = 1238;
  const int32_t widths[] = {1007, 993, 22, 8, 1501, 769, 1238};
  const Rgb rowColors[2][2] = {{kDarkBlue, kBlue}, {kGrey, kWhite}};  // zebra rows, alternating cells
  std::vector<TwipsRect> rows;
  for (int row = 0; row < 4; ++row) {
    int32_t left = 97;
    for (size_t c = 0; c < std::size(widths); ++c) {
      AddText(scene, {left, 90 + row * rowHeight, widths[c], rowHeight}, "", kBlack, rowColors[row % 2][c % 2]);
      left += widths[c];
    }
    rows.push_back({97, 90 + row * rowHeight, left - 97, rowHeight});
  }
  const QImage image = RenderScene(scene, QSize(500, 400));
  for (size_t row = 0; row < rows.size(); ++row) {
    const QRect pixels = TwipsToPixels(rows[row]);
    if (row > 0) {
      EXPECT_EQ(pixels.top(), TwipsToPixels(rows[row - 1]).bottom() + 1);
    }
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        const Rgb* colors = rowColors[row % 2];
        ASSERT_TRUE(pixel == Q(colors[0]) || pixel == Q(colors[1])) << "gap or foreign colour at " << x << "," << y;
      }
    }
  }
  // Around the table only the window background.
  const QRect table = TwipsToPixels({97, 90, rows[0].width, 4 * rowHeight});
  EXPECT_EQ(image.pixel(table.left() - 1, table.center().y()), Q(kBlack));
  EXPECT_EQ(image.pixel(table.right() + 1, table.center().y()), Q(kBlack));
  EXPECT_EQ(image.pixel(table.center().x(), table.bottom() + 1), Q(kBlack));
  EXPECT_EQ(image.pixel(table.center().x(), table.top() - 1), Q(kBlack));
}

TEST(QtCellWindow, TextLandsInItsCellInItsColourAlignedAsAsked) {
  struct Case {
    CellAlign align;
    const char* name;
  };
  for (const Case& c :
       {Case{CellAlign::Left, "left"}, Case{CellAlign::Right, "right"}, Case{CellAlign::Center, "centre"}}) {
    CellScene scene;
    scene.SetBackground(kBlack);
    const TwipsRect cellRect = Px(40, 20, 300, 60);
    AddText(scene, cellRect, "1:02.345", kYellow, kDarkBlue, c.align, {"Arial", 30, true});
    // A neighbour on the right whose text is far too long: it must not spill into the cell or out of its own.
    AddText(scene, Px(340, 20, 80, 60), "Sehr langer Fahrername", kYellow, kGrey, CellAlign::Left, {"Arial", 30, true});
    const QImage image = RenderScene(scene, QSize(480, 120));

    const QRect cell = TwipsToPixels(cellRect);
    const QRect text = BoxOf(image, kYellow, cell);
    ASSERT_FALSE(text.isEmpty()) << c.name;
    EXPECT_TRUE(BoxOf(image, kYellow, QRect(0, 0, cell.left(), 120)).isEmpty()) << c.name;
    const int leftGap = text.left() - cell.left();
    const int rightGap = cell.right() - text.right();
    if (c.align == CellAlign::Left) {
      EXPECT_LE(leftGap, 4) << c.name;
    } else if (c.align == CellAlign::Right) {
      EXPECT_LE(rightGap, 4) << c.name;
    } else {
      EXPECT_LE(std::abs(leftGap - rightGap), 3) << c.name;
    }
    EXPECT_GT(leftGap + rightGap, 100) << c.name;  // the text is no wider than it should be
    // Vertically centred: digits sit on the baseline, so allow the descent as slack.
    EXPECT_LE(std::abs((text.top() - cell.top()) - (cell.bottom() - text.bottom())), 12) << c.name;
    // The cell's own background stays around the text.
    EXPECT_EQ(image.pixel(cell.left() + 1, cell.top() + 1), Q(kDarkBlue)) << c.name;

    const QRect neighbour = TwipsToPixels(Px(340, 20, 80, 60));
    EXPECT_FALSE(BoxOf(image, kYellow, neighbour).isEmpty()) << c.name;
    EXPECT_TRUE(BoxOf(image, kYellow, QRect(neighbour.right() + 1, 0, 100, 120)).isEmpty()) << c.name;
    EXPECT_EQ(image.pixel(neighbour.right() + 1, neighbour.center().y()), Q(kBlack)) << c.name;
  }
}

TEST(QtCellWindow, MeasuredWidthsAndSizesMatchWhatIsDrawn) {
  QtCellWindow window("Messung");
  // Fonts come in whole pixels at 96 dpi: 48.4 points -> 65 pixels -> 48.75 points.
  EXPECT_DOUBLE_EQ(window.RealisedPoints({"Arial", 48.4, false}), 48.75);
  EXPECT_DOUBLE_EQ(window.RealisedPoints({"Arial", 9, true}), 9.0);

  // Layouts name Windows fonts; "Arial" is drawn in its metric twin.
  ScenePainter painter;
  EXPECT_EQ(QFontInfo(painter.Font({"Arial", 20, false})).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(painter.Font({"Wingdings 3", 20, false})).family(), ToQString(SymbolFontFallbackFamily()));
  EXPECT_EQ(ScenePainter::DrawnText({"Arial", 20, false}, "M\xFCller"), QString::fromUtf8("Müller"));

  const CellFont font{"Arial", 36, false};
  const std::string text = "Lumatafel 0:59.123";
  const int32_t width = window.TextWidth(font, text);
  EXPECT_EQ(width % kTwipsPerPixel, 0);
  EXPECT_GT(window.TextWidth({"Arial", 36, true}, text), width);
  EXPECT_EQ(window.TextWidth(font, text + " "), width + window.TextWidth(font, " "));
  EXPECT_GT(window.TextWidth({"Wingdings 3", 36, false}, "\x97"), 0);

  // The screens fit texts by measuring them, so the drawn text must be as wide as measured: set left
  // and set right in the same cell, it moves by the cell's width less the measured width.
  window.SetGeometry(Px(0, 0, 700, 100));
  const CellId cell = AddText(window.Scene(), Px(10, 10, 680, 80), text, kWhite, kBlack, CellAlign::Left, font);
  QImage image = window.RenderToImage();
  ASSERT_EQ(image.size(), QSize(700, 100));
  const QRect left = BoxOf(image, kWhite);
  window.Scene().SetAlign(cell, CellAlign::Right);
  image = window.RenderToImage();
  const QRect right = BoxOf(image, kWhite);
  ASSERT_FALSE(left.isEmpty());
  EXPECT_EQ(right.size(), left.size());
  EXPECT_NEAR(right.left() - left.left(), 680 - width / kTwipsPerPixel, 1);
  EXPECT_LT(left.width(), width / kTwipsPerPixel);
  EXPECT_GT(left.width(), width / kTwipsPerPixel - 12);
}

TEST(QtCellWindow, FramesCarryAndClipTheirCellsAndHiddenCellsPaintNothing) {
  CellScene scene;
  scene.SetBackground(kBlack);
  const CellId frame = scene.Add(CellKind::Frame);
  scene.SetRect(frame, Px(20, 30, 200, 40));
  scene.SetBackColor(frame, kDarkBlue);
  // A transparent cell shows the frame's colour behind its text; a cell reaching out of the frame is cut off.
  AddText(scene, Px(10, 0, 100, 40), "12", kYellow, std::nullopt, CellAlign::Left, {"Arial", 20, true}, frame);
  AddText(scene, Px(150, 5, 200, 30), "", kBlack, kRed, CellAlign::Left, {}, frame);
  const CellId hidden = AddText(scene, Px(260, 30, 60, 40), "versteckt", kYellow, kGreen);
  scene.SetVisible(hidden, false);

  QImage image = RenderScene(scene, QSize(400, 120));
  const QRect frameRect(20, 30, 200, 40);
  EXPECT_EQ(image.pixel(35, 32), Q(kDarkBlue));  // under the transparent cell
  const QRect text = BoxOf(image, kYellow);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(frameRect.contains(text));
  EXPECT_GE(text.left(), 30);
  EXPECT_EQ(image.pixel(200, 50), Q(kRed));
  EXPECT_EQ(image.pixel(219, 50), Q(kRed));
  EXPECT_EQ(image.pixel(220, 50), Q(kBlack));  // cut at the frame's edge
  EXPECT_TRUE(BoxOf(image, kGreen).isEmpty());

  // Moving the frame moves everything in it.
  scene.SetRect(frame, Px(60, 60, 200, 40));
  image = RenderScene(scene, QSize(400, 120));
  EXPECT_EQ(BoxOf(image, kYellow), text.translated(40, 30));
  EXPECT_EQ(image.pixel(75, 62), Q(kDarkBlue));
  EXPECT_EQ(image.pixel(35, 32), Q(kBlack));

  // A hidden frame hides its cells; showing the hidden cell paints it.
  scene.SetVisible(frame, false);
  scene.SetVisible(hidden, true);
  image = RenderScene(scene, QSize(400, 120));
  EXPECT_TRUE(BoxOf(image, kRed).isEmpty());
  EXPECT_EQ(image.pixel(80, 80), Q(kBlack));
  EXPECT_EQ(BoxOf(image, kGreen), QRect(260, 30, 60, 40));
  EXPECT_FALSE(BoxOf(image, kYellow, QRect(260, 30, 60, 40)).isEmpty());
}

/// A 2 x 2 GIF with the colours red, green / blue, white, written byte by byte (Qt reads GIF but cannot write it).
std::string QuadrantGif() {
  std::string gif = "GIF89a";
  gif += std::string("\x02\x00\x02\x00\x81\x00\x00", 7);  // 2 x 2, global table of 4 colours
  gif += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  gif += std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
  // LZW with a minimum code size of 2: clear(4) 0 1 2 in 3 bits, then 3 and end(5) in 4 bits, LSB first.
  uint32_t bits = 0;
  int count = 0;
  for (auto [code, width] : {std::pair{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}}) {
    bits |= uint32_t(code) << count;
    count += width;
  }
  gif += '\x02';
  gif += '\x03';
  for (int i = 0; i < 3; ++i) gif += char((bits >> (8 * i)) & 0xFF);
  gif += '\x00';
  gif += '\x3B';
  return gif;
}

TEST(QtCellWindow, PictureCellsDrawTheirImageScaledIntoItsRectAndTheirText) {
  testing::TempDir dir;
  QImage quadrants(2, 2, QImage::Format_RGB32);
  quadrants.setPixel(0, 0, qRgb(255, 0, 0));
  quadrants.setPixel(1, 0, qRgb(0, 255, 0));
  quadrants.setPixel(0, 1, qRgb(0, 0, 255));
  quadrants.setPixel(1, 1, qRgb(255, 255, 255));
  const std::string png = (dir / "flagge.png").string();
  const std::string bmp = (dir / "flagge.bmp").string();
  const std::string ico = (dir / "flagge.ico").string();
  const std::string gif = (dir / "flagge.gif").string();
  ASSERT_TRUE(quadrants.save(QString::fromStdString(png), "PNG"));
  ASSERT_TRUE(quadrants.save(QString::fromStdString(bmp), "BMP"));
  ASSERT_TRUE(quadrants.save(QString::fromStdString(ico), "ICO"));
  testing::WriteBytes(gif, QuadrantGif());

  for (const std::string& path : {png, bmp, ico, gif}) {
    QtCellWindow window("Bild");
    window.SetGeometry(Px(0, 0, 300, 100));
    ASSERT_TRUE(window.ImageSize(path).has_value()) << path;
    EXPECT_EQ(window.ImageSize(path)->width, 2) << path;
    EXPECT_EQ(window.ImageSize(path)->height, 2) << path;

    CellScene& scene = window.Scene();
    scene.SetBackground(kBlack);
    const CellId picture = scene.Add(CellKind::Picture);
    scene.SetRect(picture, Px(20, 10, 200, 80));
    scene.SetBackColor(picture, kGrey);
    // 60 x 40 pixels inside the cell, and a second part that reaches out of it on the right.
    scene.SetImage(picture, path, Px(10, 20, 60, 40));
    const QImage image = window.RenderToImage();
    EXPECT_TRUE(Near(image.pixel(30 + 15, 30 + 10), qRgb(255, 0, 0))) << path;
    EXPECT_TRUE(Near(image.pixel(30 + 45, 30 + 10), qRgb(0, 255, 0))) << path;
    EXPECT_TRUE(Near(image.pixel(30 + 15, 30 + 30), qRgb(0, 0, 255))) << path;
    EXPECT_TRUE(Near(image.pixel(30 + 45, 30 + 30), qRgb(255, 255, 255))) << path;
    EXPECT_TRUE(Near(image.pixel(30, 30), qRgb(255, 0, 0), 90)) << path;  // the image fills its rect ...
    EXPECT_EQ(image.pixel(29, 30), Q(kGrey)) << path;                     // ... and no more
    EXPECT_EQ(image.pixel(30, 29), Q(kGrey)) << path;
    EXPECT_EQ(image.pixel(90, 50), Q(kGrey)) << path;
  }

  QtCellWindow window("Bild");
  window.SetGeometry(Px(0, 0, 300, 100));
  CellScene& scene = window.Scene();
  scene.SetBackground(kBlack);
  const CellId picture = scene.Add(CellKind::Picture);
  scene.SetRect(picture, Px(20, 10, 200, 80));
  scene.SetBackColor(picture, kGrey);
  scene.SetImage(picture, png, Px(120, 0, 100, 80));  // reaches 20 pixels beyond the cell
  scene.SetFont(picture, {"Arial", 20, true});
  scene.SetForeColor(picture, kYellow);
  scene.SetPictureText(picture, "1:02.3", 40 * kTwipsPerPixel);
  QImage image = window.RenderToImage();
  EXPECT_TRUE(Near(image.pixel(219, 20), qRgb(0, 255, 0), 90));
  EXPECT_EQ(image.pixel(220, 20), Q(kBlack));
  const QRect text = BoxOf(image, kYellow);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_GE(text.left(), 60);
  EXPECT_LE(text.left(), 66);

  // A file that cannot be read: no size, and the cell shows just its background.
  const std::string broken = (dir / "kaputt.gif").string();
  testing::WriteBytes(broken, "GIF89a nonsense");
  EXPECT_FALSE(window.ImageSize(broken).has_value());
  EXPECT_FALSE(window.ImageSize((dir / "fehlt.png").string()).has_value());
  scene.ClearPicture(picture);
  scene.SetImage(picture, broken, Px(0, 0, 100, 80));
  image = window.RenderToImage();
  EXPECT_EQ(BoxOf(image, kGrey, QRect(20, 10, 200, 80)), QRect(20, 10, 200, 80));
}

/// True when the glyph's widest row lies in its upper half.
bool WidestAtTop(const QImage& image, Rgb color, const QRect& box) {
  int widestRow = box.top();
  int widest = 0;
  int narrowest = box.width();
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const QRect row = BoxOf(image, color, QRect(box.left(), y, box.width(), 1));
    if (row.width() > widest) widest = row.width(), widestRow = y;
    if (!row.isEmpty()) narrowest = std::min(narrowest, row.width());
  }
  EXPECT_GT(widest, 2 * narrowest) << "an arrow, not a box";
  return widestRow < box.center().y();
}

TEST(QtCellWindow, SymbolFontArrowsAreDrawnAsArrowsPointingTheRightWay) {
  // An arrow is widest at its head, a triangle at its base: an up arrow is widest at the top, an up
  // triangle at the bottom.
  struct Case {
    const char* font;
    const char* text;
    bool widestAtTop;
  };
  const Case cases[] = {
      {"Wingdings 3", "\x97", true},   // up: gaining places
      {"Wingdings 3", "\x98", false},  // down: losing places
      {"Wingdings", "\xE1", true},     // up
      {"Wingdings", "\xE2", false},    // down
      {"Wingdings 3", "p", false},     // up triangle
      {"Wingdings 3", "q", true},      // down triangle
  };
  for (const Case& c : cases) {
    CellScene scene;
    scene.SetBackground(kBlack);
    AddText(scene, Px(10, 10, 120, 120), c.text, kGreen, std::nullopt, CellAlign::Center, {c.font, 60, false});
    const QImage image = RenderScene(scene, QSize(140, 140));
    const QRect glyph = BoxOf(image, kGreen);
    ASSERT_GT(glyph.height(), 20) << c.font << " " << int(uint8_t(c.text[0]));
    EXPECT_EQ(WidestAtTop(image, kGreen, glyph), c.widestAtTop) << c.font << " " << int(uint8_t(c.text[0]));
  }

  // Every look-alike the mapping offers is a glyph of the fallback family, not an empty box.
  const QRawFont fallback = QRawFont::fromFont(QFont(ToQString(SymbolFontFallbackFamily())));
  ASSERT_EQ(fallback.familyName(), ToQString(SymbolFontFallbackFamily()));
  for (const char* font : {"Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Symbol"}) {
    for (int code = 0x20; code <= 0xFF; ++code) {
      const char32_t mapped = SymbolFontChar(font, uint8_t(code));
      if (QString::fromUcs4(&mapped, 1) == ToQString(std::string(1, char(code)))) continue;  // not mapped
      EXPECT_TRUE(fallback.supportsCharacter(uint(mapped))) << font << " code " << code;
    }
  }
}

/// Records the areas of the paint events a widget gets.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  QRegion painted;
  int paints = 0;
};

TEST(QtCellWindow, AShownWindowRepaintsOnlyWhatAChangeTouched) {
  QtCellWindow window("Renndaten");
  window.SetGeometry({15 * 100, 15 * 50, 15 * 640, 15 * 360});
  EXPECT_EQ(window.geometry(), QRect(100, 50, 640, 360));
  EXPECT_EQ(window.Geometry(), (TwipsRect{1500, 750, 9600, 5400}));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  window.SetPointerVisible(false);
  EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);
  window.SetPointerVisible(true);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

  CellScene& scene = window.Scene();
  scene.SetBackground(kBlack);
  const TwipsRect lapRect{1007, 1238, 2000, 1238};
  const TwipsRect nameRect{3007, 1238, 3000, 1238};
  const TwipsRect farRect{1007, 4000, 2000, 1238};
  const CellId lap = AddText(scene, lapRect, "", kYellow, kDarkBlue, CellAlign::Right);
  AddText(scene, nameRect, "M\xFCller", kWhite, kDarkBlue);
  const CellId far = AddText(scene, farRect, "Schulz", kWhite, kGrey);

  PaintRecorder recorder;
  window.installEventFilter(&recorder);
  window.Show();
  EXPECT_TRUE(window.IsVisible());
  ASSERT_TRUE(testing::WaitUntil([&] { return recorder.paints > 0; }));
  testing::ProcessEventsFor(50);

  // A new lap time: only its cell.
  recorder.painted = {};
  recorder.paints = 0;
  scene.SetText(lap, "1:02.345");
  ASSERT_TRUE(testing::WaitUntil([&] { return recorder.paints > 0; }));
  testing::ProcessEventsFor(50);
  EXPECT_EQ(recorder.painted.boundingRect(), TwipsToPixels(lapRect));

  // Setting the same text again costs nothing.
  recorder.painted = {};
  recorder.paints = 0;
  scene.SetText(lap, "1:02.345");
  testing::ProcessEventsFor(100);
  EXPECT_EQ(recorder.paints, 0);

  // A cell that moves repaints where it was and where it is, nothing else.
  scene.SetRect(lap, {1007, 2476, 2000, 1238});
  ASSERT_TRUE(testing::WaitUntil([&] { return recorder.paints > 0; }));
  testing::ProcessEventsFor(50);
  EXPECT_EQ(recorder.painted.boundingRect(), TwipsToPixels({1007, 1238, 2000, 2476}));
  EXPECT_FALSE(recorder.painted.intersects(TwipsToPixels(nameRect)));
  EXPECT_FALSE(recorder.painted.intersects(TwipsToPixels(farRect)));

  // A burst of edits (one pass of the event loop) is one repaint of the cells it touched, however
  // often each was written, and nothing between them.
  recorder.painted = {};
  recorder.paints = 0;
  scene.SetText(lap, "1:02.999");
  scene.SetText(far, "Schulze");
  scene.SetText(lap, "1:02.345");
  ASSERT_TRUE(testing::WaitUntil([&] { return recorder.paints > 0; }));
  testing::ProcessEventsFor(50);
  EXPECT_EQ(recorder.paints, 1);
  EXPECT_EQ(recorder.painted, QRegion(TwipsToPixels({1007, 2476, 2000, 1238})) + TwipsToPixels(farRect));

  // What the window shows carries the change.
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(640, 360));
  EXPECT_FALSE(BoxOf(shown, kYellow, TwipsToPixels({1007, 2476, 2000, 1238})).isEmpty());
  EXPECT_EQ(shown.pixel(TwipsToPixels(lapRect).center()), Q(kBlack));

  // The window background is everywhere.
  recorder.painted = {};
  recorder.paints = 0;
  scene.SetBackground(kGreen);
  ASSERT_TRUE(testing::WaitUntil([&] { return recorder.paints > 0; }));
  testing::ProcessEventsFor(50);
  EXPECT_EQ(recorder.painted.boundingRect(), QRect(0, 0, 640, 360));
  window.removeEventFilter(&recorder);
}

TEST(QtCellWindow, FactoryCreatesHiddenWindowsWithTheirTitle) {
  QtCellWindowFactory factory;
  std::unique_ptr<CellWindow> window = factory.CreateWindow("Startbildschirm 1");
  auto* widget = dynamic_cast<QtCellWindow*>(window.get());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->windowTitle(), "Startbildschirm 1");
  EXPECT_FALSE(window->IsVisible());
  window->Show();
  EXPECT_TRUE(window->IsVisible());
  window->Hide();
  EXPECT_FALSE(window->IsVisible());
}

}  // namespace
}  // namespace lumatafel

namespace lumatafel {
namespace {

TEST(QtCellWindow, HandsOnPagingKeysAndTheWindowManagersClose) {
  QtCellWindow window("Renndaten 1");
  std::vector<WindowKey> keys;
  int closeRequests = 0;
  window.OnKey([&](WindowKey key) { keys.push_back(key); });
  window.OnCloseRequest([&] { ++closeRequests; });
  for (int qtKey : {int(Qt::Key_PageDown), int(Qt::Key_Escape), int(Qt::Key_Space), int(Qt::Key_A)}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
  }
  EXPECT_EQ(keys, (std::vector<WindowKey>{WindowKey::PageDown, WindowKey::Escape, WindowKey::Space, WindowKey::Other}));

  window.Show();
  QCloseEvent byWindowManager;
  QCoreApplication::sendEvent(&window, &byWindowManager);
  EXPECT_FALSE(byWindowManager.isAccepted()) << "the screen decides, the window stays";
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(window.IsVisible());
}

}  // namespace
}  // namespace lumatafel

namespace lumatafel {
namespace {

// Texts drawn again come from a kept picture of them: the second painting must look like the first.
TEST(QtCellWindow, ATextDrawnAgainLooksAsItDidTheFirstTime) {
  CellScene scene;
  scene.SetBackground(0x0F0F0F);
  const struct {
    CellAlign align;
    const char* text;
  } cells[] = {{CellAlign::Left, "Wei\xDF, J\xF6rg"}, {CellAlign::Right, "1:02.345"}, {CellAlign::Center, "Pos"}};
  int top = 0;
  for (const auto& c : cells) {
    const CellId id = scene.Add(CellKind::Text);
    scene.SetRect(id, {0, top, 6000, 1238});
    scene.SetBackColor(id, 0x2F2F2F);
    scene.SetForeColor(id, 0xC0FFFF);
    scene.SetFont(id, {"Arial", 48.4, false});
    scene.SetAlign(id, c.align);
    scene.SetText(id, c.text);
    top += 1238;
  }
  ScenePainter painter;
  QImage first(400, 250, QImage::Format_RGB32), again(400, 250, QImage::Format_RGB32);
  {
    QPainter p(&first);
    painter.Paint(p, scene, first.rect());
  }
  {
    QPainter p(&again);
    painter.Paint(p, scene, again.rect());
  }
  int worst = 0, inked = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) {
      const QRgb a = first.pixel(x, y), b = again.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (qRed(a) > 0x80) ++inked;
    }
  EXPECT_GT(inked, 500) << "the texts were drawn";
  EXPECT_LE(worst, 3) << "the kept picture differs from the text drawn directly";
}

}  // namespace
}  // namespace lumatafel
