// The address dialog offscreen: one option per address under its adapter, the countdown in the corner,
// a click on an option stops it and names the address on the button, "IP übernehmen" stores as the box
// says and closes; the countdown closes it by itself; the close box does not.
#include "shell/ui/small_dialogs_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "feed/feed_settings.h"
#include "platform/memory_settings_store.h"
#include "platform/setting_descriptor.h"
#include "shell/ui/dialog_placement.h"
#include "support/qt/qt_input.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::Click;

struct AddressDialogWindow : ::testing::Test {
  VirtualEventLoop loop;
  MemorySettingsStore store;
  AddressDialog model{loop, store,
                      GetIPs(kAddressPrompt,
                             {{"192.168.1.20", "255.255.255.0", false, "eth0"}, {"10.0.0.7", "255.255.0.0", false, "wlan0"}},
                             "", GermanTexts()),
                      GermanTexts()};
};

TEST_F(AddressDialogWindow, ChoosingAnAddressAndTakingItAsDefault) {
  AddressDialogView view(model, GermanTexts());
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.windowTitle(), QString::fromUtf8(" IP-Adresse auswählen"));
  EXPECT_TRUE(view.option(0)->isChecked());
  EXPECT_EQ(view.countdownLabel()->text(), "15");
  loop.RunFor(4000);
  Click(view.option(1));
  EXPECT_EQ(view.countdownLabel()->text(), "");
  EXPECT_EQ(view.takeButton()->text(), QString::fromUtf8("IP übernehmen\n10.0.0.7"));
  std::filesystem::create_directories("/tmp/small");
  view.grab().save("/tmp/small/address_dialog.png");
  view.close();  // the close box
  EXPECT_TRUE(view.isVisible());
  Click(view.asDefaultBox());
  Click(view.takeButton());
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(settings::ReadText(store, settings::kIp), "10.0.0.7");
}

TEST_F(AddressDialogWindow, TheCountdownClosesItWithTheFirstAddress) {
  AddressDialogView view(model, GermanTexts());
  view.show();
  QApplication::processEvents();
  testing::Key(&view, Qt::Key_Escape);
  EXPECT_TRUE(view.isVisible());
  loop.RunFor(15000);
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(model.Chosen(), "192.168.1.20");
  EXPECT_EQ(settings::ReadText(store, settings::kIp), "");
}

// The yes/no box keeps clear of the main window's top and left edges, opens where the operator last
// left it, and its place is stored only when it was moved.
void OnNextYesNo(std::function<void(QMessageBox&)> action) {
  QTimer::singleShot(0, [action] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return OnNextYesNo(action);
    action(*box);
  });
}

TEST(YesNoBox, OpensOffTheMainWindowsEdgesAndWhereItWasLeft) {
  MemorySettingsStore store;
  QWidget mainWindow;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A main window in the middle of the screen, smaller than the box: the box centred there would cover
  // its edges.
  mainWindow.setGeometry(screen.center().x() - 60, screen.center().y() - 40, 120, 80);
  mainWindow.show();
  QApplication::processEvents();
  QtDialogs dialogs;
  dialogs.SetParent(&mainWindow);
  dialogs.SetBoxPlacer(StoredBoxPlaces(store, &mainWindow));

  QRect shown;
  OnNextYesNo([&](QMessageBox& box) {
    shown = box.frameGeometry();
    box.reject();
  });
  EXPECT_EQ(dialogs.YesNo("Programm wirklich beenden", "Anzeigeprogramm"), Answer::No);
  const QRect owner = mainWindow.frameGeometry();
  // Above and left of it (the box's frame, unknown before it shows, may reach a few pixels further).
  EXPECT_LE(shown.bottom(), owner.top() + 4);
  EXPECT_LE(shown.right(), owner.left() + 4);
  EXPECT_EQ(store.Read(settings::kAppName, "FensterPosition", "YesNo", ""), "") << "not moved: nothing stored";

  // Moved by the operator to a free corner: stored, and opened there next time.
  const QPoint corner = screen.topLeft() + QPoint(screen.width() - 10, screen.height() - 10);
  QPoint movedTo;
  OnNextYesNo([&](QMessageBox& box) {
    movedTo = corner - QPoint(box.frameGeometry().width(), box.frameGeometry().height());
    box.move(movedTo);
    box.reject();
  });
  dialogs.YesNo("Frage", "T");
  EXPECT_NE(store.Read(settings::kAppName, "FensterPosition", "YesNo", ""), "");
  OnNextYesNo([&](QMessageBox& box) {
    shown = box.frameGeometry();
    box.reject();
  });
  dialogs.YesNo("Frage", "T");
  EXPECT_NEAR(shown.left(), movedTo.x(), 1);
  EXPECT_NEAR(shown.top(), movedTo.y(), 1);
}

}  // namespace
}  // namespace lumatafel
