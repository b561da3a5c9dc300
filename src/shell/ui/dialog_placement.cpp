#include "shell/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lumatafel {

namespace {
QRect OperatorsArea(const QWidget* parent) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QScreen* operators = parent && parent->screen() ? parent->screen() : primary;
  return operators ? operators->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QPoint Middle(const QRect& area, const QSize& size) {
  return {area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2};
}
}  // namespace

WindowPositionRecord PlaceDialog(QWidget& dialog, const QWidget* parent, DialogPlace& place) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect area = OperatorsArea(parent);
  const QRect primaryArea = primary ? primary->geometry() : area;
  const QPoint middlePixels = Middle(area, dialog.sizeHint());
  WindowPositionRecord middle;
  middle.topTwips = PixelsToTwips(middlePixels.y());
  middle.leftTwips = PixelsToTwips(middlePixels.x());
  const WindowPositionRecord placed =
      place.Opening(middle, PixelsToTwips(primaryArea.width()), PixelsToTwips(primaryArea.height()));
  dialog.move(TwipsToPixels(placed.leftTwips), TwipsToPixels(placed.topTwips));
  return placed;
}

void CentreDialog(QWidget& dialog, const QWidget* parent) {
  dialog.move(Middle(OperatorsArea(parent), dialog.sizeHint()));
}

WindowPositionRecord DialogPlacement(const QWidget& dialog) {
  const QRect frame = dialog.frameGeometry();
  WindowPositionRecord record;
  record.topTwips = PixelsToTwips(frame.top());
  record.leftTwips = PixelsToTwips(frame.left());
  return record;
}

}  // namespace lumatafel
