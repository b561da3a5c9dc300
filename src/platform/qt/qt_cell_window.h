#pragma once
// The cell window on Qt: one frameless top-level widget that paints its CellScene with QPainter and
// repaints only where a burst of changes touched cells. It watches its scene like any other watcher;
// the scene's changes are flushed from the event loop, so a burst of edits is one repaint. The same
// painter renders a scene into an image without a window (pictures of the screens for the replay
// tool, benchmarks, tests).

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/window.h"

class QPainter;

namespace lumatafel {

/// A rectangle in twips -> pixels (ToPixelRect as a QRect).
QRect TwipsToPixels(const TwipsRect& rect);

/// Paints cell scenes and keeps what painting and measuring need: one QFont and QFontMetrics per
/// cell font, and the decoded images by path.
class ScenePainter {
 public:
  /// Paints the part `area` (pixels) of `scene`: the window background, then the cells back to front,
  /// the cells of a frame clipped to the frame.
  void Paint(QPainter& painter, const CellScene& scene, const QRect& area);

  /// The font that draws `font`: pixel size FontPixelSize(points); symbol fonts become their fallback family.
  const QFont& Font(const CellFont& font);
  const QFontMetrics& Metrics(const CellFont& font);
  /// The characters drawn for a Windows-1252 text in `font` (symbol font codes mapped to their look-alikes).
  static QString DrawnText(const CellFont& font, std::string_view text);
  /// The decoded image of a file (BMP, GIF, JPEG, PNG, ICO; first frame); a null image when unreadable.
  const QImage& Image(const std::string& path);
  /// Draws a one-line text with its left edge at `left`, vertically centred in `line`.
  void DrawText(QPainter& painter, const CellFont& font, Rgb colour, std::string_view text, int left,
                const QRect& line);

 private:
  struct FontEntry {
    QFont font;
    QFontMetrics metrics;
  };
  using FontKey = std::tuple<std::string, int, bool>;
  FontEntry& Entry(const CellFont& font);
  void PaintCells(QPainter& painter, const CellScene& scene, CellId parent, int32_t leftTwips, int32_t topTwips,
                  const QRect& clip);

  std::map<FontKey, FontEntry> m_fonts;
  std::map<std::string, QImage> m_images;
  // Qt draws glyphs above 64 pixels from their outlines every time, and the texts of an output screen
  // are that large (65 pixels on a 1080-line screen with 12 rows). A text drawn a second time (a
  // name, a heading, the ticker on every step) is kept as a picture and copied from then on.
  struct TextSprite {
    QImage image;
    int margin = 0;  // room for glyphs reaching beyond the advance, left of the text's origin
  };
  std::map<std::string, TextSprite> m_sprites;
  std::map<std::string, bool> m_drawnOnce;
  size_t m_spriteBytes = 0;
};

/// The scene as a window of `size` pixels shows it.
QImage RenderScene(const CellScene& scene, QSize size);

class QtCellWindow : public QWidget, public CellWindow {
 public:
  explicit QtCellWindow(std::string_view title);

  using CellWindow::Scene;
  CellScene& Scene() override { return m_scene; }
  void SetGeometry(const TwipsRect& rect) override;
  TwipsRect Geometry() const override { return m_geometry; }
  void Show() override { show(); }
  void Hide() override { hide(); }
  bool IsVisible() const override { return isVisible(); }
  void Raise() override { raise(); }
  void SetPointerVisible(bool visible) override;
  void SetTitle(std::string_view title) override;

  double RealisedPoints(const CellFont& font) const override;
  int32_t TextWidth(const CellFont& font, std::string_view text) const override;
  std::optional<PixelSize> ImageSize(const std::string& path) const override;

  /// The scene painted into an image of `size` pixels (the window's size when empty), shown or not.
  QImage RenderToImage(QSize size = {}) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CellScene m_scene;
  CellSubscription m_repaints;  // after the scene: it ends first
  TwipsRect m_geometry;
  mutable ScenePainter m_painter;  // caches only
};

class QtCellWindowFactory : public CellWindowFactory {
 public:
  std::unique_ptr<CellWindow> CreateWindow(std::string_view title) override;
};

}  // namespace lumatafel
