#pragma once
// The information window (frmSplash): centred on the operator's monitor, with the logo, the product, its
// version and build date, the maker and the web address, the status and waiting lines and the clock.
// Any click, key press or loss of focus closes it. Every text comes from InformationWindow.

#include <QDialog>
#include <QPixmap>

#include "shell/information_window.h"

class QLabel;
class QTimer;

namespace lumatafel {

class InformationWindowView : public QDialog {
  Q_OBJECT

 public:
  /// `model` outlives the window; the window follows its status and waiting lines while it exists.
  explicit InformationWindowView(InformationWindow& model, QWidget* parent = nullptr);
  ~InformationWindowView() override;

  /// Shows it centred and in front, painted before this returns: the program may go on working at once
  /// without giving the window system a chance to draw it.
  void ShowInFront();

  /// The product's logo, drawn: a scoreboard with a chequered band.
  static QPixmap Logo(int size);

  QLabel* nameLabel() const { return m_name; }
  QLabel* versionLabel() const { return m_version; }
  QLabel* buildDateLabel() const { return m_buildDate; }
  QLabel* makerLabel() const { return m_maker; }
  QLabel* webLabel() const { return m_web; }
  QLabel* statusLabel() const { return m_status; }
  QLabel* waitingLabel() const { return m_waiting; }
  QLabel* clockLabel() const { return m_clock; }
  QLabel* logoLabel() const { return m_logo; }
  QTimer* clockTimer() const { return m_clockTimer; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Refresh();
  void Tick();

  InformationWindow& m_model;
  QLabel* m_logo = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_version = nullptr;
  QLabel* m_buildDate = nullptr;
  QLabel* m_maker = nullptr;
  QLabel* m_web = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_waiting = nullptr;
  QLabel* m_clock = nullptr;
  QTimer* m_clockTimer = nullptr;
  /// Loss of focus closes it only once it had the focus: a window shown while another keeps the
  /// focus stays until it is clicked or closed.
  bool m_hadFocus = false;
};

}  // namespace lumatafel
