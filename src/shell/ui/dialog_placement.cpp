#include "shell/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lumatafel {

WindowPositionRecord PlaceDialog(QWidget& dialog, const QWidget* parent, DialogPlace& place) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QScreen* operators = parent && parent->screen() ? parent->screen() : primary;
  const QRect area = operators ? operators->availableGeometry() : QRect(0, 0, 1920, 1080);
  const QRect primaryArea = primary ? primary->geometry() : area;
  const QSize size = dialog.sizeHint();
  WindowPositionRecord middle;
  middle.topTwips = PixelsToTwips(area.top() + (area.height() - size.height()) / 2);
  middle.leftTwips = PixelsToTwips(area.left() + (area.width() - size.width()) / 2);
  const WindowPositionRecord placed =
      place.Opening(middle, PixelsToTwips(primaryArea.width()), PixelsToTwips(primaryArea.height()));
  dialog.move(TwipsToPixels(placed.leftTwips), TwipsToPixels(placed.topTwips));
  return placed;
}

WindowPositionRecord DialogPlacement(const QWidget& dialog) {
  const QRect frame = dialog.frameGeometry();
  WindowPositionRecord record;
  record.topTwips = PixelsToTwips(frame.top());
  record.leftTwips = PixelsToTwips(frame.left());
  return record;
}

}  // namespace lumatafel
