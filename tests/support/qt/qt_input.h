#pragma once
// The operator's mouse and keyboard in offscreen Qt tests: events sent to a widget as the system would
// deliver a real click or key press.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace lumatafel::testing {

inline void SendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::KeyboardModifiers keys) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, keys);
  QApplication::sendEvent(target, &event);
}

/// A click of the left button as the operator's mouse makes it: on a check box or option button on its
/// box, on any other button in its middle.
inline void Click(QWidget* target) {
  const QRectF r(target->rect());
  const bool box = qobject_cast<QCheckBox*>(target) || qobject_cast<QRadioButton*>(target);
  const QPointF at = box ? QPointF(r.height() / 2, r.height() / 2) : r.center();
  SendMouse(target, QEvent::MouseButtonPress, at, Qt::NoModifier);
  SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoModifier);
}

/// A key pressed and released on `target`, with the text it types.
inline void Key(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, keys, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, keys, text);
  QApplication::sendEvent(target, &release);
}

/// Types `text` into `target`, one key per character.
inline void Type(QWidget* target, const QString& text) {
  for (const QChar c : text) Key(target, c.toUpper().unicode(), QString(c));
}

}  // namespace lumatafel::testing
