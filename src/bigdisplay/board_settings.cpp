#include "bigdisplay/board_settings.h"

#include <cstdio>
#include <type_traits>

#include "platform/settings_store.h"
#include "platform/text_values.h"

namespace lumatafel {

namespace settings {

std::string FixedTextKeySuffix(int line) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%02d", line);
  return suffix;
}

}  // namespace settings

namespace {

using namespace settings;

// Reads one slot key into its field; the descriptor's range applies ("Delay").
void ReadSlotKey(SettingsStore& store, const BoardSlotKey& key, const std::string& section,
                 std::string_view defaultPortSettings, BoardSlotSettings& slot) {
  std::visit(
      [&](auto member) {
        auto& value = slot.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          value = ReadFlag(store, InSection(*key.entry.Flag(), section));
        } else if constexpr (std::is_same_v<Value, int>) {
          value = ReadInt(store, InSection(*key.entry.Int(), section));
        } else if constexpr (std::is_same_v<Value, std::string>) {
          // The only text key is the port's settings text, whose default is that of a fresh port.
          value = ReadText(store, InSection(*key.entry.Text(), section), defaultPortSettings);
        } else {
          for (size_t line = 0; line < value.size(); ++line)
            value[line] = ReadText(store, InSection(*key.entry.Family(), section), FixedTextKeySuffix(int(line) + 1));
        }
      },
      key.field);
}

// Names the key in the store's reason for refusing it.
bool Named(bool ok, std::string_view section, std::string_view key, const std::string& why, std::string* error) {
  if (!ok && error) *error = "[" + std::string(section) + "] " + std::string(key) + ": " + why;
  return ok;
}

// Writes one slot key from its field; false when the store refused it (the others are written anyway).
// With `stored`, a value the store already holds is left alone.
bool WriteSlotKey(SettingsStore& store, const BoardSlotKey& key, const std::string& section,
                  const BoardSlotSettings& slot, const BoardSlotSettings* stored, std::string* error) {
  std::string why;
  const bool ok = std::visit(
      [&](auto member) {
        const auto& value = slot.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (!std::is_same_v<Value, std::array<std::string, 12>>) {
          if (stored && stored->*member == value) return true;
        }
        if constexpr (std::is_same_v<Value, bool>) {
          return WriteFlag(store, InSection(*key.entry.Flag(), section), value, &why);
        } else if constexpr (std::is_same_v<Value, int>) {
          return WriteInt(store, InSection(*key.entry.Int(), section), value, &why);
        } else if constexpr (std::is_same_v<Value, std::string>) {
          return WriteText(store, InSection(*key.entry.Text(), section), value, &why);
        } else {
          bool ok = true;
          for (size_t line = 0; line < value.size(); ++line) {
            const std::string text(Trim(value[line]));
            if (stored && (stored->*member)[line] == text) continue;
            ok &= WriteText(store, InSection(*key.entry.Family(), section), FixedTextKeySuffix(int(line) + 1), text,
                            &why);
          }
          return ok;
        }
      },
      key.field);
  return Named(ok, section, key.entry.Key(), why, error);
}

// Keys stored for a slot whatever its use: whether it is in use, and the DMC stopwatch, which the
// dialog shows and stores even while another slot is chosen.
bool StoredAlways(const BoardSlotKey& key) {
  return key.entry.Flag() == &kVerwenden || key.entry.Flag() == &kStoppuhr;
}

}  // namespace

int BoardSettings::SlotInUse() const {
  for (int slot = 0; slot < board_slot::kCount; ++slot)
    if (slotSettings[size_t(slot)].inUse) return slot;
  return board_slot::kNone;
}

std::string BoardSlotSection(int slot) {
  // Slot 1 has no name: its section is "GrossAnzeige " with the blank, which the store trims, so its
  // keys share the section of the general keys -- as they always have in stored settings.
  return std::string(kGrossAnzeige) + " " + std::string(kBoardSlots[size_t(slot)].name);
}

BoardSettings LoadBoardSettings(SettingsStore& store, std::string_view defaultPortSettings) {
  BoardSettings settings;
  settings.resultPageSeconds = ReadInt(store, kErgebnisWeiterschalten);
  settings.resultHideSeconds = ReadInt(store, kErgebnisAusblenden);
  for (int n = 0; n < board_slot::kCount; ++n) {
    BoardSlotSettings& slot = settings.slotSettings[size_t(n)];
    slot.lines = kBoardSlots[size_t(n)].lines;
    const std::string section = BoardSlotSection(n);
    for (const BoardSlotKey& key : kBoardSlotKeys)
      if (key.In(n)) ReadSlotKey(store, key, section, defaultPortSettings, slot);
    if (slot.comPort < 1) slot.inUse = false;
  }
  // Only now are all line counts known (a Kloft board's come from its own key).
  for (BoardSlotSettings& slot : settings.slotSettings)
    if (slot.scrollLines < 0 || slot.scrollLines > slot.lines) slot.scrollLines = 1;
  return settings;
}

bool SaveBoardSettings(SettingsStore& store, const BoardSettings& settings, std::string* error,
                       const BoardSettings* stored) {
  bool ok = true;
  for (int n = 0; n < board_slot::kCount; ++n) {
    const BoardSlotSettings& slot = settings.slotSettings[size_t(n)];
    const std::string section = BoardSlotSection(n);
    for (const BoardSlotKey& key : kBoardSlotKeys)
      if (key.In(n) && (slot.inUse || StoredAlways(key)))
        ok &= WriteSlotKey(store, key, section, slot, stored ? &stored->slotSettings[size_t(n)] : nullptr, error);
  }
  for (const IntSetting* general : {&kErgebnisWeiterschalten, &kErgebnisAusblenden}) {
    std::string why;
    const bool page = general == &kErgebnisWeiterschalten;
    const int value = page ? settings.resultPageSeconds : settings.resultHideSeconds;
    if (stored && value == (page ? stored->resultPageSeconds : stored->resultHideSeconds)) continue;
    ok &= Named(WriteInt(store, *general, value, &why), general->section, general->key, why, error);
  }
  return ok;
}

}  // namespace lumatafel
