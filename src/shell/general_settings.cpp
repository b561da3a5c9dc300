#include "shell/general_settings.h"

#include <memory>

#include "screens/screen_settings.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

std::string DefaultLayoutFile(const std::filesystem::path& programFolder) {
  return PathToAnsi(programFolder / kDefaultLayoutFileName);
}

std::string SpeedUnitLabelInMemory(std::string_view stored) {
  if (stored.empty()) return {};
  return " " + std::string(stored);
}

void LoadGeneralSettings(SettingsStore& store, const std::filesystem::path& programFolder, GeneralSettings& values,
                         const std::function<bool()>& canSetClock) {
  using namespace settings;

  // An empty stored data directory would become "/", the root of the whole system; it is taken
  // as not set, like a missing one.
  std::string dataFolder = ReadText(store, kDatenverzeichnis, PathToAnsi(programFolder));
  if (dataFolder.empty()) dataFolder = PathToAnsi(programFolder);
  values.dataFolder = WithTrailingSlash(dataFolder);
  values.flagFolder = ReadText(store, kFlagge);

  values.inputPortSettings = ReadText(store, kEinstellungen);
  values.inputPort = ReadInt(store, kComAnschluss);
  // Without a serial input port the feed can only come over the network.
  values.inputViaNetwork = ReadFlag(store, kAnzeigeViaTcpIp) || values.inputPort == 0;
  values.forwardData = ReadFlag(store, kDatenWiederAusgeben);
  values.forwardPort = ReadInt(store, kComAnschlussAusgabe, values.inputPort);
  values.forwardPortSettings = ReadText(store, kEinstellungenAusgabe, values.inputPortSettings);
  values.forwardOnInputPort = !values.inputViaNetwork && values.forwardPort == values.inputPort;

  values.lapTimeFormat = ReadInt(store, kFormatRundenzeiten);
  values.speedUnitLabel = SpeedUnitLabelInMemory(ReadText(store, kSpeedbezeichnung));
  values.speedDecimal = ReadFlag(store, kSpeedkommaAnzeigen);
  values.blinkIntervalMs = ReadInt(store, kBlinkintervall);
  values.surnameUpperCase = ReadFlag(store, kNachnameGrossSchreiben);
  // Taking over the feed's clock needs the right to set the system clock; without it the option
  // is off for this run, while the stored choice stays for a run that has the right.
  values.takeOverClock = ReadFlag(store, kUhrzeitVonZeitnahmeUebernehmen);
  if (values.takeOverClock && !(canSetClock && canSetClock())) {
    SetRunTimeFlag(store, kUhrzeitVonZeitnahmeUebernehmen, false);
    values.takeOverClock = false;
  }
  values.showRaceDataAtStart = ReadFlag(store, kRenndatenBeiProgrammstartEinblenden);
  values.raceDataOnTop = ReadFlag(store, kRenndatenImVordergrund);
  values.showRunningNumber = ReadFlag(store, kLaufendeNummerZeigen);
  for (size_t i = 0; i < values.extraFieldName.size(); ++i) values.extraFieldName[i] = ReadText(store, kZFeld[i]);
  values.extraFieldAsGraphic = ReadInt(store, kZFeldFlagge);
  values.startScreenShowsTime = ReadFlag(store, kStartbildschirmUhrzeitZeigen);
  values.pitStopText = ReadText(store, kPitStop);
  values.outOfRaceText = ReadText(store, kOutOfRace);
  values.tickerTicksPerStep = ReadInt(store, kMeldungZeit);
  values.tickerPixelsPerStep = ReadInt(store, kMeldungPixel);
  values.lastLayoutFile = ReadText(store, kLetzteEinstellung, DefaultLayoutFile(programFolder));
  values.serverPort = ReadInt(store, kServerPort);
  values.serverIp = ReadText(store, kServerIp);
  values.localIp = ReadText(store, kIp);
  values.rowSliding = ReadFlag(store, kSchieben);
  values.onTop = ReadFlag(store, kOt);
  values.terminalOpen = ReadFlag(store, kTerminalFensterOffen);
  values.language = ReadText(store, kSprache);
  values.languageChoice = ReadText(store, kSprachauswahl);
  values.autoUpdate = ReadFlag(store, kAutoUpdate);
  values.bigDisplayPlace = ReadInt(store, kBigDisplay);
  values.bigDisplayHalfSize = ReadInt(store, kBigDisplayH);
  values.layoutEditorFullHeight = ReadFlag(store, kRenndateneinstellungVollbild);
}

SettingsSubscription FollowGeneralSettings(SettingsStore& store, std::filesystem::path programFolder,
                                           GeneralSettings& values, std::function<bool()> canSetClock,
                                           std::function<void()> reloaded) {
  auto loading = std::make_shared<bool>(false);
  return store.Subscribe([&store, &values, folder = std::move(programFolder), canSetClock = std::move(canSetClock),
                          reloaded = std::move(reloaded), loading](const SettingChange& change) {
    // A change made by the reading itself (the clock take-over switched off) is part of it.
    if (*loading) return;
    // Window positions are no part of the values.
    bool general = false;
    for (const settings::SettingSection& section : settings::kGeneralSettingSections) {
      if (section.table.data() != settings::kFensterPositionTable)
        general = general || settings::ConcernsAny(section.table, change);
    }
    if (!general) return;
    *loading = true;
    const bool rowSliding = values.rowSliding;
    LoadGeneralSettings(store, folder, values, canSetClock);
    values.rowSliding = rowSliding;
    *loading = false;
    if (reloaded) reloaded();
  });
}

}  // namespace lumatafel
