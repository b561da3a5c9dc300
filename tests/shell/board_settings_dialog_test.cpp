// The scoreboard settings dialog without its window: which slot is chosen, what each control writes
// on OK (and only that), the ranges and their messages, what shows, and a store that refuses.
#include "shell/board_settings_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/refusing_store.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::RefusingStore;
using testing::TempDir;
using testing::WriteBytes;

// Slot 0 in use on COM3 at 19200 baud; difference to the leader on; the rest as never stored.
constexpr std::string_view kIni =
    "[GrossAnzeige MOVENDA]\r\nverwenden=T\r\nCom-Anschlu\xDF=3\r\nEinstellungen=19200,n,8,1\r\nKD=T\r\n"
    "[GrossAnzeige]\r\nErgebnis weiterschalten=45\r\n[FensterPosition]\r\nPropGA=0 1500 3000\r\n";

// Each test gets its own temporary directory and a store seeded from kIni. Every change the store
// reports is recorded in `written`. `recorder` is declared after `store`, and members are built in
// declaration order, so the store exists before the subscription is made on it.
struct BoardDialog : ::testing::Test {
  TempDir dir;
  RefusingStore store{dir / "config"};
  // Tests clear this map before a step and then compare it whole with the expected map. That is
  // how a test shows that no other key was written.
  std::map<std::string, std::string> written;  // "section/key" -> value
  // The handler reads the value back from the store instead of taking it from the change. So
  // `written` holds what the file says afterwards, and a key that changes twice keeps only its
  // last value.
  SettingsSubscription recorder = store.Subscribe([this](const SettingChange& c) {
    const std::string section(c.section), key(c.key);
    written[section + "/" + key] = store.Read("Lumatafel", section, key, "");
  });

  // The config directory must exist before WriteBytes can put the file into it. Writing raw bytes
  // sets a fixed starting file that File() later compares byte for byte.
  BoardDialog() {
    std::filesystem::create_directories(dir / "config");
    WriteBytes(store.FileFor("Lumatafel"), kIni);
  }

  // Slots with no stored serial settings load with "9600,N,8,1"; AMCA shows 9600 further down.
  // Slot 0's stored 19200 wins over that default. `offered` defaults to all five slots; Input({})
  // offers none.
  BoardDialogInput Input(std::array<bool, 5> offered = {true, true, true, true, true}) {
    BoardDialogInput input{store, LoadBoardSettings(store, "9600,N,8,1"), offered, {}, {}};
    // Three present ports. Marking COM1 busy both drops it from the list and makes choosing it
    // fail with the "nicht frei" message.
    input.ports = {{"COM1", 1, "(virtuell COM1)", "/dev/ttyS0"},
                   {"COM3", 3, "(virtuell COM3)", "/dev/pts/3"},
                   {"COM5", 5, "FTDI USB Serial Port (COM5)", "/dev/ttyUSB0"}};
    input.busyPorts = {1};  // the timing input
    return input;
  }
  // Raw bytes, so any rewrite of the file shows in a comparison, even one that changes only order
  // or line endings.
  std::string File() { return ReadBytes(store.FileFor("Lumatafel")); }
};

// (controls, inputs) -> (keys written with their values). Every other key stays as it was.
TEST_F(BoardDialog, EachControlWritesItsKeyAndNothingElse) {
  using Steps = std::function<void(BoardSettingsDialog&)>;
  // One table row: a label for SCOPED_TRACE, the steps to run on a new dialog, and the exact keys
  // and values Accept must write.
  struct Row {
    const char* what;
    Steps steps;
    std::map<std::string, std::string> expected;
  };
  const std::string movenda = "GrossAnzeige MOVENDA/";
  const std::string amca = "GrossAnzeige AMCA/";
  const std::string kloft = "GrossAnzeige Kloft-LED/";
  const std::string dmc = "GrossAnzeige DMC-LED/";
  // kIni stores KD=T. So the TotalTime row must write two keys: KGZ=T, and KD=F because the two
  // options exclude each other. The last row shows that choosing a slot without giving it a port
  // only ends the Movenda slot. AMCA's "verwenden" is not written at all.
  const Row rows[] = {
      {"weiterschalten",
       [](auto& d) { d.SetValue(BoardValue::ResultPageSeconds, 20); },
       {{"GrossAnzeige/Ergebnis weiterschalten", "20"}}},
      {"ausblenden",
       [](auto& d) { d.SetValue(BoardValue::ResultHideSeconds, 0); },
       {{"GrossAnzeige/Ergebnis ausblenden", "0"}}},
      {"Scrollzeilen", [](auto& d) { d.SetValue(BoardValue::ScrollLines, 6); }, {{movenda + "Scrollzeilen", "6"}}},
      {"Darstellzeit", [](auto& d) { d.SetValue(BoardValue::DisplayTime, 25); }, {{movenda + "DZ", "25"}}},
      {"immer", [](auto& d) { d.SetOption(BoardOption::ScrollAlways, true); }, {{movenda + "ScrollA", "T"}}},
      {"Gesamtzeit unchecks Differenz",
       [](auto& d) { d.SetOption(BoardOption::TotalTime, true); },
       {{movenda + "KGZ", "T"}, {movenda + "KD", "F"}}},
      {"letzte Rundenzeit", [](auto& d) { d.SetOption(BoardOption::LastLapOnly, true); }, {{movenda + "KLL", "T"}}},
      {"Abweichung", [](auto& d) { d.SetOption(BoardOption::Deviation, true); }, {{movenda + "KGA", "T"}}},
      {"baud", [](auto& d) { d.SetValue(BoardValue::Baud, 38400); }, {{movenda + "Einstellungen", "38400,N,8,1"}}},
      {"port", [](auto& d) { d.SetValue(BoardValue::Port, 5); }, {{movenda + "COM-Anschlu\xDF", "5"}}},
      {"no slot", [](auto& d) { d.SetSlotChecked(board_slot::kMovenda, false); }, {{movenda + "verwenden", "F"}}},
      {"AMCA with its port, texts and delay",
       [](auto& d) {
         d.SetSlotChecked(board_slot::kAmca, true);
         d.SetValue(BoardValue::Port, 5);
         // The row expects TT03 stored as "Hallo": the spaces before and after the text are
         // dropped.
         d.SetFixedText(3, "  Hallo ");
         d.SetValue(BoardValue::Delay, 40);
         d.SetOption(BoardOption::Headline, true);
         // The expected value for the clock is "1", not the "T" the other options write.
         d.SetOption(BoardOption::Clock, true);
         d.SetValue(BoardValue::Brightness, 7);
       },
       {{movenda + "verwenden", "F"},
        {amca + "verwenden", "T"},
        {amca + "COM-Anschlu\xDF", "5"},
        {amca + "TT03", "Hallo"},
        {amca + "Delay", "40"},
        {amca + "\xDC"
                "berschrift",
         "T"},
        {amca + "Uhrzeit", "1"},
        {amca + "Helligkeit", "7"}}},
      {"DMC takes 38400 baud",
       [](auto& d) {
         // No baud is set in these steps, yet the row expects 38400 in "Einstellungen". Choosing
         // the DMC slot brings its own baud.
         d.SetSlotChecked(board_slot::kDmc, true);
         d.SetValue(BoardValue::Port, 3);
         d.SetOption(BoardOption::Stopwatch, true);
       },
       {{movenda + "verwenden", "F"},
        {dmc + "verwenden", "T"},
        {dmc + "COM-Anschlu\xDF", "3"},
        {dmc + "Einstellungen", "38400,N,8,1"},
        {dmc + "Stoppuhr", "T"}}},
      {"Kloft start numbers only",
       [](auto& d) {
         d.SetSlotChecked(board_slot::kKloft, true);
         d.SetValue(BoardValue::Port, 5);
         // Besides LRP, the row expects Zeilen=5 and Scrollzeilen=0. These are the values this
         // option forces in WhatShowsFollowsTheSlotAndItsOptions.
         d.SetOption(BoardOption::StartNumbersOnly, true);
       },
       {{movenda + "verwenden", "F"},
        {kloft + "verwenden", "T"},
        {kloft + "COM-Anschlu\xDF", "5"},
        {kloft + "LRP", "T"},
        {kloft + "Zeilen", "5"},
        {kloft + "Scrollzeilen", "0"}}},
      {"a chosen slot without a port is not in use",
       [](auto& d) { d.SetSlotChecked(board_slot::kAmca, true); },
       {{movenda + "verwenden", "F"}}},
  };
  // Each row first rewrites kIni and clears `written`, so it starts from the same file whatever
  // the row before it stored.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBytes(store.FileFor("Lumatafel"), kIni);
    written.clear();
    BoardSettingsDialog dialog(Input());
    row.steps(dialog);
    // With no range message pending, a failing Accept can only come from the store, and
    // storeError() is printed to show why.
    EXPECT_FALSE(dialog.HasMessages());
    ASSERT_TRUE(dialog.Accept()) << dialog.storeError();
    EXPECT_EQ(written, row.expected);
    // What was stored loads as the dialog holds it.
    const BoardSettings reloaded = LoadBoardSettings(store, "9600,N,8,1");
    // The reload is checked only for which slot ends up in use. The written keys themselves are
    // checked by the map comparison above.
    EXPECT_EQ(reloaded.SlotInUse(), dialog.Result().SlotInUse());
  }
}

TEST_F(BoardDialog, OkWithoutChangesLeavesTheFileAsItWasAndCancelStoresNothing) {
  const std::string before = File();
  {
    BoardSettingsDialog dialog(Input());
    EXPECT_EQ(dialog.Slot(), board_slot::kMovenda);
    EXPECT_EQ(dialog.Value(BoardValue::Baud), 19200);
    // The stored 45 lies outside the 1 - 30 range used in the range test, and the dialog holds 10
    // instead.
    EXPECT_EQ(dialog.Value(BoardValue::ResultPageSeconds), 10);  // 45 loads as 10
    ASSERT_TRUE(dialog.Accept());
    // Opening gives the place the dialog would open at on a screen of 28800 by 16200 twips. Saving
    // that same place counts as not moved, so nothing is written.
    dialog.place().SaveIfMoved(dialog.place().Opening({}, 28800, 16200));  // left where it was
  }
  // The file is unchanged byte for byte, and the store reported no change: accepting unchanged
  // values writes no key.
  EXPECT_EQ(File(), before);
  EXPECT_TRUE(written.empty());
  {
    // Cancel: the dialog goes without Accept, whatever was changed in it.
    BoardSettingsDialog dialog(Input());
    dialog.SetSlotChecked(board_slot::kDmc, true);
    dialog.SetValue(BoardValue::ResultHideSeconds, 5);
  }
  EXPECT_EQ(File(), before);
}

// One row per refused input. Each row checks that the value is kept and that Accept then fails and
// writes nothing. A corrected value must also clear the message.
TEST_F(BoardDialog, InputOutsideItsRangeIsRefusedWithAMessageAndNothingIsStored) {
  struct Row {
    int slot;
    BoardValue value;
    int input;
    const char* message;
  };
  // Both ends of the paging range are refused. Port 1 (busy) and port 9 (not present) give the
  // same "nicht frei" message.
  const Row rows[] = {
      {board_slot::kMovenda, BoardValue::ResultPageSeconds, 31, "Erlaubt: 1 - 30"},
      {board_slot::kMovenda, BoardValue::ResultPageSeconds, 0, "Erlaubt: 1 - 30"},
      {board_slot::kMovenda, BoardValue::ResultHideSeconds, 601, "Erlaubt: 0 - 600"},
      {board_slot::kMovenda, BoardValue::ScrollLines, 7, "Erlaubt: 0 - 6"},
      {board_slot::kMovenda, BoardValue::DisplayTime, -1, "Erlaubt: 0 - 100"},
      {board_slot::kMovenda, BoardValue::Baud, 115200, "Diese Baudrate wird nicht angeboten: 115200"},
      {board_slot::kMovenda, BoardValue::Port, 1, "Dieser Anschlu\xDF ist nicht frei: COM1"},  // the input's
      {board_slot::kMovenda, BoardValue::Port, 9, "Dieser Anschlu\xDF ist nicht frei: COM9"},  // not present
      {board_slot::kAmca, BoardValue::Delay, 2001, "Erlaubt: 0 - 2000"},
      {board_slot::kAmca, BoardValue::Brightness, 16, "Erlaubt: 0 - 15"},
      {board_slot::kKloft, BoardValue::Lines, 11, "Erlaubt: 1 - 10"},
  };
  const std::string before = File();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    BoardSettingsDialog dialog(Input());
    dialog.SetSlotChecked(row.slot, true);
    // Kept so the row can check that a refused SetValue leaves the previous value in place.
    const int kept = dialog.Value(row.value);
    EXPECT_FALSE(dialog.SetValue(row.value, row.input));
    EXPECT_EQ(dialog.Message(row.value), row.message);
    EXPECT_EQ(dialog.Value(row.value), kept);
    // While a message stands, Accept fails and still fills storeError(). A caller thus always gets
    // a reason for a failed Accept.
    EXPECT_FALSE(dialog.Accept());
    EXPECT_FALSE(dialog.storeError().empty());
    EXPECT_EQ(File(), before);
    // Corrected, the message goes and OK stores.
    EXPECT_TRUE(dialog.SetValue(row.value, kept == 0 && row.value == BoardValue::Port ? 3 : kept));
    EXPECT_TRUE(dialog.Message(row.value).empty());
  }
  BoardSettingsDialog dialog(Input());
  dialog.SetSlotChecked(board_slot::kAmca, true);
  // 21 characters against a limit of 20. The text stays empty and Accept fails while the message
  // stands.
  EXPECT_FALSE(dialog.SetFixedText(1, std::string(21, 'x')));
  EXPECT_EQ(dialog.FixedTextMessage(1), "Zu lang, erlaubt sind Zeichen: 20");
  EXPECT_EQ(dialog.FixedText(1), "");
  EXPECT_FALSE(dialog.Accept());
  // A control character is refused on its own, within the length limit. The message changes to say
  // so.
  EXPECT_FALSE(dialog.SetFixedText(1, "Start\x1BZiel"));
  EXPECT_EQ(dialog.FixedTextMessage(1), "Steuerzeichen sind nicht erlaubt.");
  // Exactly 20 characters are accepted. That clears the message, and Accept succeeds.
  EXPECT_TRUE(dialog.SetFixedText(1, std::string(20, 'x')));
  EXPECT_TRUE(dialog.Accept());
}

// While `refuse` is set, the store refuses writes. The error names the section and key, and the
// dialog keeps its values, so a second Accept after the store recovers stores them.
TEST_F(BoardDialog, AStoreThatRefusesIsReportedAndTheValuesStay) {
  BoardSettingsDialog dialog(Input());
  dialog.SetValue(BoardValue::ScrollLines, 4);
  store.refuse = true;
  EXPECT_FALSE(dialog.Accept());
  EXPECT_EQ(dialog.storeError(), "[GrossAnzeige MOVENDA] Scrollzeilen: Datentr\xE4ger voll");
  // accepted() stays false after the failed Accept.
  EXPECT_FALSE(dialog.accepted());
  EXPECT_EQ(dialog.Value(BoardValue::ScrollLines), 4);
  store.refuse = false;
  EXPECT_TRUE(dialog.Accept());
  EXPECT_EQ(store.Read("Lumatafel", "GrossAnzeige MOVENDA", "Scrollzeilen", ""), "4");
}

// With no slot offered, Slot() is kNone even though kIni has the Movenda slot in use. That stored
// slot stays untouched, and only the result frame can change.
TEST_F(BoardDialog, OnlyTheSlotsOfTheCommandLineCanBeChosen) {
  BoardSettingsDialog none(Input({}));
  EXPECT_TRUE(none.OfferedSlots().empty());
  EXPECT_FALSE(none.SetSlotChecked(board_slot::kAmca, true));
  EXPECT_EQ(none.Slot(), board_slot::kNone);
  // Only the result options show; the slot in use, which cannot be chosen here, stays in use.
  EXPECT_FALSE(none.SlotFrameShown());
  EXPECT_TRUE(none.ResultFrameShown());
  EXPECT_FALSE(none.Shown(BoardValue::ScrollLines));
  EXPECT_TRUE(none.SetValue(BoardValue::ResultHideSeconds, 60));
  ASSERT_TRUE(none.Accept());
  // The only key written is the one result value changed.
  EXPECT_EQ(written, (std::map<std::string, std::string>{{"GrossAnzeige/Ergebnis ausblenden", "60"}}));

  // Only index 2 is offered, which is AMCA. SlotCaption is static and gives a caption for any
  // slot, including one that is not offered.
  BoardSettingsDialog two(Input({false, false, true, false, false}));  // "/GA3"
  EXPECT_EQ(two.OfferedSlots(), std::vector<int>{board_slot::kAmca});
  EXPECT_EQ(BoardSettingsDialog::SlotCaption(board_slot::kAmca), "GA3 AMCA");
  EXPECT_EQ(BoardSettingsDialog::SlotCaption(board_slot::kMovendaLed), "GA2");
  EXPECT_FALSE(two.SetSlotChecked(board_slot::kMovenda, true));
  EXPECT_TRUE(two.SetSlotChecked(board_slot::kAmca, true));
  // AMCA has no stored serial settings, so it shows the 9600 baud default given to
  // LoadBoardSettings in Input().
  EXPECT_EQ(two.Value(BoardValue::Baud), 9600);
  // One slot at a time: choosing AMCA ends the Movenda slot.
  EXPECT_TRUE(two.SetValue(BoardValue::Port, 3));
  EXPECT_EQ(two.Result().SlotInUse(), board_slot::kAmca);
  EXPECT_FALSE(two.Result().slotSettings[board_slot::kMovenda].inUse);
}

// COM1 is busy and left out, so the list starts at COM3. Each text is "COMn", two spaces, "> ",
// then the description. `selected` is an index into that list, and 0 is COM3, Movenda's stored
// port.
TEST_F(BoardDialog, PortListLeavesOutTheBusyPortsAndSelectsTheSlotsPort) {
  BoardSettingsDialog dialog(Input());
  const PortChoice ports = dialog.Ports();
  EXPECT_EQ(ports.texts, (std::vector<std::string>{"COM3  > (virtuell COM3)", "COM5  > FTDI USB Serial Port (COM5)"}));
  EXPECT_EQ(ports.numbers, (std::vector<int>{3, 5}));
  EXPECT_EQ(ports.selected, 0);
  // A slot whose port is gone shows no selection but keeps its number.
  dialog.SetSlotChecked(board_slot::kAmca, true);
  // AMCA has no stored port, so no entry is selected (-1).
  EXPECT_EQ(dialog.Ports().selected, -1);
}

// Labels are built through the given Translator. A DisplayTime of 25 is shown as "2,5 sec.", a
// tenth of a second per unit with a decimal comma.
TEST_F(BoardDialog, WhatShowsFollowsTheSlotAndItsOptions) {
  const Translator& german = GermanTexts();
  BoardSettingsDialog d(Input());
  EXPECT_EQ(d.Label(BoardValue::ResultPageSeconds, german), "weiterschalten 10 sec");
  EXPECT_EQ(d.Label(BoardValue::ResultHideSeconds, german), "ausblenden 300 sec");
  EXPECT_EQ(d.OptionText(BoardOption::TotalTime, german), "Gesamtzeit (FastLap bei Scrollen) anzeigen");
  d.SetValue(BoardValue::DisplayTime, 25);
  EXPECT_EQ(d.Label(BoardValue::DisplayTime, german), "2,5 sec.");
  // Display time and "immer" only while there is a scroll zone.
  EXPECT_TRUE(d.Shown(BoardValue::DisplayTime));
  // With 0 scroll lines there is no scroll zone, so the display time and the "always" option are
  // hidden.
  d.SetValue(BoardValue::ScrollLines, 0);
  EXPECT_FALSE(d.Shown(BoardValue::DisplayTime));
  EXPECT_FALSE(d.Shown(BoardOption::ScrollAlways));
  // Difference and total time exclude each other.
  EXPECT_TRUE(d.Option(BoardOption::Difference));
  d.SetOption(BoardOption::TotalTime, true);
  EXPECT_FALSE(d.Option(BoardOption::Difference));
  d.SetOption(BoardOption::Difference, true);
  EXPECT_FALSE(d.Option(BoardOption::TotalTime));
  EXPECT_FALSE(d.Shown(BoardValue::Delay));

  // For AMCA the fixed texts show, the TotalTime text loses its scroll remark, and the label text
  // for Delay changes.
  d.SetSlotChecked(board_slot::kAmca, true);
  EXPECT_TRUE(d.FixedTextsShown());
  EXPECT_TRUE(d.ResultFrameShown());
  EXPECT_EQ(d.Label(BoardValue::Delay, german), "Delay1 msec");
  EXPECT_EQ(d.OptionText(BoardOption::TotalTime, german), "Gesamtzeit anzeigen");
  // If scroll lines show for AMCA, their range must reach 12.
  EXPECT_FALSE(d.Shown(BoardValue::ScrollLines) && d.Range(BoardValue::ScrollLines).max != 12);

  // For DMC the result frame and scroll lines are hidden. Delay shows but is disabled, held at
  // 200, and SetValue refuses to change it.
  d.SetSlotChecked(board_slot::kDmc, true);
  EXPECT_FALSE(d.ResultFrameShown());
  EXPECT_FALSE(d.Shown(BoardValue::ScrollLines));
  EXPECT_TRUE(d.Shown(BoardValue::Delay));
  EXPECT_FALSE(d.Enabled(BoardValue::Delay));
  EXPECT_EQ(d.Value(BoardValue::Delay), 200);
  EXPECT_FALSE(d.SetValue(BoardValue::Delay, 100));

  // Kloft: its lines limit the scroll zone; "LRP" hides what it makes pointless, and brings it back.
  d.SetSlotChecked(board_slot::kKloft, true);
  d.SetValue(BoardValue::Lines, 3);
  d.SetValue(BoardValue::ScrollLines, 3);
  // The Kloft line count caps the scroll range. 3 lines give a maximum of 3.
  EXPECT_EQ(d.Range(BoardValue::ScrollLines).max, 3);
  d.SetValue(BoardValue::Lines, 2);
  // Lowering the lines to 2 pulls the 3 scroll lines down to 2, so they never exceed the line
  // count.
  EXPECT_EQ(d.Value(BoardValue::ScrollLines), 2);
  d.SetOption(BoardOption::Position, true);
  // StartNumbersOnly forces 0 scroll lines and 5 lines, and clears Position. It hides Position,
  // LastLapOnly, the scroll lines and the result frame.
  d.SetOption(BoardOption::StartNumbersOnly, true);
  EXPECT_EQ(d.Value(BoardValue::ScrollLines), 0);
  EXPECT_EQ(d.Value(BoardValue::Lines), 5);
  EXPECT_FALSE(d.Option(BoardOption::Position));
  EXPECT_FALSE(d.Shown(BoardOption::Position));
  EXPECT_FALSE(d.Shown(BoardOption::LastLapOnly));
  EXPECT_FALSE(d.Shown(BoardValue::ScrollLines));
  EXPECT_FALSE(d.ResultFrameShown());
  // Unchecking the option shows those controls again. The values it forced are not checked here.
  d.SetOption(BoardOption::StartNumbersOnly, false);
  EXPECT_TRUE(d.Shown(BoardOption::Position));
  EXPECT_TRUE(d.Shown(BoardValue::ScrollLines));
  EXPECT_TRUE(d.ResultFrameShown());
}

// kIni stores PropGA "0 1500 3000". Saving top 1500 and left 3000 therefore writes nothing.
TEST_F(BoardDialog, ThePlaceIsStoredOnlyWhenItMoved) {
  BoardSettingsDialog dialog(Input());
  WindowPositionRecord place;
  place.topTwips = 1500, place.leftTwips = 3000;
  dialog.place().SaveIfMoved(place);
  EXPECT_TRUE(written.empty());
  place.leftTwips = 4500;
  dialog.place().SaveIfMoved(place);
  // Moving left to 4500 rewrites the whole key with the new left value.
  EXPECT_EQ(store.Read("Lumatafel", "FensterPosition", "PropGA", ""), "0 1500 4500");
  written.clear();
  // A second save of the same place is not a move, so nothing is written.
  dialog.place().SaveIfMoved(place);
  EXPECT_TRUE(written.empty());
  // The dialog now opens at the saved left of 4500.
  EXPECT_EQ(dialog.place().Opening({}, 28800, 16200).leftTwips, 4500);
}

}  // namespace
}  // namespace lumatafel
