// The general settings dialog offscreen, driven by the operator's clicks and keys: wrong input keeps
// the dialog open with its message next to the field and stores nothing, corrected input is stored on
// OK, "Abbrechen" stores nothing, and every text passes the language lookup. With LUMATAFEL_PICTURES
// set to a folder, a picture of each tab is saved there.
#include "shell/ui/general_settings_dialog_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "feed/race_state.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/qt_text.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/marking_translator.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

// A fixed moment that is passed to the model as the current time.
const LocalDateTime kToday{2026, 12, 14, 10, 0, 0, 0};

void SendMouse(QWidget* target, QEvent::Type type, QPointF at) {
  // While a button is pressed, the event reports the left button as held; a release reports no
  // buttons held, as Qt does after letting go.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A click of the left button: on a check box or option button on its box, elsewhere at `at` or in the
// middle.
void Click(QWidget* target, std::optional<QPointF> at = std::nullopt) {
  // Check boxes and option buttons are clicked on their indicator, taken to be a square as high as
  // the widget at its left edge. For a box 20 pixels high that is the point (10, 10), while a
  // click in the middle of a wide box can land past its text.
  const QRectF r(target->rect());
  const bool box = qobject_cast<QCheckBox*>(target) || qobject_cast<QRadioButton*>(target);
  const QPointF where = at ? *at : box ? QPointF(r.height() / 2, r.height() / 2) : r.center();
  SendMouse(target, QEvent::MouseButtonPress, where);
  SendMouse(target, QEvent::MouseButtonRelease, where);
}

// The tab's index is the enum's value. The click goes to the middle of that tab's rectangle on the
// tab bar.
void ClickTab(GeneralSettingsDialogView& dialog, GeneralTab tab) {
  QTabBar* bar = dialog.tabs()->tabBar();
  Click(bar, QPointF(bar->tabRect(int(tab)).center()));
}

// The text argument is what the widget inserts; keys such as Page Down or Home need none.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// Replaces a field's text the way the operator does: select everything, then type.
void Type(QLineEdit* edit, const QString& text) {
  // Focus comes first, then Ctrl+A selects the old text so that the first typed character replaces
  // it.
  edit->setFocus();
  Key(edit, Qt::Key_A, Qt::ControlModifier);
  // Each character is sent with its code as the key and itself as the text, and the line edit
  // inserts that text.
  for (const QChar c : text) Key(edit, c.unicode(), Qt::NoModifier, QString(c));
}

// The fixture records every write to the store. Each test builds the dialog through Model, so the
// settings are loaded from the store before the dialog sees them.
struct GeneralDialogView : ::testing::Test {
  testing::TempDir dir;
  MemorySettingsStore store;
  std::vector<std::string> written;  // "section/key"
  // This is declared after store because members are built in order, so the store exists before it
  // is subscribed to, and the subscription is destroyed before the store.
  SettingsSubscription recorder = store.Subscribe(
      [this](const SettingChange& c) { written.push_back(std::string(c.section) + "/" + std::string(c.key)); });
  testing::ScriptedDialogs dialogs;
  RaceState race;
  GeneralSettings general;
  std::string chosen;  // what the folder chooser answers

  // Sets five extra field names, two of them empty, then loads the general settings from the store
  // and builds the dialog model. The folder chooser callback always answers with chosen.
  GeneralSettingsDialog Model(std::vector<PortEntry> ports = {}, std::vector<int> boardPorts = {}) {
    race.extraFieldName = {"Nation", "Team", "", "", "Auto"};
    LoadGeneralSettings(store, dir.path(), general, [] { return true; });
    return GeneralSettingsDialog(GeneralDialogInput{store, dialogs, GermanTexts(), general, race, [] { return true; },
                                                    kToday,
                                                    [this](std::string_view, std::string_view) { return chosen; },
                                                    std::move(ports), std::move(boardPorts)});
  }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read(settings::kAppName, section, key, "<none>");
  }
};

// Pictures for the operator's manual and for looking at, when asked for.
void SavePicture(QWidget& dialog, const char* name) {
  const char* folder = std::getenv("LUMATAFEL_PICTURES");
  // Pictures are only taken when the variable is set and not empty.
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  // Processes pending events so that layout and painting are finished before the grab.
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string())));
}

TEST_F(GeneralDialogView, TheOperatorsInputIsCheckedThenStoredOnOk) {
  GeneralSettingsDialog model = Model();
  GeneralSettingsDialogView dialog(model, GermanTexts());
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), " Einstellungen");
  EXPECT_EQ(dialog.tabs()->count(), 4);
  EXPECT_EQ(dialog.tabs()->tabText(0), "Schnittstellen");
  // The dialog opens on Allgemein, even though Schnittstellen is the first tab.
  EXPECT_EQ(dialog.tabs()->currentIndex(), int(GeneralTab::Allgemein));
  EXPECT_FALSE(dialog.defaultsButton()->isVisible());
  // The slider's value is shown with its unit.
  EXPECT_EQ(dialog.blinkLabel()->text(), "500 msec");
  EXPECT_TRUE(dialog.timeFormatButton(0)->isChecked());
  EXPECT_TRUE(dialog.checkBox(GeneralField::TakeOverClock)->isEnabled());
  SavePicture(dialog, "general-allgemein.png");

  ClickTab(dialog, GeneralTab::Verzeichnisse);
  EXPECT_FALSE(dialog.defaultsButton()->isVisible());
  // The label shows the stored data folder, and a click on it asks the chooser callback, whose
  // answer replaces the text.
  EXPECT_EQ(dialog.dataFolderLabel()->text(), ToQString(general.dataFolder));
  chosen = (dir / "daten").string() + "/";
  Click(dialog.dataFolderLabel());
  EXPECT_EQ(dialog.dataFolderLabel()->text(), ToQString((dir / "daten").string() + "/"));
  SavePicture(dialog, "general-verzeichnisse.png");

  ClickTab(dialog, GeneralTab::Zusatzfelder);
  EXPECT_EQ(dialog.extraFieldLabel(0)->text(), "Nation");
  // An empty extra field name is shown as "ZF" followed by its number counted from 1, so index 2
  // gives "ZF 3".
  EXPECT_EQ(dialog.extraFieldLabel(2)->text(), "ZF 3");
  EXPECT_FALSE(dialog.flagFolderLine()->isVisible());
  // Box 0 starts out checked and box 4 does not. After both clicks the flag folder line shows, and
  // OK later stores 4 under zFeldFlagge.
  Click(dialog.graphicBox(0));
  Click(dialog.graphicBox(4));
  EXPECT_FALSE(dialog.graphicBox(0)->isChecked());
  EXPECT_TRUE(dialog.graphicBox(4)->isChecked());
  EXPECT_TRUE(dialog.flagFolderLine()->isVisible());
  SavePicture(dialog, "general-zusatzfelder.png");

  ClickTab(dialog, GeneralTab::Allgemein);
  EXPECT_TRUE(dialog.defaultsButton()->isVisible());
  // The defaults turn on at least these two boxes.
  Click(dialog.defaultsButton());
  EXPECT_TRUE(dialog.checkBox(GeneralField::RaceDataAtStart)->isChecked());
  EXPECT_TRUE(dialog.checkBox(GeneralField::TakeOverClock)->isChecked());
  Click(dialog.checkBox(GeneralField::SurnameUpperCase));
  Click(dialog.timeFormatButton(2));
  dialog.blinkSlider()->setFocus();
  // Page Down moves by the slider's page step, from 500 down to 400, so the step here is 100 ms.
  Key(dialog.blinkSlider(), Qt::Key_PageDown);
  EXPECT_EQ(dialog.blinkLabel()->text(), "400 msec");
  Type(dialog.tickerInterval(), "0");
  // "drei" is not an integer, so OK must refuse it; the "0" above is accepted, as the later checks
  // show.
  Type(dialog.tickerPixels(), "drei");

  // Wrong input: the dialog stays, the message stands next to the field, nothing is stored.
  Click(dialog.okButton());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.errorLabel(GeneralField::TickerPixels)->isVisible());
  EXPECT_EQ(dialog.errorLabel(GeneralField::TickerPixels)->text(), "Bitte eine ganze Zahl eingeben");
  // Only the field that is wrong gets its message.
  EXPECT_FALSE(dialog.errorLabel(GeneralField::TickerInterval)->isVisible());
  EXPECT_EQ(dialog.tickerPixels()->text(), "drei");
  EXPECT_TRUE(written.empty());
  SavePicture(dialog, "general-fehler.png");

  Type(dialog.tickerPixels(), "3");
  // Once the dialog has moved, OK also writes its place, as the last check shows.
  dialog.move(40, 60);  // the operator moves it: its place is kept
  QApplication::processEvents();
  Click(dialog.okButton());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Booleans are stored as "T" or "F".
  EXPECT_EQ(Stored("Allgemein", "Nachname gro\xDF schreiben"), "T");
  EXPECT_EQ(Stored("Allgemein", "Format Rundenzeiten"), "2");
  EXPECT_EQ(Stored("Allgemein", "Blinkintervall"), "400");
  EXPECT_EQ(Stored("Allgemein", "MeldungZeit"), "<none>");  // 0 counts as 1, which it was
  EXPECT_EQ(Stored("Allgemein", "MeldungPixel"), "3");
  EXPECT_EQ(Stored("Allgemein", "zFeldFlagge"), "4");
  EXPECT_EQ(Stored("Allgemein", "Renndaten bei Programmstart einblenden"), "T");
  EXPECT_EQ(Stored("Pfade", "Datenverzeichnis"), (dir / "daten").string() + "/");
  const QRect frame = dialog.frameGeometry();
  // The stored place is the state 0, then the top and the left of the frame geometry, which
  // includes the window frame, each converted to twips.
  EXPECT_EQ(Stored("FensterPosition", "Properties"),
            "0 " + std::to_string(PixelsToTwips(frame.top())) + " " + std::to_string(PixelsToTwips(frame.left())));
}

// The serial ports panel: the input from the network to a port and its baud, the passing on through
// another port, the server port and the texts of "Allgemein", all by keys and clicks.
TEST_F(GeneralDialogView, PortsAndTextsAreChosenByTheOperator) {
  // A serial line setting of baud, parity, data bits and stop bits. The input baud box starts at
  // its 9600, and the other three parts are stored again unchanged.
  store.Write(settings::kAppName, "Einstellungen", "Einstellungen", "9600,e,7,1");
  // The second list names COM2 as a scoreboard port, which the input list leaves out.
  GeneralSettingsDialog model = Model({{"COM1", 1, "(virtuell COM1)", "/dev/pts/1"},
                                       {"COM2", 2, "Tafel", "/dev/ttyUSB1"},
                                       {"COM4", 4, "FTDI USB UART", "/dev/ttyUSB0"}},
                                      {2});
  // Drops the write made by the preset above, so only the dialog's own writes are counted.
  written.clear();
  GeneralSettingsDialogView dialog(model, GermanTexts());
  dialog.show();
  QApplication::processEvents();
  const QSize opened = dialog.size();
  ClickTab(dialog, GeneralTab::Schnittstellen);
  QApplication::processEvents();
  EXPECT_EQ(dialog.size(), opened) << "the dialog keeps the size of its largest panel";
  EXPECT_FALSE(dialog.defaultsButton()->isVisible());
  QComboBox* input = dialog.inputPorts();
  ASSERT_EQ(input->count(), 3);  // the network, COM1 and COM4: the scoreboard's COM2 is not offered
  EXPECT_EQ(input->itemText(0), "Netzwerk (TCP/IP)");
  // Each entry is the port name, two spaces, "> " and the port's description.
  EXPECT_EQ(input->itemText(2), "COM4  > FTDI USB UART");
  EXPECT_EQ(input->currentIndex(), 0);
  // With the network as input, the baud and forward boxes are disabled.
  EXPECT_FALSE(dialog.inputBaud()->isEnabled());
  EXPECT_FALSE(dialog.forwardPorts()->isEnabled());

  input->setFocus();
  // Two steps down from the network skip COM2, so they land on COM4.
  Key(input, Qt::Key_Down);
  Key(input, Qt::Key_Down);
  EXPECT_EQ(input->currentText(), "COM4  > FTDI USB UART");
  ASSERT_TRUE(dialog.inputBaud()->isEnabled());
  EXPECT_EQ(dialog.inputBaud()->currentText(), "9600");
  dialog.inputBaud()->setFocus();
  Key(dialog.inputBaud(), Qt::Key_Down);  // 14400

  Click(dialog.checkBox(GeneralField::ForwardData));
  ASSERT_TRUE(dialog.forwardPorts()->isEnabled());
  // The literal is split because a hex escape takes every hex digit that follows, and the next
  // letter, b, is one.
  EXPECT_EQ(dialog.forwardPorts()->itemText(1), ToQString("COM4  > FTDI USB UART (\xFC"
                                                          "ber Dateneingang)"));
  dialog.forwardPorts()->setFocus();
  // Home selects the first entry of the forward list, COM1.
  Key(dialog.forwardPorts(), Qt::Key_Home);  // COM1
  // 0 is outside the server port's range, so OK must refuse it.
  Type(dialog.lineEdit(GeneralField::ServerPort), "0");
  SavePicture(dialog, "general-schnittstellen.png");

  ClickTab(dialog, GeneralTab::Allgemein);
  Type(dialog.lineEdit(GeneralField::SpeedLabel), "mph");
  Click(dialog.checkBox(GeneralField::SpeedDecimal));
  Type(dialog.lineEdit(GeneralField::PitStop), "Box");
  Type(dialog.lineEdit(GeneralField::OutOfRace), "Aus");

  // A server port out of range: the dialog shows its panel with the message, nothing is stored.
  Click(dialog.okButton());
  EXPECT_TRUE(dialog.isVisible());
  // The error's tab becomes the current one, even though OK was pressed on Allgemein.
  EXPECT_EQ(dialog.tabs()->currentIndex(), int(GeneralTab::Schnittstellen));
  EXPECT_TRUE(dialog.errorLabel(GeneralField::ServerPort)->isVisible());
  EXPECT_TRUE(written.empty());

  Type(dialog.lineEdit(GeneralField::ServerPort), "6000");
  Click(dialog.okButton());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored("Einstellungen", "COM-Anschlu\xDF"), "4");
  // Only the baud part changes; parity, data bits and stop bits stay as they were.
  EXPECT_EQ(Stored("Einstellungen", "Einstellungen"), "14400,e,7,1");
  EXPECT_EQ(Stored("Allgemein", "Anzeige via TCP/IP"), "F");
  EXPECT_EQ(Stored("Einstellungen", "Daten wieder ausgeben"), "T");
  EXPECT_EQ(Stored("Einstellungen", "COM-Anschlu\xDF Ausgabe"), "1");
  EXPECT_EQ(Stored("Einstellungen", "Einstellungen Ausgabe"), "<none>");  // the input's line, as before
  EXPECT_EQ(Stored("Allgemein", "ServerPort"), "6000");
  EXPECT_EQ(Stored("Allgemein", "Speedbezeichnung"), "mph");
  EXPECT_EQ(Stored("Allgemein", "Speedkomma anzeigen"), "T");
  EXPECT_EQ(Stored("Allgemein", "PitStop"), "Box");
  EXPECT_EQ(Stored("Allgemein", "OutOfRace"), "Aus");
}

// Each pass builds a new view on the same model, first closing with Cancel and then with the close
// box.
TEST_F(GeneralDialogView, CancelAndTheCloseBoxStoreNothing) {
  GeneralSettingsDialog model = Model();
  for (const bool closeBox : {false, true}) {
    GeneralSettingsDialogView dialog(model, GermanTexts());
    dialog.show();
    QApplication::processEvents();
    Click(dialog.checkBox(GeneralField::RowSliding));
    Type(dialog.tickerInterval(), "9");
    if (closeBox)
      dialog.close();
    else
      Click(dialog.cancelButton());
    // Both ways of closing give Rejected, and the changes made in the dialog are dropped.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Not moved from where it opened: not even its place is written.
    EXPECT_TRUE(written.empty());
  }
}

TEST_F(GeneralDialogView, EveryTextPassesTheLanguageLookup) {
  GeneralSettingsDialog model = Model();
  testing::MarkingTranslator texts;
  GeneralSettingsDialogView dialog(model, texts);
  // The marking translator wraps each text it looks up, as in "[Main: ...]", so any text without
  // the mark did not pass through the lookup.
  EXPECT_EQ(dialog.windowTitle(), "[Main: Einstellungen]");
  std::vector<QString> unmarked;
  // Buttons without text are skipped; they have nothing to translate.
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    if (!button->text().isEmpty() && !button->text().contains("[Main:")) unmarked.push_back(button->text());
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
    if (!box->title().contains("[Main:")) unmarked.push_back(box->title());
  for (int i = 0; i < dialog.tabs()->count(); ++i)
    if (!dialog.tabs()->tabText(i).contains("[Main:")) unmarked.push_back(dialog.tabs()->tabText(i));
  // gtest streams the message only when the expectation fails, so front() is called only on a
  // vector that is not empty.
  EXPECT_TRUE(unmarked.empty()) << unmarked.front().toStdString();
  // Tool tips are looked up with their own "ToolTip" mark.
  EXPECT_TRUE(dialog.checkBox(GeneralField::RowSliding)->toolTip().startsWith("[ToolTip:"));
}

}  // namespace
}  // namespace lumatafel
