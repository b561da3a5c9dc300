// The digital clock window as Qt draws it: the digit picture it makes at start, the glyphs of a
// countdown copied from it into their places, and the window's mouse handling.

#include "screens/ui/clock_window_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <optional>
#include <set>
#include <string>

#include "support/fake_dialogs.h"

namespace lumatafel {
namespace {

using testing::ScriptedDialogs;

bool IsBlack(QRgb pixel) {
  return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}
// A light pixel of a glyph: yellow, nearly full.
bool IsLitYellow(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) == 0;
}

int CountLit(const QImage& image, const QRect& area) {
  int lit = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) lit += IsLitYellow(image.pixel(x, y)) ? 1 : 0;
  return lit;
}

bool AllBlack(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (!IsBlack(image.pixel(x, y))) return false;
  return true;
}

QRect Cell(int glyph) {
  const PixelRect source = ClockGlyphSource(glyph);
  return {source.left, source.top, source.width, source.height};
}

// Saved where LUMATAFEL_TEST_PICTURES points, to look at.
void SaveForViewing(const QImage& image, const char* name) {
  const QByteArray dir = qgetenv("LUMATAFEL_TEST_PICTURES");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + "/" + name, "PNG"));
  }
}

TEST(ClockDigitPicture, GlyphsAreYellowOnBlackInTheirCells) {
  const QImage picture = MakeClockDigitPicture();
  SaveForViewing(picture, "clock_digits.png");
  ASSERT_EQ(picture.size(), QSize(3182, 284));
  EXPECT_TRUE(IsBlack(picture.pixel(0, 0)));  // the window's background
  // Combined with yellow: no pixel keeps any blue, and light ones are yellow, not white.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ASSERT_EQ(qBlue(picture.pixel(x, y)), 0) << x << "," << y;
  EXPECT_TRUE(AllBlack(picture, Cell(kClockGlyphBlank)));
  EXPECT_TRUE(AllBlack(picture, Cell(kClockGlyphEmptyColon)));
  std::set<QByteArray> distinct;
  for (int glyph = kClockGlyphZero; glyph <= kClockGlyphColon; ++glyph) {
    SCOPED_TRACE(glyph);
    const QRect cell = Cell(glyph);
    EXPECT_GT(CountLit(picture, cell), 300);
    // Each glyph stays inside its cell: its edges are black.
    EXPECT_TRUE(AllBlack(picture, QRect(cell.left(), 0, 2, cell.height())));
    EXPECT_TRUE(AllBlack(picture, QRect(cell.right() - 1, 0, 2, cell.height())));
    EXPECT_TRUE(AllBlack(picture, QRect(cell.left(), 0, cell.width(), 4)));
    EXPECT_TRUE(AllBlack(picture, QRect(cell.left(), cell.bottom() - 3, cell.width(), 4)));
    const QImage copy = picture.copy(cell);
    distinct.insert(QByteArray(reinterpret_cast<const char*>(copy.constBits()), int(copy.sizeInBytes())));
  }
  EXPECT_EQ(distinct.size(), size_t(kClockGlyphColon - kClockGlyphZero + 1));
}

TEST(ClockWindowView, CountdownCopiesItsGlyphsAtFullSize) {
  ScriptedDialogs dialogs;
  ClockWindowView view(dialogs);
  // Output screen 1 exactly as wide as five glyphs with the border: the glyphs are drawn 1:1.
  view.Place(false, {40, 30, 890, 600}, 1, 0);
  EXPECT_EQ(view.geometry(), QRect(40, 30, 890, 286));
  view.SetCountdown(307);
  EXPECT_EQ(view.State().Text(), " 5:07");
  const QImage image = view.RenderToImage();
  SaveForViewing(image, "clock_window_countdown.png");

  const QImage& picture = view.DigitPicture();
  const int glyphs[] = {kClockGlyphBlank, kClockGlyphZero + 5, kClockGlyphColon, kClockGlyphZero, kClockGlyphZero + 7};
  ASSERT_EQ(view.State().Glyphs().size(), 5u);
  int lastRight = 0;
  for (const ClockGlyphPlace& place : view.State().Glyphs()) {
    SCOPED_TRACE(place.position);
    EXPECT_EQ(place.glyph, glyphs[place.position]);
    const QRect target(int(place.left), int(place.top), int(place.width), int(place.height));
    EXPECT_EQ(image.copy(target), picture.copy(Cell(place.glyph)));
    // The pixel between two glyphs is background.
    EXPECT_TRUE(AllBlack(image, QRect(lastRight, 0, target.left() - lastRight, image.height())));
    lastRight = target.right() + 1;
  }
  EXPECT_EQ(lastRight, 889);
  EXPECT_TRUE(AllBlack(image, QRect(0, 0, image.width(), 1)));
  EXPECT_TRUE(AllBlack(image, QRect(0, 285, image.width(), 1)));
  EXPECT_EQ(CountLit(image, QRect(1, 1, 202, 284)), 0);  // the blank leading position
  EXPECT_GT(CountLit(image, QRect(204, 1, 202, 284)), 300);
}

TEST(ClockWindowView, ScaledClockLightsOnlyItsGlyphs) {
  ScriptedDialogs dialogs;
  ClockWindowView view(dialogs);
  // Half width on the right of a full-HD screen, in the middle.
  view.Place(true, {0, 0, 1920, 1080}, 2, 3);
  const ClockWindowGeometry geometry = view.State().Geometry();
  EXPECT_EQ(view.geometry(), QRect(geometry.rect.left, geometry.rect.top, geometry.rect.width, geometry.rect.height));
  EXPECT_EQ(view.geometry(), QRect(960, 440, 960, 200));
  EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(view.windowFlags() & Qt::FramelessWindowHint);

  view.SetText("1:02:03");
  QImage image = view.RenderToImage();
  SaveForViewing(image, "clock_window_half.png");
  QImage outside = image;
  for (const ClockGlyphPlace& place : view.State().Glyphs()) {
    SCOPED_TRACE(place.position);
    const QRect target = QRectF(place.left, place.top, place.width, place.height).toAlignedRect() & image.rect();
    const int lit = CountLit(image, target);
    if (place.glyph == kClockGlyphBlank)
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 50);
    for (int y = target.top(); y <= target.bottom(); ++y)
      for (int x = target.left(); x <= target.right(); ++x) outside.setPixel(x, y, qRgb(0, 0, 0));
  }
  EXPECT_TRUE(AllBlack(outside, outside.rect()));

  // A shorter text leaves no glyph of the longer one behind.
  view.SetCountdown(5);
  image = view.RenderToImage();
  EXPECT_EQ(CountLit(image, QRect(view.State().Glyphs().back().left + view.State().Glyphs().back().width + 1, 0,
                                  image.width() / 3, image.height())),
            0);
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

TEST(ClockWindowView, DragMovesAndADoubleClickAsksBeforeClosing) {
  ScriptedDialogs dialogs;
  ClockWindowView view(dialogs);
  std::optional<PixelRect> stored;
  view.SetClosed([&](const PixelRect& rect) { stored = rect; });
  view.Place(false, {0, 0, 890, 600}, 1, 0);
  view.SetCountdown(45);
  view.Show();
  ASSERT_TRUE(view.isVisible());

  SendMouse(view, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, {60, 30}, Qt::LeftButton);
  EXPECT_EQ(view.pos(), QPoint(50, 20));

  // "No": the window stays, on top again.
  dialogs.answers = {Answer::No};
  SendMouse(view, QEvent::MouseButtonDblClick, {10, 10}, Qt::LeftButton);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, "Display ausschalten");
  EXPECT_EQ(dialogs.calls[0].title, "Digital-Display");
  EXPECT_EQ(dialogs.calls[0].buttons, Buttons::YesNo);
  EXPECT_FALSE(view.windowFlags() & Qt::WindowStaysOnTopHint);  // while the question is open
  EXPECT_EQ(dialogs.AnswerPosted(), 1);
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(stored.has_value());

  // "Yes": closed, and its place handed on to be stored.
  dialogs.answers = {Answer::Yes};
  SendMouse(view, QEvent::MouseButtonDblClick, {10, 10}, Qt::LeftButton);
  EXPECT_EQ(dialogs.AnswerPosted(), 1);
  EXPECT_FALSE(view.isVisible());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, (PixelRect{50, 20, 890, 286}));
}

}  // namespace
}  // namespace lumatafel
