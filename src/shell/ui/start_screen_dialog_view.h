#pragma once
// The start screen settings dialog ("Einstellungen Startbildschirm"): clock, transparency, footer,
// colours, font, logo and mouse pointer of one start screen beside a preview of it with a running
// clock. Every rule lives in StartScreenDialog; this window shows it and passes the operator's choices
// on.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

#include "shell/start_screen_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace lumatafel {

class StartScreenPreview;

class StartScreenDialogView : public QDialog {
  Q_OBJECT

 public:
  /// `model` and `translator` outlive the dialog. Show it with exec(): OK stores through
  /// StartScreenDialog::Accept and closes only when the store kept everything.
  StartScreenDialogView(StartScreenDialog& model, const Translator& translator, QWidget* parent = nullptr);

  /// The colour and font choosers: Qt's own unless replaced (tests). Nothing: cancelled.
  std::function<std::optional<QColor>(const QColor& initial, const QString& title)> chooseColour;
  std::function<std::optional<QFont>(const QFont& initial, const QString& title)> chooseFont;

  QCheckBox* clockBox() const { return m_clock; }
  QCheckBox* transparentBox() const { return m_transparent; }
  QLineEdit* footerEdit() const { return m_footer; }
  QPushButton* fontColourButton() const { return m_fontColour; }
  QPushButton* backgroundButton() const { return m_background; }
  QLabel* backgroundLabel() const { return m_backgroundLabel; }
  QPushButton* fontButton() const { return m_font; }
  QCheckBox* logoBox() const { return m_logo; }
  QPushButton* takeColourButton() const { return m_takeColour; }
  QCheckBox* mouseBox() const { return m_mouse; }
  QPushButton* showButton() const { return m_show; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* errorLabel() const { return m_error; }
  QWidget* preview() const;
  const QTimer& clockTimer() const { return *m_clockTimer; }

  void done(int result) override;

 private:
  /// Every control and the preview show what the model holds now.
  void Refresh();
  void LoadLogo();
  void ChooseColour(bool background);

  StartScreenDialog& m_model;
  const Translator& m_translator;
  StartScreenPreview* m_preview = nullptr;
  QImage m_logoImage;
  QCheckBox* m_clock = nullptr;
  QCheckBox* m_transparent = nullptr;
  QLineEdit* m_footer = nullptr;
  QPushButton* m_fontColour = nullptr;
  QPushButton* m_background = nullptr;
  QLabel* m_backgroundLabel = nullptr;
  QPushButton* m_font = nullptr;
  QCheckBox* m_logo = nullptr;
  QPushButton* m_takeColour = nullptr;
  QCheckBox* m_mouse = nullptr;
  QPushButton* m_show = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLabel* m_error = nullptr;
  QTimer* m_clockTimer = nullptr;
};

}  // namespace lumatafel
