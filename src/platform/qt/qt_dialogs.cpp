/*
 * Implements the program's message boxes, questions, input boxes and file pickers with Qt widgets,
 * captioning their buttons through the translator's WindowText rather than Qt's English names.
 * Message, Ask, YesNo and InputBox build a box and wait on exec(). Report keeps one non-modal box
 * per key and rewrites it in place. The Later variants post their construction through a
 * zero-delay timer and hand the answer to a callback once the box finishes. The file pickers turn
 * Windows-style filter strings into Qt's and pass paths in the file system's own encoding.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "platform/product.h"
#include "platform/qt/qt_text.h"

namespace lumatafel {
namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  // MessageIcon::None and any value not listed get no icon.
  return QMessageBox::NoIcon;
}

struct ButtonSet {
  QList<QMessageBox::StandardButton> buttons;  // first is the default button
  QMessageBox::StandardButton escape;          // what Escape and the close box answer
};

// Escape gives the least committal answer of each set: No, Cancel, or Ok for a lone button; an
// unlisted value is treated as Ok.
ButtonSet QtButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return {{QMessageBox::Ok}, QMessageBox::Ok};
    case Buttons::YesNo:
      return {{QMessageBox::Yes, QMessageBox::No}, QMessageBox::No};
    case Buttons::YesNoCancel:
      return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Cancel};
    case Buttons::RetryCancel:
      return {{QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Cancel};
    case Buttons::OkCancel:
      return {{QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel};
  }
  return {{QMessageBox::Ok}, QMessageBox::Ok};
}

// Qt names its standard buttons in English; the program writes its own (German) captions, which pass
// the lookup like every other window text.
void NameButtons(QMessageBox& box, const Translator& translator) {
  static const std::pair<QMessageBox::StandardButton, const char*> kCaptions[] = {
      {QMessageBox::Ok, "OK"},
      {QMessageBox::Yes, "&Ja"},
      {QMessageBox::No, "&Nein"},
      {QMessageBox::Cancel, "Abbrechen"},
      {QMessageBox::Retry, "&Wiederholen"},
  };
  // box.button() is null for buttons the box lacks, so only the buttons shown are renamed.
  for (const auto& [button, caption] : kCaptions)
    if (QAbstractButton* shown = box.button(button)) shown->setText(ToQString(translator.WindowText(caption)));
}

Answer ToAnswer(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Retry:
      return Answer::Retry;
    case QMessageBox::Ok:
      return Answer::Ok;
    default:
      // Anything else, NoButton included, counts as Cancel.
      return Answer::Cancel;
  }
}

// Splits on ';', trims each pattern and joins with spaces, e.g. "*.txt; *.*" becomes "*.txt *".
QString Patterns(QString windowsPatterns) {
  QStringList patterns;
  for (QString pattern : windowsPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    pattern = pattern.trimmed();
    if (pattern.isEmpty()) continue;
    // On Windows "*.*" means every file; on Linux it would skip names without a dot.
    patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
  }
  return patterns.join(QLatin1Char(' '));
}

}  // namespace

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Parts come in description/patterns pairs; an odd last part is ignored. E.g. "Protokolle
  // (*.LOG)|*.log|Alle|*.*" gives "Protokolle (*.log);;Alle (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = Patterns(parts[i + 1]);
    // A pair with no usable pattern is left out of the list.
    if (patterns.isEmpty()) continue;
    // Qt reads the patterns from the last bracket of a filter, so the description's own "(*.LOG)" goes.
    if (description.endsWith(QLatin1Char(')'))) {
      const qsizetype open = description.lastIndexOf(QLatin1Char('('));
      if (open >= 0) description = description.left(open).trimmed();
    }
    filters << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

void QtDialogs::Message(std::string_view text, std::string_view title, MessageIcon icon) {
  // A modal box with one OK button, which Escape and the close box also press.
  QMessageBox box(QtIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, m_parent);
  NameButtons(box, *m_translator);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

void QtDialogs::Report(std::string_view key, std::string_view text, std::string_view title, MessageIcon icon) {
  // Creates the entry on first use; the QPointer turns null once the box deletes itself on
  // closing.
  QPointer<QMessageBox>& box = m_reports[std::string(key)];
  // A visible box for the key is rewritten and raised rather than stacking a second box.
  if (box && box->isVisible()) {
    box->setIcon(QtIcon(icon));
    box->setWindowTitle(ToQString(title));
    box->setText(ToQString(text));
    box->raise();
    return;
  }
  if (box) box->deleteLater();  // closed but not yet gone
  box = new QMessageBox(QtIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, m_parent);
  NameButtons(*box, *m_translator);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Non-modal: the caller continues while the box stays on screen.
  box->setWindowModality(Qt::NonModal);
  box->setEscapeButton(QMessageBox::Ok);
  box->show();
}

QMessageBox* QtDialogs::OpenReport(std::string_view key) const {
  const auto it = m_reports.find(key);
  // Null for an unknown key, a deleted box or one no longer visible.
  return it != m_reports.end() && it->second && it->second->isVisible() ? it->second.data() : nullptr;
}

QMessageBox* QtDialogs::NewQuestion(std::string_view text, std::string_view title, Buttons buttons,
                                    MessageIcon icon) const {
  const ButtonSet set = QtButtons(buttons);
  // Buttons are added in set order, the first becomes the default; the caller owns the box.
  auto* box = new QMessageBox(QtIcon(icon), ToQString(title), ToQString(text), QMessageBox::NoButton, m_parent);
  for (const QMessageBox::StandardButton button : set.buttons) box->addButton(button);
  NameButtons(*box, *m_translator);
  box->setDefaultButton(set.buttons.front());
  box->setEscapeButton(set.escape);
  return box;
}

Answer QtDialogs::Answered(const QMessageBox& box, Buttons buttons) {
  QAbstractButton* clicked = box.clickedButton();
  // When no button was clicked, the answer is that of the set's escape button.
  if (clicked == nullptr) return ToAnswer(QtButtons(buttons).escape);
  return ToAnswer(box.standardButton(clicked));
}

Answer QtDialogs::Ask(std::string_view text, std::string_view title, Buttons buttons, MessageIcon icon) {
  // The box lives until the answer has been read from it.
  std::unique_ptr<QMessageBox> box(NewQuestion(text, title, buttons, icon));
  box->exec();
  return Answered(*box, buttons);
}

std::string QtDialogs::OpenFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  // Paths travel as the file system spells them, so what comes back opens with std::filesystem as it is.
  const QString start = QFile::decodeName(QByteArray(initialPath.data(), qsizetype(initialPath.size())));
  const QString chosen = QFileDialog::getOpenFileName(m_parent, ToQString(title), start, QtFileFilter(filter));
  if (chosen.isEmpty()) return {};
  const QByteArray path = QFile::encodeName(chosen);
  return std::string(path.constData(), size_t(path.size()));
}

std::string QtDialogs::SaveFile(std::string_view title, std::string_view filter, std::string_view initialPath) {
  const QString start = QFile::decodeName(QByteArray(initialPath.data(), qsizetype(initialPath.size())));
  // The caller asks about an existing file in its own words.
  const QString chosen = QFileDialog::getSaveFileName(m_parent, ToQString(title), start, QtFileFilter(filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return {};
  const QByteArray path = QFile::encodeName(chosen);
  return std::string(path.constData(), size_t(path.size()));
}

namespace {
// Clicks `button` on the space bar, before the widget with the focus sees the key.
class SpaceKeyClicks : public QObject {
 public:
  SpaceKeyClicks(QAbstractButton* button, QObject* parent) : QObject(parent), m_button(button) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return false;
    // Press and release are both swallowed, so no button sees half a key, but only the press
    // clicks.
    if (event->type() == QEvent::KeyPress) m_button->click();
    return true;
  }

 private:
  QAbstractButton* m_button;
};
}  // namespace

// The operator answers with the space bar without aiming for a button; "&Nein" stays the default so a
// stray Enter never says yes.
QMessageBox* QtDialogs::NewYesNo(std::string_view prompt, std::string_view title) const {
  // The prompt is shown as " prompt ?", and the close box is removed so only the two buttons
  // answer.
  auto* box = new QMessageBox(QMessageBox::Question, ToQString(title), ToQString(" " + std::string(prompt) + " ?"),
                              QMessageBox::NoButton, m_parent);
  box->setWindowFlag(Qt::WindowCloseButtonHint, false);
  const QString yesText = ToQString(m_translator->WindowText("&Ja") + "\n" + m_translator->WindowText("oder") + "\n" +
                                    m_translator->WindowText("Leertaste"));
  QPushButton* yes = box->addButton(yesText, QMessageBox::YesRole);
  QPushButton* no = box->addButton(ToQString(m_translator->WindowText("&Nein")), QMessageBox::NoRole);
  box->setDefaultButton(no);
  box->setEscapeButton(no);
  // Whichever button has the focus, the space bar means yes (a button would take it as its own click).
  auto* spaceIsYes = new SpaceKeyClicks(yes, box);
  // Filters only the widgets existing now, the buttons included, plus the box itself.
  for (QWidget* w : box->findChildren<QWidget*>()) w->installEventFilter(spaceIsYes);
  box->installEventFilter(spaceIsYes);
  return box;
}

Answer QtDialogs::YesNo(std::string_view prompt, std::string_view title) {
  QApplication::beep();
  std::unique_ptr<QMessageBox> box(NewYesNo(prompt, title));
  constexpr std::string_view kForm = "frmYesNo";
  // adjustSize first lets the placer see the final size; both hooks get the form name "frmYesNo".
  if (m_placer.opening) {
    box->adjustSize();
    m_placer.opening(*box, kForm);
  }
  box->exec();
  if (m_placer.closed) m_placer.closed(*box, kForm);
  // Any answer other than the yes role, a missing click included, counts as No.
  return box->buttonRole(box->clickedButton()) == QMessageBox::YesRole ? Answer::Yes : Answer::No;
}

QInputDialog* QtDialogs::NewInputBox(std::string_view prompt, std::string_view caption,
                                     std::string_view defaultText) const {
  auto* box = new QInputDialog(m_parent);
  // An empty caption becomes the product name.
  box->setWindowTitle(ToQString(caption.empty() ? kProductName : caption));
  box->setLabelText(ToQString(prompt));
  box->setTextValue(ToQString(defaultText));
  box->setOkButtonText(ToQString(m_translator->WindowText("OK")));
  box->setCancelButtonText(ToQString(m_translator->WindowText("Abbrechen")));
  return box;
}

std::string QtDialogs::InputBox(std::string_view prompt, std::string_view caption, std::string_view defaultText) {
  std::unique_ptr<QInputDialog> box(NewInputBox(prompt, caption, defaultText));
  if (box->exec() != QDialog::Accepted) return {};
  // Cancel and an empty entry both give an empty string; the text comes back trimmed.
  return FromQString(box->textValue().trimmed());
}

// A posted box is built by a queued call, so it never opens inside the code that posted it, and is
// opened with open(): it runs no event loop of its own, the answer arrives by its finished signal and
// the box deletes itself after that. Boxes still pending when the dialogs go are dropped unanswered.
void QtDialogs::OpenLater(std::function<QDialog*()> build, std::function<void(QDialog&)> finished) {
  // The timer's context is m_posted: when it is gone before the timer fires, the box is never
  // built.
  QTimer::singleShot(0, &m_posted, [this, build = std::move(build), finished = std::move(finished)] {
    QDialog* box = build();
    box->setAttribute(Qt::WA_DeleteOnClose);
    // finished arrives before the box deletes itself on closing, so the callback can still read
    // it.
    QObject::connect(box, &QDialog::finished, box, [box, finished](int) {
      if (finished) finished(*box);
    });
    // m_openPosted counts posted boxes still alive; the decrement is tied to m_posted so it never
    // runs after the dialogs are gone.
    ++m_openPosted;
    QObject::connect(box, &QObject::destroyed, &m_posted, [this] { --m_openPosted; });
    box->open();
  });
}

void QtDialogs::MessageLater(std::string text, std::string title, MessageIcon icon, std::function<void()> closed) {
  OpenLater(
      [this, text = std::move(text), title = std::move(title), icon] {
        auto* box = new QMessageBox(QtIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, m_parent);
        box->setEscapeButton(QMessageBox::Ok);
        return box;
      },
      [closed = std::move(closed)](QDialog&) {
        if (closed) closed();
      });
}

void QtDialogs::AskLater(std::string text, std::string title, Buttons buttons, MessageIcon icon,
                         std::function<void(Answer)> answered) {
  OpenLater([this, text = std::move(text), title = std::move(title), buttons,
             icon] { return NewQuestion(text, title, buttons, icon); },
            [buttons, answered = std::move(answered)](QDialog& box) {
              // The cast holds because the build step returned NewQuestion's QMessageBox.
              if (answered) answered(Answered(static_cast<QMessageBox&>(box), buttons));
            });
}

void QtDialogs::InputBoxLater(std::string prompt, std::string caption, std::string defaultText,
                              std::function<void(std::string)> entered) {
  OpenLater([this, prompt = std::move(prompt), caption = std::move(caption),
             defaultText = std::move(defaultText)] { return NewInputBox(prompt, caption, defaultText); },
            [entered = std::move(entered)](QDialog& box) {
              if (!entered) return;
              // A rejected box gives an empty string, otherwise the trimmed text.
              entered(box.result() == QDialog::Accepted
                          ? FromQString(static_cast<QInputDialog&>(box).textValue().trimmed())
                          : std::string());
            });
}

}  // namespace lumatafel
