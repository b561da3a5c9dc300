#pragma once
// The scoreboard settings: the general keys of section "GrossAnzeige" and the keys of each slot's
// section "GrossAnzeige " + slot name, with their defaults and the rules applied when they are
// loaded. Loaded once at start; stored when the scoreboard dialog is confirmed.

#include <array>
#include <string>
#include <string_view>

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
  int lines = 0;              ///< the slot's lines: fixed, or "Zeilen" for Kloft (default 1)
  int cards = 4;              ///< "Karten" (Kloft): stored only
  bool LRP = false;           ///< Kloft: start numbers only, no result pages
  bool POS = false;           ///< Kloft: show the position
};

struct BoardSettings {
  int resultPageSeconds = 10;   ///< "Ergebnis weiterschalten"
  int resultHideSeconds = 300;  ///< "Ergebnis ausblenden"; 0 = never
  std::array<BoardSlotSettings, board_slot::kCount> slots;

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
/// stored. False when any failed, `error` then says which.
bool SaveBoardSettings(SettingsStore& store, const BoardSettings& settings, std::string* error = nullptr);

}  // namespace lumatafel
