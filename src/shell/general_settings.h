#pragma once
// The general settings held in memory: every option of the program that is not part of a screen
// layout, read once at start and read by all subsystems.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace lumatafel {

/// In-memory values of the general settings. Texts are Windows-1252. The comments name the stored key.
struct GeneralSettings {
  // "Pfade"
  std::string dataFolder;  ///< "Datenverzeichnis"; always ends with "/"
  std::string flagFolder;  ///< "Flagge": GIF graphics for the extra field shown as a graphic

  // Input and forwarding
  std::string inputPortSettings = "9600,n,8,1";  ///< "Einstellungen"
  int inputPort = 0;                             ///< "COM-Anschluß"; 0 = no serial input
  bool inputViaNetwork = false;                  ///< "Anzeige via TCP/IP"; always true when inputPort is 0
  bool forwardData = false;                      ///< "Daten wieder ausgeben"
  int forwardPort = 0;                           ///< "COM-Anschluß Ausgabe"
  std::string forwardPortSettings;               ///< "Einstellungen Ausgabe"
  bool forwardOnInputPort = false;               ///< forwarding goes out through the serial input port itself

  // Display of times, speeds and names
  int lapTimeFormat = 0;                      ///< "Format Rundenzeiten": 0 = 1/1000 s, 1 = 1/100 s, 2 = 1/10 s
  std::string speedUnitLabel;                 ///< "Speedbezeichnung", with one blank in front when not empty
  bool speedDecimal = false;                  ///< "Speedkomma anzeigen"
  int blinkIntervalMs = 500;                  ///< "Blinkintervall", 0..1000
  bool surnameUpperCase = false;              ///< "Nachname groß schreiben"
  bool takeOverClock = false;                 ///< "Uhrzeit von Zeitnahme übernehmen"; off when the clock cannot be set
  bool showRaceDataAtStart = false;           ///< "Renndaten bei Programmstart einblenden"
  bool raceDataOnTop = false;                 ///< "Renndaten im Vordergrund"
  bool showRunningNumber = false;             ///< "Laufende Nummer zeigen"
  std::array<std::string, 5> extraFieldName;  ///< "zFeld0" .. "zFeld4"
  int extraFieldAsGraphic = -1;               ///< "zFeldFlagge": 0..4, -1 = none
  bool startScreenShowsTime = false;          ///< "Startbildschirm"/"Uhrzeit zeigen"
  std::string pitStopText = "Pits";           ///< "PitStop"
  std::string outOfRaceText = "Out!";         ///< "OutOfRace"
  int tickerTicksPerStep = 1;                 ///< "MeldungZeit", 1..255
  int tickerPixelsPerStep = 1;                ///< "MeldungPixel", at least 1
  std::string lastLayoutFile;                 ///< "letzte Einstellung"

  // Network
  int serverPort = 5151;  ///< "ServerPort", 1..65535
  std::string serverIp;   ///< "ServerIP"
  std::string localIp;    ///< "IP"

  // Shell
  bool rowSliding = false;              ///< "Schieben"; acts from the next start
  bool onTop = false;                   ///< "OT"
  bool terminalOpen = false;            ///< "Terminal-Fenster offen"
  std::string language = "deutsch";     ///< "Sprache"
  std::string languageChoice;           ///< "Sprachauswahl"
  bool autoUpdate = false;              ///< "AutoUpDate"
  int bigDisplayPlace = 0;              ///< "BigDisplay": digital clock window 0 = not used, 1 top, 2 centred, 3 bottom
  int bigDisplayHalfSize = 0;           ///< "BigDisplayH": above 0 the clock window is halved
  bool layoutEditorFullHeight = false;  ///< "Renndateneinstellung Vollbild"
};

/// The layout file the output screen starts with when none is stored: "default-cs.ini" in the program folder.
std::string DefaultLayoutFile(const std::filesystem::path& programFolder);

/// Reads every general setting in catalogue order, with its default and normalisation.
/// `canSetClock` is asked only when "Uhrzeit von Zeitnahme übernehmen" is on; when it answers false
/// (or is empty) the setting is switched off in memory for this run, the stored value stays.
void LoadGeneralSettings(SettingsStore& store, const std::filesystem::path& programFolder, GeneralSettings& values,
                         const std::function<bool()>& canSetClock);

/// The speed unit label as held in memory: one blank in front when not empty.
std::string SpeedUnitLabelInMemory(std::string_view stored);

}  // namespace lumatafel
