#pragma once
// The windows of the shell's small dialogs: the address dialog (" IP-Adresse auswählen") with one option
// per address, the countdown in its corner and "IP übernehmen". Every rule lives in AddressDialog.

#include <QDialog>
#include <vector>

#include "shell/small_dialogs.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace lumatafel {

class AddressDialogView : public QDialog {
  Q_OBJECT

 public:
  /// `model` and `translator` outlive the window. It closes when the model closes (its button or its
  /// countdown); the close box and Escape do not close it.
  AddressDialogView(AddressDialog& model, const Translator& translator, QWidget* parent = nullptr);
  ~AddressDialogView() override;

  QLabel* textLabel() const { return m_text; }
  QLabel* countdownLabel() const { return m_countdown; }
  QRadioButton* option(int index) const { return m_options.at(size_t(index)); }
  QCheckBox* asDefaultBox() const { return m_asDefault; }
  QPushButton* takeButton() const { return m_take; }

  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  AddressDialog& m_model;
  QLabel* m_text = nullptr;
  QLabel* m_countdown = nullptr;
  std::vector<QRadioButton*> m_options;
  QCheckBox* m_asDefault = nullptr;
  QPushButton* m_take = nullptr;
  QTimer* m_refresh = nullptr;
};

}  // namespace lumatafel
