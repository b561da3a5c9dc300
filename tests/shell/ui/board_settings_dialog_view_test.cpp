// The scoreboard settings dialog offscreen, driven by clicks and keys: a slot chosen with its port and
// a line text is stored on OK; too long a text shows its message and keeps the dialog open; cancel and
// an OK without changes leave the settings file as it was; a store that refuses is shown and the dialog
// stays; every text passes the language lookup. From the main window, "Großanzeigen" opens it modally.
#include "shell/ui/board_settings_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>

#include "platform/qt/qt_text.h"
#include "shell/ui/main_window.h"
#include "support/fake_program_platform.h"
#include "support/marking_translator.h"
#include "support/pty_pair.h"
#include "support/qt/qt_input.h"
#include "support/refusing_store.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::Click;
using testing::Key;
using testing::ReadBytes;
using testing::RefusingStore;
using testing::TempDir;
using testing::Type;
using testing::WriteBytes;

// The dialog was last confirmed at 200, 100 pixels.
constexpr std::string_view kIni =
    "[GrossAnzeige MOVENDA]\r\nverwenden=T\r\nCOM-Anschlu\xDF=3\r\nEinstellungen=19200,N,8,1\r\n"
    "[FensterPosition]\r\nPropGA=0 1500 3000\r\n";

// Before each test the fixture writes kIni into the store's settings file, so every dialog starts
// from one slot in use on port 3 and File() can compare the file byte for byte. store.refuse makes
// writes fail.
struct BoardDialogView : ::testing::Test {
  TempDir dir;
  RefusingStore store{dir / "config"};

  BoardDialogView() {
    std::filesystem::create_directories(dir / "config");
    WriteBytes(store.FileFor("Lumatafel"), kIni);
  }
  BoardSettingsDialog Model() {
    // The default serial setting applies to slots with nothing stored, and the five flags choose
    // which slots get a box. Each port gives a name, a number, a description and a device path.
    BoardDialogInput input{store, LoadBoardSettings(store, "9600,N,8,1"), {true, false, true, false, true}, {}, {}};
    input.ports = {{"COM3", 3, "(virtuell COM3)", "/dev/pts/3"},
                   {"COM5", 5, "FTDI USB Serial Port (COM5)", "/dev/ttyUSB0"}};
    return BoardSettingsDialog(input);
  }
  std::string File() { return ReadBytes(store.FileFor("Lumatafel")); }
  std::string Stored(std::string_view section, std::string_view key) {
    return store.Read("Lumatafel", section, key, "<none>");
  }
};

void Show(QWidget& dialog) {
  dialog.show();
  // Processing events lets the dialog lay out and show before visibility and positions are
  // checked.
  QApplication::processEvents();
}

TEST_F(BoardDialogView, ASlotItsPortAndALineTextAreStoredOnOk) {
  BoardSettingsDialog model = Model();
  BoardSettingsDialogView dialog(model, GermanTexts());
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(" Einstellungen Großanzeigen"));
  // PropGA holds the position in twips, 15 to the pixel: left 3000 gives 200 and top 1500 gives
  // 100.
  EXPECT_EQ(dialog.pos(), QPoint(200, 100));
  ASSERT_NE(dialog.slotBox(board_slot::kAmca), nullptr);
  EXPECT_EQ(dialog.slotBox(board_slot::kKloft), nullptr);
  EXPECT_TRUE(dialog.slotBox(board_slot::kMovenda)->isChecked());
  EXPECT_FALSE(dialog.textFrame()->isVisible());
  EXPECT_EQ(dialog.portList()->currentText(), "COM3  > (virtuell COM3)");
  EXPECT_EQ(dialog.baudList()->currentText(), "19200");

  // Slots are exclusive: checking another one unchecks the first and shows the text and result
  // frames. The new slot has nothing stored, so it falls back to 9600 baud and no port.
  Click(dialog.slotBox(board_slot::kAmca));
  EXPECT_FALSE(dialog.slotBox(board_slot::kMovenda)->isChecked());
  EXPECT_TRUE(dialog.textFrame()->isVisible());
  EXPECT_TRUE(dialog.resultFrame()->isVisible());
  EXPECT_EQ(dialog.baudList()->currentText(), "9600");
  EXPECT_EQ(dialog.portList()->currentIndex(), -1);
  // The operator picks the second port with the keyboard.
  dialog.portList()->setFocus();
  // From no selection, the first Down selects index 0 and the second selects index 1.
  Key(dialog.portList(), Qt::Key_Down);
  Key(dialog.portList(), Qt::Key_Down);
  EXPECT_EQ(dialog.portList()->currentText(), "COM5  > FTDI USB Serial Port (COM5)");
  // The delay slider a page up; its label follows.
  Key(dialog.slider(BoardValue::Delay), Qt::Key_PageUp);
  EXPECT_EQ(dialog.label(BoardValue::Delay)->text(), "Delay201 msec");

  // Line 1: one character too many shows the message and OK does not close.
  QLineEdit* line1 = dialog.fixedText(1);
  line1->setFocus();
  // 21 characters against a limit of 20.
  Type(line1, "Willkommen am Ring 21");
  EXPECT_TRUE(dialog.fixedTextMessage(1)->isVisible());
  EXPECT_EQ(dialog.fixedTextMessage(1)->text(), "Zu lang, erlaubt sind Zeichen: 20");
  // OK with an invalid line keeps the dialog open, shows the error and writes nothing.
  Click(dialog.okButton());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.errorLabel()->isVisible());
  EXPECT_EQ(File(), std::string(kIni));
  std::filesystem::create_directories("/tmp/boards");
  // The picture is saved to look at, not compared.
  dialog.grab().save("/tmp/boards/board_dialog_refused.png");
  // One character less, and OK stores.
  Key(line1, Qt::Key_Backspace);
  EXPECT_FALSE(dialog.fixedTextMessage(1)->isVisible());
  Click(dialog.okButton());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // OK writes the old slot off as F and the new one on as T. TT02 was never filled, so no key is
  // written for it.
  EXPECT_EQ(Stored("GrossAnzeige MOVENDA", "verwenden"), "F");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "verwenden"), "T");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "COM-Anschlu\xDF"), "5");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "Delay"), "201");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "TT01"), "Willkommen am Ring 2");
  EXPECT_EQ(Stored("GrossAnzeige AMCA", "TT02"), "<none>");
}

TEST_F(BoardDialogView, CancelAndAnUnchangedOkLeaveTheFileAsItWas) {
  {
    BoardSettingsDialog model = Model();
    BoardSettingsDialogView dialog(model, GermanTexts());
    Show(dialog);
    Click(dialog.slotBox(board_slot::kDmc));
    Key(dialog.slider(BoardValue::ResultHideSeconds), Qt::Key_PageDown);
    // Changes made before cancel must not reach the file.
    Click(dialog.cancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(File(), std::string(kIni));
  BoardSettingsDialog model = Model();
  BoardSettingsDialogView dialog(model, GermanTexts());
  Show(dialog);
  Click(dialog.okButton());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // OK without changes rewrites nothing, so the bytes stay identical.
  EXPECT_EQ(File(), std::string(kIni));
}

TEST_F(BoardDialogView, AStoreThatRefusesIsShownAndTheDialogStays) {
  BoardSettingsDialog model = Model();
  BoardSettingsDialogView dialog(model, GermanTexts());
  Show(dialog);
  Key(dialog.slider(BoardValue::ScrollLines), Qt::Key_Up);
  // Writes fail from here on, with the store's own message.
  store.refuse = true;
  Click(dialog.okButton());
  EXPECT_TRUE(dialog.isVisible());
  // The error names the section and key that failed.
  EXPECT_EQ(dialog.errorLabel()->text(), QString::fromUtf8("[GrossAnzeige MOVENDA] Scrollzeilen: Datenträger voll"));
  // The refused value stays in the control, so the next OK can store it.
  EXPECT_EQ(dialog.slider(BoardValue::ScrollLines)->value(), 2);
  store.refuse = false;
  Click(dialog.okButton());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored("GrossAnzeige MOVENDA", "Scrollzeilen"), "2");
}

TEST_F(BoardDialogView, EveryTextPassesTheLookupAndAPictureIsSaved) {
  {
    testing::MarkingTranslator marking;
    BoardSettingsDialog model = Model();
    BoardSettingsDialogView dialog(model, marking);
    Show(dialog);
    Click(dialog.slotBox(board_slot::kAmca));
    EXPECT_TRUE(dialog.windowTitle().startsWith("[Main:"));
    // MarkingTranslator wraps each text it looks up in '[Main:...]', so a visible text without
    // that mark did not pass the lookup. The slot frame and the chkGA boxes are left out of the
    // check.
    std::vector<QString> unmarked;
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
      if (box->isVisible() && box != dialog.slotFrame() && !box->title().contains("[Main:"))
        unmarked.push_back(box->title());
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
      if (box->isVisible() && !box->objectName().startsWith("chkGA") && !box->text().contains("[Main:"))
        unmarked.push_back(box->text());
    // The display time shows the number alone.
    for (const BoardValue value :
         {BoardValue::ResultPageSeconds, BoardValue::ResultHideSeconds, BoardValue::ScrollLines, BoardValue::Delay,
          BoardValue::Brightness, BoardValue::Port, BoardValue::Baud})
      if (!dialog.label(value)->text().contains("[Main:")) unmarked.push_back(dialog.label(value)->text());
    for (const QPushButton* button : {dialog.okButton(), dialog.cancelButton()})
      if (!button->text().contains("[Main:")) unmarked.push_back(button->text());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(unmarked.empty()) << unmarked.front().toStdString();
  }
  std::filesystem::create_directories("/tmp/boards");
  for (const int slot : {board_slot::kAmca, board_slot::kMovenda}) {
    BoardSettingsDialog model = Model();
    BoardSettingsDialogView dialog(model, GermanTexts());
    Show(dialog);
    Click(dialog.slotBox(slot));
    if (slot == board_slot::kMovenda) Click(dialog.slotBox(slot));  // back on after off: the 19200 baud
    // Events are processed again so the second click's changes are drawn before the grab.
    QApplication::processEvents();
    dialog.grab().save(slot == board_slot::kAmca ? "/tmp/boards/board_dialog_amca.png"
                                                 : "/tmp/boards/board_dialog_movenda.png");
  }
}

// "Großanzeigen" from the main window opens the dialog modally, with the dialog flag set.
TEST(BoardSettingsCommandWindow, TheMainWindowOpensTheDialogAndOkStores) {
  testing::FakeProgramPlatform platform;
  // A pseudo-terminal gives a real device path; mapping COM7 to it lets the dialog list that port.
  testing::PtyPair board;
  ASSERT_TRUE(board.IsValid());
  ComPortMap(platform.store).Assign(7, board.SlavePath());
  MainWindow window;
  CommandLine commandLine = platform.Command();
  commandLine.offerBigDisplaySlot[board_slot::kMovenda] = true;  // "/GA1"
  Program program{platform.Platform(), window, commandLine};
  window.Attach(&program);
  ASSERT_TRUE(program.Main());
  bool flagWhileOpen = false;
  // Execute blocks in the modal dialog's event loop, so this zero timer runs while the dialog is
  // open and drives it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<BoardSettingsDialogView*>(QApplication::activeModalWidget());
    if (!dialog) return;
    flagWhileOpen = program.display().dialogOpen;
    Click(dialog->slotBox(board_slot::kMovenda));
    const int item = dialog->portList()->findText("COM7", Qt::MatchStartsWith);
    dialog->portList()->setCurrentIndex(item);
    // setCurrentIndex alone does not emit activated, so the user's choice is completed by emitting
    // it.
    emit dialog->portList()->activated(item);
    Click(dialog->okButton());
  });
  // As a fallback, any modal widget still open after 20 seconds is closed so that Execute returns.
  QTimer::singleShot(20000, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  ASSERT_TRUE(program.commands().Execute(CommandId::BigDisplaySettings));
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program.display().dialogOpen);
  EXPECT_EQ(platform.store.Read("Lumatafel", "GrossAnzeige MOVENDA", "COM-Anschlu\xDF", ""), "7");
  // Storing the port on OK also puts the slot in use and shows the board test command.
  EXPECT_EQ(program.engine().boardSettings().SlotInUse(), board_slot::kMovenda);
  EXPECT_TRUE(program.commands().State(CommandId::BigDisplayTest).visible);
  // The program is not ended here: its end closes the main window, which leaves the application
  // quitting, and the next test's dialog would close at once.
}

}  // namespace
}  // namespace lumatafel
