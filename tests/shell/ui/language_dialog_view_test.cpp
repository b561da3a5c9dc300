// The language dialog offscreen: the prompt in two lines, the button disabled until a language is
// clicked and then naming it, the box deciding what is stored, the close box and Escape ignored, the
// place kept; and the same window in English.
#include "shell/ui/language_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "platform/memory_settings_store.h"
#include "platform/setting_descriptor.h"
#include "shell/setting_descriptors.h"
#include "support/qt/qt_input.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::Click;
using testing::Key;
using testing::SendMouse;

// The press and release go to the list's viewport at the centre of the row's rectangle, since a
// list widget takes its mouse events on the viewport; the row is then selected as if the operator
// clicked it.
void ClickRow(QListWidget* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  SendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::NoModifier);
  SendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::NoModifier);
}

std::string Stored(MemorySettingsStore& store, std::string_view section, std::string_view key) {
  return store.Read(settings::kAppName, section, key, "<none>");
}

TEST(LanguageDialogWindow, ChoosingALanguageAsDefault) {
  MemorySettingsStore store;
  LanguageDialog model(store, {"Deutsch", "English", "Dansk"}, GermanTexts());
  LanguageDialogView view(model);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.windowTitle(), QString::fromUtf8(" Sprache auswählen "));
  EXPECT_EQ(view.promptLabel()->text(),
            QString::fromUtf8("Es wurden mehrere Sprachdateien gefunden\nBitte die entsprechenden Sprache auswählen"));
  ASSERT_EQ(view.list()->count(), 3);
  EXPECT_EQ(view.list()->item(0)->text(), "Deutsch");
  EXPECT_FALSE(view.takeButton()->isEnabled());
  EXPECT_EQ(view.takeButton()->text(), QString::fromUtf8("Sprache übernehmen"));

  // Neither the close box nor Escape may end the dialog: only the take button does, so the view
  // must still be visible after both.
  view.close();  // the close box
  Key(&view, Qt::Key_Escape);
  EXPECT_TRUE(view.isVisible());

  ClickRow(view.list(), 1);
  EXPECT_TRUE(view.takeButton()->isEnabled());
  EXPECT_EQ(view.takeButton()->text(), QString::fromUtf8("English\nals Standardsprache übernehmen"));
  // The pictures are written only to be looked at; the folder is made first, as a save into a
  // missing folder writes nothing.
  std::filesystem::create_directories("/tmp/language");
  view.grab().save("/tmp/language/language_dialog_de.png");
  // Processing the events after the move lets the frame geometry read below show the new place
  // before the dialog stores it.
  view.move(40, 60);  // the operator moves it: its place is kept
  QApplication::processEvents();
  Click(view.asDefaultBox());
  Click(view.takeButton());
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(model.Choice(), "English");
  EXPECT_EQ(Stored(store, "Allgemein", "Sprachauswahl"), "English");
  const QRect frame = view.frameGeometry();
  // The stored place is "0", then top, then left, both in twips.
  EXPECT_EQ(Stored(store, "FensterPosition", "LNG"),
            "0 " + std::to_string(PixelsToTwips(frame.top())) + " " + std::to_string(PixelsToTwips(frame.left())));

  // It opens again where it was left.
  LanguageDialog again(store, {"Deutsch", "English"}, GermanTexts());
  LanguageDialogView second(again);
  // The expected point goes from pixels to twips and back, since the dialog reads its place from
  // the twips it stored. The stored order is top then left, while the point takes left as x and
  // top as y.
  EXPECT_EQ(second.pos(),
            QPoint(TwipsToPixels(PixelsToTwips(frame.left())), TwipsToPixels(PixelsToTwips(frame.top()))));
}

TEST(LanguageDialogWindow, WithoutTheBoxTheDefaultIsCleared) {
  MemorySettingsStore store;
  // A default stored beforehand shows that taking a language without the box ticked empties the
  // setting instead of leaving it.
  settings::WriteText(store, settings::kSprachauswahl, "English");
  LanguageDialog model(store, {"Deutsch", "English"}, GermanTexts());
  LanguageDialogView view(model);
  view.show();
  QApplication::processEvents();
  Click(view.takeButton());  // disabled: nothing happens
  EXPECT_TRUE(view.isVisible());
  ClickRow(view.list(), 0);
  Click(view.takeButton());
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(model.Choice(), "Deutsch");
  EXPECT_EQ(Stored(store, "Allgemein", "Sprachauswahl"), "");
}

TEST(LanguageDialogWindow, ShowsItsTextsInTheCurrentLanguage) {
  testing::TempDir dir;
  // The file uses two sections: the title, prompt and box text under [Main], the button texts
  // under [Allgemein]. A "#" in a key or value becomes the prompt's line break.
  testing::WriteBytes(dir / "English.lng",
                      "[Main]\r\nSprache ausw\xE4hlen=Choose language\r\n"
                      "Es wurden mehrere Sprachdateien gefunden#Bitte die entsprechenden Sprache ausw\xE4hlen="
                      "Several language files were found#Please choose your language\r\n"
                      "k\xFCnftig als Standard \xFC"
                      "bernehmen=use from now on\r\n"
                      "[Allgemein]\r\nals Standardsprache \xFC"
                      "bernehmen=as the default language\r\n"
                      "Sprache \xFC"
                      "bernehmen=Take language\r\n");
  Languages english;
  english.Discover(dir.path());
  // Index 1 is the English file that Discover found; the same index is the list row clicked below,
  // which names English on the button.
  english.SetCurrent(1);
  MemorySettingsStore store;
  LanguageDialog model(store, english.Names(), english);
  LanguageDialogView view(model);
  view.show();
  QApplication::processEvents();
  // The looked-up title keeps one space on each side, as the German title does.
  EXPECT_EQ(view.windowTitle(), " Choose language ");
  EXPECT_EQ(view.promptLabel()->text(), "Several language files were found\nPlease choose your language");
  EXPECT_EQ(view.asDefaultBox()->text(), "use from now on");
  EXPECT_EQ(view.takeButton()->text(), "Take language");
  ClickRow(view.list(), 1);
  EXPECT_EQ(view.takeButton()->text(), "English\nas the default language");
  view.grab().save("/tmp/language/language_dialog_en.png");
}

}  // namespace
}  // namespace lumatafel
