#pragma once
// Where the program's dialogs stand on the desktop: opened where the operator last left them, else in
// the middle of the operator's monitor, and kept on the primary screen.

#include "platform/qt/qt_dialogs.h"
#include "shell/window_position.h"

class QWidget;

namespace lumatafel {

/// Moves `dialog` (laid out, not yet shown) to where `place` opens it: the stored place, else the
/// middle of the monitor `parent` stands on (the primary one without a parent), kept on the primary
/// screen. Returns that place in twips.
WindowPositionRecord PlaceDialog(QWidget& dialog, const QWidget* parent, DialogPlace& place);

/// Moves `dialog` (laid out, not yet shown) to the middle of the monitor `parent` stands on (the primary
/// one without a parent), for windows that open there every time.
void CentreDialog(QWidget& dialog, const QWidget* parent);

/// Where `dialog` stands now (its frame's top left, no size).
WindowPositionRecord DialogPlacement(const QWidget& dialog);

/// The place keeper of the boxes that have their own place (the yes/no box): opened where the operator
/// last left it, else in the middle of the main window's monitor, then moved off the main window's top
/// and left edges; stored when the operator moved it.
QtDialogs::BoxPlacer StoredBoxPlaces(SettingsStore& store, const QWidget* mainWindow);

}  // namespace lumatafel
