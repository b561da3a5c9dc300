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

#include "platform/setting_descriptor.h"
#include "screens/screen_settings.h"  // kLetzteEinstellung: the layout files remember it

namespace lumatafel::settings {

/// The application name of the updater's bookkeeping.
inline constexpr std::string_view kOnlineUpdateAppName = "OnlineUpdate";

// --- The catalogue, in the order the program loads it ---------------------------------------------

inline constexpr std::string_view kPfade = "Pfade";
inline constexpr std::string_view kEinstellungenSection = "Einstellungen";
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
// "letzte Einstellung" (kLetzteEinstellung), the layout file loaded for the output screen at start, is
// declared with the screen settings: writing a layout remembers it.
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
