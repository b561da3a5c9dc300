/*
 * Renders a BoardFace as a PNG with Qt. WriteFacePng sizes the image from the face, then draws
 * either proportional rows through DrawPixelFace or a grid of monospace cells dimmed by the face's
 * brightness, and saves through QSaveFile. Cells hold Windows-1252 bytes and go through AnsiToUtf8
 * before Qt draws them.
 */
#include "board/board_png.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include "platform/codepage.h"

namespace lumatafel::board {
namespace {

// Amber breaks out to the shared return, so any value not listed is drawn amber too.
QColor Lit(LedColour colour) {
  switch (colour) {
    case LedColour::Red:
      return QColor(255, 48, 32);
    case LedColour::Green:
      return QColor(48, 255, 64);
    case LedColour::Amber:
      break;
  }
  return QColor(255, 176, 0);
}

/// A proportional face: each line a row of LED columns, each character as wide as the board's font
/// makes it; what runs over the row's edge is cut there.
void DrawPixelFace(QPainter& painter, const BoardFace& face) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(kPngCellHeight * 3 / 4);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Each LED column is kPngLedPixel wide: a 128-column row is 512 image pixels.
  const int rowWidth = face.pixelWidth * kPngLedPixel;
  for (int row = 0; row < static_cast<int>(face.lines.size()); ++row) {
    const QRect rowBox(kPngMargin, kPngMargin + row * (kPngCellHeight + kPngLineGap), rowWidth, kPngCellHeight);
    // Clipping is switched off before the fill so the previous row's clip rectangle cannot hide
    // this row's background; the new clip then cuts glyphs at the row's edge.
    painter.setClipping(false);
    painter.fillRect(rowBox, QColor(28, 24, 20));
    painter.setClipRect(rowBox);
    int x = 0;
    for (const LedCell& cell : face.lines[static_cast<size_t>(row)]) {
      const QRect box(rowBox.left() + x * kPngLedPixel, rowBox.top(), cell.pixels * kPngLedPixel, kPngCellHeight);
      x += cell.pixels;
      // Blanks, fillers and characters the board's font lacks light nothing.
      if (cell.ch == ' ' || cell.pixels <= 1) continue;
      painter.setPen(Lit(cell.colour));
      // The glyph is drawn across its LED columns, without the spacing column after it.
      const QString glyph = QString::fromStdString(AnsiToUtf8(std::string(1, cell.ch)));
      // The glyph is squeezed or stretched horizontally to fit: a 6-column cell is 24 pixels, 20
      // without its spacing column, so a glyph 15 pixels wide is scaled by 20/15. The max(1, ...)
      // keeps the scale finite for a glyph without advance; save and restore keep the transform
      // from reaching the next cell.
      const int natural = std::max(1, metrics.horizontalAdvance(glyph));
      const int columns = std::max(1, box.width() - kPngLedPixel);
      painter.save();
      painter.translate(box.left(), box.top());
      painter.scale(double(columns) / natural, 1.0);
      painter.drawText(QRect(0, 0, natural, kPngCellHeight), Qt::AlignCenter | Qt::TextDontClip, glyph);
      painter.restore();
    }
  }
  painter.setClipping(false);
}

// The LEDs driven at `brightness`: 0 dimmest, 15 and above full; none sent, full.
QColor Dimmed(QColor colour, int brightness) {
  if (brightness < 0) return colour;
  // Brightness 0 gives 25% of the colour, 7 gives 0.25 + 0.75 × 7/15 = 60%, 15 and above 100%.
  const double level = 0.25 + 0.75 * std::min(brightness, 15) / 15.0;
  return QColor(int(colour.red() * level), int(colour.green() * level), int(colour.blue() * level));
}

}  // namespace

bool WriteFacePng(const BoardFace& face, const std::string& path, std::string& error) {
  const bool pixels = face.pixelWidth > 0;
  const int columns = static_cast<int>(face.Width());
  const int rows = static_cast<int>(face.lines.size());
  // A 12-by-20 AMCA grid is 32 + 20 × 28 = 592 pixels wide and 32 + 12 × 40 + 11 × 8 = 600 high;
  // the max(…, 1) below keeps the image size valid.
  const int width = 2 * kPngMargin + (pixels ? face.pixelWidth * kPngLedPixel : columns * kPngCellWidth);
  const int height = 2 * kPngMargin + rows * kPngCellHeight + std::max(rows - 1, 0) * kPngLineGap;
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (pixels) DrawPixelFace(painter, face);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(kPngCellHeight * 3 / 4);
    painter.setFont(font);
    // For a proportional face the bound is 0, so the grid is skipped entirely.
    for (int row = 0; row < (pixels ? 0 : rows); ++row) {
      const auto& line = face.lines[static_cast<size_t>(row)];
      for (int column = 0; column < static_cast<int>(line.size()); ++column) {
        const LedCell& cell = line[static_cast<size_t>(column)];
        const QRect box(kPngMargin + column * kPngCellWidth, kPngMargin + row * (kPngCellHeight + kPngLineGap),
                        kPngCellWidth, kPngCellHeight);
        // The dark cell shows where the board has LEDs, lit or not.
        painter.fillRect(box.adjusted(1, 1, -1, -1), QColor(28, 24, 20));
        if (cell.ch == ' ') continue;
        const QColor lit = Dimmed(Lit(cell.colour), face.brightness);
        // The all-lit cell is a solid block inset by two pixels instead of a glyph.
        if (cell.ch == kAllLit) {
          painter.fillRect(box.adjusted(2, 2, -2, -2), lit);
          continue;
        }
        painter.setPen(lit);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(AnsiToUtf8(std::string(1, cell.ch))));
      }
    }
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit; failing to open,
  // encode or commit all report the file's error text, with a generic message when Qt gives none.
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    error = file.errorString().toStdString();
    if (error.empty() || error == "Unknown error") error = "cannot write the picture";
    return false;
  }
  return true;
}

}  // namespace lumatafel::board
