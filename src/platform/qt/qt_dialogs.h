#pragma once
// Message boxes and file choosers on Qt Widgets.

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/translator.h"
#include "platform/dialogs.h"

namespace lumatafel {

class QtDialogs : public Dialogs {
 public:
  /// Boxes are centred on and modal to `parent` (the main window) when one is set.
  void SetParent(QWidget* parent) { m_parent = parent; }
  /// Where a box with a place of its own opens and how that place is kept: `opening` moves the laid-out
  /// box before it shows, `closed` is told where the operator left it. Only the yes/no box
  /// ("frmYesNo") has one; without a placer it is centred on the parent.
  struct BoxPlacer {
    std::function<void(QWidget& box, std::string_view form)> opening;
    std::function<void(const QWidget& box, std::string_view form)> closed;
  };
  void SetBoxPlacer(BoxPlacer placer) { m_placer = std::move(placer); }
  /// The lookup of the boxes' own texts (the input box's buttons); it must outlive the dialogs' use.
  void SetTranslator(const Translator& translator) { m_translator = &translator; }
  void Message(std::string_view text, std::string_view title, MessageIcon icon) override;
  /// A box that is not modal (no event loop of its own) and deletes itself when closed.
  void Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) override;
  std::string OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  std::string SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) override;
  std::string InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) override;
  Answer YesNo(std::string_view prompt, std::string_view title) override;
  /// The yes/no box as YesNo shows it (not yet shown): for YesNo and for tests.
  QMessageBox* NewYesNo(std::string_view prompt, std::string_view title) const;
  /// The posted forms open a box that is not modal to the program's run (no event loop of its own)
  /// from a queued call, and answer through its finished signal.
  void MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) override;
  void AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                std::function<void(Answer)> answered) override;
  void InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                     std::function<void(std::string)> entered) override;

  /// The box open for a report key, or nullptr.
  QMessageBox* OpenReport(std::string_view key) const;
  /// How many posted boxes are open now.
  int OpenPostedBoxes() const { return m_openPosted; }

 private:
  QMessageBox* NewQuestion(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) const;
  static Answer Answered(const QMessageBox& box, Buttons buttons);
  QInputDialog* NewInputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) const;
  void OpenLater(std::function<QDialog*()> build, std::function<void(QDialog&)> finished);

  QObject m_posted;  ///< context of the queued calls: none runs once the dialogs are gone
  int m_openPosted = 0;
  QPointer<QWidget> m_parent;
  const Translator* m_translator = &GermanTexts();
  BoxPlacer m_placer;
  std::map<std::string, QPointer<QMessageBox>, std::less<>> m_reports;
};

/// "Text (*.LOG)|*.log|Alle Dateien (*.*)|*.*" -> "Text (*.log);;Alle Dateien (*)": description without its
/// own pattern note, then the patterns ("*.a;*.b" -> "*.a *.b", "*.*" -> "*") in brackets, pairs joined by ";;".
QString QtFileFilter(std::string_view filter);

}  // namespace lumatafel
