#pragma once
// The scoreboard settings dialog (" Einstellungen Großanzeigen"): the slot check boxes the command line
// offers, the chosen slot's port, baud rate and options, the AMCA line texts and the result page
// sliders. Every rule lives in BoardSettingsDialog; this window shows it and passes input on.

#include <QDialog>
#include <array>
#include <vector>

#include "shell/board_settings_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace lumatafel {

class BoardSettingsDialogView : public QDialog {
  Q_OBJECT

 public:
  /// `model` and `translator` outlive the dialog. Show it with exec(): OK stores through
  /// BoardSettingsDialog::Accept and keeps the dialog's place; a refusal shows why and the dialog stays.
  BoardSettingsDialogView(BoardSettingsDialog& model, const Translator& translator, QWidget* parent = nullptr);

  /// The check box of `slot`; null for a slot the command line does not offer.
  QCheckBox* slotBox(int slot) const { return m_slotBoxes[size_t(slot)]; }
  QGroupBox* slotFrame() const { return m_slotFrame; }
  QGroupBox* resultFrame() const { return m_resultFrame; }
  QGroupBox* textFrame() const { return m_textFrame; }
  QComboBox* portList() const { return m_ports; }
  QComboBox* baudList() const { return m_bauds; }
  QSlider* slider(BoardValue value) const { return m_rows[size_t(value)].slider; }
  QLabel* label(BoardValue value) const { return m_rows[size_t(value)].label; }
  /// The message next to a field; hidden while its input is taken.
  QLabel* message(BoardValue value) const { return m_rows[size_t(value)].message; }
  QCheckBox* optionBox(BoardOption option) const { return m_options[size_t(option)]; }
  QLineEdit* fixedText(int line) const { return m_texts[size_t(line - 1)]; }
  QLabel* fixedTextMessage(int line) const { return m_textMessages[size_t(line - 1)]; }
  /// Why OK did not close the dialog.
  QLabel* errorLabel() const { return m_error; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

  void done(int result) override;

 private:
  struct Row {
    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QLabel* message = nullptr;
  };
  /// Every control shows what the model holds now.
  void Refresh();
  QString Window(const char* german) const;

  BoardSettingsDialog& m_model;
  const Translator& m_translator;
  std::array<QCheckBox*, board_slot::kCount> m_slotBoxes{};
  QGroupBox* m_slotFrame = nullptr;
  QGroupBox* m_resultFrame = nullptr;
  QGroupBox* m_textFrame = nullptr;
  QComboBox* m_ports = nullptr;
  QComboBox* m_bauds = nullptr;
  QLabel* m_portLabel = nullptr;
  QLabel* m_baudLabel = nullptr;
  std::array<Row, kBoardValueCount> m_rows{};
  std::array<QCheckBox*, kBoardOptionCount> m_options{};
  std::array<QLineEdit*, 12> m_texts{};
  std::array<QLabel*, 12> m_textMessages{};
  QLabel* m_error = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_refreshing = false;
};

}  // namespace lumatafel
