#pragma once
// The general settings dialog (" Einstellungen"): the tabs "Schnittstellen", "Allgemein",
// "Verzeichnisse" and "Zusatzfelder" with their controls, "auf Standard setzen", OK and "Abbrechen". Every rule lives
// in GeneralSettingsDialog; this window shows it, passes the operator's input on and shows what is wrong next to the
// field it concerns.

#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>

#include "shell/general_settings_dialog.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace lumatafel {

/// A label that opens something when clicked (the folder lines).
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class GeneralSettingsDialogView : public QDialog {
  Q_OBJECT

 public:
  /// `model` and `translator` outlive the view. Show it with exec(): OK stores through
  /// GeneralSettingsDialog::Accept and closes only when everything was stored; OK, "Abbrechen" and
  /// the close box keep the dialog's place.
  GeneralSettingsDialogView(GeneralSettingsDialog& model, const Translator& translator, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabs; }
  /// The check box of a flag field.
  QCheckBox* checkBox(GeneralField field) const { return m_boxes[size_t(field)]; }
  /// "Dateneingang" and its baud, "Daten wieder ausgeben" through a port and its baud, "Server-Port".
  QComboBox* inputPorts() const { return m_inputPorts; }
  QComboBox* inputBaud() const { return m_inputBaud; }
  QComboBox* forwardPorts() const { return m_forwardPorts; }
  QComboBox* forwardBaud() const { return m_forwardBaud; }
  /// The line edit of a text or number field (the ticker, the server port, the speed label and the texts).
  QLineEdit* lineEdit(GeneralField field) const { return m_edits[size_t(field)]; }
  QLineEdit* tickerInterval() const { return m_tickerInterval; }
  QLineEdit* tickerPixels() const { return m_tickerPixels; }
  QSlider* blinkSlider() const { return m_blink; }
  QLabel* blinkLabel() const { return m_blinkLabel; }
  QRadioButton* timeFormatButton(int format) const { return m_timeFormats[size_t(format)]; }
  ClickLabel* dataFolderLabel() const { return m_dataFolder; }
  QCheckBox* graphicBox(int index) const { return m_graphic[size_t(index)]; }
  QLabel* extraFieldLabel(int index) const { return m_extraTitles[size_t(index)]; }
  QWidget* flagFolderLine() const { return m_flagLine; }
  ClickLabel* flagFolderLabel() const { return m_flagFolder; }
  /// The message shown next to a field (empty and hidden while nothing is wrong).
  QLabel* errorLabel(GeneralField field) const { return m_errors[size_t(field)]; }
  QPushButton* defaultsButton() const { return m_defaults; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

  void done(int result) override;

 private:
  /// Every control shows what the model holds now.
  void Refresh();
  QCheckBox* FlagBox(GeneralField field, QWidget* parent);
  /// A line edit passing what is typed to `field`, with its caption in `layout`'s `row` and its message.
  QLineEdit* TextField(GeneralField field, QGridLayout* layout, int row, QWidget* parent);
  /// A port list passing the chosen COM number to `choose`.
  QComboBox* PortList(QWidget* parent, std::function<void(int)> choose);
  /// The baud list of `line`.
  QComboBox* BaudList(GeneralField line, QWidget* parent);
  QLabel* ErrorLabel(GeneralField field, QWidget* parent);
  QString WindowText(std::string_view german) const;

  GeneralSettingsDialog& m_model;
  const Translator& m_translator;
  QTabWidget* m_tabs = nullptr;
  std::array<QCheckBox*, kGeneralFieldCount> m_boxes{};
  std::array<QLabel*, kGeneralFieldCount> m_errors{};
  std::array<QLineEdit*, kGeneralFieldCount> m_edits{};
  QComboBox* m_inputPorts = nullptr;
  QComboBox* m_inputBaud = nullptr;
  QComboBox* m_forwardPorts = nullptr;
  QComboBox* m_forwardBaud = nullptr;
  QLineEdit* m_tickerInterval = nullptr;
  QLineEdit* m_tickerPixels = nullptr;
  QSlider* m_blink = nullptr;
  QLabel* m_blinkLabel = nullptr;
  std::array<QRadioButton*, 3> m_timeFormats{};
  ClickLabel* m_dataFolder = nullptr;
  std::array<QCheckBox*, 5> m_graphic{};
  std::array<QLabel*, 5> m_extraTitles{};
  QWidget* m_flagLine = nullptr;
  ClickLabel* m_flagFolder = nullptr;
  QPushButton* m_defaults = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace lumatafel
