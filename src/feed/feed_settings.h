#pragma once
// The stored settings the feed reads or writes itself, declared here once: the values of
// FeedSettings, the network link's server and address, the extra field names the timing program
// announces, and the computer number of the output screens (the keep-alive line and the message
// targets name it). Higher layers list them in their section tables.
//
// Section and key names are Windows-1252 ("COM-Anschlu\xDF" is "COM-Anschluß").

#include <array>
#include <string>
#include <string_view>

#include "platform/setting_descriptor.h"

namespace lumatafel {

/// "Bildschirm " + (screen + 1): the section of output screen `screen` (from 0).
std::string ScreenSection(int screen);

namespace settings {

inline constexpr std::string_view kPfade = "Pfade";
inline constexpr std::string_view kEinstellungenSection = "Einstellungen";

// --- What the decoder, the evaluation and the formatters read (FeedSettings) -----------------------

/// Data directory; its default is the program folder (run time).
inline constexpr TextSetting kDatenverzeichnis{kPfade, "Datenverzeichnis", ""};
/// Resolution of displayed times: 0 = 1/1000 s, 1 = 1/100 s, 2 = 1/10 s.
inline constexpr IntSetting kFormatRundenzeiten{kAllgemein, "Format Rundenzeiten", 0, IntWidth::Bits32, 0, 2};
/// Unit label written after every speed.
inline constexpr TextSetting kSpeedbezeichnung{kAllgemein, "Speedbezeichnung", ""};
/// Speeds with one decimal.
inline constexpr FlagSetting kSpeedkommaAnzeigen{kAllgemein, "Speedkomma anzeigen", false};
/// Surnames in capitals.
inline constexpr FlagSetting kNachnameGrossSchreiben{kAllgemein, "Nachname gro\xDF schreiben", false};
/// Set the computer's date and time from the feed. Switched off for the rest of the run (a run-time
/// value, the stored choice stays) when the clock cannot be set.
inline constexpr FlagSetting kUhrzeitVonZeitnahmeUebernehmen{kAllgemein,
                                                             "Uhrzeit von Zeitnahme \xFC"
                                                             "bernehmen",
                                                             false};
/// Running number instead of start number.
inline constexpr FlagSetting kLaufendeNummerZeigen{kAllgemein, "Laufende Nummer zeigen", false};
/// Competitor rows slide into their new places (takes effect at the next start).
inline constexpr FlagSetting kSchieben{kAllgemein, "Schieben", false};
/// Text shown for a competitor in the pits.
inline constexpr TextSetting kPitStop{kAllgemein, "PitStop", "Pits"};
/// Text shown for a competitor out of the race.
inline constexpr TextSetting kOutOfRace{kAllgemein, "OutOfRace", "Out!"};
/// Display names of the five extra fields of a competitor, as the timing program last announced them.
inline constexpr std::array<TextSetting, 5> kZFeld{{{kAllgemein, "zFeld0", ""},
                                                    {kAllgemein, "zFeld1", ""},
                                                    {kAllgemein, "zFeld2", ""},
                                                    {kAllgemein, "zFeld3", ""},
                                                    {kAllgemein, "zFeld4", ""}}};

// --- The input and its forwarding (InputSettings) ------------------------------------------------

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

// --- The network link ------------------------------------------------------------------------------

/// TCP port of the timing program's data server.
inline constexpr IntSetting kServerPort{kAllgemein, "ServerPort", 5151, IntWidth::Bits32, 1, 65535};
/// Last server address found by the server search.
inline constexpr TextSetting kServerIp{kAllgemein, "ServerIP", ""};
/// Local network address chosen for talking to the timing program.
inline constexpr TextSetting kIp{kAllgemein, "IP", ""};
/// Subnet mask typed in for a local address: key "SubNet " + the address.
inline constexpr TextSettingFamily kSubNet{kAllgemein, "SubNet ", ""};

// --- Output screens ------------------------------------------------------------------------------

/// The keys of a screen section. Their section is named at run time (ScreenSection, StartScreenSection),
/// so they are read and written through InSection.
inline constexpr std::string_view kScreenSectionAtRunTime = "";
/// The computer number of an output screen, 1..255: the keep-alive line names the first screen's,
/// and a message reaches the screens whose number it lists.
inline constexpr IntSetting kRechnernummer{kScreenSectionAtRunTime, "Rechnernummer", 1, IntWidth::Bits16, 1, 255};

}  // namespace settings

/// The stored computer number of output screen `screen` (from 0).
int ComputerNumber(SettingsStore& store, int screen);

}  // namespace lumatafel
