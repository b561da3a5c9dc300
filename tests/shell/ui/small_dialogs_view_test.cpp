// The address dialog offscreen: one option per address under its adapter, the countdown in the corner,
// a click on an option stops it and names the address on the button, "IP übernehmen" stores as the box
// says and closes; the countdown closes it by itself; the close box does not.
#include "shell/ui/small_dialogs_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "feed/feed_settings.h"
#include "platform/memory_settings_store.h"
#include "platform/setting_descriptor.h"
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

}  // namespace
}  // namespace lumatafel
