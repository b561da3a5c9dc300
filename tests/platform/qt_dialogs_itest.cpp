// Message boxes and the file chooser's filter on Qt Widgets (offscreen).
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/qt/qt_text.h"
#include "support/marking_translator.h"

namespace lumatafel {
namespace {

// The description's own pattern list is replaced by the patterns that follow the bar. "*.*"
// becomes "*", a description without patterns gives nothing, and a 1252 byte in the description
// comes out as UTF-8.
TEST(QtFileFilter, ConvertsTheClassicFilterForm) {
  struct Case {
    const char* classic;
    const char* qt;
  };
  const Case cases[] = {
      {"Text (*.LOG)|*.log|Alle Dateien (*.*)|*.*", "Text (*.log);;Alle Dateien (*)"},
      {"Bilder|*.bmp;*.jpg; *.gif", "Bilder (*.bmp *.jpg *.gif)"},
      {"Layout (*.ini)|*.ini", "Layout (*.ini)"},
      {"|*.lng", "*.lng"},
      {"", ""},
      {"Ohne Muster|", ""},
      {"Sprachdatei f\xFCr Anzeigen|*.lng", "Sprachdatei f\xC3\xBCr Anzeigen (*.lng)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtFileFilter(c.classic), QString::fromUtf8(c.qt)) << c.classic;
  }
}

// Acts on the message box that the next exec() shows.
void OnNextBox(std::function<void(QMessageBox*)> action) {
  // A zero timer fires from the event loop that the box's exec() runs, so the action acts on the
  // box while the dialog call is still blocked.
  QTimer::singleShot(0, [action] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      // Not shown yet: try again from the next pass of the loop.
      OnNextBox(action);
      return;
    }
    action(box);
  });
}

// The key goes straight to the box, the way the keyboard would deliver Escape to it.
void PressEscape(QMessageBox* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
}

TEST(QtDialogs, EscapeAnswersCancelOrNoWhereThereIsNoCancel) {
  struct Case {
    Buttons buttons;
    Answer escape;
  };
  const Case cases[] = {
      {Buttons::YesNoCancel, Answer::Cancel}, {Buttons::YesNo, Answer::No}, {Buttons::RetryCancel, Answer::Cancel},
      {Buttons::OkCancel, Answer::Cancel},    {Buttons::Ok, Answer::Ok},
  };
  QtDialogs dialogs;
  for (const Case& c : cases) {
    OnNextBox(PressEscape);
    // Escape gives Cancel when there is one, No for Yes/No, and Ok for a box with only Ok.
    EXPECT_EQ(dialogs.Ask("Frage", "Titel", c.buttons, MessageIcon::Question), c.escape) << int(c.buttons);
  }
}

TEST(QtDialogs, ShowsAnsiTextsAndReturnsTheClickedButton) {
  QtDialogs dialogs;
  QString shownText, shownTitle;
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  int buttonCount = 0;
  OnNextBox([&](QMessageBox* box) {
    shownText = box->text();
    shownTitle = box->windowTitle();
    shownIcon = box->icon();
    buttonCount = int(box->buttons().size());
    box->button(QMessageBox::Retry)->click();
  });
  // Clicking Retry must come back from Ask as Answer::Retry.
  EXPECT_EQ(
      dialogs.Ask("Schreibfehler: Datentr\xE4ger voll", "Empfangsprotokoll", Buttons::RetryCancel, MessageIcon::Error),
      Answer::Retry);
  // The ANSI byte for "ä" must show as the real character in the box.
  EXPECT_EQ(shownText, QString::fromUtf8("Schreibfehler: Datentr\xC3\xA4ger voll"));
  EXPECT_EQ(shownTitle, QStringLiteral("Empfangsprotokoll"));
  EXPECT_EQ(shownIcon, QMessageBox::Critical);
  // RetryCancel shows exactly two buttons.
  EXPECT_EQ(buttonCount, 2);

  OnNextBox([&](QMessageBox* box) {
    shownText = box->text();
    shownIcon = box->icon();
    PressEscape(box);
  });
  dialogs.Message("Schnittstelle ist nicht ge\366ffnet", "Dateneingang", MessageIcon::Warning);
  // FromQString turns the shown text back into the same 1252 bytes that were passed in.
  EXPECT_EQ(FromQString(shownText), "Schnittstelle ist nicht ge\366ffnet");
  EXPECT_EQ(shownIcon, QMessageBox::Warning);
}

// Five failures of one device leave one box; it shows the newest text, does not block, and once the
// operator has closed it the next failure opens a new one.
TEST(QtDialogs, ReportsOfOneKeyShareOneBoxThatDoesNotWait) {
  QWidget parent;
  QtDialogs dialogs;
  dialogs.SetParent(&parent);
  // Counts only the message boxes that are visible top-level windows.
  const auto visibleBoxes = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
    return n;
  };
  // Report returns without the box being closed, so all five calls run one after another.
  for (int i = 1; i <= 5; ++i) {
    dialogs.Report("/dev/ttyUSB0", "COM3 (/dev/ttyUSB0): Verbindung zum Ger\xE4t unterbrochen " + std::to_string(i),
                   "Dateneingang", MessageIcon::Warning);
  }
  EXPECT_EQ(visibleBoxes(), 1);
  QMessageBox* box = dialogs.OpenReport("/dev/ttyUSB0");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(FromQString(box->text()), "COM3 (/dev/ttyUSB0): Verbindung zum Ger\xE4t unterbrochen 5");
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Dateneingang"));
  // The report box is non-modal and no modal window is active.
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  dialogs.Report("/dev/ttyUSB1", "COM4 (/dev/ttyUSB1): weg", "Dateneingang", MessageIcon::Warning);
  EXPECT_EQ(visibleBoxes(), 2) << "another device has a box of its own";

  QPointer<QMessageBox> closed = box;
  box->button(QMessageBox::Ok)->click();
  // The closed box is deleted later, so pending deferred deletes are delivered before the QPointer
  // is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull()) << "a closed box is gone";
  // Once the box is closed, no box is remembered for the key, so the next Report opens a new one.
  EXPECT_EQ(dialogs.OpenReport("/dev/ttyUSB0"), nullptr);
  dialogs.Report("/dev/ttyUSB0", "COM3 (/dev/ttyUSB0): wieder", "Dateneingang", MessageIcon::Warning);
  ASSERT_NE(dialogs.OpenReport("/dev/ttyUSB0"), nullptr);
  // The new box for ttyUSB0 plus the one still open for ttyUSB1.
  EXPECT_EQ(visibleBoxes(), 2);
}

// The posted forms open nothing inside the caller: the boxes come from the event loop, run no loop of
// their own, and answer through their continuations; then they are gone.
TEST(QtDialogs, PostedBoxesOpenFromTheLoopAndAnswerThroughTheirContinuations) {
  QWidget parent;
  QtDialogs dialogs;
  dialogs.SetParent(&parent);
  std::vector<std::string> answers;
  const auto post = [&] {
    dialogs.AskLater(
        "Schnittstelle wirklich schlie\xDF"
        "en",
        "Frage", Buttons::YesNo, MessageIcon::Question, [&](Answer a) {
          answers.push_back(a == Answer::Yes ? "Ja" : a == Answer::No ? "Nein" : "?");
        });
    dialogs.InputBoxLater("Bitte Subnetmaske eingeben", "", "255.255.0.0",
                          [&](std::string text) { answers.push_back("Maske " + text); });
    dialogs.MessageLater("Versions-Konflikt", "Lumatafel", MessageIcon::None, [&] { answers.push_back("zu"); });
  };
  const auto openBoxes = [&] {
    // Runs at most 100 passes of the event loop until all three posted boxes are open, so a box
    // that never opens fails the test instead of hanging it.
    for (int i = 0; i < 100 && dialogs.OpenPostedBoxes() < 3; ++i) QCoreApplication::processEvents();
    QMessageBox* question = nullptr;
    QMessageBox* message = nullptr;
    QInputDialog* input = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      // The Yes/No box is the only one with two buttons; any other message box is the plain
      // message.
      if (auto* box = qobject_cast<QMessageBox*>(w)) (box->buttons().size() == 2 ? question : message) = box;
      if (auto* box = qobject_cast<QInputDialog*>(w)) input = box;
    }
    return std::tuple{question, input, message};
  };

  post();
  // Straight after the three calls nothing has opened yet; the boxes come only from later passes
  // of the loop.
  EXPECT_EQ(dialogs.OpenPostedBoxes(), 0) << "nothing opens inside the caller";
  auto [question, input, message] = openBoxes();
  ASSERT_EQ(dialogs.OpenPostedBoxes(), 3);
  ASSERT_TRUE(question && input && message);
  EXPECT_EQ(FromQString(question->text()),
            "Schnittstelle wirklich schlie\xDF"
            "en");
  EXPECT_EQ(input->textValue(), QStringLiteral("255.255.0.0"));
  EXPECT_EQ(input->windowTitle(), QStringLiteral("Lumatafel"));
  EXPECT_TRUE(answers.empty());
  question->button(QMessageBox::Yes)->click();
  // The surrounding blanks must be trimmed before the continuation gets the text.
  input->setTextValue(QStringLiteral(" 255.255.240.0 "));
  input->accept();
  PressEscape(message);
  // The answers come in the order the boxes were answered, each through its own continuation.
  EXPECT_EQ(answers, (std::vector<std::string>{"Ja", "Maske 255.255.240.0", "zu"}));
  // Answered boxes are deleted later; delivering the deferred deletes makes the count drop to
  // zero.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialogs.OpenPostedBoxes(), 0) << "answered boxes are gone";

  // Escape: No where there is no Cancel, and an empty text from the input box.
  answers.clear();
  post();
  std::tie(question, input, message) = openBoxes();
  ASSERT_TRUE(question && input && message);
  PressEscape(question);
  // Rejecting the input box passes an empty text, which gives "Maske " with nothing after it.
  input->reject();
  message->button(QMessageBox::Ok)->click();
  EXPECT_EQ(answers, (std::vector<std::string>{"Nein", "Maske ", "zu"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialogs.OpenPostedBoxes(), 0);
}

// The input box's own buttons are window texts of the program and pass the lookup it is given.
TEST(QtDialogs, InputBoxButtonsPassTheLookup) {
  // As the expectations below show, every text that passes this lookup comes out marked as
  // "[Main:text]".
  testing::MarkingTranslator texts;
  QtDialogs dialogs;
  dialogs.SetTranslator(texts);
  QString ok, cancel, prompt;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ok = box->okButtonText();
    cancel = box->cancelButtonText();
    prompt = box->labelText();
    box->reject();
  });
  EXPECT_EQ(dialogs.InputBox("Bitte Subnetmaske eingeben", "", "255.255.0.0"), "");
  EXPECT_EQ(ok, QStringLiteral("[Main:OK]"));
  EXPECT_EQ(cancel, QStringLiteral("[Main:Abbrechen]"));
  // The prompt stays unmarked because the caller's text is shown as given.
  EXPECT_EQ(prompt, QStringLiteral("Bitte Subnetmaske eingeben")) << "the caller's text has passed it already";
}

// Message and question boxes name their buttons as the program does, through the lookup, not with the
// English names Qt gives them.
TEST(QtDialogs, MessageAndQuestionButtonsPassTheLookup) {
  testing::MarkingTranslator texts;
  QtDialogs dialogs;
  dialogs.SetTranslator(texts);
  QStringList shown;
  // Each call arms a zero timer that collects the button texts of the next modal box and then
  // rejects it.
  const auto readButtons = [&] {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* button : box->buttons()) shown << button->text();
      box->reject();
    });
  };
  readButtons();
  dialogs.Message("Datei fehlt", "Anzeige", MessageIcon::Warning);
  readButtons();
  // Rejecting a YesNoCancel box answers Cancel.
  EXPECT_EQ(dialogs.Ask("Nochmal?", "Anzeige", Buttons::YesNoCancel, MessageIcon::Question), Answer::Cancel);
  readButtons();
  dialogs.Ask("Nochmal?", "Anzeige", Buttons::RetryCancel, MessageIcon::Question);
  shown.sort();
  // The list is sorted so that button order does not matter. The six texts come from three boxes:
  // OK; Ja, Nein, Abbrechen; Wiederholen, Abbrechen.
  EXPECT_EQ(shown, QStringList({"[Main:&Ja]", "[Main:&Nein]", "[Main:&Wiederholen]", "[Main:Abbrechen]",
                                "[Main:Abbrechen]", "[Main:OK]"}));
}

// A key on the widget that has the focus in the active modal window, as the keyboard delivers it.
void PressOnModal(int key, const QString& text = {}) {
  QWidget* modal = QApplication::activeModalWidget();
  // Falls back to the modal window itself when nothing in it has the focus.
  QWidget* target = modal && modal->focusWidget() ? modal->focusWidget() : modal;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  // A button pressed with the space bar clicks only on release, so the release is sent as well.
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// The yes/no box: its texts, no close box, "&Nein" the default; the space bar answers yes, Escape and
// Enter no.
TEST(QtDialogs, YesNoBoxAnswersYesOnTheSpaceBar) {
  QtDialogs dialogs;
  QString text, title, defaultButton;
  bool closeBox = true;
  OnNextBox([&](QMessageBox* box) {
    text = box->text();
    title = box->windowTitle();
    defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    // Records whether the window still offers a close box.
    closeBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    PressOnModal(Qt::Key_Space, " ");
  });
  EXPECT_EQ(dialogs.YesNo("Ergebnis l\xF6schen", "Ergebnis"), Answer::Yes);
  // The box pads the caller's 1252 text with blanks and adds a question mark after it.
  EXPECT_EQ(text, QString::fromUtf8(" Ergebnis löschen ?"));
  EXPECT_EQ(title, "Ergebnis");
  EXPECT_EQ(defaultButton, "&Nein");
  EXPECT_FALSE(closeBox);
  OnNextBox([](QMessageBox*) { PressOnModal(Qt::Key_Escape); });
  EXPECT_EQ(dialogs.YesNo("Frage", "T"), Answer::No);
  // Enter triggers the default button, "&Nein", so it also answers No.
  OnNextBox([](QMessageBox*) { PressOnModal(Qt::Key_Return, "\r"); });
  EXPECT_EQ(dialogs.YesNo("Frage", "T"), Answer::No);
  // NewYesNo builds the box without showing it; the unique_ptr deletes it at the end of the test.
  std::unique_ptr<QMessageBox> box(dialogs.NewYesNo("Frage", "T"));
  ASSERT_EQ(box->buttons().size(), 2);
  // The Yes button names the space bar on three lines.
  EXPECT_EQ(box->buttons()[0]->text(), "&Ja\noder\nLeertaste");
}

// The input box: the default text preselected, so typing replaces it; Enter returns the trimmed text,
// Escape the empty text even after typing.
TEST(QtDialogs, InputBoxEscapeReturnsNothingEvenAfterTyping) {
  QtDialogs dialogs;
  QString selected;
  const auto type = [&selected](int finalKey) {
    QTimer::singleShot(0, [&selected, finalKey] {
      // The focused widget of the input box must be its line edit.
      auto* line = qobject_cast<QLineEdit*>(QApplication::activeModalWidget()->focusWidget());
      ASSERT_NE(line, nullptr);
      selected = line->selectedText();
      // Each character is sent with its upper-case key code and itself as the text. Because the
      // default is preselected, the first key replaces it, and the field then holds " Neu ".
      for (const QChar c : QString(" Neu ")) PressOnModal(c.toUpper().unicode(), QString(c));
      PressOnModal(finalKey, finalKey == Qt::Key_Return ? "\r" : "");
    });
  };
  type(Qt::Key_Escape);
  EXPECT_EQ(dialogs.InputBox("Name", "", "Neuer_Ordner"), "");
  // The selection is read before typing, so it shows that the whole default text was preselected.
  EXPECT_EQ(selected, "Neuer_Ordner");
  type(Qt::Key_Return);
  // Enter returns the typed " Neu " with its blanks trimmed.
  EXPECT_EQ(dialogs.InputBox("Name", "", "Neuer_Ordner"), "Neu");
}

}  // namespace
}  // namespace lumatafel
