#pragma once
// The general settings held in memory: every option of the program that is not part of a screen
// layout, read once at start and read by all subsystems.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "feed/feed_context.h"  // FeedSettings
#include "platform/settings_store.h"
#include "screens/race_data_screen.h"  // DisplaySettings

namespace lumatafel {

/// In-memory values of the general settings. Texts are Windows-1252. The comments name the stored key.
/// The values the feed and the output screens read are their parts FeedSettings and DisplaySettings,
/// held once: the program hands those parts on instead of copying them field by field.
struct GeneralSettings : FeedSettings, DisplaySettings {
  // Input and forwarding
  std::string inputPortSettings = "9600,n,8,1";  ///< "Einstellungen"
  int inputPort = 0;                             ///< "COM-Anschluß"; 0 = no serial input
  bool inputViaNetwork = false;                  ///< "Anzeige via TCP/IP"; always true when inputPort is 0
  bool forwardData = false;                      ///< "Daten wieder ausgeben"
  int forwardPort = 0;                           ///< "COM-Anschluß Ausgabe"
  std::string forwardPortSettings;               ///< "Einstellungen Ausgabe"
  bool forwardOnInputPort = false;               ///< forwarding goes out through the serial input port itself

  // Display of times, speeds and names
  bool showRaceDataAtStart = false;           ///< "Renndaten bei Programmstart einblenden"
  std::array<std::string, 5> extraFieldName;  ///< "zFeld0" .. "zFeld4"
  bool startScreenShowsTime = false;          ///< "Startbildschirm"/"Uhrzeit zeigen"
  std::string lastLayoutFile;                 ///< "letzte Einstellung"

  // Network
  int serverPort = 5151;  ///< "ServerPort", 1..65535
  std::string serverIp;   ///< "ServerIP"
  std::string localIp;    ///< "IP"

  // Shell
  bool onTop = false;                   ///< "OT"
  bool terminalOpen = false;            ///< "Terminal-Fenster offen"
  std::string language = "deutsch";     ///< "Sprache"
  std::string languageChoice;           ///< "Sprachauswahl"
  bool autoUpdate = false;              ///< "AutoUpDate"
  int bigDisplayHalfSize = 0;           ///< "BigDisplayH": above 0 the clock window is halved
  bool layoutEditorFullHeight = false;  ///< "Renndateneinstellung Vollbild"
};

/// The layout file the output screen starts with when none is stored: "default-cs.ini" in the program folder.
std::string DefaultLayoutFile(const std::filesystem::path& programFolder);

/// Reads every general setting in catalogue order, with its default and normalisation.
/// `canSetClock` is asked only when "Uhrzeit von Zeitnahme übernehmen" is on; when it answers false
/// (or is empty) the setting is switched off for this run (a run-time value), the stored value stays.
void LoadGeneralSettings(SettingsStore& store, const std::filesystem::path& programFolder, GeneralSettings& values,
                         const std::function<bool()>& canSetClock);

/// Keeps `values` current: whenever a general setting changes, stored or for this run only, they are
/// read again as LoadGeneralSettings reads them and `reloaded` runs (to hand them on). "Schieben" keeps
/// its value: a change acts from the next start.
[[nodiscard]] SettingsSubscription FollowGeneralSettings(SettingsStore& store, std::filesystem::path programFolder,
                                                         GeneralSettings& values, std::function<bool()> canSetClock,
                                                         std::function<void()> reloaded);

/// The speed unit label as held in memory: one blank in front when not empty.
std::string SpeedUnitLabelInMemory(std::string_view stored);

}  // namespace lumatafel
