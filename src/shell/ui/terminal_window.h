#pragma once
// The terminal window (frmTermFenster): the received feed in blue, as it arrives. Closing it only hides it.

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace lumatafel {

class TerminalEcho;
class Translator;

class TerminalWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TerminalWindow(QWidget* parent = nullptr);
  /// Called when the operator closes the window ("Schließen" or the close box).
  void OnClosed(std::function<void()> handler) { m_onClosed = std::move(handler); }
  void ShowText(const TerminalEcho& echo, bool replaced);
  QString Text() const;
  /// Caption and button through the language lookup.
  void Translate(const Translator& translator);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* m_text;
  QPushButton* m_close;
  std::function<void()> m_onClosed;
};

}  // namespace lumatafel
