#include "screens/ui/clock_window_view.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace lumatafel {

namespace {

constexpr char kWideGlyphCharacters[] = "0123456789LAP-";  // glyphs kClockGlyphZero and on

QRectF ToQRectF(const ClockGlyphPlace& place) {
  return {place.left, place.top, place.width, place.height};
}

QRect ToQRect(const PixelRect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

QImage MakeClockDigitPicture() {
  QImage picture(kClockPictureWidth, kClockGlyphHeight, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // The largest bold font whose glyphs all fit their cells with a margin.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  constexpr int kProbePixels = 300;
  font.setPixelSize(kProbePixels);
  QRectF largest;
  for (const char* c = kWideGlyphCharacters; *c; ++c)
    largest = largest.united(QFontMetricsF(font).tightBoundingRect(QString(QChar(*c))));
  // A font that measures nothing keeps the probe size rather than dividing by zero.
  if (!largest.isEmpty()) {
    const double fit = std::min(0.88 * kClockGlyphWidth / largest.width(), 0.85 * kClockGlyphHeight / largest.height());
    font.setPixelSize(std::clamp(int(kProbePixels * fit), 1, kClockGlyphHeight));
  }
  painter.setFont(font);
  painter.setPen(Qt::white);

  // One baseline for all glyphs, so the digits stand centred and "-" at their middle.
  const QFontMetricsF metrics(font);
  const QRectF digitBox = metrics.tightBoundingRect(QStringLiteral("0"));
  const double baseline = kClockGlyphHeight / 2.0 - digitBox.center().y();
  for (int i = 0; kWideGlyphCharacters[i]; ++i) {
    const QString text(QChar(kWideGlyphCharacters[i]));
    const PixelRect cell = ClockGlyphSource(kClockGlyphZero + i);
    const double centre = cell.left + cell.width / 2.0;
    painter.drawText(QPointF(centre - metrics.tightBoundingRect(text).center().x(), baseline), text);
  }

  // The colon: two round dots at a third and two thirds of the digits' height.
  const double dot = kClockColonWidth * 0.5;
  const double colonCentre = kClockColonLeft + kClockColonWidth / 2.0;
  const double digitTop = baseline + digitBox.top();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  for (double share : {0.3, 0.7}) {
    const double y = digitTop + share * digitBox.height();
    painter.drawEllipse(QPointF(colonCentre, y), dot / 2, dot / 2);
  }
  painter.end();

  // Light turns yellow, black stays black: every pixel ANDed with yellow.
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) line[x] &= qRgb(0xFF, 0xFF, 0x00);
  }
  return picture;
}

ClockWindowView::ClockWindowView(Dialogs& dialogs, const Translator& translator)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(MakeClockDigitPicture()),
      m_background(m_picture.pixelColor(0, 0)),
      m_dialogs(dialogs),
      m_translator(translator) {
  setWindowTitle(ToQString(m_translator.WindowText("Digital-Display")));
  // The clock comes up over the output screen without taking the keyboard from the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ClockWindowView::Place(bool eightCharacters, const PixelRect& screen, int place, int halfSize) {
  m_state.Init(eightCharacters, screen, place, halfSize);
  setGeometry(ToQRect(m_state.Geometry().rect));
  update();
}

void ClockWindowView::SetText(std::string_view text) {
  const size_t lastLength = m_state.Text().size();
  const std::vector<ClockGlyphPlace> changed = m_state.DrawText(text);
  if (m_state.Text().size() != lastLength) {
    // A shorter text leaves positions that must turn background.
    update();
    return;
  }
  for (const ClockGlyphPlace& glyph : changed) update(ToQRectF(glyph).toAlignedRect());
}

void ClockWindowView::SetCountdown(int32_t seconds) {
  SetText(ClockWindowCountdownText(seconds));
}

void ClockWindowView::Show() {
  show();
  raise();
}

QImage ClockWindowView::RenderToImage() const {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  Paint(painter, image.rect());
  return image;
}

void ClockWindowView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Paint(painter, event->rect());
}

void ClockWindowView::Paint(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, m_background);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const ClockGlyphPlace& glyph : m_state.Glyphs()) {
    const QRectF target = ToQRectF(glyph);
    if (!target.intersects(area)) continue;
    const PixelRect source = ClockGlyphSource(glyph.glyph);
    painter.drawImage(target, m_picture, QRectF(source.left, source.top, source.width, source.height));
  }
}

void ClockWindowView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragOffset = event->globalPosition().toPoint() - pos();
}

void ClockWindowView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
}

void ClockWindowView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_asking) return;
  // The question must not open behind the clock: the window leaves the top while it is asked.
  m_asking = true;
  SetOnTop(false);
  QPointer<ClockWindowView> self(this);
  m_dialogs.AskLater(m_translator.Text("Display ausschalten"), m_translator.Text("Digital-Display"), Buttons::YesNo,
                     MessageIcon::Question,
                     [self](Answer answer) {
                       if (!self) return;
                       self->m_asking = false;
                       if (answer == Answer::Yes)
                         self->close();
                       else
                         self->SetOnTop(true);
                     });
}

void ClockWindowView::SetOnTop(bool onTop) {
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  // Changing a window's flags hides it.
  if (shown) show();
}

void ClockWindowView::closeEvent(QCloseEvent* event) {
  if (m_closed) m_closed(PixelRect{x(), y(), width(), height()});
  event->accept();
}

}  // namespace lumatafel
