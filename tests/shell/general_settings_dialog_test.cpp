// The general settings dialog without its window: each control stores its setting on OK and nothing
// else, wrong input is refused before anything is stored, an OK without changes leaves the settings
// file as it was, and a store that cannot keep a value is reported with the dialog's values kept.
#include "shell/general_settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "feed/race_state.h"
#include "platform/memory_settings_store.h"
#include "platform/product.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::ScriptedDialogs;
using testing::TempDir;
using testing::WriteBytes;

// A fixed day, so the daily folder made under a new data directory is named 2026-12-14.
const LocalDateTime kToday{2026, 12, 14, 10, 0, 0, 0};

// A store that refuses to keep the keys it is told to, as a full disk or a read-only file would.
class RefusingStore : public MemorySettingsStore {
 public:
  // Keys whose writes fail; only the key name is checked, not the section.
  std::set<std::string> refused;

 protected:
  // Every write through the store passes here. A refused key fails with a disk-style message and
  // never reaches the memory store, so its old value stays. Any other key is kept as usual.
  bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                 std::string* error) override {
    if (refused.count(std::string(key))) {
      if (error) *error = "Lumatafel.ini: No space left on device";
      return false;
    }
    return MemorySettingsStore::WriteText(app, section, key, value, error);
  }
};

// A store with a recorder of what is written, and the dialog opened on it.
struct Bench {
  // A real temporary folder, because choosing a data directory makes folders on disk.
  TempDir dir;
  RefusingStore store;
  std::vector<std::string> written;  // "section/key=value" in the order stored
  // Reads the value back from the store at each change notice, so written shows what was actually
  // kept; the tests expect a refused write to leave no entry here.
  SettingsSubscription recorder = store.Subscribe([this](const SettingChange& c) {
    written.push_back(std::string(c.section) + "/" + std::string(c.key) + "=" +
                      store.Read(settings::kAppName, c.section, c.key, ""));
  });
  ScriptedDialogs dialogs;
  RaceState race;
  GeneralSettings general;
  // Read by the clock callbacks at each call, so a test can switch it before Open.
  bool clockSettable = true;
  // The folder chooser: answers in turn ("" when none is left), remembering its titles.
  std::vector<std::string> chosen;
  std::vector<std::string> chooserTitles;
  // Hands out the chosen answers first in, first out; an empty answer stands for a cancelled
  // chooser.
  std::string Choose(std::string_view title, std::string_view) {
    chooserTitles.emplace_back(title);
    if (chosen.empty()) return {};
    std::string folder = chosen.front();
    chosen.erase(chosen.begin());
    return folder;
  }

  void Store(std::string_view section, std::string_view key, std::string_view value) {
    store.Write(settings::kAppName, section, key, value);
  }
  // Loads general from the store, then clears written so that only what the dialog itself stores
  // is recorded, not the test's setup writes.
  std::unique_ptr<GeneralSettingsDialog> Open() {
    LoadGeneralSettings(store, dir.path(), general, [this] { return clockSettable; });
    written.clear();
    return std::make_unique<GeneralSettingsDialog>(
        GeneralDialogInput{store, dialogs, GermanTexts(), general, race, [this] { return clockSettable; }, kToday,
                           [this](std::string_view title, std::string_view start) { return Choose(title, start); }});
  }
};

// Adds a file-backed store under dir/config for tests that compare the settings file byte for
// byte.
struct GeneralDialog : ::testing::Test, Bench {
  // The settings file as an operator left it, read as the program reads it at start.
  FolderSettingsStore folder{dir / "config"};
  // Writes the file exactly as given and loads general from it, the way the program does at start,
  // without going through the dialog.
  void StartFrom(const std::string& file) {
    std::filesystem::create_directories(dir / "config");
    WriteBytes(folder.FileFor(settings::kAppName), file);
    LoadGeneralSettings(folder, dir.path(), general, [this] { return clockSettable; });
  }
};

// Each row starts from a fresh Bench, takes one action, and OK must store exactly the listed lines
// in order. The seeds explain several rows: baud 19200 keeps the rest of 9600,e,7,2, and choosing
// COM4 also stores the network switch as F because T is seeded. Text is trimmed, and a 0 interval
// or pixel count is stored as 1. Turning the checked graphic box off stores -1. SetDefaults stores
// only two lines, so every other default already matches what was loaded.
TEST_F(GeneralDialog, EachControlStoresItsSettingAndNothingElse) {
  const std::string dataFolder = (dir / "daten").string();
  struct Case {
    const char* what;
    std::function<void(GeneralSettingsDialog&)> act;
    std::vector<std::string> stored;
  };
  const std::vector<Case> cases = {
      {"Nachname",
       [](auto& d) { d.SetChecked(GeneralField::SurnameUpperCase, true); },
       {"Allgemein/Nachname gro\xDF schreiben=T"}},
      {"Uhrzeit",
       [](auto& d) { d.SetChecked(GeneralField::TakeOverClock, true); },
       {"Allgemein/Uhrzeit von Zeitnahme \xFC"
        "bernehmen=T"}},
      {"Interval", [](auto& d) { d.SetText(GeneralField::TickerInterval, " 17 "); }, {"Allgemein/MeldungZeit=17"}},
      {"Interval 0 is 1", [](auto& d) { d.SetText(GeneralField::TickerInterval, "0"); }, {"Allgemein/MeldungZeit=1"}},
      {"Pixel 0 is 1", [](auto& d) { d.SetText(GeneralField::TickerPixels, "0"); }, {"Allgemein/MeldungPixel=1"}},
      {"Pixel", [](auto& d) { d.SetText(GeneralField::TickerPixels, "4"); }, {"Allgemein/MeldungPixel=4"}},
      {"Blinkintervall",
       [](auto& d) { d.SetNumber(GeneralField::BlinkInterval, 250); },
       {"Allgemein/Blinkintervall=250"}},
      {"1/10", [](auto& d) { d.SetNumber(GeneralField::TimeFormat, 2); }, {"Allgemein/Format Rundenzeiten=2"}},
      {"Renndaten",
       [](auto& d) { d.SetChecked(GeneralField::RaceDataAtStart, true); },
       {"Allgemein/Renndaten bei Programmstart einblenden=T"}},
      {"laufende Nr",
       [](auto& d) { d.SetChecked(GeneralField::RunningNumber, true); },
       {"Allgemein/Laufende Nummer zeigen=T"}},
      {"Zeilen Schieben", [](auto& d) { d.SetChecked(GeneralField::RowSliding, true); }, {"Allgemein/Schieben=T"}},
      {"auf Standard setzen",
       [](auto& d) { d.SetDefaults(); },
       {"Allgemein/Renndaten bei Programmstart einblenden=T",
        "Allgemein/Uhrzeit von Zeitnahme \xFC"
        "bernehmen=T"}},
      {"Grafik", [](auto& d) { d.SetGraphic(2, true); }, {"Allgemein/zFeldFlagge=2"}},
      {"Grafik off", [](auto& d) { d.SetGraphic(1, false); }, {"Allgemein/zFeldFlagge=-1"}},
      {"Flagge", [](auto& d) { EXPECT_TRUE(d.ChooseFlagFolder()); }, {"Pfade/Flagge=/srv/gif/"}},
      {"Arbeitsverzeichnis",
       [](auto& d) { EXPECT_TRUE(d.ChooseDataFolder()); },
       {"Pfade/Datenverzeichnis=" + dataFolder + "/"}},
      {"Speedbezeichnung",
       [](auto& d) { d.SetText(GeneralField::SpeedLabel, "mph"); },
       {"Allgemein/Speedbezeichnung=mph"}},
      {"Speedkomma",
       [](auto& d) { d.SetChecked(GeneralField::SpeedDecimal, true); },
       {"Allgemein/Speedkomma anzeigen=T"}},
      {"PitStop", [](auto& d) { d.SetText(GeneralField::PitStop, "Box"); }, {"Allgemein/PitStop=Box"}},
      {"OutOfRace", [](auto& d) { d.SetText(GeneralField::OutOfRace, "Aus"); }, {"Allgemein/OutOfRace=Aus"}},
      {"Server-Port", [](auto& d) { d.SetText(GeneralField::ServerPort, " 6000"); }, {"Allgemein/ServerPort=6000"}},
      {"COM port as input",
       [](auto& d) { d.SetInput(4); },
       {"Einstellungen/COM-Anschlu\xDF=4", "Allgemein/Anzeige via TCP/IP=F"}},
      {"baud of the input keeps the rest of the line",
       [](auto& d) { d.SetBaud(GeneralField::InputLine, 19200); },
       {"Einstellungen/Einstellungen=19200,e,7,2"}},
      {"passing on through COM5 at 2400",
       [](auto& d) {
         d.SetChecked(GeneralField::ForwardData, true);
         d.SetForwardPort(5);
         d.SetBaud(GeneralField::ForwardLine, 2400);
       },
       {"Einstellungen/COM-Anschlu\xDF Ausgabe=5", "Einstellungen/Einstellungen Ausgabe=2400,e,7,2",
        "Einstellungen/Daten wieder ausgeben=T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Bench per row, so each row's lines come from a clean store and recorder.
    Bench b;
    b.Store("Allgemein", "MeldungZeit", "5");
    b.Store("Allgemein", "MeldungPixel", "3");
    b.Store("Allgemein", "zFeldFlagge", "1");
    b.Store("Allgemein", "Anzeige via TCP/IP", "T");
    b.Store("Einstellungen", "Einstellungen", "9600,e,7,2");
    // Only the Flagge row gets the flag folder as the chooser's single answer; every other row
    // gets the data folder, which only the Arbeitsverzeichnis row asks for.
    b.chosen = {std::string(c.what) == "Flagge" ? "/srv/gif/" : dataFolder + "/"};
    auto dialog = b.Open();
    c.act(*dialog);
    // On failure, prints the store's message with the assertion.
    ASSERT_TRUE(dialog->Accept()) << dialog->storeError();
    EXPECT_EQ(b.written, c.stored);
  }
  // The new data directory has its daily folder.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "daten" / "2026-12-14"));
}

// The set drops repeats, so the size check holds only when as many distinct fields have controls
// as kGeneralFieldCount gives; ControlOf finds the setting a field is stored under.
TEST_F(GeneralDialog, EveryFieldHasItsControlAndEveryControlItsCaptionedSetting) {
  std::set<GeneralField> seen;
  for (const GeneralControl& control : kGeneralControls) seen.insert(control.field);
  EXPECT_EQ(seen.size(), kGeneralFieldCount);
  EXPECT_EQ(ControlOf(GeneralField::RowSliding).setting.Key(), "Schieben");
  EXPECT_EQ(ControlOf(GeneralField::DataFolder).setting.Key(), "Datenverzeichnis");
}

// Each bad text makes Accept fail, puts a message against that field, keeps the text as typed and
// stores nothing, not even the valid surname change made with it. Limits traced by the rows:
// ticker interval up to 255, server port 1 to 65535 and one number only, a pixel count that is
// present and fits, an absolute data folder, and free text without control characters.
TEST_F(GeneralDialog, WrongInputIsRefusedNextToItsFieldAndNothingIsStored) {
  auto dialog = Open();
  dialog->SetChecked(GeneralField::SurnameUpperCase, true);
  struct Case {
    GeneralField field;
    const char* text;
  };
  for (const Case& c : {Case{GeneralField::TickerInterval, "abc"}, Case{GeneralField::TickerInterval, "256"},
                        Case{GeneralField::TickerPixels, ""}, Case{GeneralField::TickerPixels, "99999999999"},
                        Case{GeneralField::DataFolder, "relativ/daten"}, Case{GeneralField::ServerPort, "0"},
                        Case{GeneralField::ServerPort, "65536"}, Case{GeneralField::ServerPort, "51 51"},
                        Case{GeneralField::PitStop, "Box\t1"}, Case{GeneralField::OutOfRace, "Aus\r\n"},
                        Case{GeneralField::SpeedLabel, "km\x1Bh"}}) {
    SCOPED_TRACE(c.text);
    // A new dialog per row, so an error from an earlier row cannot remain.
    auto d = Open();
    d->SetChecked(GeneralField::SurnameUpperCase, true);
    d->SetText(c.field, c.text);
    EXPECT_FALSE(d->Accept());
    EXPECT_FALSE(d->Error(c.field).empty());
    EXPECT_EQ(d->Value(c.field), c.text);  // kept for the operator to correct
    EXPECT_TRUE(written.empty());
  }
  // Several errors can stand at once, each with its own message, and setting a valid text clears
  // that field's error before the next Accept.
  auto d = Open();
  d->SetText(GeneralField::TickerInterval, "256");
  d->Accept();
  EXPECT_EQ(d->Error(GeneralField::TickerInterval), "Bitte eine ganze Zahl bis 255 eingeben");
  d->SetText(GeneralField::ServerPort, "70000");
  d->SetText(GeneralField::PitStop, "\x7F\tBox");
  d->Accept();
  EXPECT_EQ(d->Error(GeneralField::ServerPort), "Bitte eine ganze Zahl von 1 bis 65535 eingeben");
  EXPECT_EQ(d->Error(GeneralField::PitStop), "Steuerzeichen sind nicht erlaubt.");
  d->SetText(GeneralField::ServerPort, "5151");
  d->SetText(GeneralField::PitStop, "Pits");
  // Corrected, the same dialog stores.
  d->SetText(GeneralField::TickerInterval, "255");
  EXPECT_TRUE(d->Error(GeneralField::TickerInterval).empty());
  EXPECT_TRUE(d->Accept());
  // Only the interval is written, so 5151 and Pits must match the loaded values, as an unchanged
  // value is not stored.
  EXPECT_EQ(written, std::vector<std::string>{"Allgemein/MeldungZeit=255"});
}

// A data folder under a regular file passes the chooser but fails on OK, when the folder is made;
// the chooser shows the same title on each call.
TEST_F(GeneralDialog, DataFolderThatCannotBeMadeIsRefused) {
  WriteBytes(dir / "datei", "x");
  chosen = {(dir / "datei" / "unter").string() + "/"};
  auto dialog = Open();
  ASSERT_TRUE(dialog->ChooseDataFolder());
  EXPECT_FALSE(dialog->Accept());
  EXPECT_NE(dialog->Error(GeneralField::DataFolder).find("Das Verzeichnis kann nicht angelegt werden:"),
            std::string::npos);
  EXPECT_TRUE(written.empty());
  // A cancelled chooser keeps the folder.
  EXPECT_FALSE(dialog->ChooseDataFolder());
  EXPECT_EQ(dialog->Value(GeneralField::DataFolder), (dir / "datei" / "unter").string() + "/");
  EXPECT_EQ(chooserTitles, std::vector<std::string>(2, "Arbeitsverzeichnis ausw\xE4hlen"));
}

// Destroying the dialog without Accept acts as cancel, so no write reaches the store.
TEST_F(GeneralDialog, CancelStoresNothing) {
  {
    auto dialog = Open();
    dialog->SetChecked(GeneralField::RowSliding, true);
    dialog->SetNumber(GeneralField::BlinkInterval, 100);
    dialog->SetGraphic(0, true);
  }  // closed without OK
  EXPECT_TRUE(written.empty());
}

// Unusual stored values that read as something else must survive an OK that changed nothing.
TEST_F(GeneralDialog, OkWithoutChangesLeavesTheFileByteForByte) {
  const std::string file =
      "; von Hand\r\n"
      "[Pfade]\r\nDatenverzeichnis=" +
      (dir / "daten").string() +
      "\r\n"
      "[Allgemein]\r\nBlinkintervall=1001\r\nMeldungZeit=0\r\nFormat Rundenzeiten=3\r\nAnzeige via TCP/IP=F\r\n"
      "Uhrzeit von Zeitnahme \xFC"
      "bernehmen=wahr\r\nNachname gro\xDF schreiben=t\r\nSpeedbezeichnung=km/h\r\nzFeldFlagge=7\r\n"
      "[Einstellungen]\r\nDaten wieder ausgeben=F\r\n"
      "[FensterPosition]\r\nProperties=0 300 450\r\n";
  clockSettable = false;  // the clock take-over is off for this run; its stored "wahr" stays
  StartFrom(file);
  GeneralSettingsDialog dialog(GeneralDialogInput{folder, dialogs, GermanTexts(), general, race,
                                                  [this] { return clockSettable; }, kToday, nullptr});
  // Loaded values are shown normalised: 1001 ms falls back to 500, a 0 interval reads as 1, and
  // format 3 as 0; OK must still not write these back, since the operator changed none of them.
  EXPECT_EQ(dialog.Number(GeneralField::BlinkInterval), 500);
  EXPECT_EQ(dialog.Number(GeneralField::TickerInterval), 1);
  EXPECT_EQ(dialog.Number(GeneralField::TimeFormat), 0);
  EXPECT_EQ(dialog.Value(GeneralField::SpeedLabel), "km/h");
  EXPECT_FALSE(dialog.Checked(GeneralField::TakeOverClock));
  // The second and third numbers of Properties=0 300 450 give top 300 and left 450, on a screen of
  // 28800 by 16200 twips.
  WindowPositionRecord at = dialog.place().Opening({}, 28800, 16200);
  EXPECT_EQ(at.topTwips, 300);
  EXPECT_EQ(at.leftTwips, 450);
  // Switching tabs before OK must not cause a write either.
  dialog.SelectTab(GeneralTab::Zusatzfelder);
  ASSERT_TRUE(dialog.Accept()) << dialog.storeError();
  // The place is handed back unmoved, so nothing is saved for it.
  dialog.place().SaveIfMoved(at);
  EXPECT_EQ(ReadBytes(folder.FileFor(settings::kAppName)), file);
  EXPECT_TRUE(dialog.written().empty());
}

// A refused key makes Accept fail with the store's message under the dialog's own heading, shown
// once through dialogs; the other changed key is still stored, and the refused value stays in the
// dialog for another try.
TEST_F(GeneralDialog, FailedStoreIsReportedTheRestIsStoredAndTheValuesStay) {
  store.refused = {"Blinkintervall"};
  auto dialog = Open();
  dialog->SetNumber(GeneralField::BlinkInterval, 250);
  dialog->SetChecked(GeneralField::RowSliding, true);
  EXPECT_FALSE(dialog->Accept());
  EXPECT_NE(dialog->storeError().find("No space left on device"), std::string::npos);
  EXPECT_NE(dialog->storeError().find("Die Einstellungen konnten nicht gespeichert werden:"), std::string::npos);
  EXPECT_EQ(written, std::vector<std::string>{"Allgemein/Schieben=T"});
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].text, dialog->storeError());
  EXPECT_EQ(dialog->Number(GeneralField::BlinkInterval), 250);
  // Once the store takes it again, OK stores only what is still missing.
  store.refused.clear();
  written.clear();
  EXPECT_TRUE(dialog->Accept());
  EXPECT_TRUE(dialog->storeError().empty());
  // Only Blinkintervall is written the second time, because Schieben already holds its new value.
  EXPECT_EQ(written, std::vector<std::string>{"Allgemein/Blinkintervall=250"});
}

// Where the clock cannot be set, the option is not offered and ends unchecked even after
// SetChecked and SetDefaults; the stored T is not overwritten.
TEST_F(GeneralDialog, ClockTakeOverOnlyWhereTheDateCanBeSet) {
  Store("Allgemein",
        "Uhrzeit von Zeitnahme \xFC"
        "bernehmen",
        "T");
  clockSettable = false;
  auto dialog = Open();
  EXPECT_FALSE(dialog->ClockOffered());
  EXPECT_FALSE(dialog->Checked(GeneralField::TakeOverClock));
  dialog->SetChecked(GeneralField::TakeOverClock, true);
  dialog->SetDefaults();
  EXPECT_FALSE(dialog->Checked(GeneralField::TakeOverClock));
  EXPECT_TRUE(dialog->Checked(GeneralField::RaceDataAtStart));
  ASSERT_TRUE(dialog->Accept());
  // The stored choice stays for a run that may set the clock.
  EXPECT_EQ(written, std::vector<std::string>{"Allgemein/Renndaten bei Programmstart einblenden=T"});
}

// An extra field without a name is titled ZF and its one-based number. Checking a graphic box
// unchecks the one before, and the flag folder line shows only while a box is checked; with none
// checked, the graphic field reads -1.
TEST_F(GeneralDialog, OneGraphicBoxAtATimeAndTheFolderLineWithIt) {
  race.extraFieldName = {"Nation", "", "Team", "", ""};
  auto dialog = Open();
  EXPECT_EQ(dialog->ExtraFieldTitle(0), "Nation");
  EXPECT_EQ(dialog->ExtraFieldTitle(1), "ZF 2");
  EXPECT_FALSE(dialog->FlagFolderShown());
  dialog->SetGraphic(0, true);
  dialog->SetGraphic(3, true);
  EXPECT_FALSE(dialog->GraphicChecked(0));
  EXPECT_TRUE(dialog->GraphicChecked(3));
  EXPECT_TRUE(dialog->FlagFolderShown());
  dialog->SetGraphic(0, false);  // not the checked one: nothing changes
  EXPECT_TRUE(dialog->GraphicChecked(3));
  dialog->SetGraphic(3, false);
  EXPECT_FALSE(dialog->FlagFolderShown());
  EXPECT_EQ(dialog->Number(GeneralField::GraphicField), -1);
}

// The dialog opens on the Allgemein tab, yet the defaults button stays hidden until that tab is
// selected; the blink label shows the loaded interval in milliseconds.
TEST_F(GeneralDialog, DefaultsButtonShowsWithTheGeneralTabOnly) {
  auto dialog = Open();
  EXPECT_EQ(dialog->CurrentTab(), GeneralTab::Allgemein);
  EXPECT_FALSE(dialog->DefaultsButtonShown());
  dialog->SelectTab(GeneralTab::Allgemein);
  EXPECT_TRUE(dialog->DefaultsButtonShown());
  dialog->SelectTab(GeneralTab::Verzeichnisse);
  EXPECT_FALSE(dialog->DefaultsButtonShown());
  EXPECT_EQ(dialog->BlinkLabel(), "500 msec");
}

// A serial input with its passing on: OK without changes keeps all of it, byte for byte, whatever
// its spelling; the network chosen stores only that (the port number stays for the way back).
TEST_F(GeneralDialog, SerialInputStaysUntilTheOperatorChoosesTheNetwork) {
  // Stored spellings that are read loosely: N,8,1 in upper case, wahr for true, a lower-case f for
  // false, and passing on through port 3, the input's own port.
  const std::string file =
      "[Einstellungen]\r\nCOM-Anschlu\xDF=3\r\nEinstellungen=19200,N,8,1\r\nDaten wieder ausgeben=wahr\r\n"
      "COM-Anschlu\xDF Ausgabe=3\r\n"
      "[Allgemein]\r\nAnzeige via TCP/IP=f\r\n";
  StartFrom(file);
  // The same port number for the input and the passing on loads as passing on through the input
  // port.
  ASSERT_TRUE(general.forwardOnInputPort);
  // Port 7 is in the list passed after these entries, which keeps COM7 out of both choices.
  const std::vector<PortEntry> ports = {{"COM1", 1, "(virtuell COM1)", "/dev/pts/1"},
                                        {"COM3", 3, "USB UART", "/dev/ttyUSB0"},
                                        {"COM7", 7, "Tafel", "/dev/ttyUSB1"}};
  const auto open = [&] {
    return std::make_unique<GeneralSettingsDialog>(
        GeneralDialogInput{folder, dialogs, GermanTexts(), general, race, [] { return true; }, kToday, nullptr, ports, {7}});
  };
  auto dialog = open();
  // The scoreboard's COM7 is not offered; the input port is chosen, and the passing on goes through it.
  const PortChoice input = dialog->InputChoice();
  EXPECT_EQ(input.texts,
            (std::vector<std::string>{"Netzwerk (TCP/IP)", "COM1  > (virtuell COM1)", "COM3  > USB UART"}));
  EXPECT_EQ(input.selected, 2);
  const PortChoice forward = dialog->ForwardChoice();
  EXPECT_EQ(forward.numbers, (std::vector<int>{1, 3}));
  EXPECT_EQ(forward.texts[1],
            "COM3  > USB UART (\xFC"
            "ber Dateneingang)");
  EXPECT_EQ(forward.selected, 1);
  EXPECT_EQ(dialog->Baud(GeneralField::InputLine), 19200);
  EXPECT_EQ(dialog->Baud(GeneralField::ForwardLine), 19200);  // the input's line, as none is stored
  dialog->SetBaud(GeneralField::InputLine, 19200);            // chosen again: the text stays as it is spelled
  ASSERT_TRUE(dialog->Accept()) << dialog->storeError();
  EXPECT_EQ(ReadBytes(folder.FileFor(settings::kAppName)), file);

  // The network chosen: only the switch is stored; the port and the passing on stay for the way back.
  dialog = open();
  dialog->SetInput(0);
  EXPECT_EQ(dialog->InputChoice().selected, 0);
  ASSERT_TRUE(dialog->Accept());
  EXPECT_EQ(dialog->written(), std::vector<std::string>{"Allgemein/Anzeige via TCP/IP"});
  EXPECT_EQ(folder.Read(settings::kAppName, "Einstellungen", "COM-Anschlu\xDF", ""), "3");

  // Passing the feed on needs a port: without one the dialog says so next to the field.
  Bench b;
  auto fresh = b.Open();
  fresh->SetChecked(GeneralField::ForwardData, true);
  EXPECT_FALSE(fresh->Accept());
  EXPECT_FALSE(fresh->Error(GeneralField::ForwardPort).empty());
  EXPECT_TRUE(b.written.empty());
}

// A port that is not plugged in when the dialog opens stays the input's choice.
TEST_F(GeneralDialog, AnAbsentInputPortStaysChosen) {
  Store("Einstellungen", "COM-Anschlu\xDF", "9");
  Store("Allgemein", "Anzeige via TCP/IP", "F");
  auto dialog = Open();
  // COM9 is not among the known ports, yet it is listed after the network entry and selected, and
  // an OK without changes stores nothing.
  const PortChoice input = dialog->InputChoice();
  ASSERT_EQ(input.texts, (std::vector<std::string>{"Netzwerk (TCP/IP)", "COM9"}));
  EXPECT_EQ(input.selected, 1);
  ASSERT_TRUE(dialog->Accept());
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace lumatafel
