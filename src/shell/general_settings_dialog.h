#pragma once
// The general settings dialog (frmProperties, " Einstellungen") without its window: the tabs
// "Schnittstellen", "Allgemein", "Verzeichnisse" and "Zusatzfelder", every control bound to the setting
// it carries through the settings' descriptors, "auf Standard setzen", the port lists, the folder
// choices, the checks of what the operator typed, and OK storing what changed. It works on copies: nothing is stored
// before OK, and cancel leaves the settings as they were.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial_ports.h"
#include "platform/setting_descriptor.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "shell/folder_chooser.h"
#include "shell/general_settings.h"
#include "shell/window_position.h"

namespace lumatafel {

struct RaceState;

/// The form name the dialog's place is stored under ("Properties").
inline constexpr std::string_view kGeneralSettingsForm = "frmProperties";

/// The tabs the operator sees, in their order; the dialog opens on "Allgemein".
enum class GeneralTab : uint8_t { Schnittstellen, Allgemein, Verzeichnisse, Zusatzfelder };
inline constexpr int kGeneralTabCount = 4;

/// The controls of the dialog.
enum class GeneralField : uint8_t {
  InputViaNetwork,   ///< "Dateneingang": "Netzwerk (TCP/IP)" or a serial port
  InputPort,         ///< "Dateneingang": the serial port's COM number
  InputLine,         ///< the serial input's line settings; its baud from the baud list
  ForwardData,       ///< "Daten wieder ausgeben"
  ForwardPort,       ///< the COM number the feed is passed on through (the input port itself too)
  ForwardLine,       ///< that port's line settings; its baud from the baud list
  ServerPort,        ///< "Server-Port" 1..65535
  TakeOverClock,     ///< "Uhrzeit von Zeitnahme übernehmen"
  SurnameUpperCase,  ///< "Nachname groß schreiben"
  TickerInterval,    ///< frame "Meldung": "Interval"
  TickerPixels,      ///< frame "Meldung": "Pixel"
  BlinkInterval,     ///< frame "Blinkintervall": slider 0..1000
  TimeFormat,        ///< frame "Ausgabe Zeiten": 0 "1/1000", 1 "1/100", 2 "1/10"
  RaceDataAtStart,   ///< "Renndaten bei Programmstart öffnen"
  RunningNumber,     ///< "laufende Nr anstatt StNr"
  RowSliding,        ///< "Zeilen Schieben"
  DataFolder,        ///< "Arbeitsverzeichnis"
  GraphicField,      ///< the five "als Grafik anzeigen": index 0..4 of the checked one, -1 none
  FlagFolder,        ///< "Verzeichnis für Grafiken (GIF)"
  PitStop,           ///< "PitStop": the text for a competitor in the pits
  OutOfRace,         ///< "OutOfRace": the text for a competitor out of the race
  SpeedLabel,        ///< "Speedbezeichnung", without the blank put in front in memory
  SpeedDecimal,      ///< "Speedkomma anzeigen"
  Count
};
inline constexpr size_t kGeneralFieldCount = size_t(GeneralField::Count);

/// A control and the setting it carries.
struct GeneralControl {
  GeneralField field;
  GeneralTab tab;
  std::string_view caption;  ///< German
  settings::SettingEntry setting;
};

/// Every control with its setting, in the order OK stores them.
extern const std::array<GeneralControl, kGeneralFieldCount> kGeneralControls;
/// The control of `field`.
const GeneralControl& ControlOf(GeneralField field);

/// What the dialog starts from.
struct GeneralDialogInput {
  SettingsStore& store;
  Dialogs& dialogs;
  const Translator& translator;
  const GeneralSettings& general;  ///< the values in effect (data directory, input and forwarding)
  const RaceState& raceState;      ///< the extra field names as last announced
  /// Whether the computer's date may be set; without it the clock take-over is not offered.
  std::function<bool()> canSetClock;
  /// Today: a new data directory gets its daily folder.
  LocalDateTime today;
  /// The folder chooser for "Arbeitsverzeichnis" and the graphics folder; none: nothing can be chosen.
  ChooseFolderFunction chooseFolder = {};
  /// The serial ports present, and the COM numbers the scoreboards use (not offered here).
  std::vector<PortEntry> ports = {};
  std::vector<int> boardPorts = {};
};

class GeneralSettingsDialog {
 public:
  explicit GeneralSettingsDialog(GeneralDialogInput input);

  // --- Tabs ------------------------------------------------------------------------------------------
  /// German caption of a tab: "Schnittstellen", "Allgemein", "Verzeichnisse", "Zusatzfelder".
  static std::string_view TabCaption(GeneralTab tab);
  GeneralTab CurrentTab() const { return m_tab; }
  /// A tab clicked: its panel shows; "auf Standard setzen" shows with "Allgemein" only.
  void SelectTab(GeneralTab tab);
  /// Hidden when the dialog opens, whatever tab it opens on.
  bool DefaultsButtonShown() const { return m_defaultsShown; }
  /// "auf Standard setzen": race data at start, and the clock take-over where it is offered.
  void SetDefaults();

  // --- Values ----------------------------------------------------------------------------------------
  /// The value of a control as the settings store keeps it ("T"/"F", a number, a text).
  const std::string& Value(GeneralField field) const { return m_values[size_t(field)]; }
  bool Checked(GeneralField field) const;
  void SetChecked(GeneralField field, bool on);
  /// A number or text field as typed; checked at OK.
  void SetText(GeneralField field, std::string text);
  /// The slider and the option buttons.
  int Number(GeneralField field) const;
  void SetNumber(GeneralField field, int value);
  /// False when the computer's date cannot be set: the box is cleared and disabled.
  bool ClockOffered() const { return m_clockOffered; }
  /// The label of the blink slider: the value and " msec".
  std::string BlinkLabel() const;

  // --- Extra fields ----------------------------------------------------------------------------------
  /// The title of extra field `index` (0..4): its announced name, or "ZF " and its number.
  std::string ExtraFieldTitle(int index) const;
  /// "als Grafik anzeigen" of field `index`: at most one is checked.
  bool GraphicChecked(int index) const { return Number(GeneralField::GraphicField) == index; }
  void SetGraphic(int index, bool on);
  /// The graphics folder line shows while a box is checked.
  bool FlagFolderShown() const { return Number(GeneralField::GraphicField) >= 0; }

  // --- Ports -----------------------------------------------------------------------------------------
  /// "Dateneingang": "Netzwerk (TCP/IP)" (number 0) first, then the ports present but the scoreboards'.
  PortChoice InputChoice() const;
  /// Number 0 chooses the network (the serial port number stays as it is), another a serial port.
  void SetInput(int port);
  /// "Daten wieder ausgeben": the ports present but the scoreboards'; the serial input port among them
  /// ("über Dateneingang") passes the feed on through the input line itself.
  PortChoice ForwardChoice() const;
  void SetForwardPort(int port);
  /// The baud of InputLine or ForwardLine; choosing one replaces the first field of the line settings
  /// and keeps the rest ("n,8,1").
  int Baud(GeneralField line) const;
  void SetBaud(GeneralField line, int baud);

  // --- Folders ---------------------------------------------------------------------------------------
  /// Opens the folder chooser for the data directory or the graphics folder; true when one was chosen.
  bool ChooseDataFolder();
  bool ChooseFlagFolder();

  // --- Checks --------------------------------------------------------------------------------------
  /// What is wrong with a field's value (to show next to it), empty when nothing; set by Accept.
  const std::string& Error(GeneralField field) const { return m_errors[size_t(field)]; }
  bool HasErrors() const;

  // --- Closing ---------------------------------------------------------------------------------------
  /// Where the dialog opens and whether its place is stored when it closes.
  DialogPlace& place() { return m_place; }
  /// OK: checks every field (nothing is stored while one is wrong), then stores the values that
  /// changed, in the order of kGeneralControls. Every value is tried; false when one could not be stored (storeError
  /// says which, and a warning box has shown it) or a field is wrong. The dialog then stays open with its
  /// values.
  bool Accept();
  const std::string& storeError() const { return m_storeError; }
  /// The settings OK wrote, "section/key" in the order written.
  const std::vector<std::string>& written() const { return m_written; }

 private:
  std::string Text(const std::string& german) const { return m_input.translator.Text(german); }
  /// The chooser titled `title`, opened on the folder of `field`; its choice becomes the field's value.
  bool ChooseInto(GeneralField field, std::string_view title);
  /// Checks a field; fills its error.
  void Check(GeneralField field);
  /// Stores `value` for `setting` when it differs from what the dialog started with and from what is in
  /// effect now (so a second OK after a failed one stores only what is still missing).
  void Store(const settings::SettingEntry& setting, const std::string& initial, const std::string& value,
             std::string& errors);

  GeneralDialogInput m_input;
  DialogPlace m_place{m_input.store, kGeneralSettingsForm};
  std::array<std::string, kGeneralFieldCount> m_values;
  std::array<std::string, kGeneralFieldCount> m_initial;
  std::array<std::string, kGeneralFieldCount> m_errors;
  GeneralTab m_tab = GeneralTab::Allgemein;
  bool m_defaultsShown = false;
  bool m_clockOffered = false;
  std::string m_storeError;
  std::vector<std::string> m_written;
};

}  // namespace lumatafel
