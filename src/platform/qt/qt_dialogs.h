#pragma once
// Message boxes and file choosers on Qt Widgets.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <string>

#include "platform/dialogs.h"

namespace lumatafel {

class QtDialogs : public Dialogs {
 public:
  /// Boxes are centred on and modal to `parent` (the main window) when one is set.
  void SetParent(QWidget* parent) { m_parent = parent; }
  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  /// A box that is not modal (no event loop of its own) and deletes itself when closed.
  void Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) override;

  /// The box open for a report key, or nullptr.
  QMessageBox* OpenReport(std::string_view key) const;

 private:
  QPointer<QWidget> m_parent;
  std::map<std::string, QPointer<QMessageBox>, std::less<>> m_reports;
};

/// "Text (*.LOG)|*.log|Alle Dateien (*.*)|*.*" -> "Text (*.log);;Alle Dateien (*)": description without its
/// own pattern note, then the patterns ("*.a;*.b" -> "*.a *.b", "*.*" -> "*") in brackets, pairs joined by ";;".
QString QtFileFilter(std::string_view filter);

}  // namespace lumatafel
