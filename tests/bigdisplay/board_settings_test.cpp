/*
 * Checks how board settings are loaded from and saved to an ini-style settings store. It covers
 * the defaults of an empty store, which stored values are kept and which fall back, and how each
 * board slot maps to a section. It also checks that saving writes only the keys of the slot in use
 * and reports a refused key without stopping the rest. LoadFromIni gives each load case a folder
 * and store of its own, while the fixture's store serves the save tests that read back what was
 * written.
 */
#include "bigdisplay/board_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The fallback port settings passed to every load; the defaults test expects each slot's
// portSettings to equal it.
constexpr std::string_view kFreshPort = "9600,n,8,1";

class BoardSettingsTest : public ::testing::Test {
 protected:
  // Each file is read by a store of its own, as by a program started on it.
  BoardSettings LoadFromIni(std::string_view ini) {
    // The counter gives each call a new folder, so a value from one case's file can never leak
    // into the next case.
    const std::filesystem::path folder = dir / ("ini" + std::to_string(++m_files));
    std::filesystem::create_directories(folder);
    FolderSettingsStore fresh{folder};
    // The file is the one the store uses for the "Lumatafel" name, the same name every load and
    // save below goes through.
    WriteBytes(fresh.FileFor("Lumatafel"), ini);
    return LoadBoardSettings(fresh, kFreshPort);
  }

  TempDir dir;
  // Store of the save tests; its folder is not made here, which is why the spelling test creates
  // it before writing a file by hand.
  FolderSettingsStore store{dir / "config"};

 private:
  int m_files = 0;
};

TEST_F(BoardSettingsTest, EmptyStoreGivesTheDefaults) {
  const BoardSettings s = LoadBoardSettings(store, kFreshPort);
  // The defaults of 10 page seconds and 300 hide seconds are also the values that out-of-range
  // input falls back to in LoadRules.
  EXPECT_EQ(s.resultPageSeconds, 10);
  EXPECT_EQ(s.resultHideSeconds, 300);
  EXPECT_EQ(s.SlotInUse(), board_slot::kNone);
  // Expected line counts in slot order; the array size must equal board_slot::kCount, and slot n
  // checks entry n.
  const std::array<int, board_slot::kCount> lines{6, 0, 12, 1, 12};
  for (int n = 0; n < board_slot::kCount; ++n) {
    SCOPED_TRACE(n);
    const BoardSlotSettings& slot = s.slotSettings[size_t(n)];
    EXPECT_FALSE(slot.inUse);
    EXPECT_EQ(slot.comPort, 0);
    EXPECT_EQ(slot.portSettings, kFreshPort);
    EXPECT_EQ(slot.scrollLines, 1);
    EXPECT_EQ(slot.DZ, 1);
    EXPECT_EQ(slot.lines, lines[size_t(n)]);
  }
  // Per-slot defaults that differ between slots: AMCA delay 1 and brightness 10, DMC delay 200,
  // Kloft cards 4.
  EXPECT_EQ(s.slotSettings[board_slot::kAmca].delayMs, 1);
  EXPECT_EQ(s.slotSettings[board_slot::kDmc].delayMs, 200);
  EXPECT_EQ(s.slotSettings[board_slot::kAmca].brightness, 10);
  EXPECT_EQ(s.slotSettings[board_slot::kKloft].cards, 4);
}

TEST_F(BoardSettingsTest, SectionsAreNamedBySlot) {
  EXPECT_EQ(BoardSlotSection(board_slot::kMovenda), "GrossAnzeige MOVENDA");
  // This section name ends in a blank; the key test below finds its keys under the trimmed general
  // section "GrossAnzeige".
  EXPECT_EQ(BoardSlotSection(board_slot::kMovendaLed), "GrossAnzeige ");
  EXPECT_EQ(BoardSlotSection(board_slot::kAmca), "GrossAnzeige AMCA");
  EXPECT_EQ(BoardSlotSection(board_slot::kKloft), "GrossAnzeige Kloft-LED");
  EXPECT_EQ(BoardSlotSection(board_slot::kDmc), "GrossAnzeige DMC-LED");
}

// The load rules, each from a stored file as a user's installation has it.
TEST_F(BoardSettingsTest, LoadRules) {
  // A case is one file's text, a getter for the value to check and the int it must give; getters
  // that check two fields pack them into one number.
  struct Case {
    const char* what;
    std::string ini;
    std::function<int(const BoardSettings&)> value;
    int expected;
  };
  // Each accessor returns a reference into the settings it is given, used only while a case's
  // getter reads one field from it.
  const auto movenda = [](const BoardSettings& s) -> const BoardSlotSettings& { return s.slotSettings[board_slot::kMovenda]; };
  const auto amca = [](const BoardSettings& s) -> const BoardSlotSettings& { return s.slotSettings[board_slot::kAmca]; };
  const auto kloft = [](const BoardSettings& s) -> const BoardSlotSettings& { return s.slotSettings[board_slot::kKloft]; };
  const auto dmc = [](const BoardSettings& s) -> const BoardSlotSettings& { return s.slotSettings[board_slot::kDmc]; };
  // Range rules the cases pin: page seconds 30 kept, 45 gives 10; hide 600 and 0 kept, 900 gives
  // 300; AMCA delay 2000 kept, 2500 and -1 give 1; DMC delay 20 kept, 10 and 301 give 200. For
  // scroll lines, Kloft with Zeilen=3 keeps 2 and turns 5 into 1. Movenda, with 6 lines by
  // default, keeps 6 and 0 but turns 7 into 1. Negative scroll lines give 1.
  const std::vector<Case> cases = {
      {"page seconds 30 kept", "[GrossAnzeige]\r\nErgebnis weiterschalten=30\r\n",
       [](const BoardSettings& s) { return s.resultPageSeconds; }, 30},
      {"page seconds 45 -> 10", "[GrossAnzeige]\r\nErgebnis weiterschalten=45\r\n",
       [](const BoardSettings& s) { return s.resultPageSeconds; }, 10},
      {"hide 600 kept", "[GrossAnzeige]\r\nErgebnis ausblenden=600\r\n",
       [](const BoardSettings& s) { return s.resultHideSeconds; }, 600},
      {"hide 900 -> 300", "[GrossAnzeige]\r\nErgebnis ausblenden=900\r\n",
       [](const BoardSettings& s) { return s.resultHideSeconds; }, 300},
      {"hide 0 (never) kept", "[GrossAnzeige]\r\nErgebnis ausblenden=0\r\n",
       [](const BoardSettings& s) { return s.resultHideSeconds; }, 0},
      {"AMCA delay 2000 kept", "[GrossAnzeige AMCA]\r\nDelay=2000\r\n",
       [&](const BoardSettings& s) { return amca(s).delayMs; }, 2000},
      {"AMCA delay 2500 -> 1", "[GrossAnzeige AMCA]\r\nDelay=2500\r\n",
       [&](const BoardSettings& s) { return amca(s).delayMs; }, 1},
      {"AMCA delay -1 -> 1", "[GrossAnzeige AMCA]\r\nDelay=-1\r\n",
       [&](const BoardSettings& s) { return amca(s).delayMs; }, 1},
      {"DMC delay 10 -> 200", "[GrossAnzeige DMC-LED]\r\nDelay=10\r\n",
       [&](const BoardSettings& s) { return dmc(s).delayMs; }, 200},
      {"DMC delay 20 kept", "[GrossAnzeige DMC-LED]\r\nDelay=20\r\n",
       [&](const BoardSettings& s) { return dmc(s).delayMs; }, 20},
      {"DMC delay 301 -> 200", "[GrossAnzeige DMC-LED]\r\nDelay=301\r\n",
       [&](const BoardSettings& s) { return dmc(s).delayMs; }, 200},
      {"Kloft 3 lines, 2 scroll lines kept", "[GrossAnzeige Kloft-LED]\r\nScrollzeilen=2\r\nZeilen=3\r\n",
       [&](const BoardSettings& s) { return kloft(s).scrollLines; }, 2},
      {"Kloft 3 lines, 5 scroll lines -> 1", "[GrossAnzeige Kloft-LED]\r\nScrollzeilen=5\r\nZeilen=3\r\n",
       [&](const BoardSettings& s) { return kloft(s).scrollLines; }, 1},
      {"Kloft lines from its key", "[GrossAnzeige Kloft-LED]\r\nZeilen=3\r\n",
       [&](const BoardSettings& s) { return kloft(s).lines; }, 3},
      {"Movenda 6 scroll lines kept", "[GrossAnzeige MOVENDA]\r\nScrollzeilen=6\r\n",
       [&](const BoardSettings& s) { return movenda(s).scrollLines; }, 6},
      {"Movenda 7 scroll lines -> 1", "[GrossAnzeige MOVENDA]\r\nScrollzeilen=7\r\n",
       [&](const BoardSettings& s) { return movenda(s).scrollLines; }, 1},
      {"Movenda 0 scroll lines kept", "[GrossAnzeige MOVENDA]\r\nScrollzeilen=0\r\n",
       [&](const BoardSettings& s) { return movenda(s).scrollLines; }, 0},
      {"negative scroll lines -> 1", "[GrossAnzeige MOVENDA]\r\nScrollzeilen=-2\r\n",
       [&](const BoardSettings& s) { return movenda(s).scrollLines; }, 1},
      {"in use with a port", "[GrossAnzeige MOVENDA]\r\nverwenden=T\r\nCOM-Anschlu\xDF=3\r\n",
       [](const BoardSettings& s) { return s.SlotInUse(); }, board_slot::kMovenda},
      {"in use without a port is not in use", "[GrossAnzeige MOVENDA]\r\nverwenden=T\r\nCOM-Anschlu\xDF=0\r\n",
       [](const BoardSettings& s) { return s.SlotInUse(); }, board_slot::kNone},
      {"key names without case", "[grossanzeige dmc-led]\r\nVERWENDEN=t\r\nCom-Anschlu\xDF=2\r\ndelay=150\r\n",
       [&](const BoardSettings& s) { return dmc(s).inUse ? dmc(s).comPort * 1000 + dmc(s).delayMs : -1; }, 2150},
      {"slot 1 reads the general section", "[GrossAnzeige]\r\nverwenden=T\r\nCOM-Anschlu\xDF=4\r\n",
       [](const BoardSettings& s) { return s.SlotInUse(); }, board_slot::kMovendaLed},
      {"a key a slot lacks is not read", "[GrossAnzeige DMC-LED]\r\nScrollzeilen=5\r\nDZ=7\r\n",
       [&](const BoardSettings& s) { return dmc(s).scrollLines * 10 + dmc(s).DZ; }, 11},
  };
  for (const Case& c : cases) {
    // All cases share one EXPECT line, so the trace is what names the failing case.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value(LoadFromIni(c.ini)), c.expected);
  }
}

TEST_F(BoardSettingsTest, FixedTextsAndPortSettingsAreRead) {
  // The key after TT12 is split into two literals because a hex escape would otherwise run on into
  // the following letters, which are hex digits.
  const BoardSettings s = LoadFromIni(
      "[GrossAnzeige AMCA]\r\nverwenden=T\r\nCOM-Anschlu\xDF=5\r\nEinstellungen=9600,N,8,1\r\nTT01=Gro\337er "
      "Preis\r\nTT12=Ende\r\n\xDC"
      "berschrift=T\r\nUhrzeit=1\r\nHelligkeit=7\r\n");
  const BoardSlotSettings& amca = s.slotSettings[board_slot::kAmca];
  EXPECT_EQ(s.SlotInUse(), board_slot::kAmca);
  EXPECT_EQ(amca.comPort, 5);
  EXPECT_EQ(amca.portSettings, "9600,N,8,1");
  // TTnn keys fill fixedTexts[nn - 1], so TT01 lands at index 0 and TT12 at index 11; an absent
  // key such as TT02 reads as empty.
  EXPECT_EQ(amca.fixedTexts[0], "Gro\337er Preis");
  EXPECT_EQ(amca.fixedTexts[1], "");
  EXPECT_EQ(amca.fixedTexts[11], "Ende");
  EXPECT_TRUE(amca.headline);
  // The stored Helligkeit=7 replaces the AMCA default brightness of 10.
  EXPECT_EQ(amca.clockOption, 1);
  EXPECT_EQ(amca.brightness, 7);
}

// Settings with Kloft as the only slot in use and most of its fields off their defaults, plus a
// DMC stopwatch flag and an AMCA fixed text. The save tests use them to check both what is written
// and what is left out.
BoardSettings KloftInUse() {
  BoardSettings s;
  s.resultPageSeconds = 20;
  s.resultHideSeconds = 0;
  BoardSlotSettings& kloft = s.slotSettings[board_slot::kKloft];
  kloft.inUse = true;
  kloft.comPort = 7;
  kloft.portSettings = "38400,N,8,1";
  kloft.lines = 3;
  kloft.scrollLines = 2;
  kloft.scrollAlways = true;
  kloft.DZ = 0;
  kloft.KLL = kloft.KD = true;
  kloft.cards = 6;
  kloft.POS = true;
  // This is set on a slot that is not in use, yet the round trip expects it back, because the save
  // writes DMC's Stoppuhr key as well.
  s.slotSettings[board_slot::kDmc].stopwatch = true;
  // AMCA is not in use, so this text must not be written; the load gives it back empty.
  s.slotSettings[board_slot::kAmca].fixedTexts[0] = "not stored";
  return s;
}

TEST_F(BoardSettingsTest, SavedSettingsLoadAsTheyWere) {
  const BoardSettings saved = KloftInUse();
  // A round trip through the fixture's store, loaded with the same fallback port as every other
  // test.
  ASSERT_TRUE(SaveBoardSettings(store, saved));
  const BoardSettings loaded = LoadBoardSettings(store, kFreshPort);

  EXPECT_EQ(loaded.resultPageSeconds, 20);
  EXPECT_EQ(loaded.resultHideSeconds, 0);
  EXPECT_EQ(loaded.SlotInUse(), board_slot::kKloft);
  const BoardSlotSettings& kloft = loaded.slotSettings[board_slot::kKloft];
  EXPECT_EQ(kloft.comPort, 7);
  EXPECT_EQ(kloft.portSettings, "38400,N,8,1");
  EXPECT_EQ(kloft.lines, 3);
  EXPECT_EQ(kloft.scrollLines, 2);
  EXPECT_TRUE(kloft.scrollAlways);
  EXPECT_EQ(kloft.DZ, 0);
  EXPECT_TRUE(kloft.KLL);
  EXPECT_TRUE(kloft.KD);
  EXPECT_FALSE(kloft.KGZ);
  EXPECT_EQ(kloft.cards, 6);
  EXPECT_TRUE(kloft.POS);
  EXPECT_FALSE(kloft.LRP);
  // Stored whatever slot is in use.
  EXPECT_TRUE(loaded.slotSettings[board_slot::kDmc].stopwatch);
  // The keys of slots not in use are left as they were.
  EXPECT_EQ(loaded.slotSettings[board_slot::kAmca].fixedTexts[0], "");
}

// The key lists are compared as ordered vectors, so the order Keys reports them in must match as
// well.
TEST_F(BoardSettingsTest, SaveWritesOnlyTheKeysOfTheSlotInUse) {
  ASSERT_TRUE(SaveBoardSettings(store, KloftInUse()));
  const auto keys = [&](std::string_view section) { return store.Keys("Lumatafel", section); };
  using Keys = std::vector<std::string>;
  // A slot not in use gets only its verwenden key, except DMC, which also gets Stoppuhr.
  EXPECT_EQ(keys("GrossAnzeige MOVENDA"), Keys{"verwenden"});
  EXPECT_EQ(keys("GrossAnzeige AMCA"), Keys{"verwenden"});
  EXPECT_EQ(keys("GrossAnzeige DMC-LED"), (Keys{"verwenden", "Stoppuhr"}));
  EXPECT_EQ(keys("GrossAnzeige Kloft-LED"),
            (Keys{"verwenden", "COM-Anschlu\xDF", "Einstellungen", "Scrollzeilen", "ScrollA", "DZ", "KLL", "KD", "KGZ",
                  "Zeilen", "Karten", "POS", "LRP"}));
  // Slot 1's section is the general one (its blank is trimmed).
  EXPECT_EQ(keys("GrossAnzeige"), (Keys{"verwenden", "Ergebnis weiterschalten", "Ergebnis ausblenden"}));
}

TEST_F(BoardSettingsTest, SavingOverAKeySpelledOtherwiseReplacesIt) {
  // The store's folder does not exist yet, so it is created before the file is written by hand.
  std::filesystem::create_directories(store.Folder());
  // The existing section and port key are spelled in other letter case; the save must find them
  // without case rather than add a second section.
  WriteBytes(store.FileFor("Lumatafel"), "[grossanzeige kloft-led]\r\nverwenden=T\r\nCom-Anschlu\xDF=3\r\n");
  ASSERT_TRUE(SaveBoardSettings(store, KloftInUse()));
  const std::string ini = ReadBytes(store.FileFor("Lumatafel"));
  // find is case sensitive, so not finding the header in the saved spelling means the existing
  // lower-case header was reused. Likewise, the old port line with value 3 is gone, and the load
  // then gives 7.
  EXPECT_EQ(ini.find("[GrossAnzeige Kloft-LED]"), std::string::npos) << ini;  // no second section
  EXPECT_EQ(ini.find("Com-Anschlu\xDF=3"), std::string::npos) << ini;
  EXPECT_EQ(LoadBoardSettings(store, kFreshPort).slotSettings[board_slot::kKloft].comPort, 7);
}

// Fixed texts are saved with blanks cut from both ends; an unset text is still written, as TT12
// reads empty rather than the "?" fallback.
TEST_F(BoardSettingsTest, AmcaStoresItsFixedTextsTrimmed) {
  BoardSettings s;
  BoardSlotSettings& amca = s.slotSettings[board_slot::kAmca];
  amca.inUse = true;
  amca.comPort = 2;
  amca.portSettings = "9600,N,8,1";
  amca.delayMs = 40;
  // Index 2 is saved under TT03, the same index-plus-one numbering the load uses.
  amca.fixedTexts[2] = "  Zeile drei ";
  ASSERT_TRUE(SaveBoardSettings(store, s));
  EXPECT_EQ(store.Read("Lumatafel", "GrossAnzeige AMCA", "TT03", "?"), "Zeile drei");
  EXPECT_EQ(store.Read("Lumatafel", "GrossAnzeige AMCA", "TT12", "?"), "");
  EXPECT_EQ(store.Read("Lumatafel", "GrossAnzeige AMCA", "Delay", "?"), "40");
  const BoardSettings loaded = LoadBoardSettings(store, kFreshPort);
  EXPECT_EQ(loaded.slotSettings[board_slot::kAmca].fixedTexts[2], "Zeile drei");
  EXPECT_EQ(loaded.slotSettings[board_slot::kAmca].delayMs, 40);
}

// Saving carries on past a refused key, returns false and reports that key's error.
TEST_F(BoardSettingsTest, AKeyThatCannotBeStoredKeepsNoOtherFromBeingStored) {
  // A store that refuses one key only.
  class RefusingStore : public FolderSettingsStore {
   public:
    using FolderSettingsStore::FolderSettingsStore;

   protected:
    // Overrides the store's protected write hook, so every write the save makes passes through
    // here.
    bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                   std::string* error) override {
      if (key == "Scrollzeilen") {
        if (error) *error = "refused";
        return false;
      }
      return FolderSettingsStore::WriteText(app, section, key, value, error);
    }
  };
  RefusingStore refusing{dir / "refusing"};
  std::string error;
  EXPECT_FALSE(SaveBoardSettings(refusing, KloftInUse(), &error));
  // The error is the section in brackets and the key, then the store's own message.
  EXPECT_EQ(error, "[GrossAnzeige Kloft-LED] Scrollzeilen: refused");
  // One read from the same section and one from the general section show that other keys were
  // still written after the refusal.
  EXPECT_EQ(refusing.Read("Lumatafel", "GrossAnzeige Kloft-LED", "Zeilen", "?"), "3");
  EXPECT_EQ(refusing.Read("Lumatafel", "GrossAnzeige", "Ergebnis ausblenden", "?"), "0");
}

}  // namespace
}  // namespace lumatafel
