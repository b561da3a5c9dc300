#pragma once
// Message boxes and file choosers on Qt Widgets.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/dialogs.h"

namespace lumatafel {

class QtDialogs : public Dialogs {
 public:
  /// Boxes are centred on and modal to `parent` (the main window) when one is set.
  void SetParent(QWidget* parent) { m_parent = parent; }
  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) override;

 private:
  QPointer<QWidget> m_parent;
};

/// "Text (*.LOG)|*.log|Alle Dateien (*.*)|*.*" -> "Text (*.log);;Alle Dateien (*)": description without its
/// own pattern note, then the patterns ("*.a;*.b" -> "*.a *.b", "*.*" -> "*") in brackets, pairs joined by ";;".
QString QtFileFilter(std::string_view filter);

}  // namespace lumatafel
