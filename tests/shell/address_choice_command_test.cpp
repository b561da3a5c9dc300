// The choice of the local network address in a whole program on fakes: at the start and on "Netzwerk
// zurücksetzen" the operator is asked only when this computer has several addresses and none is
// stored, with the dialog flag set; the link then uses the chosen address; --ip wins over any choice.
#include <gtest/gtest.h>

#include <functional>

#include "feed/feed_settings.h"
#include "platform/setting_descriptor.h"
#include "shell/program.h"
#include "shell/small_dialogs.h"
#include "support/fake_program_platform.h"
#include "support/no_windows.h"

namespace lumatafel {
namespace {

using testing::FakeProgramPlatform;

struct ChoosingWindows : testing::NoWindows {
  std::function<void(AddressDialog&)> choose;
  int asked = 0;
  void ChooseAddress(AddressDialog& dialog) override {
    ++asked;
    if (choose) choose(dialog);
  }
};

struct AddressChoiceCommand : ::testing::Test, FakeProgramPlatform {
  ChoosingWindows windows;
  std::unique_ptr<Program> program;

  void Start(std::optional<std::string> ip = std::nullopt) {
    network.addresses = {{"127.0.0.1", "255.0.0.0", true, "lo"},
                         {"192.168.1.20", "255.255.255.0", false, "eth0"},
                         {"10.0.0.7", "255.255.0.0", false, "wlan0"}};
    CommandLine commandLine = Command();
    commandLine.ip = ip;
    program = std::make_unique<Program>(Platform(), windows, commandLine);
    ASSERT_TRUE(program->Main());
    program->commands().SetVisible(CommandId::ResetNetwork, true);  // hidden unless the operator needs it
  }
  std::string StoredIp() { return store.Read("Lumatafel", "Allgemein", "IP", "<none>"); }
};

TEST_F(AddressChoiceCommand, TheStartAsksAndTheLinkTakesTheChoice) {
  bool flagWhileOpen = false;
  windows.choose = [&](AddressDialog& d) {
    flagWhileOpen = program->display().dialogOpen;
    EXPECT_EQ(d.Choice().text.substr(0, 23), "Es wurden 2 IP-Adressen");
    d.Select(1);
    d.Take(false);
  };
  Start();
  EXPECT_EQ(windows.asked, 1);
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(program->display().dialogOpen);
  EXPECT_EQ(program->network().ChooseOwnAddress(), "10.0.0.7");
  EXPECT_EQ(StoredIp(), "");

  // "Netzwerk zurücksetzen": asked again; taken as the default it is stored, and asked no more.
  windows.choose = [](AddressDialog& d) {
    d.Select(0);
    d.Take(true);
  };
  ASSERT_TRUE(program->commands().Execute(CommandId::ResetNetwork));
  EXPECT_EQ(windows.asked, 2);
  EXPECT_EQ(StoredIp(), "192.168.1.20");
  EXPECT_EQ(program->network().ChooseOwnAddress(), "192.168.1.20");
  EXPECT_EQ(program->generalSettings().localIp, "192.168.1.20");
}

TEST_F(AddressChoiceCommand, AStoredAddressOrAFixedOneAsksNothing) {
  settings::WriteText(store, settings::kIp, "10.0.0.7");
  Start();
  EXPECT_EQ(windows.asked, 0);
  EXPECT_EQ(program->network().ChooseOwnAddress(), "10.0.0.7");
  program.reset();

  // --ip wins: no question, not at the start nor on "Netzwerk zurücksetzen", and "IP" stays.
  Start("127.0.0.1");
  ASSERT_TRUE(program->commands().Execute(CommandId::ResetNetwork));
  EXPECT_EQ(windows.asked, 0);
  EXPECT_EQ(StoredIp(), "10.0.0.7");
}

TEST_F(AddressChoiceCommand, WindowsWithoutTheDialogTakeTheFirstAndStoreNothing) {
  Start();
  EXPECT_EQ(windows.asked, 1);
  EXPECT_EQ(program->network().ChooseOwnAddress(), "192.168.1.20");
  EXPECT_EQ(StoredIp(), "<none>");
}

}  // namespace
}  // namespace lumatafel
