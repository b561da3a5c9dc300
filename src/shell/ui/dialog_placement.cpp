/*
 * Positions the program's dialogs on screen and reads back where they stand, converting pixels to
 * twips and back whenever a place is stored or applied. PlaceDialog asks a DialogPlace for the
 * opening place, offering the centre of the operator's monitor as the fallback and the primary
 * screen's size as the bounds. CentreDialog uses only that centre. StoredBoxPlaces builds an open
 * and a close callback that share one DialogPlace, so a box must be opened before it is closed.
 */
#include "shell/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace lumatafel {

namespace {
// Uses the available geometry (without reserved areas such as taskbars) of the parent's screen,
// else of the primary screen, else a fixed rectangle when Qt reports no screen.
QRect OperatorsArea(const QWidget* parent) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QScreen* operators = parent && parent->screen() ? parent->screen() : primary;
  return operators ? operators->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// Integer halving rounds toward zero: an area 1000 wide at left 0 and a dialog 601 wide give left
// (1000 - 601) / 2 = 199.
QPoint Middle(const QRect& area, const QSize& size) {
  return {area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2};
}
}  // namespace

WindowPositionRecord PlaceDialog(QWidget& dialog, const QWidget* parent, DialogPlace& place) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect area = OperatorsArea(parent);
  // The bounds for Opening are the primary screen's full geometry, not its available area, and
  // fall back to the operator's area.
  const QRect primaryArea = primary ? primary->geometry() : area;
  // The size hint is used because the dialog is not shown yet and has no frame.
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

namespace {

TwipsFrame TwipsOf(const QRect& pixels) {
  return {PixelsToTwips(pixels.left()), PixelsToTwips(pixels.top()), PixelsToTwips(pixels.width()),
          PixelsToTwips(pixels.height())};
}

}  // namespace

QtDialogs::BoxPlacer StoredBoxPlaces(SettingsStore& store, const QWidget* mainWindow) {
  // One box at a time: the place of the box open now, between opening and closing.
  auto open = std::make_shared<std::optional<DialogPlace>>();
  QPointer<const QWidget> owner(mainWindow);
  // The store is captured by reference and must outlive the placer; open and owner are shared by
  // value between both callbacks.
  return {[&store, open, owner](QWidget& box, std::string_view form) {
            open->emplace(store, form);
            PlaceDialog(box, owner, **open);
            // The QPointer becomes null once the main window is destroyed; then, or while it is
            // hidden, the box keeps the place PlaceDialog gave it.
            if (!owner || !owner->isVisible()) return;
            const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
            const TwipsFrame placed =
                KeptOffOwnerEdges(TwipsOf(QRect(box.pos(), box.frameSize())), TwipsOf(owner->frameGeometry()),
                                  TwipsOf(screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080)));
            box.move(TwipsToPixels(placed.left), TwipsToPixels(placed.top));
            (*open)->OpenedAt(DialogPlacement(box));
          },
          [open](const QWidget& box, std::string_view) {
            // A close with no open place, or a second close, does nothing.
            if (!open->has_value()) return;
            (*open)->SaveIfMoved(DialogPlacement(box));
            open->reset();
          }};
}

}  // namespace lumatafel
