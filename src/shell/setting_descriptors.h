#pragma once
// Every general setting of the program named once: section, key and default. Readers and writers
// take these descriptors, so a key is spelled in exactly one place.
//
// Section and key names are Windows-1252 text like every text of the program, so umlauts are
// written as escapes ("COM-Anschlu\xDF" is "COM-Anschluß").

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/product.h"
#include "platform/settings_store.h"

namespace lumatafel::settings {

/// The application name under which every general setting is stored.
inline constexpr std::string_view kAppName = kProductName;
/// The application name of the updater's bookkeeping.
inline constexpr std::string_view kOnlineUpdateAppName = "OnlineUpdate";

/// A boolean stored as "T"/"F"; read true when the text begins with "T" or "W" in either case.
struct FlagSetting {
  std::string_view section, key;
  bool def = false;
};

/// How many bits the stored number is converted to; a number that does not fit reads as 0.
enum class IntWidth { Bits16, Bits32 };

/// A whole number stored as decimal text and read leniently (the leading number, 0 when none).
/// A value outside [min, max] reads as the default.
struct IntSetting {
  std::string_view section, key;
  int32_t def = 0;
  IntWidth width = IntWidth::Bits32;
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
};

/// A text or path, stored as it is.
struct TextSetting {
  std::string_view section, key;
  std::string_view def;
};

/// Text settings whose key is a fixed prefix followed by a variable part ("SubNet " + address,
/// the window position records keyed by form name).
struct TextSettingFamily {
  std::string_view section, keyPrefix;
  std::string_view def;
};

// --- Readers and writers (application name "Lumatafel") -------------------------------------------

bool ReadFlag(SettingsStore& store, const FlagSetting& setting);
int32_t ReadInt(SettingsStore& store, const IntSetting& setting);
/// With a default known only at run time (it also replaces the fallback of the range check).
int32_t ReadInt(SettingsStore& store, const IntSetting& setting, int32_t runtimeDefault);
std::string ReadText(SettingsStore& store, const TextSetting& setting);
/// With a default known only at run time (the program folder, the input port settings ...).
std::string ReadText(SettingsStore& store, const TextSetting& setting, std::string_view runtimeDefault);
std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix);
std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
                     std::string_view runtimeDefault);

/// The writers return false when the store could not keep the value; `error` then says why.
bool WriteFlag(SettingsStore& store, const FlagSetting& setting, bool value, std::string* error = nullptr);
bool WriteInt(SettingsStore& store, const IntSetting& setting, int32_t value, std::string* error = nullptr);
bool WriteText(SettingsStore& store, const TextSetting& setting, std::string_view value, std::string* error = nullptr);
bool WriteText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
               std::string_view value, std::string* error = nullptr);

/// The numeric reading of a stored text as `setting` describes it (conversion width and range).
int32_t IntFromText(std::string_view text, const IntSetting& setting, int32_t fallback);

// --- The catalogue, in the order the program loads it ---------------------------------------------

inline constexpr std::string_view kPfade = "Pfade";
inline constexpr std::string_view kEinstellungenSection = "Einstellungen";
inline constexpr std::string_view kAllgemein = "Allgemein";
inline constexpr std::string_view kStartbildschirm = "Startbildschirm";
inline constexpr std::string_view kFensterPositionSection = "FensterPosition";

/// Data directory; its default is the program folder (run time).
inline constexpr TextSetting kDatenverzeichnis{kPfade, "Datenverzeichnis", ""};
/// Folder of the GIF graphics shown for an extra field.
inline constexpr TextSetting kFlagge{kPfade, "Flagge", ""};
/// Line settings of the serial input port.
inline constexpr TextSetting kEinstellungen{kEinstellungenSection, "Einstellungen", "9600,n,8,1"};
/// Serial input port number; 0 = no serial input.
inline constexpr IntSetting kComAnschluss{kEinstellungenSection, "COM-Anschlu\xDF", 0, IntWidth::Bits16};
/// The feed comes over the network.
inline constexpr FlagSetting kAnzeigeViaTcpIp{kAllgemein, "Anzeige via TCP/IP", false};
/// Pass the received feed on through a serial port.
inline constexpr FlagSetting kDatenWiederAusgeben{kEinstellungenSection, "Daten wieder ausgeben", false};
/// Serial port for passing the feed on; its default is the input port number (run time).
inline constexpr IntSetting kComAnschlussAusgabe{kEinstellungenSection, "COM-Anschlu\xDF Ausgabe", 0, IntWidth::Bits16};
/// Line settings of that port; its default is the input port's settings text (run time).
inline constexpr TextSetting kEinstellungenAusgabe{kEinstellungenSection, "Einstellungen Ausgabe", ""};
/// Resolution of displayed times: 0 = 1/1000 s, 1 = 1/100 s, 2 = 1/10 s.
inline constexpr IntSetting kFormatRundenzeiten{kAllgemein, "Format Rundenzeiten", 0, IntWidth::Bits32, 0, 2};
/// Unit label written after every speed.
inline constexpr TextSetting kSpeedbezeichnung{kAllgemein, "Speedbezeichnung", ""};
/// Speeds with one decimal.
inline constexpr FlagSetting kSpeedkommaAnzeigen{kAllgemein, "Speedkomma anzeigen", false};
/// Period of blinking cells in ms.
inline constexpr IntSetting kBlinkintervall{kAllgemein, "Blinkintervall", 500, IntWidth::Bits32, 0, 1000};
/// Surnames in capitals.
inline constexpr FlagSetting kNachnameGrossSchreiben{kAllgemein, "Nachname gro\xDF schreiben", false};
/// Set the computer's date and time from the feed.
inline constexpr FlagSetting kUhrzeitVonZeitnahmeUebernehmen{kAllgemein,
                                                             "Uhrzeit von Zeitnahme \xFC"
                                                             "bernehmen",
                                                             false};
/// Show the race data (not the start screen) at start.
inline constexpr FlagSetting kRenndatenBeiProgrammstartEinblenden{kAllgemein, "Renndaten bei Programmstart einblenden",
                                                                  false};
/// Output screens keep themselves in front.
inline constexpr FlagSetting kRenndatenImVordergrund{kAllgemein, "Renndaten im Vordergrund", false};
/// Running number instead of start number.
inline constexpr FlagSetting kLaufendeNummerZeigen{kAllgemein, "Laufende Nummer zeigen", false};
/// Display names of the five extra fields of a competitor.
inline constexpr std::array<TextSetting, 5> kZFeld{{{kAllgemein, "zFeld0", ""},
                                                    {kAllgemein, "zFeld1", ""},
                                                    {kAllgemein, "zFeld2", ""},
                                                    {kAllgemein, "zFeld3", ""},
                                                    {kAllgemein, "zFeld4", ""}}};
/// Index 0..4 of the extra field shown as a graphic; -1 = none.
inline constexpr IntSetting kZFeldFlagge{kAllgemein, "zFeldFlagge", -1, IntWidth::Bits32, -1, 4};
/// The start screen and the information window show the time of day.
inline constexpr FlagSetting kStartbildschirmUhrzeitZeigen{kStartbildschirm, "Uhrzeit zeigen", false};
/// Text shown for a competitor in the pits.
inline constexpr TextSetting kPitStop{kAllgemein, "PitStop", "Pits"};
/// Text shown for a competitor out of the race.
inline constexpr TextSetting kOutOfRace{kAllgemein, "OutOfRace", "Out!"};
/// Message ticker: timer ticks per scroll step.
inline constexpr IntSetting kMeldungZeit{kAllgemein, "MeldungZeit", 1, IntWidth::Bits32, 1, 255};
/// Message ticker: pixels per scroll step.
inline constexpr IntSetting kMeldungPixel{kAllgemein, "MeldungPixel", 1, IntWidth::Bits32, 1};
/// Layout file loaded for the output screen at start; default the program folder's "default-cs.ini".
inline constexpr TextSetting kLetzteEinstellung{kAllgemein, "letzte Einstellung", ""};
/// TCP port of the timing program's data server.
inline constexpr IntSetting kServerPort{kAllgemein, "ServerPort", 5151, IntWidth::Bits32, 1, 65535};
/// Last server address found by the server search.
inline constexpr TextSetting kServerIp{kAllgemein, "ServerIP", ""};
/// Local network address chosen for talking to the timing program.
inline constexpr TextSetting kIp{kAllgemein, "IP", ""};
/// Subnet mask typed in for a local address: key "SubNet " + the address.
inline constexpr TextSettingFamily kSubNet{kAllgemein, "SubNet ", ""};
/// Competitor rows slide into their new places (takes effect at the next start).
inline constexpr FlagSetting kSchieben{kAllgemein, "Schieben", false};
/// Main window always on top.
inline constexpr FlagSetting kOt{kAllgemein, "OT", false};
/// The terminal window is reopened at start.
inline constexpr FlagSetting kTerminalFensterOffen{kAllgemein, "Terminal-Fenster offen", false};
/// Language selection.
inline constexpr TextSetting kSprache{kAllgemein, "Sprache", "deutsch"};
inline constexpr TextSetting kSprachauswahl{kAllgemein, "Sprachauswahl", ""};
/// Daily automatic update check.
inline constexpr FlagSetting kAutoUpdate{kAllgemein, "AutoUpDate", false};
/// Place of the digital clock window: 0 = not used, 1 top, 2 centred, 3 bottom.
inline constexpr IntSetting kBigDisplay{kAllgemein, "BigDisplay", 0};
/// Above 0: the digital clock window at half size (1 and 3 also shift it right).
inline constexpr IntSetting kBigDisplayH{kAllgemein, "BigDisplayH", 0};
/// Screen counts as last confirmed; written by the screen arrangement dialog, not read at start.
inline constexpr IntSetting kAnzahlAusgabeSchirme{kAllgemein, "AnzahlAusgabeSchirme", 1};
inline constexpr IntSetting kAnzahlStartSchirme{kAllgemein, "AnzahlStartSchirme", 1};
/// Layout editor: the column list at full height.
inline constexpr FlagSetting kRenndateneinstellungVollbild{kAllgemein, "Renndateneinstellung Vollbild", false};
/// Window position records: key = form name without its leading "frm".
inline constexpr TextSettingFamily kFensterPosition{kFensterPositionSection, "", ""};

/// The updater's record of the folder the program was installed in: application "OnlineUpdate",
/// section = product name, key "Verzeichnis".
inline constexpr std::string_view kOnlineUpdateVerzeichnis = "Verzeichnis";

}  // namespace lumatafel::settings
