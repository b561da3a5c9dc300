#pragma once
// Typed descriptors of stored settings: section, key and default named once, read and written
// through the settings store under the program's application name. Every module that keeps
// settings declares its keys with these (the general settings in shell, the screen settings in
// screens), so a key is spelled in exactly one place.

#include <cstdint>
#include <limits>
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

}  // namespace lumatafel::settings
