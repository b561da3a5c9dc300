#pragma once
// The operator's mouse and keyboard for offscreen widget tests: events sent to the widget as a real
// click or key press delivers them.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace lumatafel::testing {

/// A click of the left button: on a check box or option button on its box, on anything else in its middle.
inline void ClickOn(QWidget* target) {
  const QRectF r(target->rect());
  const bool box = qobject_cast<QCheckBox*>(target) || qobject_cast<QRadioButton*>(target);
  const QPointF at = box ? QPointF(r.height() / 2, r.height() / 2) : r.center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

/// One key pressed and released on `target`, with the text it types.
inline void PressKey(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, keys, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, keys, text);
  QApplication::sendEvent(target, &release);
}

/// Types `text` into `target` character by character.
inline void TypeText(QWidget* target, const QString& text) {
  for (const QChar c : text) PressKey(target, c.toUpper().unicode(), QString(c));
}

}  // namespace lumatafel::testing
