#pragma once
// Typed descriptors of stored settings: section, key, default and range named once, read and
// written through the settings store under the program's application name. Every key is declared
// with these in the lowest layer that reads it (the network link's and the decoder's keys in feed,
// the screen keys in screens, the rest in shell), so a key is spelled in exactly one place.
// SettingEntry gives every kind of descriptor one face, so a section's keys can be listed in a
// table that readers, writers, dialogs and editors walk.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "platform/product.h"
#include "platform/settings_store.h"

namespace lumatafel::settings {

/// The application name under which every general setting is stored.
inline constexpr std::string_view kAppName = kProductName;

/// The section of the general settings, shared by several modules.
inline constexpr std::string_view kAllgemein = "Allgemein";

/// A boolean stored as "T"/"F"; read true when the text begins with "T" or "W" in either case.
struct FlagSetting {
  std::string_view section, key;
  bool def = false;
};

/// How many bits the stored number is converted to; a number that does not fit reads as 0.
enum class IntWidth { Bits16, Bits32 };

/// A whole number stored as decimal text and read leniently (the leading number, 0 when none).
/// A value outside [min, max] reads as the default.
struct IntSetting {
  std::string_view section, key;
  int32_t def = 0;
  IntWidth width = IntWidth::Bits32;
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
};

/// A text or path, stored as it is.
struct TextSetting {
  std::string_view section, key;
  std::string_view def;
};

/// Text settings whose key is a fixed prefix followed by a variable part ("SubNet " + address,
/// the window position records keyed by form name).
struct TextSettingFamily {
  std::string_view section, keyPrefix;
  std::string_view def;
};

/// The same setting in a section named at run time (one section per screen: "Bildschirm 1" ...).
/// The copy refers to `section`'s text, which must outlive it.
template <typename Setting>
constexpr Setting InSection(Setting setting, std::string_view section) {
  setting.section = section;
  return setting;
}

// --- Readers and writers (application name "Lumatafel") -------------------------------------------

bool ReadFlag(SettingsStore& store, const FlagSetting& setting);
int32_t ReadInt(SettingsStore& store, const IntSetting& setting);
/// With a default known only at run time (it also replaces the fallback of the range check).
int32_t ReadInt(SettingsStore& store, const IntSetting& setting, int32_t runtimeDefault);
std::string ReadText(SettingsStore& store, const TextSetting& setting);
/// With a default known only at run time (the program folder, the input port settings ...).
std::string ReadText(SettingsStore& store, const TextSetting& setting, std::string_view runtimeDefault);
std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix);
std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
                     std::string_view runtimeDefault);

/// The writers return false when the store could not keep the value; `error` then says why.
bool WriteFlag(SettingsStore& store, const FlagSetting& setting, bool value, std::string* error = nullptr);
bool WriteInt(SettingsStore& store, const IntSetting& setting, int32_t value, std::string* error = nullptr);
bool WriteText(SettingsStore& store, const TextSetting& setting, std::string_view value, std::string* error = nullptr);
bool WriteText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
               std::string_view value, std::string* error = nullptr);

/// The numeric reading of a stored text as `setting` describes it (conversion width and range).
int32_t IntFromText(std::string_view text, const IntSetting& setting, int32_t fallback);

// --- Changes and run-time values -------------------------------------------------------------------

/// True when `change` concerns `setting` (names compared without case).
bool Is(const SettingChange& change, std::string_view section, std::string_view key);
template <typename Setting>
bool Is(const SettingChange& change, const Setting& setting) {
  return Is(change, setting.section, setting.key);
}
/// True when `change` concerns a key of `family`.
bool Is(const SettingChange& change, const TextSettingFamily& family);

/// Puts a value in effect for this run only: readers see it, the stored value stays as it is,
/// and writing the setting later stores the new value without undoing this one.
void SetRunTimeFlag(SettingsStore& store, const FlagSetting& setting, bool value);
/// The stored value, whatever is in effect for this run.
bool ReadStoredFlag(SettingsStore& store, const FlagSetting& setting);

// --- Tables ---------------------------------------------------------------------------------------

enum class SettingType { Flag, Int, Text, TextFamily };

/// Any descriptor seen through what every walker of a table needs: key, type, default and range,
/// and reading and writing the value as stored text ("T"/"F" for flags, decimal for numbers).
/// Refers to the descriptor, which is a constant that outlives it.
class SettingEntry {
 public:
  constexpr SettingEntry(const FlagSetting& s)
      : m_type(SettingType::Flag), m_section(s.section), m_key(s.key), m_flag(&s) {}
  constexpr SettingEntry(const IntSetting& s)
      : m_type(SettingType::Int), m_section(s.section), m_key(s.key), m_int(&s) {}
  constexpr SettingEntry(const TextSetting& s)
      : m_type(SettingType::Text), m_section(s.section), m_key(s.key), m_text(&s) {}
  constexpr SettingEntry(const TextSettingFamily& s)
      : m_type(SettingType::TextFamily), m_section(s.section), m_key(s.keyPrefix), m_family(&s) {}

  constexpr SettingType Type() const { return m_type; }
  /// Empty for the keys of the screen sections, which are named at run time.
  constexpr std::string_view Section() const { return m_section; }
  /// The key; for a family its fixed prefix.
  constexpr std::string_view Key() const { return m_key; }
  /// The default as stored text.
  std::string DefaultText() const;
  /// Range of a number (the whole 32-bit range for other types).
  int32_t Min() const { return m_type == SettingType::Int ? m_int->min : std::numeric_limits<int32_t>::min(); }
  int32_t Max() const { return m_type == SettingType::Int ? m_int->max : std::numeric_limits<int32_t>::max(); }

  const FlagSetting* Flag() const { return m_type == SettingType::Flag ? m_flag : nullptr; }
  const IntSetting* Int() const { return m_type == SettingType::Int ? m_int : nullptr; }
  const TextSetting* Text() const { return m_type == SettingType::Text ? m_text : nullptr; }
  const TextSettingFamily* Family() const { return m_type == SettingType::TextFamily ? m_family : nullptr; }

  /// True when `change` concerns this setting (any key of a family). With `section` the entry is
  /// taken in that section (the screen keys).
  bool Concerns(const SettingChange& change, std::string_view section = {}) const;
  /// The value in effect as stored text, read as its reader reads it: a flag as "T"/"F", a number
  /// within its range and width. `section` as for Concerns; `keySuffix` completes a family's key.
  std::string ReadText(SettingsStore& store, std::string_view section = {}, std::string_view keySuffix = {}) const;
  /// Stores `text`; a flag or number is stored as its reader reads it.
  bool WriteText(SettingsStore& store, std::string_view text, std::string_view section = {},
                 std::string_view keySuffix = {}, std::string* error = nullptr) const;

 private:
  SettingType m_type;
  std::string_view m_section, m_key;
  union {
    const FlagSetting* m_flag;
    const IntSetting* m_int;
    const TextSetting* m_text;
    const TextSettingFamily* m_family;
  };
};

/// The keys of one section in the order they are listed and read.
using SettingTable = std::span<const SettingEntry>;

/// The entry of `table` whose key is `key` (without case); nullptr when there is none.
const SettingEntry* FindSetting(SettingTable table, std::string_view key);
/// True when `change` concerns an entry of `table` (taken in `section` when given).
bool ConcernsAny(SettingTable table, const SettingChange& change, std::string_view section = {});

}  // namespace lumatafel::settings
