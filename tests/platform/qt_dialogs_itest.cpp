// Message boxes and the file chooser's filter on Qt Widgets (offscreen).
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_text.h"

namespace lumatafel {
namespace {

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
  EXPECT_EQ(
      dialogs.Ask("Schreibfehler: Datentr\xE4ger voll", "Empfangsprotokoll", Buttons::RetryCancel, MessageIcon::Error),
      Answer::Retry);
  EXPECT_EQ(shownText, QString::fromUtf8("Schreibfehler: Datentr\xC3\xA4ger voll"));
  EXPECT_EQ(shownTitle, QStringLiteral("Empfangsprotokoll"));
  EXPECT_EQ(shownIcon, QMessageBox::Critical);
  EXPECT_EQ(buttonCount, 2);

  OnNextBox([&](QMessageBox* box) {
    shownText = box->text();
    shownIcon = box->icon();
    PressEscape(box);
  });
  dialogs.Message("Schnittstelle ist nicht ge\366ffnet", "Dateneingang", MessageIcon::Warning);
  EXPECT_EQ(FromQString(shownText), "Schnittstelle ist nicht ge\366ffnet");
  EXPECT_EQ(shownIcon, QMessageBox::Warning);
}

}  // namespace
}  // namespace lumatafel
