#pragma once
// Every general setting of the program: the keys only the shell reads are declared here, the others
// where they are read (feed/feed_settings.h, screens/screen_settings.h); the tables of the sections
// list them all. Readers and writers take these descriptors, so a key is spelled in exactly one place.
//
// Section and key names are Windows-1252 text like every text of the program, so umlauts are
// written as escapes ("COM-Anschlu\xDF" is "COM-Anschluß").

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "feed/feed_settings.h"
#include "platform/setting_descriptor.h"
#include "screens/screen_settings.h"  // kLetzteEinstellung: the layout files remember it

namespace lumatafel::settings {

/// The application name of the updater's bookkeeping.
inline constexpr std::string_view kOnlineUpdateAppName = "OnlineUpdate";

// --- The catalogue, in the order the program loads it ---------------------------------------------

inline constexpr std::string_view kStartbildschirm = "Startbildschirm";
inline constexpr std::string_view kFensterPositionSection = "FensterPosition";

/// Show the race data (not the start screen) at start.
inline constexpr FlagSetting kRenndatenBeiProgrammstartEinblenden{kAllgemein, "Renndaten bei Programmstart einblenden",
                                                                  false};
/// The start screen and the information window show the time of day.
inline constexpr FlagSetting kStartbildschirmUhrzeitZeigen{kStartbildschirm, "Uhrzeit zeigen", false};
// "letzte Einstellung" (kLetzteEinstellung), the layout file loaded for the output screen at start, is
// declared with the screen settings: writing a layout remembers it.
/// Main window always on top.
inline constexpr FlagSetting kOt{kAllgemein, "OT", false};
/// The terminal window is reopened at start.
inline constexpr FlagSetting kTerminalFensterOffen{kAllgemein, "Terminal-Fenster offen", false};
/// Language selection.
inline constexpr TextSetting kSprache{kAllgemein, "Sprache", "deutsch"};
inline constexpr TextSetting kSprachauswahl{kAllgemein, "Sprachauswahl", ""};
/// Daily automatic update check.
inline constexpr FlagSetting kAutoUpdate{kAllgemein, "AutoUpDate", false};
/// Above 0: the digital clock window at half size (1 and 3 also shift it right).
inline constexpr IntSetting kBigDisplayH{kAllgemein, "BigDisplayH", 0};
/// Screen counts as last confirmed; written by the screen arrangement dialog, not read at start.
inline constexpr IntSetting kAnzahlAusgabeSchirme{kAllgemein, "AnzahlAusgabeSchirme", 1};
inline constexpr IntSetting kAnzahlStartSchirme{kAllgemein, "AnzahlStartSchirme", 1};
/// Layout editor: the column list at full height.
inline constexpr FlagSetting kRenndateneinstellungVollbild{kAllgemein, "Renndateneinstellung Vollbild", false};
/// Window position records: key = form name without its leading "frm".
inline constexpr TextSettingFamily kFensterPosition{kFensterPositionSection, "", ""};

// --- One table per section, in catalogue order ------------------------------------------------------

inline constexpr SettingEntry kPfadeTable[] = {kDatenverzeichnis, kFlagge};
inline constexpr SettingEntry kEinstellungenTable[] = {kEinstellungen, kComAnschluss, kDatenWiederAusgeben,
                                                       kComAnschlussAusgabe, kEinstellungenAusgabe};
inline constexpr SettingEntry kAllgemeinTable[] = {
    kAnzeigeViaTcpIp,
    kFormatRundenzeiten,
    kSpeedbezeichnung,
    kSpeedkommaAnzeigen,
    kBlinkintervall,
    kNachnameGrossSchreiben,
    kUhrzeitVonZeitnahmeUebernehmen,
    kRenndatenBeiProgrammstartEinblenden,
    kRenndatenImVordergrund,
    kLaufendeNummerZeigen,
    kZFeld[0],
    kZFeld[1],
    kZFeld[2],
    kZFeld[3],
    kZFeld[4],
    kZFeldFlagge,
    kPitStop,
    kOutOfRace,
    kMeldungZeit,
    kMeldungPixel,
    kLetzteEinstellung,
    kServerPort,
    kServerIp,
    kIp,
    kSubNet,
    kSchieben,
    kOt,
    kTerminalFensterOffen,
    kSprache,
    kSprachauswahl,
    kAutoUpdate,
    kBigDisplay,
    kBigDisplayH,
    kAnzahlAusgabeSchirme,
    kAnzahlStartSchirme,
    kRenndateneinstellungVollbild,
};
inline constexpr SettingEntry kStartbildschirmTable[] = {kStartbildschirmUhrzeitZeigen};
inline constexpr SettingEntry kFensterPositionTable[] = {kFensterPosition};

/// A section of the general settings and its table.
struct SettingSection {
  std::string_view section;
  SettingTable table;
};
/// Every section of the general settings.
inline constexpr SettingSection kGeneralSettingSections[] = {
    {kPfade, kPfadeTable},
    {kEinstellungenSection, kEinstellungenTable},
    {kAllgemein, kAllgemeinTable},
    {kStartbildschirm, kStartbildschirmTable},
    {kFensterPositionSection, kFensterPositionTable},
};

/// The updater's record of the folder the program was installed in: application "OnlineUpdate",
/// section = product name, key "Verzeichnis".
inline constexpr std::string_view kOnlineUpdateVerzeichnis = "Verzeichnis";

}  // namespace lumatafel::settings
