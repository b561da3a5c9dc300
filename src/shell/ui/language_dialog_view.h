#pragma once
// The language dialog's window (frmLNG): the prompt, the list of languages, "künftig als Standard
// übernehmen" and "Sprache übernehmen". Every rule lives in LanguageDialog.

#include <QDialog>

#include "shell/languages.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace lumatafel {

class LanguageDialogView : public QDialog {
  Q_OBJECT

 public:
  /// `model` outlives the window. It opens where it was last left and closes only through its button
  /// (the close box and Escape do not close it), keeping its place.
  explicit LanguageDialogView(LanguageDialog& model, QWidget* parent = nullptr);

  QLabel* promptLabel() const { return m_prompt; }
  QListWidget* list() const { return m_list; }
  QCheckBox* asDefaultBox() const { return m_asDefault; }
  QPushButton* takeButton() const { return m_take; }

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  LanguageDialog& m_model;
  QLabel* m_prompt = nullptr;
  QListWidget* m_list = nullptr;
  QCheckBox* m_asDefault = nullptr;
  QPushButton* m_take = nullptr;
};

}  // namespace lumatafel
