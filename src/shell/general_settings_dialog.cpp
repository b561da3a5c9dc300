#include "shell/general_settings_dialog.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "feed/fields.h"
#include "feed/race_state.h"
#include "platform/codepage.h"
#include "platform/product.h"
#include "shell/folders.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace {

using settings::SettingEntry;

constexpr const char* kDataFolderTitle =
    "Arbeitsverzeichnis ausw\xE4"
    "hlen";
constexpr const char* kFlagFolderTitle =
    "Verzeichnis Flaggen ausw\xE4"
    "hlen";
// After the input port in the forwarding list: the feed goes back out on the input line itself.
constexpr const char* kThroughInput =
    "(\xFC"
    "ber Dateneingang)";
constexpr const char* kNoForwardPort =
    "Bitte eine Schnittstelle f\xFC"
    "r die Ausgabe w\xE4"
    "hlen";

bool IsFlag(GeneralField field) {
  return ControlOf(field).setting.Type() == settings::SettingType::Flag;
}

// A whole number as typed, blanks around it allowed; nothing for anything else.
std::optional<int64_t> WholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A configured port that is not plugged in now stays the choice, so that OK does not change it.
void KeepChosen(PortChoice& ports, int port) {
  if (ports.selected >= 0 || port < 1) return;
  ports.selected = int(ports.texts.size());
  ports.texts.push_back("COM" + std::to_string(port));
  ports.numbers.push_back(port);
}

}  // namespace

// The order is the order OK stores them in: the input and its passing on first, as the program takes
// them up in that order, each port and its line before the switch that puts them to use.
const std::array<GeneralControl, kGeneralFieldCount> kGeneralControls{{
    {GeneralField::InputPort, GeneralTab::Schnittstellen, "Dateneingang", settings::kComAnschluss},
    {GeneralField::InputLine, GeneralTab::Schnittstellen, "Baudrate", settings::kEinstellungen},
    {GeneralField::InputViaNetwork, GeneralTab::Schnittstellen, "Netzwerk (TCP/IP)", settings::kAnzeigeViaTcpIp},
    {GeneralField::ForwardPort, GeneralTab::Schnittstellen,
     "Ausgabe \xFC"
     "ber",
     settings::kComAnschlussAusgabe},
    {GeneralField::ForwardLine, GeneralTab::Schnittstellen, "Baudrate", settings::kEinstellungenAusgabe},
    {GeneralField::ForwardData, GeneralTab::Schnittstellen, "Daten wieder ausgeben", settings::kDatenWiederAusgeben},
    {GeneralField::TimeFormat, GeneralTab::Allgemein, "Ausgabe Zeiten", settings::kFormatRundenzeiten},
    {GeneralField::PitStop, GeneralTab::Allgemein, "PitStop", settings::kPitStop},
    {GeneralField::OutOfRace, GeneralTab::Allgemein, "OutOfRace", settings::kOutOfRace},
    {GeneralField::RaceDataAtStart, GeneralTab::Allgemein,
     "Renndaten bei Programmstart \xF6"
     "ffnen",
     settings::kRenndatenBeiProgrammstartEinblenden},
    {GeneralField::RunningNumber, GeneralTab::Allgemein, "laufende Nr anstatt StNr", settings::kLaufendeNummerZeigen},
    {GeneralField::TickerInterval, GeneralTab::Allgemein, "Interval", settings::kMeldungZeit},
    {GeneralField::TickerPixels, GeneralTab::Allgemein, "Pixel", settings::kMeldungPixel},
    {GeneralField::GraphicField, GeneralTab::Zusatzfelder, "als Grafik anzeigen", settings::kZFeldFlagge},
    {GeneralField::FlagFolder, GeneralTab::Zusatzfelder, "Verzeichnis f\xFCr Grafiken (GIF)", settings::kFlagge},
    {GeneralField::SurnameUpperCase, GeneralTab::Allgemein, "Nachname gro\xDF schreiben",
     settings::kNachnameGrossSchreiben},
    {GeneralField::TakeOverClock, GeneralTab::Allgemein,
     "Uhrzeit von Zeitnahme \xFC"
     "bernehmen",
     settings::kUhrzeitVonZeitnahmeUebernehmen},
    {GeneralField::SpeedLabel, GeneralTab::Allgemein, "Speedbezeichnung", settings::kSpeedbezeichnung},
    {GeneralField::SpeedDecimal, GeneralTab::Allgemein, "Speedkomma anzeigen", settings::kSpeedkommaAnzeigen},
    {GeneralField::BlinkInterval, GeneralTab::Allgemein, "Blinkintervall", settings::kBlinkintervall},
    {GeneralField::DataFolder, GeneralTab::Verzeichnisse, "Arbeitsverzeichnis", settings::kDatenverzeichnis},
    {GeneralField::RowSliding, GeneralTab::Allgemein, "Zeilen Schieben", settings::kSchieben},
    {GeneralField::ServerPort, GeneralTab::Schnittstellen, "Server-Port", settings::kServerPort},
}};

const GeneralControl& ControlOf(GeneralField field) {
  for (const GeneralControl& control : kGeneralControls)
    if (control.field == field) return control;
  return kGeneralControls.front();  // every field is listed (checked by the tests)
}

GeneralSettingsDialog::GeneralSettingsDialog(GeneralDialogInput input) : m_input(std::move(input)) {
  SettingsStore& store = m_input.store;
  // Every control starts from the value in effect, read as the program reads it.
  for (const GeneralControl& control : kGeneralControls)
    m_values[size_t(control.field)] = control.setting.ReadText(store);
  // The data directory in effect has its default (the program folder) and its "/" at the end.
  const GeneralSettings& general = m_input.general;
  m_values[size_t(GeneralField::DataFolder)] = general.dataFolder;
  // The input and its passing on as in effect: without a serial port the input is the network, and the
  // forwarding port and its line default to the input's.
  m_values[size_t(GeneralField::InputViaNetwork)] = general.inputViaNetwork ? "T" : "F";
  m_values[size_t(GeneralField::InputPort)] = std::to_string(general.inputPort);
  m_values[size_t(GeneralField::InputLine)] = general.inputPortSettings;
  m_values[size_t(GeneralField::ForwardData)] = general.forwardData ? "T" : "F";
  m_values[size_t(GeneralField::ForwardPort)] = std::to_string(general.forwardPort);
  m_values[size_t(GeneralField::ForwardLine)] = general.forwardPortSettings;
  m_clockOffered = m_input.canSetClock && m_input.canSetClock();
  if (!m_clockOffered) m_values[size_t(GeneralField::TakeOverClock)] = "F";
  m_initial = m_values;
}

std::string_view GeneralSettingsDialog::TabCaption(GeneralTab tab) {
  switch (tab) {
    case GeneralTab::Schnittstellen:
      return "Schnittstellen";
    case GeneralTab::Allgemein:
      return "Allgemein";
    case GeneralTab::Verzeichnisse:
      return "Verzeichnisse";
    case GeneralTab::Zusatzfelder:
      return "Zusatzfelder";
  }
  return {};
}

void GeneralSettingsDialog::SelectTab(GeneralTab tab) {
  m_tab = tab;
  m_defaultsShown = tab == GeneralTab::Allgemein;
}

void GeneralSettingsDialog::SetDefaults() {
  SetChecked(GeneralField::RaceDataAtStart, true);
  if (m_clockOffered) SetChecked(GeneralField::TakeOverClock, true);
}

bool GeneralSettingsDialog::Checked(GeneralField field) const {
  return Value(field) == "T";
}

void GeneralSettingsDialog::SetChecked(GeneralField field, bool on) {
  if (!IsFlag(field)) return;
  if (field == GeneralField::TakeOverClock && !m_clockOffered) return;
  m_values[size_t(field)] = on ? "T" : "F";
}

void GeneralSettingsDialog::SetText(GeneralField field, std::string text) {
  if (IsFlag(field)) return;
  m_values[size_t(field)] = std::move(text);
  m_errors[size_t(field)].clear();
}

int GeneralSettingsDialog::Number(GeneralField field) const {
  return int(WholeNumber(Value(field)).value_or(0));
}

void GeneralSettingsDialog::SetNumber(GeneralField field, int value) {
  const SettingEntry& setting = ControlOf(field).setting;
  SetText(field, std::to_string(std::clamp(value, setting.Min(), setting.Max())));
}

std::string GeneralSettingsDialog::BlinkLabel() const {
  return std::to_string(Number(GeneralField::BlinkInterval)) + " msec";
}

std::string GeneralSettingsDialog::ExtraFieldTitle(int index) const {
  // A name the feed announced stands as sent; without one the program names the field, in the
  // operator's language.
  const auto& names = m_input.raceState.extraFieldName;
  if (index >= 0 && index < int(names.size()) && !names[size_t(index)].empty())
    return lumatafel::ExtraFieldTitle(m_input.raceState, "ZF", index);
  return m_input.translator.WindowText("ZF") + " " + std::to_string(index + 1);
}

void GeneralSettingsDialog::SetGraphic(int index, bool on) {
  if (index < 0 || index > 4) return;
  if (on)
    SetNumber(GeneralField::GraphicField, index);
  else if (GraphicChecked(index))
    SetNumber(GeneralField::GraphicField, -1);
}

PortChoice GeneralSettingsDialog::InputChoice() const {
  const bool serial = !Checked(GeneralField::InputViaNetwork);
  const int port = Number(GeneralField::InputPort);
  PortChoice ports = OfferedPorts(m_input.ports, m_input.boardPorts, serial ? port : -1);
  if (serial) KeepChosen(ports, port);
  ports.texts.insert(ports.texts.begin(), Text("Netzwerk (TCP/IP)"));
  ports.numbers.insert(ports.numbers.begin(), 0);
  ports.selected = serial ? ports.selected + 1 : 0;
  return ports;
}

void GeneralSettingsDialog::SetInput(int port) {
  SetChecked(GeneralField::InputViaNetwork, port <= 0);
  if (port > 0) SetNumber(GeneralField::InputPort, port);
}

PortChoice GeneralSettingsDialog::ForwardChoice() const {
  const int port = Number(GeneralField::ForwardPort);
  PortChoice ports = OfferedPorts(m_input.ports, m_input.boardPorts, port);
  KeepChosen(ports, port);
  if (!Checked(GeneralField::InputViaNetwork)) {
    const int input = Number(GeneralField::InputPort);
    for (size_t i = 0; i < ports.numbers.size(); ++i)
      if (ports.numbers[i] == input) ports.texts[i] += " " + Text(kThroughInput);
  }
  return ports;
}

void GeneralSettingsDialog::SetForwardPort(int port) {
  if (port > 0) SetNumber(GeneralField::ForwardPort, port);
}

int GeneralSettingsDialog::Baud(GeneralField line) const {
  return BaudOf(Value(line));
}

void GeneralSettingsDialog::SetBaud(GeneralField line, int baud) {
  if (line != GeneralField::InputLine && line != GeneralField::ForwardLine) return;
  if (baud == Baud(line)) return;  // the stored text stays as it is, whatever its spelling
  SetText(line, WithBaud(Value(line), baud));
}

bool GeneralSettingsDialog::ChooseDataFolder() {
  return ChooseInto(GeneralField::DataFolder, kDataFolderTitle);
}

bool GeneralSettingsDialog::ChooseFlagFolder() {
  return ChooseInto(GeneralField::FlagFolder, kFlagFolderTitle);
}

bool GeneralSettingsDialog::ChooseInto(GeneralField field, std::string_view title) {
  if (!m_input.chooseFolder) return false;
  const std::string folder = m_input.chooseFolder(title, Value(field));
  if (folder.empty()) return false;
  SetText(field, folder);
  return true;
}

bool GeneralSettingsDialog::HasErrors() const {
  return std::any_of(m_errors.begin(), m_errors.end(), [](const std::string& e) { return !e.empty(); });
}

void GeneralSettingsDialog::Check(GeneralField field) {
  std::string& error = m_errors[size_t(field)];
  error.clear();
  std::string& value = m_values[size_t(field)];
  switch (field) {
    case GeneralField::TickerInterval:
    case GeneralField::TickerPixels: {
      // Below 1 counts as 1; above the range the stored value would silently read as 1 again.
      const int32_t max = ControlOf(field).setting.Max();
      const std::optional<int64_t> number = WholeNumber(value);
      if (!number || *number > max) {
        error = max < std::numeric_limits<int32_t>::max()
                    ? Text("Bitte eine ganze Zahl bis") + " " + std::to_string(max) + " " + Text("eingeben")
                    : Text("Bitte eine ganze Zahl eingeben");
        return;
      }
      value = std::to_string(std::max<int64_t>(*number, 1));
      return;
    }
    case GeneralField::ServerPort: {
      const SettingEntry& setting = ControlOf(field).setting;
      const std::optional<int64_t> number = WholeNumber(value);
      if (!number || *number < setting.Min() || *number > setting.Max()) {
        error = Text("Bitte eine ganze Zahl von") + " " + std::to_string(setting.Min()) + " " + Text("bis") + " " +
                std::to_string(setting.Max()) + " " + Text("eingeben");
        return;
      }
      value = std::to_string(*number);
      return;
    }
    case GeneralField::ForwardPort:
      // Passing the feed on needs a port to pass it through.
      if (Checked(GeneralField::ForwardData) && Number(field) < 1) error = Text(kNoForwardPort);
      return;
    case GeneralField::SpeedLabel:
    case GeneralField::PitStop:
    case GeneralField::OutOfRace:
      // These texts stand in the cells of the screens and in the lines of the settings file.
      if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        error = Text("Steuerzeichen sind nicht erlaubt.");
      return;
    case GeneralField::DataFolder: {
      if (value == m_initial[size_t(field)]) return;
      // Results go there: a folder that is not a whole path or cannot be made is refused now, not
      // found out when the first result cannot be written.
      if (value.empty() || !AnsiToPath(value).is_absolute()) {
        error = Text("Bitte einen vollst\xE4ndigen Pfad angeben");
        return;
      }
      value = WithTrailingSlash(value);
      std::string why;
      if (!EnsureDataDirectory(value, m_input.today, &why))
        error = Text("Das Verzeichnis kann nicht angelegt werden:") + " " + why;
      return;
    }
    default:
      return;
  }
}

void GeneralSettingsDialog::Store(const SettingEntry& setting, const std::string& initial, const std::string& value,
                                  std::string& errors) {
  // What the file holds already is not written again (a second OK after a failed one); a key that is
  // missing is written even when its default reads the same, so the choice stands in the file.
  if (value == initial ||
      m_input.store.Read(settings::kAppName, setting.Section(), setting.Key(), value + "?") == value)
    return;
  std::string error;
  if (setting.WriteText(m_input.store, value, {}, {}, &error)) {
    m_written.push_back(std::string(setting.Section()) + "/" + std::string(setting.Key()));
  } else {
    if (!errors.empty()) errors += "\n";
    errors += error;
  }
}

bool GeneralSettingsDialog::Accept() {
  for (const GeneralControl& control : kGeneralControls) Check(control.field);
  if (HasErrors()) return false;

  std::string errors;
  for (const GeneralControl& control : kGeneralControls)
    Store(control.setting, m_initial[size_t(control.field)], m_values[size_t(control.field)], errors);
  m_storeError =
      errors.empty() ? std::string() : Text("Die Einstellungen konnten nicht gespeichert werden:") + "\n" + errors;
  if (!errors.empty()) m_input.dialogs.Message(m_storeError, kProductName, MessageIcon::Warning);
  return errors.empty();
}

}  // namespace lumatafel
