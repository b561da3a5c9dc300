/*
 * Paints cell scenes with QPainter and runs them in a frameless Qt window. ScenePainter keeps one
 * QFont and QFontMetrics per name, pixel size and boldness, the decoded images by path, and
 * pictures of texts drawn more than once. Paint fills the background, then walks the cell tree
 * recursively, offsetting each frame's children by its position and clipping them to its visible
 * part. QtCellWindow owns a CellScene and has it flushed by a queued call, so the edits of one
 * event-loop pass arrive together. Each changed area becomes an update() of the pixels it covers,
 * and paintEvent repaints just that rectangle. RenderScene and RenderToImage paint the same way
 * into an offscreen image.
 */
#include "platform/qt/qt_cell_window.h"

#include <QCloseEvent>
#include <QColor>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "platform/symbol_fonts.h"

namespace lumatafel {
namespace {

// Red is the low byte, green the next and blue the third: 0x0000FF gives pure red and 0xFF0000
// pure blue.
QColor ToQColor(Rgb color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

}  // namespace

QRect TwipsToPixels(const TwipsRect& rect) {
  const PixelRect pixels = ToPixelRect(rect);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

// --- ScenePainter -------------------------------------------------------------------------------------

ScenePainter::FontEntry& ScenePainter::Entry(const CellFont& cellFont) {
  // The key holds the realised pixel size rather than the points, so two point sizes that round to
  // the same pixel size share one entry.
  const int pixels = FontPixelSize(cellFont.points);
  FontKey key{cellFont.name, pixels, cellFont.bold};
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  const std::string family = IsSymbolFont(cellFont.name) ? SymbolFontFallbackFamily() : cellFont.name;
  QFont font(ToQString(family));
  font.setPixelSize(pixels);
  font.setBold(cellFont.bold);
  // Whole-pixel glyph positions and hinted outlines keep large text crisp on a TV or projector.
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  // std::map nodes never move on later inserts, so the references Font, Metrics and DrawText hold
  // stay valid while the cache grows.
  return m_fonts.emplace(std::move(key), FontEntry{font, QFontMetrics(font)}).first->second;
}

const QFont& ScenePainter::Font(const CellFont& font) {
  return Entry(font).font;
}

const QFontMetrics& ScenePainter::Metrics(const CellFont& font) {
  return Entry(font).metrics;
}

QString ScenePainter::DrawnText(const CellFont& font, std::string_view text) {
  // A symbol font maps each byte through SymbolFontChar, one look-alike per byte, so widths and
  // sprites are computed from what is actually drawn.
  if (!IsSymbolFont(font.name)) return ToQString(text);
  QString drawn;
  drawn.reserve(qsizetype(text.size()));
  for (char c : text) {
    const char32_t ch = SymbolFontChar(font.name, uint8_t(c));
    drawn += QString::fromUcs4(&ch, 1);
  }
  return drawn;
}

const QImage& ScenePainter::Image(const std::string& path) {
  static const QImage kNone;
  // An empty path answers the shared null image without touching the file system.
  if (path.empty()) return kNone;
  auto it = m_images.find(path);
  if (it != m_images.end()) return it->second;
  QImageReader reader(QString::fromStdString(path));
  QImage image = reader.read();
  // A file that cannot be read is not remembered: a picture that appears later is shown then.
  if (image.isNull()) return kNone;
  // Converted once to premultiplied ARGB32, the format QPainter draws fastest, so repaints do not
  // convert it again.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return m_images.emplace(path, std::move(image)).first->second;
}

void ScenePainter::DrawText(QPainter& painter, const CellFont& cellFont, Rgb colour, std::string_view text, int left,
                            const QRect& line) {
  // 32 MiB of sprite pixels plus keys, after which all pictures are dropped.
  constexpr size_t kSpriteBudgetBytes = 32u << 20;
  const FontEntry& entry = Entry(cellFont);
  // Vertical centring, e.g. a 90-pixel line and a 66-pixel font height put the text's top 12
  // pixels below the line's top.
  const int top = line.top() + (line.height() - entry.metrics.height()) / 2;
  // The key holds name, pixel size, bold flag, colour and text, separated by NUL bytes so adjacent
  // fields cannot run into each other.
  std::string key = cellFont.name;
  key += '\0';
  key += std::to_string(FontPixelSize(cellFont.points)) + (cellFont.bold ? "b" : "") + '\0' + std::to_string(colour);
  key += '\0';
  key += text;
  auto it = m_sprites.find(key);
  if (it == m_sprites.end()) {
    const QString drawn = DrawnText(cellFont, text);
    // The first sight of a key only records it and draws directly; the second makes the sprite.
    if (!m_drawnOnce.emplace(key, true).second) {
      // Drawn before: from now on it is a picture.
      if (m_spriteBytes > kSpriteBudgetBytes) {
        m_sprites.clear();
        m_drawnOnce.clear();
        m_spriteBytes = 0;
      }
      TextSprite sprite;
      // The margin, a third of the font height on each side, holds glyph parts reaching beyond the
      // advance; the sprite is drawn that far left of `left`.
      sprite.margin = entry.metrics.height() / 3;
      const int width = entry.metrics.horizontalAdvance(drawn) + 2 * sprite.margin;
      sprite.image =
          QImage(std::max(1, width), std::max(1, entry.metrics.height()), QImage::Format_ARGB32_Premultiplied);
      sprite.image.fill(Qt::transparent);
      QPainter spritePainter(&sprite.image);
      spritePainter.setRenderHint(QPainter::TextAntialiasing);
      spritePainter.setFont(entry.font);
      spritePainter.setPen(ToQColor(colour));
      spritePainter.drawText(QPoint(sprite.margin, entry.metrics.ascent()), drawn);
      spritePainter.end();
      m_spriteBytes += size_t(sprite.image.sizeInBytes()) + key.size();
      it = m_sprites.emplace(std::move(key), std::move(sprite)).first;
    } else {
      // The clear also forgets the key just recorded, so that text counts as new on its next draw.
      if (m_drawnOnce.size() > 4096) m_drawnOnce.clear();  // texts seen once (running times) are not hoarded
      painter.setFont(entry.font);
      painter.setPen(ToQColor(colour));
      painter.drawText(QPoint(left, top + entry.metrics.ascent()), drawn);
      return;
    }
  }
  painter.drawImage(QPoint(left - it->second.margin, top), it->second.image);
}

// The background covers the whole area before the root cells (kNoCell's children) paint at offset
// 0.
void ScenePainter::Paint(QPainter& painter, const CellScene& scene, const QRect& area) {
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(area, ToQColor(scene.Background()));
  PaintCells(painter, scene, kNoCell, 0, 0, area);
}

// Later children paint over earlier ones. Offsets add up in twips and each cell converts to pixels
// once, so rounding does not accumulate through nested frames.
void ScenePainter::PaintCells(QPainter& painter, const CellScene& scene, CellId parent, int32_t leftTwips,
                              int32_t topTwips, const QRect& clip) {
  for (CellId id : scene.Children(parent)) {
    const Cell& cell = scene.At(id);
    if (!cell.visible) continue;
    TwipsRect rect = cell.rect;
    rect.left += leftTwips;
    rect.top += topTwips;
    const QRect pixels = TwipsToPixels(rect);
    const QRect shown = pixels & clip;
    // Nothing of the cell lies in the area: neither it nor (for a frame) anything inside it paints.
    if (shown.isEmpty()) continue;
    if (cell.backColor) painter.fillRect(shown, ToQColor(*cell.backColor));

    switch (cell.kind) {
      case CellKind::Frame:
        // The children get `shown` as their clip, already cut by every enclosing frame.
        PaintCells(painter, scene, id, rect.left, rect.top, shown);
        break;
      case CellKind::Text: {
        if (cell.text.empty()) break;
        painter.setClipRect(shown);
        // Alignment, e.g. a 200-pixel cell with a 120-pixel text puts it 80 pixels in for Right
        // and 40 for Center; a wider text goes negative and is clipped.
        const int width = Metrics(cell.font).horizontalAdvance(DrawnText(cell.font, cell.text));
        int left = pixels.left();
        if (cell.align == CellAlign::Right) left = pixels.left() + pixels.width() - width;
        if (cell.align == CellAlign::Center) left = pixels.left() + (pixels.width() - width) / 2;
        DrawText(painter, cell.font, cell.foreColor, cell.text, left, pixels);
        painter.setClipping(false);  // the next cell's background fills its own (already cut) area
        break;
      }
      case CellKind::Picture: {
        const QImage& image = Image(cell.imagePath);
        const bool hasText = !cell.pictureText.empty();
        if (image.isNull() && !hasText) break;
        painter.setClipRect(shown);
        if (!image.isNull()) {
          // The image rectangle is relative to the cell; drawImage scales the picture to fill it.
          TwipsRect target = cell.imageRect;
          target.left += rect.left;
          target.top += rect.top;
          painter.drawImage(TwipsToPixels(target), image);
        }
        if (hasText) {
          // The text offset is added in twips, in 64 bits, and converted once, matching how the
          // cell's own edges round.
          const int left = TwipsToPixel(int64_t(rect.left) + cell.pictureTextLeft);
          DrawText(painter, cell.font, cell.foreColor, cell.pictureText, left, pixels);
        }
        painter.setClipping(false);
        break;
      }
    }
  }
}

// A fresh painter per call: no caches outlive one render. An image Qt cannot allocate comes back
// null and unpainted.
QImage RenderScene(const CellScene& scene, QSize size) {
  ScenePainter scenePainter;
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  QPainter painter(&image);
  scenePainter.Paint(painter, scene, image.rect());
  return image;
}

// --- QtCellWindow -------------------------------------------------------------------------------------

QtCellWindow::QtCellWindow(std::string_view title) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle(ToQString(title));
  // An output screen shows without taking the keyboard from the operator's main window; a click
  // on it gives it the keys (paging by hand).
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::ClickFocus);
  // Every move counts (the operator at work holds back the screens that put themselves in front),
  // not only a drag.
  setMouseTracking(true);
  // paintEvent covers every pixel it is asked for, so Qt need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // The edits of one pass of the event loop (a feed line, a timer tick) reach the window as one
  // change set: a cell written several times is painted once.
  m_scene.SetFlushRequest([this] {
    // The queued call runs Flush after the current event is done, gathering everything edited
    // until then.
    QMetaObject::invokeMethod(
        this, [this] { m_scene.Flush(); }, Qt::QueuedConnection);
  });
  m_repaints = m_scene.Subscribe([this](const CellChanges& changes) {
    m_scene.ForEachChangedArea(changes, [this](const TwipsRect& touched) {
      // Areas outside the widget are dropped; Qt merges pending update() rectangles into one paint
      // event.
      const QRect area = TwipsToPixels(touched) & rect();
      if (!area.isEmpty()) update(area);
    });
  });
}

void QtCellWindow::keyPressEvent(QKeyEvent* event) {
  WindowKey key = WindowKey::Other;
  switch (event->key()) {
    case Qt::Key_Escape:
      key = WindowKey::Escape;
      break;
    case Qt::Key_Space:
      key = WindowKey::Space;
      break;
    case Qt::Key_PageUp:
      key = WindowKey::PageUp;
      break;
    case Qt::Key_PageDown:
      key = WindowKey::PageDown;
      break;
    case Qt::Key_Home:
      key = WindowKey::Home;
      break;
    case Qt::Key_End:
      key = WindowKey::End;
      break;
    case Qt::Key_Up:
      key = WindowKey::Up;
      break;
    case Qt::Key_Down:
      key = WindowKey::Down;
      break;
    default:
      break;
  }
  // Unlisted keys arrive as WindowKey::Other; every key is accepted whether or not a handler is
  // set.
  if (m_onKey) m_onKey(key);
  event->accept();
}

void QtCellWindow::mouseMoveEvent(QMouseEvent* event) {
  // With mouse tracking every move reports, not only drags; the callback gets no position.
  if (m_onMouseMove) m_onMouseMove();
  event->accept();
}

void QtCellWindow::closeEvent(QCloseEvent* event) {
  // Only the window manager closes an output screen (Alt+F4): the program hides its screens and
  // ends without closing them. The screen decides, as it does for Escape.
  if (m_onCloseRequest) {
    event->ignore();
    m_onCloseRequest();
    return;
  }
  QWidget::closeEvent(event);
}

void QtCellWindow::SetGeometry(const TwipsRect& rect) {
  m_geometry = rect;
  setGeometry(TwipsToPixels(rect));
}

void QtCellWindow::SetTitle(std::string_view title) {
  setWindowTitle(ToQString(title));
}

void QtCellWindow::SetPointerVisible(bool visible) {
  if (visible)
    unsetCursor();
  else
    setCursor(Qt::BlankCursor);
}

// Pixels times 0.75 gives points at 96 pixels per inch, e.g. 65 pixels is 48.75 points.
double QtCellWindow::RealisedPoints(const CellFont& font) const {
  return FontPixelSize(font.points) * 0.75;
}

int32_t QtCellWindow::TextWidth(const CellFont& font, std::string_view text) const {
  // Measured on the drawn characters with the painting metrics, then scaled by kTwipsPerPixel.
  return int32_t(m_painter.Metrics(font).horizontalAdvance(ScenePainter::DrawnText(font, text))) * kTwipsPerPixel;
}

std::optional<PixelSize> QtCellWindow::ImageSize(const std::string& path) const {
  // Uses the painting cache, so measuring a picture also loads it for the next paint.
  const QImage& image = m_painter.Image(path);
  if (image.isNull()) return std::nullopt;
  return PixelSize{image.width(), image.height()};
}

QImage QtCellWindow::RenderToImage(QSize size) const {
  // An empty size means the size of the geometry last set, so a hidden window renders too.
  if (size.isEmpty()) size = TwipsToPixels(m_geometry).size();
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  QPainter painter(&image);
  m_painter.Paint(painter, m_scene, image.rect());
  return image;
}

void QtCellWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Paint fills every pixel of the rectangle; WA_OpaquePaintEvent relies on that.
  m_painter.Paint(painter, m_scene, event->rect());
}

// --- QtCellWindowFactory ------------------------------------------------------------------------------

std::unique_ptr<CellWindow> QtCellWindowFactory::CreateWindow(std::string_view title) {
  return std::make_unique<QtCellWindow>(title);
}

}  // namespace lumatafel
