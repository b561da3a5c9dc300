/*
 * Shows the received feed in a separate top-level window: a read-only, unwrapped, monospaced blue
 * text box above a close button. ShowText either replaces the whole text with the echo's full text
 * or appends only its newest piece, and then scrolls to the bottom. Closing, by button or close
 * box, is refused by closeEvent and only reported to the OnClosed handler, which decides what
 * happens to the window.
 */
#include "shell/ui/terminal_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "feed/terminal_echo.h"
#include "platform/translator.h"
#include "platform/qt/qt_text.h"

namespace lumatafel {
namespace {
constexpr const char* kCaption = "Terminal";
// Split into two literals because a hex escape keeps reading hex digits, so the following e would
// otherwise become part of the escape.
constexpr const char* kCloseText =
    "Schlie\xDF"
    "en";
}  // namespace

TerminalWindow::TerminalWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmTermFenster");
  setWindowTitle(ToQString(kCaption));
  m_text = new QPlainTextEdit(this);
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; }"));
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  m_text->setFont(mono);
  m_close = new QPushButton(ToQString(kCloseText), this);
  // close() runs closeEvent, so the button takes the same path as the close box.
  connect(m_close, &QPushButton::clicked, this, [this] { this->close(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addLayout(buttons);
  resize(640, 360);
}

void TerminalWindow::Translate(const Translator& translator) {
  setWindowTitle(ToQString(translator.WindowText(kCaption)));
  m_close->setText(ToQString(translator.WindowText(kCloseText)));
}

void TerminalWindow::ShowText(const TerminalEcho& echo, bool replaced) {
  // The feed ends lines in CR LF; the text box shows one line per CR LF pair.
  auto toDisplay = [](const std::string& text) {
    QString shown = ToQString(text);
    // Dropping every CR leaves the LF as the line break, so "A\r\nB" shows as two lines.
    shown.remove(QChar('\r'));
    return shown;
  };
  if (replaced) {
    m_text->setPlainText(toDisplay(echo.Text()));
  } else {
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toDisplay(echo.LastPiece()));
  }
  // Runs after both the replace and the append path, so the newest line is always in view.
  m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

QString TerminalWindow::Text() const {
  return m_text->toPlainText();
}

void TerminalWindow::closeEvent(QCloseEvent* event) {
  // Without a handler set, closing does nothing at all.
  event->ignore();
  if (m_onClosed) m_onClosed();
}

}  // namespace lumatafel
