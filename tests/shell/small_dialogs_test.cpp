// The choice of the local network address: which addresses are offered, which is selected, when the
// operator is asked at all, and the dialog's countdown on virtual time.
#include "shell/small_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "feed/feed_settings.h"
#include "feed/fields.h"
#include "platform/memory_settings_store.h"
#include "platform/setting_descriptor.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

// Fields as the cases use them: address, mask, a flag set only on the loopback entry, and the
// adapter. kWiredAlias shares kWired's adapter, so three addresses count as two adapters.
const LocalAddress kLoopback{"127.0.0.1", "255.0.0.0", true, "lo"};
const LocalAddress kWired{"192.168.1.20", "255.255.255.0", false, "eth0"};
const LocalAddress kWireless{"10.0.0.7", "255.255.0.0", false, "wlan0"};
const LocalAddress kWiredAlias{"192.168.2.20", "255.255.255.0", false, "eth0"};

TEST(GetIPs, OffersTheNetworkAddressesAndAsksOnlyWhenTheChoiceIsOpen) {
  struct Case {
    const char* name;
    std::vector<LocalAddress> addresses;
    std::string stored;
    std::string result;
    int selected;
    bool dialog;
  };
  // Loopback is not offered, so a single real address is taken without a dialog even when another
  // one is stored. With several addresses, result joins them with ';' and a dialog is needed
  // unless the stored address is among them; its index then becomes selected.
  const Case cases[] = {
      {"none", {kLoopback}, "", "", 0, false},
      {"one address, none stored", {kLoopback, kWired}, "", "192.168.1.20", 0, false},
      {"one address, another stored", {kWired}, "10.9.9.9", "192.168.1.20", 0, false},
      {"two, one stored", {kWired, kWireless}, "10.0.0.7", "10.0.0.7", 1, false},
      {"two, none stored", {kWired, kWireless}, "", "192.168.1.20;10.0.0.7", 0, true},
      {"two, a gone one stored", {kWired, kWireless}, "172.16.0.1", "192.168.1.20;10.0.0.7", 0, true},
  };
  for (const Case& c : cases) {
    const AddressChoice choice = GetIPs(kAddressPrompt, c.addresses, c.stored, GermanTexts());
    EXPECT_EQ(choice.result, c.result) << c.name;
    EXPECT_EQ(choice.selected, c.selected) << c.name;
    EXPECT_EQ(choice.NeedsDialog(), c.dialog) << c.name;
  }
}

TEST(GetIPs, SeveralAddressesAreLabelledWithTheirAdapters) {
  AddressChoice two = GetIPs("Bitte w\xE4hlen", {kWired, kWireless, kWiredAlias}, "", GermanTexts());
  EXPECT_EQ(two.text, "Es wurden 3 IP-Adressen\nbzw. 2 Netzwerkadapter gefunden\nBitte w\xE4hlen");
  ASSERT_EQ(two.options.size(), 3u);
  EXPECT_EQ(two.options[1].label, "wlan0");
  EXPECT_EQ(two.options[2].address, "192.168.2.20");
  // With one adapter the adapter count is left out of the text, and an empty prompt is replaced by
  // the built-in question.
  const AddressChoice oneAdapter = GetIPs("", {kWired, kWiredAlias}, "", GermanTexts());
  EXPECT_EQ(oneAdapter.text,
            "Es wurden 2 IP-Adressen gefunden\nBitte die IP-Adresse ausw\xE4hlen die das Programm Lumatafel zur "
            "Kommunikation genutzen soll");
  // With the stored one among them, the plain prompt and no labels.
  const AddressChoice stored = GetIPs("Bitte", {kWired, kWireless}, "192.168.1.20", GermanTexts());
  EXPECT_EQ(stored.text, "Bitte");
}

struct AddressDialogModel : ::testing::Test {
  VirtualEventLoop loop;
  MemorySettingsStore store;
  int closed = 0;
  std::unique_ptr<AddressDialog> Open(const std::string& stored = "") {
    // The store and GetIPs get the same stored address, as the dialog would see them when it
    // starts.
    settings::WriteText(store, settings::kIp, stored);
    auto dialog = std::make_unique<AddressDialog>(
        loop, store, GetIPs(kAddressPrompt, {kWired, kWireless}, stored, GermanTexts()), GermanTexts());
    dialog->OnClosed([this] { ++closed; });
    return dialog;
  }
};

TEST_F(AddressDialogModel, CountdownClosesAfterFifteenSecondsWithTheFirstAndStoresNothing) {
  auto dialog = Open("172.16.0.1");
  EXPECT_EQ(dialog->Caption(), " IP-Adresse ausw\xE4hlen");
  EXPECT_EQ(dialog->CountdownText(), "15");
  loop.RunFor(14'000);
  EXPECT_FALSE(dialog->Closed());
  EXPECT_EQ(dialog->CountdownText(), "1");
  loop.RunFor(1'000);
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dialog->Chosen(), "192.168.1.20");
  // Running out takes the first option but writes nothing, so the gone address stays stored.
  EXPECT_EQ(settings::ReadText(store, settings::kIp), "172.16.0.1");
}

TEST_F(AddressDialogModel, SelectingStopsTheCountdownAndTakeStoresAsAsked) {
  auto dialog = Open();
  loop.RunFor(3'000);
  // Choosing an option stops the countdown, so the 60 seconds below close nothing; only Take ends
  // the dialog.
  dialog->Select(1);
  EXPECT_FALSE(dialog->CountdownRunning());
  EXPECT_EQ(dialog->ButtonText(),
            "IP \xFC"
            "bernehmen\n10.0.0.7");
  loop.RunFor(60'000);
  EXPECT_FALSE(dialog->Closed());
  dialog->Take(true);
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(settings::ReadText(store, settings::kIp), "10.0.0.7");

  // Without "künftig als Standard übernehmen" the stored address is cleared.
  auto again = Open("10.0.0.7x");
  again->Select(0);
  again->Take(false);
  EXPECT_EQ(again->Chosen(), "192.168.1.20");
  EXPECT_EQ(settings::ReadText(store, settings::kIp), "");
  // Both dialogs report through the fixture's one counter, once each.
  EXPECT_EQ(closed, 2);
}

TEST(FolderChooser, ShortensLongFoldersInTheMiddle) {
  struct Case {
    const char* folder;
    size_t max;
    const char* shown;
  };
  // ShortenedFolder keeps the first folder and as many trailing folders as fit, joined by '/.../'.
  // For max 26, '/home/.../2024/lauf1/' has 21 characters, and adding 'rennen/' would make 28. For
  // max 20 those 21 are too many, so '2024/' goes, leaving 16. Without the trailing slash the same
  // path is 20 characters against 19, leaving '/home/.../lauf1' with 15.
  const Case cases[] = {
      {"/home/zeit/", 84, "/home/zeit/"},
      {"/home/zeitnahme/rennen/2024/lauf1/", 26, "/home/.../2024/lauf1/"},
      {"/home/zeitnahme/rennen/2024/lauf1/", 20, "/home/.../lauf1/"},
      {"/home/zeitnahme/rennen/2024/lauf1", 19, "/home/.../lauf1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenedFolder(c.folder, c.max), c.shown) << c.folder;
  EXPECT_EQ(WithTrailingSlash("/daten"), "/daten/");
  EXPECT_EQ(WithTrailingSlash("/daten/"), "/daten/");
}

TEST(FolderChooser, NewFolderGetsASafeNameAndAnExistingOneIsReported) {
  testing::TempDir dir;
  const std::string current = dir.path().string();  // without "/": added
  testing::ScriptedDialogs dialogs;
  dialogs.inputs = {"L\xE4ufe /2024", "L\xE4ufe /2024", ""};
  // The typed name comes back as a plain folder name, and the new path ends in a slash.
  EXPECT_EQ(CreateNewFolder(dialogs, GermanTexts(), current), current + "/Laeufe_2024/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Laeufe_2024"));
  // The first, unused name needs only the input dialog.
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Verzeichnis einf\xFCgen");
  EXPECT_EQ(dialogs.calls[0].initialPath, "Neuer_Ordner");
  EXPECT_EQ(dialogs.calls[0].text, "Bitte den Namen f\xFCr das neue Verzeichnis eingeben, das unter \n" + current +
                                       "/\n angelegt werden soll");
  // The same name again: reported, nothing created.
  EXPECT_EQ(CreateNewFolder(dialogs, GermanTexts(), current + "/"), "");
  // The second call made two dialog calls: the input and the message that the folder exists, with
  // the path upper-cased.
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[2].kind, testing::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(dialogs.calls[2].text, "besteht schon!\n" + UpperAnsi(current + "/Laeufe_2024/") + "\ndas Verzeichnis");
  // Cancelled: nothing.
  EXPECT_EQ(CreateNewFolder(dialogs, GermanTexts(), current), "");
}

}  // namespace
}  // namespace lumatafel
