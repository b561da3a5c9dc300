#pragma once
// The scoreboard settings dialog (frmPropGA, " Einstellungen Großanzeigen") without its window: the
// slots the command line offers, one of them in use at a time, its port from the port list, its baud
// rate and its options, and the result page times. It works on a copy; only OK stores it, and only
// the values that differ from what the store holds, so an OK without changes leaves the file as it was.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bigdisplay/board_settings.h"
#include "platform/serial_ports.h"
#include "platform/settings_store.h"
#include "platform/translator.h"
#include "shell/window_position.h"

namespace lumatafel {

/// The form name the dialog's place is stored under.
inline constexpr std::string_view kBoardDialogForm = "frmPropGA";
/// The longest fixed text of an AMCA line.
inline constexpr size_t kAmcaFixedTextLength = 20;

/// What the dialog starts from.
struct BoardDialogInput {
  SettingsStore& store;
  BoardSettings settings;                          ///< as in effect now
  std::array<bool, board_slot::kCount> offered{};  ///< "/GA1".."/GA5": the slots that can be chosen
  std::vector<PortEntry> ports;                    ///< the serial ports present
  std::vector<int> busyPorts;                      ///< COM numbers open for the timing input or the forwarding
  /// The settings text of a port that has none stored yet (what the store reads for a missing key).
  std::string defaultPortSettings = "9600,N,8,1";
  /// The operator's language for the messages; null: the German texts.
  const Translator* translator = nullptr;
};

/// The numbers the dialog lets the operator change; each has a range and a message when outside it.
enum class BoardValue {
  ResultPageSeconds,  ///< "weiterschalten"
  ResultHideSeconds,  ///< "ausblenden"
  ScrollLines,        ///< "Scrollzeilen"
  DisplayTime,        ///< "Darstellzeit", tenths of a second
  Delay,              ///< "Delay", ms (AMCA; the DMC delay is fixed)
  Brightness,         ///< "Helligkeit"
  Lines,              ///< Kloft "Zeilen"
  Baud,               ///< the baud list
  Port,               ///< the port list (a COM number)
};
inline constexpr int kBoardValueCount = 9;

/// The yes/no options of the chosen slot.
enum class BoardOption {
  ScrollAlways,      ///< "immer"
  LastLapOnly,       ///< "nur letzte Rundenzeit anzeigen" (KLL)
  Difference,        ///< "bei Rennen Differenz anzeigen" (KD)
  TotalTime,         ///< "Gesamtzeit anzeigen" (KGZ)
  Deviation,         ///< "Abweichung bei Gleichmäßigkeit" (KGA)
  Headline,          ///< "Überschrift" (AMCA, DMC)
  Clock,             ///< "Uhrzeit" (AMCA, DMC)
  Stopwatch,         ///< "Stoppuhr anzeigen" (DMC)
  StartNumbersOnly,  ///< Kloft "LRP"
  Position,          ///< Kloft "Pos"
};
inline constexpr int kBoardOptionCount = 10;

struct ValueRange {
  int min = 0;
  int max = 0;
};

class BoardSettingsDialog {
 public:
  explicit BoardSettingsDialog(BoardDialogInput input);

  // --- Slots ------------------------------------------------------------------------------------------
  /// The slots the command line offers, in slot order; empty: no slot can be chosen.
  std::vector<int> OfferedSlots() const;
  /// The check box text of a slot ("MOVENDA", "AMCA", ...; slot 1 "MOVENDA-LED").
  static std::string SlotCaption(int slot);
  /// The slot checked now, or board_slot::kNone.
  int Slot() const { return m_slot; }
  /// Checking a slot unchecks every other one and sets the baud its boards use; unchecking leaves none.
  /// A slot the command line does not offer cannot be checked (false).
  bool SetSlotChecked(int slot, bool checked);

  // --- What shows ----------------------------------------------------------------------------------------
  /// The frame of the chosen slot's settings (port, baud, its options).
  bool SlotFrameShown() const { return m_slot != board_slot::kNone; }
  /// "Ergebnisseiten": for Movenda, AMCA and Kloft (not with "LRP"), and while no slot is chosen.
  bool ResultFrameShown() const;
  /// "Texte Anzeigetafel AMCA  max 20 Zeichen".
  bool FixedTextsShown() const { return m_slot == board_slot::kAmca; }
  /// Whether the chosen slot has `value` / `option` at all (and it is not hidden by "LRP").
  bool Shown(BoardValue value) const;
  bool Shown(BoardOption option) const;
  /// The DMC delay shows, fixed at its value, and cannot be moved.
  bool Enabled(BoardValue value) const;
  ValueRange Range(BoardValue value) const;

  // --- Values --------------------------------------------------------------------------------------------
  /// A value of the chosen slot (or a general one).
  int Value(BoardValue value) const;
  /// Sets a value; outside its range (or not a baud of the list, or no such port) the value stays and
  /// Message says why. False then.
  bool SetValue(BoardValue value, int number);
  bool Option(BoardOption option) const;
  /// "Differenz" and "Gesamtzeit" exclude each other; "LRP" sets and hides what it makes pointless.
  void SetOption(BoardOption option, bool on);
  /// Fixed text of AMCA line `line` (1..12).
  const std::string& FixedText(int line) const;
  /// At most 20 characters and no control characters; other text stays out and Message says why.
  bool SetFixedText(int line, const std::string& text);
  /// Why the last input of a field was not taken; empty when it was.
  const std::string& Message(BoardValue value) const { return m_messages[size_t(value)]; }
  const std::string& FixedTextMessage(int line) const { return m_textMessages.at(size_t(line - 1)); }
  /// Any field holds input that was not taken.
  bool HasMessages() const;

  /// The chosen slot's port list: every port present but those busy for the input or forwarding.
  PortChoice Ports() const;

  // --- Labels ----------------------------------------------------------------------------------------------
  /// The text of a value's label as it stands now ("weiterschalten 10 sec", "Delay1 msec", "0,1 sec.").
  std::string Label(BoardValue value, const Translator& translator) const;
  std::string OptionText(BoardOption option, const Translator& translator) const;

  // --- Closing ---------------------------------------------------------------------------------------------
  /// Where the dialog opens and whether its place is stored when it closes.
  DialogPlace& place() { return m_place; }
  /// OK: the settings as chosen, stored where they differ from what the store holds. False, with
  /// storeError saying why, when a field holds input that was not taken (nothing is stored then) or
  /// the store refused a value (every value is tried).
  bool Accept();
  bool accepted() const { return m_accepted; }
  const std::string& storeError() const { return m_storeError; }
  /// The settings as the dialog holds them: after Accept, what was stored.
  BoardSettings Result() const;

 private:
  std::string Text(const std::string& german) const;
  BoardSlotSettings& Current();
  const BoardSlotSettings& Current() const;
  bool SlotHas(const settings::BoardSlotKey& key) const;
  bool KloftStartNumbersOnly() const;

  BoardDialogInput m_input;
  DialogPlace m_place{m_input.store, kBoardDialogForm};
  BoardSettings m_settings;
  int m_slot = board_slot::kNone;
  std::array<int, board_slot::kCount> m_baud{};
  std::array<std::string, kBoardValueCount> m_messages;
  std::array<std::string, 12> m_textMessages;
  bool m_accepted = false;
  std::string m_storeError;
};

}  // namespace lumatafel
