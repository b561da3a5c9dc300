#pragma once
// The stored settings of each output screen and start screen: placement, paging, page choice and
// the layout file. One section per screen in the settings store: "Bildschirm 1" .. "Bildschirm 8"
// for output screens, "StartBildschirm 1" .. "StartBildschirm 4" for start screens.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "feed/feed_settings.h"  // ScreenSection, kRechnernummer: the feed reads them too
#include "platform/monitors.h"
#include "platform/setting_descriptor.h"
#include "platform/settings_store.h"

namespace lumatafel {

inline constexpr int kMaxOutputScreens = 8;
inline constexpr int kMaxStartScreens = 4;

/// The layout file an installation starts with, in the program folder.
inline constexpr std::string_view kDefaultLayoutFileName = "default-cs.ini";
/// The start screen's logo, in the program folder.
inline constexpr std::string_view kStartLogoFileName = "startbild.gif";

/// The window sizes and places a screen takes, in pixels of the virtual desktop. Sizes beyond any
/// monitor wall, or places beyond the window system's 16-bit coordinates, are typing errors: a screen
/// that large cannot be drawn, and its sizes in twips would no longer fit the layout's arithmetic.
/// Stored values outside read as the defaults; the replay tool refuses them on its command line.
inline constexpr int32_t kScreenSizeMin = 16;
inline constexpr int32_t kScreenSizeMax = 16384;
inline constexpr int32_t kScreenPositionMin = -32768;
inline constexpr int32_t kScreenPositionMax = 32767;

/// Settings of one output screen or start screen. Texts and paths are Windows-1252; pixels are
/// virtual-desktop pixels. Fields without a stored key live only while the program runs.
struct ScreenSettings {
  int32_t Schriftfarbe = 0xFFFFFF;            ///< "Schriftfarbe": start screen font colour (RGB &H00BBGGRR)
  int32_t Hintergrundfarbe = 0xFF9B67;        ///< "Hintergrundfarbe": start screen background
  bool SeitenverhaeltnisBeibehalten = false;  ///< "Seitenverhältnis beibehalten"
  int32_t Breite = 640;                       ///< "Breite"
  int32_t Hoehe = 480;                        ///< "Höhe"
  int32_t PositionOben = 0;                   ///< "Position oben"
  int32_t PositionLinks = 0;                  ///< "Position links"
  int16_t Relativ = 0;                        ///< "Relativ": 0 absolute, 1..7 a part of the first monitor
  bool SchriftFett = false;                   ///< "SchriftFett"
  std::string Schriftart = "Arial";           ///< "Schriftart"; also the text font of a layout that names none
  std::string Fusszeile;                      ///< "Fusszeile": start screen footer
  std::string StartLogo;                      ///< "StartLogo"; empty when not an existing file
  bool UhrzeitZeigen = false;                 ///< "Uhrzeit zeigen"
  bool UhrzeitTransparent = false;            ///< "Uhrzeit Transparent"
  bool Weiterschalten = false;                ///< "weiterschalten": page through the running data
  int16_t Weiterschaltzeit = 10;              ///< "Weiterschaltzeit": seconds per page
  int16_t Weiterschaltzeit2 = 1;              ///< "Weiterschaltzeit2": half seconds per row shown
  int16_t WeiterschaltenAbSeite = 0;          ///< not stored
  int16_t WeiterschaltenBisSeite = 0;         ///< not stored
  bool MausAnzeigen = false;                  ///< "MausAnzeigen"
  std::string Einstellung;                    ///< "Einstellung": path of the layout file
  bool StartaufstellungAnzeigen = false;      ///< "Startaufstellung anzeigen"
  bool MeisterschaftAnzeigen = false;         ///< "Meisterschaft anzeigen"
  bool NurErgebnisAnzeigen = false;           ///< "Nur Ergebnis anzeigen"
  bool KeinErgebnisAnzeigen = false;          ///< "kein Ergebnis anzeigen"
  bool Scrollen = false;                      ///< "Scrollen"
  bool NationsCup = false;                    ///< not stored
  bool Sektordarstellung = false;             ///< not stored: the screen shows the sector display (kind 8)
  bool Meldungshistory = false;               ///< not stored: the screen shows the message history (kind 9)
  int16_t Rechnernummer = 1;                  ///< "Rechnernummer": computer number 1..255
};

/// "StartBildschirm " + (n + 1); `n` counts from 0.
std::string StartScreenSection(int n);

/// What reading screen settings needs besides the store.
struct ScreenSettingsContext {
  SettingsStore& store;
  const Monitors& monitors;             ///< "Relativ" places on monitor 1, the first the search finds
  std::filesystem::path programFolder;  ///< default of "StartLogo" and of the last used layout file
};

/// The window rectangle for "Relativ" 1..7 on `monitor`; false (rectangle untouched) for other values.
bool PlaceRelative(int relativ, const MonitorRect& monitor, ScreenSettings& settings);

/// Reads output screen `screen` (0..7) from its section. Values not stored keep what `settings` held.
void ReadScreenSettings(ScreenSettings& settings, int screen, const ScreenSettingsContext& context);
/// Writes the stored keys of output screen `screen`. False when the store could not keep a value.
bool WriteScreenSettings(const ScreenSettings& settings, int screen, SettingsStore& store,
                         std::string* error = nullptr);
/// Reads start screen `n` (0..3): the start screen subset of the keys.
void ReadStartScreenSettings(ScreenSettings& settings, int n, const ScreenSettingsContext& context);
/// Writes the start screen keys of start screen `n`.
bool WriteStartScreenSettings(const ScreenSettings& settings, int n, SettingsStore& store,
                              std::string* error = nullptr);

namespace settings {

/// The layout file last read or written ("Allgemein"); default: kDefaultLayoutFileName in the program folder.
inline constexpr TextSetting kLetzteEinstellung{kAllgemein, "letzte Einstellung", ""};

// --- General settings the output screens read (DisplaySettings) ----------------------------------

/// Folder of the GIF graphics shown for an extra field.
inline constexpr TextSetting kFlagge{kPfade, "Flagge", ""};
/// Period of blinking cells in ms.
inline constexpr IntSetting kBlinkintervall{kAllgemein, "Blinkintervall", 500, IntWidth::Bits32, 0, 1000};
/// Output screens keep themselves in front.
inline constexpr FlagSetting kRenndatenImVordergrund{kAllgemein, "Renndaten im Vordergrund", false};
/// Index 0..4 of the extra field shown as a graphic; -1 = none.
inline constexpr IntSetting kZFeldFlagge{kAllgemein, "zFeldFlagge", -1, IntWidth::Bits32, -1, 4};
/// Message ticker: timer ticks per scroll step.
inline constexpr IntSetting kMeldungZeit{kAllgemein, "MeldungZeit", 1, IntWidth::Bits32, 1, 255};
/// Message ticker: pixels per scroll step.
inline constexpr IntSetting kMeldungPixel{kAllgemein, "MeldungPixel", 1, IntWidth::Bits32, 1};
/// Place of the digital clock window: 0 = not used, 1 top, 2 centred, 3 bottom.
inline constexpr IntSetting kBigDisplay{kAllgemein, "BigDisplay", 0};

// --- The keys of a screen section, read and written through InSection ------------------------------
// kScreenSectionAtRunTime and kRechnernummer are declared with the feed's settings.

inline constexpr IntSetting kSchriftfarbe{kScreenSectionAtRunTime, "Schriftfarbe", 0xFFFFFF};
inline constexpr IntSetting kHintergrundfarbe{kScreenSectionAtRunTime, "Hintergrundfarbe", 0xFF9B67};
inline constexpr FlagSetting kSeitenverhaeltnisBeibehalten{kScreenSectionAtRunTime, "Seitenverh\xE4ltnis beibehalten",
                                                           false};
/// A size or place of a screen window in pixels, read within its range.
constexpr IntSetting ScreenPixels(std::string_view key, int32_t def, int32_t min, int32_t max) {
  return IntSetting{kScreenSectionAtRunTime, key, def, IntWidth::Bits32, min, max};
}
inline constexpr IntSetting kBreite = ScreenPixels("Breite", 640, kScreenSizeMin, kScreenSizeMax);
inline constexpr IntSetting kHoehe = ScreenPixels("H\xF6he", 480, kScreenSizeMin, kScreenSizeMax);
inline constexpr IntSetting kPositionOben = ScreenPixels("Position oben", 0, kScreenPositionMin, kScreenPositionMax);
inline constexpr IntSetting kPositionLinks = ScreenPixels("Position links", 0, kScreenPositionMin, kScreenPositionMax);
inline constexpr IntSetting kRelativ{kScreenSectionAtRunTime, "Relativ", 0, IntWidth::Bits16};
inline constexpr FlagSetting kSchriftFett{kScreenSectionAtRunTime, "SchriftFett", false};
inline constexpr TextSetting kSchriftart{kScreenSectionAtRunTime, "Schriftart", "Arial"};
inline constexpr TextSetting kFusszeile{kScreenSectionAtRunTime, "Fusszeile", ""};
inline constexpr TextSetting kStartLogo{kScreenSectionAtRunTime, "StartLogo", ""};  ///< default at run time
inline constexpr FlagSetting kUhrzeitZeigen{kScreenSectionAtRunTime, "Uhrzeit zeigen", false};
inline constexpr FlagSetting kUhrzeitTransparent{kScreenSectionAtRunTime, "Uhrzeit Transparent", false};
inline constexpr FlagSetting kWeiterschalten{kScreenSectionAtRunTime, "weiterschalten", false};
inline constexpr IntSetting kWeiterschaltzeit{kScreenSectionAtRunTime, "Weiterschaltzeit", 10, IntWidth::Bits16};
inline constexpr IntSetting kWeiterschaltzeit2{kScreenSectionAtRunTime, "Weiterschaltzeit2", 1, IntWidth::Bits16};
inline constexpr FlagSetting kMausAnzeigen{kScreenSectionAtRunTime, "MausAnzeigen", false};
inline constexpr TextSetting kEinstellung{kScreenSectionAtRunTime, "Einstellung", ""};  ///< default at run time
inline constexpr FlagSetting kStartaufstellungAnzeigen{kScreenSectionAtRunTime, "Startaufstellung anzeigen", false};
inline constexpr FlagSetting kMeisterschaftAnzeigen{kScreenSectionAtRunTime, "Meisterschaft anzeigen", false};
inline constexpr FlagSetting kNurErgebnisAnzeigen{kScreenSectionAtRunTime, "Nur Ergebnis anzeigen", false};
inline constexpr FlagSetting kKeinErgebnisAnzeigen{kScreenSectionAtRunTime, "kein Ergebnis anzeigen", false};
inline constexpr FlagSetting kScrollen{kScreenSectionAtRunTime, "Scrollen", false};

/// The keys of a screen section ("Bildschirm n", "StartBildschirm n"), in the order of the table of
/// screen settings; a start screen stores the start screen subset (WriteStartScreenSettings).
inline constexpr SettingEntry kScreenSettingTable[] = {
    kSchriftfarbe,
    kHintergrundfarbe,
    kSeitenverhaeltnisBeibehalten,
    kBreite,
    kHoehe,
    kPositionOben,
    kPositionLinks,
    kRelativ,
    kSchriftFett,
    kSchriftart,
    kFusszeile,
    kStartLogo,
    kUhrzeitZeigen,
    kUhrzeitTransparent,
    kWeiterschalten,
    kWeiterschaltzeit,
    kWeiterschaltzeit2,
    kMausAnzeigen,
    kEinstellung,
    kStartaufstellungAnzeigen,
    kMeisterschaftAnzeigen,
    kNurErgebnisAnzeigen,
    kKeinErgebnisAnzeigen,
    kScrollen,
    kRechnernummer,
};

}  // namespace settings

}  // namespace lumatafel
