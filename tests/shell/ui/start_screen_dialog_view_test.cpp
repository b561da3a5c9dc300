// The start screen settings dialog offscreen: clicks and typing reach the settings on OK, the preview
// follows the choices (colours, logo, clock), "Farbe übernehmen" takes the logo's pixel, cancel stores
// nothing, an OK without changes leaves the settings file as it was, and a store that cannot write
// keeps the dialog open.
#include "shell/ui/start_screen_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "platform/memory_settings_store.h"
#include "platform/qt/qt_text.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/qt/qt_input.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::Click;

// Each test gets a fresh temp folder whose config subfolder backs the settings store, and `shown`
// collects, in order, every settings value the dialog hands to its show callback.
struct StartScreenDialogWindow : ::testing::Test {
  testing::TempDir dir;
  FolderSettingsStore store{dir / "config"};
  testing::ScriptedDialogs dialogs;
  std::vector<ScreenSettings> shown;
  std::filesystem::path logo = dir / "logo.bmp";

  // The logo is written before each test; if saving fails, ASSERT_TRUE ends the test here and the
  // test body does not run.
  void SetUp() override {
    // A 40 x 30 logo, blue with a red pixel at (10, 10).
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixelColor(10, 10, QColor(255, 0, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(logo.string()), "BMP"));
  }
  // These are the settings the dialog opens with. In &H00BBGGRR order, 0x004000 has 0x40 in the
  // green byte, which is why the middle of the preview reads QColor(0, 0x40, 0).
  ScreenSettings Current() {
    ScreenSettings s;
    s.Breite = 1920, s.Hoehe = 1080;
    s.Fusszeile = "Willkommen";
    s.Hintergrundfarbe = 0x004000;  // dark green
    return s;
  }
  // The store is a parameter so that one test can pass a store whose writes fail; the callback
  // records the values instead of showing them.
  StartScreenDialog Model(SettingsStore& into) {
    return StartScreenDialog({into, dialogs, 0, Current(), [this](const ScreenSettings& s) { shown.push_back(s); }});
  }
  static void Show(QWidget& dialog) {
    dialog.show();
    QApplication::processEvents();
  }
  static QColor PreviewPixel(StartScreenDialogView& view, int x, int y) {
    return view.preview()->grab().toImage().pixelColor(x, y);
  }
  static void SavePicture(QWidget& dialog, const char* name) {
    std::filesystem::create_directories("/tmp/small");
    dialog.grab().save(QString("/tmp/small/") + name);
  }
};

TEST_F(StartScreenDialogWindow, ChoicesReachThePreviewAndOkStoresThem) {
  StartScreenDialog model = Model(store);
  StartScreenDialogView view(model, GermanTexts());
  // The colour picker is replaced by one that always answers yellow, so the font colour click
  // below needs no dialog. Yellow (255, 255, 0) in &H00BBGGRR is 0x00FFFF, the stored
  // Schriftfarbe.
  view.chooseColour = [](const QColor&, const QString&) { return std::optional<QColor>(QColor(255, 255, 0)); };
  Show(view);
  EXPECT_EQ(view.windowTitle(), "Einstellungen Startbildschirm");
  EXPECT_FALSE(view.transparentBox()->isVisible());
  EXPECT_FALSE(view.takeColourButton()->isEnabled());
  // The 16:9 screen's frame: 320 x 180 in the 4:3 area, the background in the middle.
  EXPECT_EQ(PreviewPixel(view, 160, 120), QColor(0, 0x40, 0));
  // At y = 10 the pixel lies above the centred 180-high frame, which fills rows 30 to 210 of the
  // 240-high area, so the preview's own window colour shows.
  EXPECT_EQ(PreviewPixel(view, 160, 10), view.preview()->palette().window().color());

  Click(view.clockBox());
  EXPECT_TRUE(view.transparentBox()->isVisible());
  EXPECT_TRUE(view.clockTimer().isActive());
  EXPECT_EQ(view.clockTimer().interval(), 450);
  EXPECT_EQ(view.backgroundLabel()->text(), "Hintergrund Uhrzeit");
  Click(view.transparentBox());
  EXPECT_EQ(view.backgroundLabel()->text(), "Bildhintergrund");

  // Selecting all first makes the typing replace "Willkommen" instead of adding to it.
  view.footerEdit()->setFocus();
  view.footerEdit()->selectAll();
  testing::Type(view.footerEdit(), QString::fromUtf8("Grüße"));
  Click(view.fontColourButton());

  // The logo box click opens a file dialog, and the scripted dialogs hand it this queued path.
  dialogs.files.push_back(logo.string());
  Click(view.logoBox());
  EXPECT_TRUE(view.logoBox()->isChecked());
  EXPECT_TRUE(view.takeColourButton()->isEnabled());
  // The 4:3 logo is letterboxed across the full height of the frame: blue in the middle.
  EXPECT_EQ(PreviewPixel(view, 160, 120), QColor(0, 0, 255));
  // The only red pixel is the one SetUp put at (10, 10), so red here shows that the button took
  // that pixel and not the blue fill.
  Click(view.takeColourButton());
  EXPECT_EQ(model.Values().Hintergrundfarbe, 0x0000FF);  // red as &H00BBGGRR
  // At the frame's left edge, beside the logo, the background shows the logo's pixel.
  EXPECT_EQ(PreviewPixel(view, 5, 120), QColor(255, 0, 0));
  SavePicture(view, "start_screen_dialog.png");

  Click(view.showButton());
  ASSERT_EQ(shown.size(), 1u);
  // The text comes back with one byte per character (\xFC, \xDF). The literal is split so that the
  // e is not read as part of the \xDF escape.
  EXPECT_EQ(shown[0].Fusszeile, "Gr\xFC\xDF" "e");
  EXPECT_EQ(store.Read(settings::kAppName, "StartBildschirm 1", "Fusszeile", "<none>"), "<none>");

  Click(view.okButton());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_FALSE(view.isVisible());
  const auto stored = [this](std::string_view key) {
    return store.Read(settings::kAppName, "StartBildschirm 1", key, "<none>");
  };
  EXPECT_EQ(stored("Fusszeile"), "Gr\xFC\xDF" "e");
  EXPECT_EQ(stored("Schriftfarbe"), std::to_string(0x00FFFF));
  EXPECT_EQ(stored("Hintergrundfarbe"), std::to_string(0x0000FF));
  EXPECT_EQ(stored("StartLogo"), logo.string());
  EXPECT_TRUE(settings::ReadFlag(store, settings::kStartbildschirmUhrzeitZeigen));
}

// The settings are written first, so the file exists and its bytes can be compared afterwards.
TEST_F(StartScreenDialogWindow, CancelAndAnUnchangedOkLeaveTheFileAlone) {
  ASSERT_TRUE(WriteStartScreenSettings(Current(), 0, store));
  const std::string before = testing::ReadBytes(store.FileFor(settings::kAppName));
  {
    StartScreenDialog model = Model(store);
    StartScreenDialogView view(model, GermanTexts());
    Show(view);
    Click(view.mouseBox());
    Click(view.cancelButton());
    EXPECT_EQ(view.result(), QDialog::Rejected);
  }
  {
    StartScreenDialog model = Model(store);
    StartScreenDialogView view(model, GermanTexts());
    Show(view);
    Click(view.okButton());
    EXPECT_EQ(view.result(), QDialog::Accepted);
  }
  EXPECT_EQ(testing::ReadBytes(store.FileFor(settings::kAppName)), before);
}

// Every text write fails and reports its error with a single-byte \xE4, which the dialog shows as
// ä.
class RefusingStore : public MemorySettingsStore {
 protected:
  bool WriteText(std::string_view, std::string_view, std::string_view, std::string_view, std::string* error) override {
    if (error) *error = "Datentr\xE4ger voll";
    return false;
  }
};

TEST_F(StartScreenDialogWindow, AStoreThatCannotWriteKeepsTheDialogOpen) {
  RefusingStore refusing;
  StartScreenDialog model = Model(refusing);
  StartScreenDialogView view(model, GermanTexts());
  Show(view);
  // After the failed write the dialog keeps the changed mouse box, and cancel still closes it.
  Click(view.mouseBox());
  Click(view.okButton());
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(view.errorLabel()->isVisible());
  EXPECT_EQ(view.errorLabel()->text(), QString::fromUtf8("Datenträger voll"));
  EXPECT_TRUE(view.mouseBox()->isChecked());
  SavePicture(view, "start_screen_dialog_error.png");
  Click(view.cancelButton());
  EXPECT_FALSE(view.isVisible());
}

}  // namespace
}  // namespace lumatafel
