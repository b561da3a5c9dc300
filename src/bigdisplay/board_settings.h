#pragma once
// The scoreboard settings: the general keys of section "GrossAnzeige" and the keys of each slot's
// section "GrossAnzeige " + slot name, with their defaults and the rules applied when they are
// loaded. Loaded once at start; stored when the scoreboard dialog is confirmed.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "bigdisplay/board_slots.h"
#include "platform/setting_descriptor.h"

namespace lumatafel {

class SettingsStore;

/// What one slot keeps (keys a slot does not have keep their defaults).
struct BoardSlotSettings {
  bool inUse = false;         ///< "verwenden"
  int comPort = 0;            ///< "COM-Anschluß"; below 1: none (the slot is then not in use)
  std::string portSettings;   ///< "Einstellungen": baud + ",N,8,1"
  int scrollLines = 1;        ///< "Scrollzeilen" (slots 0..3): 0..lines
  bool scrollAlways = false;  ///< "ScrollA" (slots 0..3): "immer"
  int DZ = 1;                 ///< display time of a scroll entry in tenths of a second (slots 0..3); 0 = no queue
  bool KLL = false;           ///< "nur letzte Rundenzeit anzeigen"
  bool KD = false;            ///< "bei Rennen Differenz anzeigen"
  bool KGZ = false;           ///< "Gesamtzeit anzeigen"
  bool KGA = false;           ///< "Abweichung bei Gleichmäßigkeit" (slots 0..1)
  int delayMs = 0;            ///< "Delay": AMCA 0..2000 (default 1), DMC 20..300 (default 200)
  bool headline = false;      ///< "Überschrift" (AMCA, DMC)
  int clockOption = 0;        ///< "Uhrzeit" (AMCA, DMC): 1 = show the clock
  int brightness = 10;        ///< "Helligkeit" (AMCA, DMC)
  bool stopwatch = false;     ///< "Stoppuhr" (DMC)
  std::array<std::string, 12> fixedTexts;  ///< "TT01".."TT12" (AMCA): fixed texts of lines 1..12
  int lines = 0;                           ///< the slot's lines: fixed, or "Zeilen" for Kloft (default 1)
  int cards = 4;                           ///< "Karten" (Kloft): stored only
  bool LRP = false;                        ///< Kloft: start numbers only, no result pages
  bool POS = false;                        ///< Kloft: show the position
};

struct BoardSettings {
  int resultPageSeconds = 10;   ///< "Ergebnis weiterschalten"
  int resultHideSeconds = 300;  ///< "Ergebnis ausblenden"; 0 = never
  std::array<BoardSlotSettings, board_slot::kCount> slotSettings;

  /// The slot in use (the first one marked so), or board_slot::kNone.
  int SlotInUse() const;
};

/// "GrossAnzeige " + the slot's name ("GrossAnzeige " alone for slot 1).
std::string BoardSlotSection(int slot);

/// Reads every scoreboard setting with the load rules (ranges, scroll lines within the lines, a slot
/// without a port not in use). `defaultPortSettings` is the settings text of a port not yet configured.
BoardSettings LoadBoardSettings(SettingsStore& store, std::string_view defaultPortSettings);

/// Stores the settings as the scoreboard dialog's OK does: "verwenden" of every slot; port, settings
/// and the slot's own keys of the slots in use; the general keys and the DMC "Stoppuhr" always.
/// Every key is written on its own: one that cannot be stored does not keep the others from being
/// stored. False when any failed, `error` then says which. With `stored` (the settings as the store
/// reads them now) a key whose value is already that is not written, so a store without changes stays
/// as it is to the byte.
bool SaveBoardSettings(SettingsStore& store, const BoardSettings& settings, std::string* error = nullptr,
                       const BoardSettings* stored = nullptr);

namespace settings {

/// The section of the general scoreboard keys.
inline constexpr std::string_view kGrossAnzeige = "GrossAnzeige";

/// A number with only an upper limit: a larger stored value reads as the default.
constexpr IntSetting AtMost(std::string_view section, std::string_view key, int32_t def, int32_t max) {
  return IntSetting{section, key, def, IntWidth::Bits32, std::numeric_limits<int32_t>::min(), max};
}
inline constexpr IntSetting kErgebnisWeiterschalten = AtMost(kGrossAnzeige, "Ergebnis weiterschalten", 10, 30);
inline constexpr IntSetting kErgebnisAusblenden = AtMost(kGrossAnzeige, "Ergebnis ausblenden", 300, 600);

/// The general scoreboard keys.
inline constexpr SettingEntry kGrossAnzeigeTable[] = {kErgebnisWeiterschalten, kErgebnisAusblenden};

// --- The keys of a slot section ("GrossAnzeige " + slot name), read and written through InSection -----

inline constexpr std::string_view kBoardSlotSectionAtRunTime = "";

inline constexpr FlagSetting kVerwenden{kBoardSlotSectionAtRunTime, "verwenden", false};
inline constexpr IntSetting kGaComAnschluss{kBoardSlotSectionAtRunTime, "COM-Anschlu\xDF", 0};
/// Default at run time: the settings of a port not yet configured.
inline constexpr TextSetting kGaEinstellungen{kBoardSlotSectionAtRunTime, "Einstellungen", ""};
/// Checked against the slot's lines once they are all known.
inline constexpr IntSetting kScrollzeilen{kBoardSlotSectionAtRunTime, "Scrollzeilen", 1};
inline constexpr FlagSetting kScrollA{kBoardSlotSectionAtRunTime, "ScrollA", false};
inline constexpr IntSetting kDZ{kBoardSlotSectionAtRunTime, "DZ", 1};
inline constexpr FlagSetting kKLL{kBoardSlotSectionAtRunTime, "KLL", false};
inline constexpr FlagSetting kKD{kBoardSlotSectionAtRunTime, "KD", false};
inline constexpr FlagSetting kKGZ{kBoardSlotSectionAtRunTime, "KGZ", false};
inline constexpr FlagSetting kKGA{kBoardSlotSectionAtRunTime, "KGA", false};
inline constexpr IntSetting kAmcaDelay{kBoardSlotSectionAtRunTime, "Delay", 1, IntWidth::Bits32, 0, 2000};
inline constexpr IntSetting kDmcDelay{kBoardSlotSectionAtRunTime, "Delay", 200, IntWidth::Bits32, 20, 300};
inline constexpr FlagSetting kUeberschrift{kBoardSlotSectionAtRunTime, "\334berschrift", false};
inline constexpr IntSetting kGaUhrzeit{kBoardSlotSectionAtRunTime, "Uhrzeit", 0};
inline constexpr IntSetting kHelligkeit{kBoardSlotSectionAtRunTime, "Helligkeit", 10};
inline constexpr FlagSetting kStoppuhr{kBoardSlotSectionAtRunTime, "Stoppuhr", false};
/// The fixed AMCA line texts: "TT" + the line number as two digits ("TT01".."TT12").
inline constexpr TextSettingFamily kTT{kBoardSlotSectionAtRunTime, "TT", ""};
inline constexpr IntSetting kZeilen{kBoardSlotSectionAtRunTime, "Zeilen", 1};
inline constexpr IntSetting kKarten{kBoardSlotSectionAtRunTime, "Karten", 4};
inline constexpr FlagSetting kLRP{kBoardSlotSectionAtRunTime, "LRP", false};
inline constexpr FlagSetting kPOS{kBoardSlotSectionAtRunTime, "POS", false};

/// The field of BoardSlotSettings that holds a slot key.
using BoardSlotField = std::variant<bool BoardSlotSettings::*, int BoardSlotSettings::*,
                                    std::string BoardSlotSettings::*, std::array<std::string, 12> BoardSlotSettings::*>;

/// A key of the slot sections, the slots that have it and the field that holds it.
struct BoardSlotKey {
  SettingEntry entry;
  unsigned slotMask;  ///< bit n set: slot n has the key
  BoardSlotField field;

  constexpr bool In(int slot) const { return slot >= 0 && slot < 32 && (slotMask >> slot & 1u) != 0; }
};

/// The slots `first`..`last` as a mask for BoardSlotKey.
constexpr unsigned BoardSlots(int first, int last) {
  unsigned mask = 0;
  for (int slot = first; slot <= last; ++slot) mask |= 1u << slot;
  return mask;
}

inline constexpr unsigned kAmcaSlot = BoardSlots(board_slot::kAmca, board_slot::kAmca);
inline constexpr unsigned kKloftSlot = BoardSlots(board_slot::kKloft, board_slot::kKloft);
inline constexpr unsigned kDmcSlot = BoardSlots(board_slot::kDmc, board_slot::kDmc);

/// The keys of the slot sections in the order they are stored, with the slots that have each.
/// "Delay" is two keys: AMCA and DMC keep different defaults and ranges under the same name.
inline constexpr BoardSlotKey kBoardSlotKeys[] = {
    {kVerwenden, BoardSlots(0, 4), &BoardSlotSettings::inUse},
    {kGaComAnschluss, BoardSlots(0, 4), &BoardSlotSettings::comPort},
    {kGaEinstellungen, BoardSlots(0, 4), &BoardSlotSettings::portSettings},
    {kTT, kAmcaSlot, &BoardSlotSettings::fixedTexts},
    {kAmcaDelay, kAmcaSlot, &BoardSlotSettings::delayMs},
    {kDmcDelay, kDmcSlot, &BoardSlotSettings::delayMs},
    {kScrollzeilen, BoardSlots(0, 3), &BoardSlotSettings::scrollLines},
    {kScrollA, BoardSlots(0, 3), &BoardSlotSettings::scrollAlways},
    {kDZ, BoardSlots(0, 3), &BoardSlotSettings::DZ},
    {kKLL, BoardSlots(0, 4), &BoardSlotSettings::KLL},
    {kKD, BoardSlots(0, 3), &BoardSlotSettings::KD},
    {kKGZ, BoardSlots(0, 3), &BoardSlotSettings::KGZ},
    {kKGA, BoardSlots(0, 1), &BoardSlotSettings::KGA},
    {kStoppuhr, kDmcSlot, &BoardSlotSettings::stopwatch},
    {kUeberschrift, kAmcaSlot | kDmcSlot, &BoardSlotSettings::headline},
    {kGaUhrzeit, kAmcaSlot | kDmcSlot, &BoardSlotSettings::clockOption},
    {kHelligkeit, kAmcaSlot | kDmcSlot, &BoardSlotSettings::brightness},
    {kZeilen, kKloftSlot, &BoardSlotSettings::lines},
    {kKarten, kKloftSlot, &BoardSlotSettings::cards},
    {kPOS, kKloftSlot, &BoardSlotSettings::POS},
    {kLRP, kKloftSlot, &BoardSlotSettings::LRP},
};

/// The key suffix of AMCA fixed text `line` (1..12): "01".."12".
std::string FixedTextKeySuffix(int line);

}  // namespace settings

}  // namespace lumatafel
