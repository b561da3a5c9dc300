/*
 * Checks how LoadGeneralSettings turns a FolderSettingsStore into a GeneralSettings value:
 * defaults for an empty store, numbers out of range replaced, the T/W flag rule, input and
 * forwarding ports derived from one another, path and text normalisation, and the clock permission
 * callback. The fixture writes raw entries into a temporary store and reloads into a fresh struct
 * for each check. Some tests build their own store so that entries left by earlier cases cannot
 * leak in. The last test runs the other way and checks that the typed writers store exactly the
 * texts the loader reads.
 */
#include "shell/general_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/settings_store.h"
#include "shell/setting_descriptors.h"
#include "support/temp_dir.h"

namespace lumatafel {
namespace {

using testing::TempDir;

// Every Set writes to the "Lumatafel" file of the store, and every Load starts from a
// default-constructed GeneralSettings, so a result reflects only what is stored now plus the
// loader's defaults.
class GeneralSettingsTest : public ::testing::Test {
 protected:
  void Set(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_TRUE(store.Write("Lumatafel", section, key, value));
  }
  // The default predicate grants the right, so tests that don't care about taking over the clock
  // still see that stored flag as written.
  GeneralSettings Load(std::function<bool()> canSetClock = [] { return true; }) {
    GeneralSettings values;
    LoadGeneralSettings(store, programFolder, values, canSetClock);
    return values;
  }

  // Declared before store and programFolder because members initialise in declaration order and
  // both are built from dir.
  TempDir dir;
  FolderSettingsStore store{dir / "config"};
  std::filesystem::path programFolder = dir / "home";
};

// With nothing stored every field takes its default, and the two path defaults derive from
// programFolder: dir/home gives "dir/home/" and "dir/home/default-cs.ini".
TEST_F(GeneralSettingsTest, EmptyStoreGivesTheDefaults) {
  const GeneralSettings s = Load();
  const std::string home = programFolder.string();
  EXPECT_EQ(s.dataFolder, home + "/");
  EXPECT_EQ(s.flagFolder, "");
  EXPECT_EQ(s.inputPortSettings, "9600,n,8,1");
  EXPECT_EQ(s.inputPort, 0);
  EXPECT_TRUE(s.inputViaNetwork);  // no serial port configured
  EXPECT_FALSE(s.forwardData);
  EXPECT_EQ(s.forwardPort, 0);
  EXPECT_EQ(s.forwardPortSettings, "9600,n,8,1");
  EXPECT_FALSE(s.forwardOnInputPort);
  EXPECT_EQ(s.lapTimeFormat, 0);
  EXPECT_EQ(s.speedUnitLabel, "");
  EXPECT_FALSE(s.speedDecimal);
  EXPECT_EQ(s.blinkIntervalMs, 500);
  EXPECT_FALSE(s.surnameUpperCase);
  EXPECT_FALSE(s.takeOverClock);
  EXPECT_FALSE(s.showRaceDataAtStart);
  EXPECT_FALSE(s.raceDataOnTop);
  EXPECT_FALSE(s.showRunningNumber);
  for (const std::string& name : s.extraFieldName) EXPECT_EQ(name, "");
  EXPECT_EQ(s.extraFieldAsGraphic, -1);
  EXPECT_FALSE(s.startScreenShowsTime);
  EXPECT_EQ(s.pitStopText, "Pits");
  EXPECT_EQ(s.outOfRaceText, "Out!");
  EXPECT_EQ(s.tickerTicksPerStep, 1);
  EXPECT_EQ(s.tickerPixelsPerStep, 1);
  EXPECT_EQ(s.lastLayoutFile, home + "/default-cs.ini");
  EXPECT_EQ(s.serverPort, 5151);
  EXPECT_EQ(s.serverIp, "");
  EXPECT_EQ(s.localIp, "");
  EXPECT_FALSE(s.rowSliding);
  EXPECT_FALSE(s.onTop);
  EXPECT_FALSE(s.terminalOpen);
  EXPECT_EQ(s.language, "deutsch");
  EXPECT_EQ(s.languageChoice, "");
  EXPECT_FALSE(s.autoUpdate);
  EXPECT_EQ(s.bigDisplayPlace, 0);
  EXPECT_EQ(s.bigDisplayHalfSize, 0);
  EXPECT_FALSE(s.layoutEditorFullHeight);
  // Loading never writes.
  EXPECT_FALSE(std::filesystem::exists(store.FileFor("Lumatafel")));
}

TEST_F(GeneralSettingsTest, NumbersAreNormalisedOnLoad) {
  struct Case {
    const char* key;
    const char* stored;
    // A pointer to an int member lets one table and one loop check any numeric field, and
    // SCOPED_TRACE names the key and the stored text on failure.
    int GeneralSettings::*field;
    int expected;
  };
  // The ranges the rows pin down are these. Blink interval 0..1000, else 500. Ticker ticks 1..255,
  // else 1. Ticker pixels at least 1. Lap time format 0..2, else 0. Server port 1..65535, else
  // 5151. Graphic field 0..4, else -1. Text is read from its leading digits, so "250 ms" gives
  // 250, and "abc" gives 0, which the blink range accepts.
  const Case cases[] = {
      {"Blinkintervall", "1001", &GeneralSettings::blinkIntervalMs, 500},
      {"Blinkintervall", "-5", &GeneralSettings::blinkIntervalMs, 500},
      {"Blinkintervall", "1000", &GeneralSettings::blinkIntervalMs, 1000},
      {"Blinkintervall", "0", &GeneralSettings::blinkIntervalMs, 0},
      {"Blinkintervall", "40000", &GeneralSettings::blinkIntervalMs, 500},  // beyond 16 bits: still too large
      {"Blinkintervall", "250 ms", &GeneralSettings::blinkIntervalMs, 250},
      {"Blinkintervall", "abc", &GeneralSettings::blinkIntervalMs, 0},
      {"MeldungZeit", "0", &GeneralSettings::tickerTicksPerStep, 1},
      {"MeldungZeit", "256", &GeneralSettings::tickerTicksPerStep, 1},
      {"MeldungZeit", "255", &GeneralSettings::tickerTicksPerStep, 255},
      {"MeldungPixel", "0", &GeneralSettings::tickerPixelsPerStep, 1},
      {"MeldungPixel", "-4", &GeneralSettings::tickerPixelsPerStep, 1},
      {"MeldungPixel", "12", &GeneralSettings::tickerPixelsPerStep, 12},
      {"Format Rundenzeiten", "3", &GeneralSettings::lapTimeFormat, 0},
      {"Format Rundenzeiten", "-1", &GeneralSettings::lapTimeFormat, 0},
      {"Format Rundenzeiten", "2", &GeneralSettings::lapTimeFormat, 2},
      {"ServerPort", "40000", &GeneralSettings::serverPort, 40000},  // above 16-bit range, still a port
      {"ServerPort", "65536", &GeneralSettings::serverPort, 5151},
      {"ServerPort", "0", &GeneralSettings::serverPort, 5151},
      {"ServerPort", "5200", &GeneralSettings::serverPort, 5200},
      {"zFeldFlagge", "4", &GeneralSettings::extraFieldAsGraphic, 4},
      {"zFeldFlagge", "5", &GeneralSettings::extraFieldAsGraphic, -1},
      {"zFeldFlagge", "0", &GeneralSettings::extraFieldAsGraphic, 0},
      {"BigDisplay", "3", &GeneralSettings::bigDisplayPlace, 3},
      {"BigDisplayH", "1", &GeneralSettings::bigDisplayHalfSize, 1},
  };
  // All rows share the fixture store, so keys from earlier rows stay set; each row checks only its
  // own field, which its Set has just overwritten.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    Set("Allgemein", c.key, c.stored);
    EXPECT_EQ(Load().*c.field, c.expected);
  }
}

// A flag reads true when its text starts with T or W in either case; digits, F, an empty text and
// other words read false.
TEST_F(GeneralSettingsTest, FlagsReadTrueOnlyForTOrW) {
  struct Case {
    const char* stored;
    bool expected;
  };
  const Case cases[] = {{"T", true},  {"true", true}, {"W", true}, {"wahr", true}, {"t", true},
                        {"1", false}, {"F", false},   {"", false}, {"-1", false},  {"Falsch", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    Set("Allgemein", "Speedkomma anzeigen", c.stored);
    Set("Allgemein", "Nachname gro\xDF schreiben", c.stored);
    Set("Allgemein", "Renndaten im Vordergrund", c.stored);
    const GeneralSettings s = Load();
    EXPECT_EQ(s.speedDecimal, c.expected);
    EXPECT_EQ(s.surnameUpperCase, c.expected);
    EXPECT_EQ(s.raceDataOnTop, c.expected);
  }
}

TEST_F(GeneralSettingsTest, InputAndForwardingPorts) {
  struct Case {
    const char* comPort;      // nullptr: not stored
    const char* network;      // "Anzeige via TCP/IP"
    const char* forwardPort;  // nullptr: not stored
    bool inputViaNetwork;
    int expectedForwardPort;
    bool forwardOnInputPort;
  };
  // Serial input needs a stored port from 1 up that fits 16 bits, with a network flag that isn't
  // true. For example, port 3 with flag F and no stored output port gives serial input. Forwarding
  // then defaults to port 3, and forwardOnInputPort is true because both ports are the same.
  const Case cases[] = {
      {nullptr, "F", nullptr, true, 0, false},  // no serial port: the network, whatever the flag says
      {"0", "F", nullptr, true, 0, false},
      {"3", "F", nullptr, false, 3, true},  // output port defaults to the input port
      {"3", "F", "4", false, 4, false},
      {"3", "T", nullptr, true, 3, false},      // networked input never forwards through a serial input port
      {"70000", "F", nullptr, true, 0, false},  // no 16-bit port number: no serial input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("COM ") + (c.comPort ? c.comPort : "-") + " net " + c.network + " out " +
                 (c.forwardPort ? c.forwardPort : "-"));
    // A fresh store per case, because an absent COM entry must really be absent; the fixture store
    // would keep the previous row's value.
    TempDir fresh;
    FolderSettingsStore local(fresh.path());
    if (c.comPort) local.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF", c.comPort);
    local.Write("Lumatafel", "Allgemein", "Anzeige via TCP/IP", c.network);
    if (c.forwardPort) local.Write("Lumatafel", "Einstellungen", "COM-Anschlu\xDF Ausgabe", c.forwardPort);
    GeneralSettings s;
    LoadGeneralSettings(local, programFolder, s, [] { return false; });
    EXPECT_EQ(s.inputViaNetwork, c.inputViaNetwork);
    EXPECT_EQ(s.forwardPort, c.expectedForwardPort);
    EXPECT_EQ(s.forwardOnInputPort, c.forwardOnInputPort);
  }
}

// Without an "Einstellungen Ausgabe" entry, the forwarding line settings copy the input ones. Once
// that entry is stored they differ, and the input settings stay untouched.
TEST_F(GeneralSettingsTest, ForwardSettingsDefaultToTheInputSettings) {
  Set("Einstellungen", "Einstellungen", "19200,n,8,1");
  Set("Einstellungen", "Daten wieder ausgeben", "T");
  EXPECT_EQ(Load().forwardPortSettings, "19200,n,8,1");
  EXPECT_TRUE(Load().forwardData);
  Set("Einstellungen", "Einstellungen Ausgabe", "4800,e,7,2");
  EXPECT_EQ(Load().forwardPortSettings, "4800,e,7,2");
  EXPECT_EQ(Load().inputPortSettings, "19200,n,8,1");
}

// A missing trailing slash is added, and an empty entry counts as absent, so the result is either
// the stored path or programFolder, always ending in a slash.
TEST_F(GeneralSettingsTest, DataDirectoryAlwaysEndsWithASlash) {
  const std::string home = programFolder.string();
  struct Case {
    const char* stored;  // nullptr: not stored
    std::string expected;
  };
  const Case cases[] = {{"/srv/rennen", "/srv/rennen/"},
                        {"/srv/rennen/", "/srv/rennen/"},
                        {nullptr, home + "/"},
                        {"", home + "/"}};  // an empty entry would otherwise mean "/"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    TempDir fresh;
    FolderSettingsStore local(fresh.path());
    if (c.stored) local.Write("Lumatafel", "Pfade", "Datenverzeichnis", c.stored);
    GeneralSettings s;
    LoadGeneralSettings(local, programFolder, s, [] { return false; });
    EXPECT_EQ(s.dataFolder, c.expected);
  }
}

// Texts are taken as stored except the speed unit label, which gains one leading blank. Extra
// field names come from the numbered zFeld keys, and an index with no key stays empty.
TEST_F(GeneralSettingsTest, TextsAsStoredAndTheSpeedLabelWithABlank) {
  Set("Allgemein", "Speedbezeichnung", "km/h");
  Set("Allgemein", "PitStop", "Box");
  Set("Allgemein", "OutOfRace", "Ausf.");
  Set("Allgemein", "zFeld0", "Nation");
  Set("Allgemein", "zFeld4", "Verein");
  Set("Allgemein", "letzte Einstellung", "/srv/layouts/kart.ini");
  Set("Pfade", "Flagge", "/srv/flaggen");
  Set("Allgemein", "ServerIP", "127.0.0.1");
  Set("Allgemein", "IP", "127.0.0.2");
  Set("Allgemein", "Sprachauswahl", "English");
  const GeneralSettings s = Load();
  EXPECT_EQ(s.speedUnitLabel, " km/h");
  EXPECT_EQ(s.pitStopText, "Box");
  EXPECT_EQ(s.outOfRaceText, "Ausf.");
  EXPECT_EQ(s.extraFieldName[0], "Nation");
  EXPECT_EQ(s.extraFieldName[1], "");
  EXPECT_EQ(s.extraFieldName[4], "Verein");
  EXPECT_EQ(s.lastLayoutFile, "/srv/layouts/kart.ini");
  EXPECT_EQ(s.flagFolder, "/srv/flaggen");
  EXPECT_EQ(s.serverIp, "127.0.0.1");
  EXPECT_EQ(s.localIp, "127.0.0.2");
  EXPECT_EQ(s.languageChoice, "English");
}

// canSet builds a predicate that counts its calls, so the test can show when the loader asks for
// the right.
TEST_F(GeneralSettingsTest, ClockTakeOverNeedsTheRightToSetTheClock) {
  int asked = 0;
  auto canSet = [&](bool answer) {
    return [&asked, answer] {
      ++asked;
      return answer;
    };
  };
  // Flag not stored: takeOverClock is false and the predicate is never called.
  EXPECT_FALSE(Load(canSet(true)).takeOverClock);
  EXPECT_EQ(asked, 0) << "asked although the option is off";

  Set("Allgemein",
      "Uhrzeit von Zeitnahme \xFC"
      "bernehmen",
      "T");
  // Flag stored as T: the predicate decides, and true and false cost one call each. A null
  // predicate reads as no right without any call, so asked ends at 2.
  EXPECT_TRUE(Load(canSet(true)).takeOverClock);
  EXPECT_FALSE(Load(canSet(false)).takeOverClock);
  EXPECT_FALSE(Load(nullptr).takeOverClock);
  EXPECT_EQ(asked, 2);
  // Switched off for this run only: the stored choice stays.
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein",
                       "Uhrzeit von Zeitnahme \xFC"
                       "bernehmen",
                       ""),
            "T");
}

// Key names are matched regardless of case, and CR LF line ends are accepted; the file is written
// as raw bytes, so its encoding reaches the loader unchanged.
TEST_F(GeneralSettingsTest, ReadsAFileFromAnOlderInstallation) {
  // Windows-1252 bytes, CR LF, keys in another case than the program spells them.
  std::filesystem::create_directories(store.Folder());
  testing::WriteBytes(store.FileFor("Lumatafel"),
                      "[Einstellungen]\r\n"
                      "com-anschlu\xDF=2\r\n"
                      "Einstellungen=38400,n,8,1\r\n"
                      "[Allgemein]\r\n"
                      "Nachname gro\xDF schreiben=W\r\n"
                      "Uhrzeit von Zeitnahme \xFC"
                      "bernehmen=T\r\n"
                      "Schieben=T\r\n"
                      "OT=T\r\n"
                      "Terminal-Fenster offen=T\r\n"
                      "AutoUpDate=T\r\n"
                      "Laufende Nummer zeigen=T\r\n"
                      "Renndaten bei Programmstart einblenden=T\r\n"
                      "Renndateneinstellung Vollbild=T\r\n"
                      "[Startbildschirm]\r\n"
                      "Uhrzeit zeigen=T\r\n");
  const GeneralSettings s = Load();
  EXPECT_EQ(s.inputPort, 2);
  EXPECT_FALSE(s.inputViaNetwork);
  EXPECT_EQ(s.inputPortSettings, "38400,n,8,1");
  EXPECT_TRUE(s.surnameUpperCase);
  EXPECT_TRUE(s.takeOverClock);
  EXPECT_TRUE(s.rowSliding);
  EXPECT_TRUE(s.onTop);
  EXPECT_TRUE(s.terminalOpen);
  EXPECT_TRUE(s.autoUpdate);
  EXPECT_TRUE(s.showRunningNumber);
  EXPECT_TRUE(s.showRaceDataAtStart);
  EXPECT_TRUE(s.layoutEditorFullHeight);
  EXPECT_TRUE(s.startScreenShowsTime);
}

// Checks the typed writers against the raw store: flags as T or F, integers in decimal, and a key
// with a suffix such as kSubNet stored as its base name, a blank and the suffix.
TEST_F(GeneralSettingsTest, WritersStoreTheTextsTheReadersExpect) {
  using namespace settings;
  ASSERT_TRUE(WriteFlag(store, kUhrzeitVonZeitnahmeUebernehmen, true));
  ASSERT_TRUE(WriteFlag(store, kSpeedkommaAnzeigen, false));
  ASSERT_TRUE(WriteInt(store, kComAnschlussAusgabe, 5));
  ASSERT_TRUE(WriteText(store, kDatenverzeichnis, "/srv/rennen/"));
  ASSERT_TRUE(WriteText(store, kSubNet, "192.168.1.5", "255.255.255.0"));
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein",
                       "Uhrzeit von Zeitnahme \xFC"
                       "bernehmen",
                       ""),
            "T");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "Speedkomma anzeigen", ""), "F");
  EXPECT_EQ(store.Read("Lumatafel", "Einstellungen", "COM-Anschlu\xDF Ausgabe", ""), "5");
  EXPECT_EQ(store.Read("Lumatafel", "Pfade", "Datenverzeichnis", ""), "/srv/rennen/");
  EXPECT_EQ(store.Read("Lumatafel", "Allgemein", "SubNet 192.168.1.5", ""), "255.255.255.0");
  // ReadText applies the same suffix rule, and a suffix with no entry gives the empty default.
  EXPECT_EQ(ReadText(store, kSubNet, "192.168.1.5"), "255.255.255.0");
  EXPECT_EQ(ReadText(store, kSubNet, "10.0.0.1"), "");
  // The raw file must contain the key byte for byte, so the writer stores the key text without
  // converting it.
  EXPECT_NE(testing::ReadBytes(store.FileFor("Lumatafel")).find("COM-Anschlu\xDF Ausgabe=5"), std::string::npos);
}

}  // namespace
}  // namespace lumatafel
