/*
 * Turns typed setting descriptors into calls on the settings store under the application name, and
 * gives the four descriptor kinds one interface for tables. Readers go through ReadInEffect, so a
 * value set for this run only takes precedence over the stored one. Writers go through Write,
 * which announces each successful change to the store's listeners. Flags and numbers travel as
 * stored text in both directions, so a table walker sees the same normalised text a typed reader
 * would produce. The Is overloads and Concerns match those announcements back to a descriptor.
 */
#include "platform/setting_descriptor.h"

#include <cmath>

#include "platform/codepage.h"
#include "platform/text_values.h"

namespace lumatafel::settings {

namespace {

std::string FamilyKey(const TextSettingFamily& family, std::string_view keySuffix) {
  std::string key(family.keyPrefix);
  key += keySuffix;
  return key;
}

}  // namespace

int32_t IntFromText(std::string_view text, const IntSetting& setting, int32_t fallback) {
  // The header describes this as the leading number of the text, 0 when there is none, so "12abc"
  // gives 12.
  const double value = LenientNumber(text);
  // The range is checked on the number itself, before the conversion to a fixed width turns a
  // number too large for it into 0 -- "Blinkintervall=40000" must read as the default, not as 0.
  const double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < setting.min || rounded > setting.max) return fallback;
  return setting.width == IntWidth::Bits16 ? RoundToInt16(value) : RoundToInt32(value);
}

bool ReadFlag(SettingsStore& store, const FlagSetting& setting) {
  // The default is passed as "T"/"F" text, so a missing key parses back to setting.def.
  return ParseFlag(store.ReadInEffect(kAppName, setting.section, setting.key, FlagText(setting.def)));
}

int32_t ReadInt(SettingsStore& store, const IntSetting& setting) {
  return ReadInt(store, setting, setting.def);
}

int32_t ReadInt(SettingsStore& store, const IntSetting& setting, int32_t runtimeDefault) {
  // The run-time default serves twice: as the store's text for a missing key and as the fallback
  // for out-of-range text.
  const std::string text = store.ReadInEffect(kAppName, setting.section, setting.key, std::to_string(runtimeDefault));
  return IntFromText(text, setting, runtimeDefault);
}

std::string ReadText(SettingsStore& store, const TextSetting& setting) {
  return ReadText(store, setting, setting.def);
}

std::string ReadText(SettingsStore& store, const TextSetting& setting, std::string_view runtimeDefault) {
  return store.ReadInEffect(kAppName, setting.section, setting.key, runtimeDefault);
}

std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix) {
  return ReadText(store, family, keySuffix, family.def);
}

std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
                     std::string_view runtimeDefault) {
  // Run-time values and changes are addressed by the composed key, never by the prefix alone.
  return store.ReadInEffect(kAppName, family.section, FamilyKey(family, keySuffix), runtimeDefault);
}

bool WriteFlag(SettingsStore& store, const FlagSetting& setting, bool value, std::string* error) {
  // Store::Write announces only on success, and a run-time value of the same key stays in effect.
  return store.Write(kAppName, setting.section, setting.key, FlagText(value), error);
}

bool WriteInt(SettingsStore& store, const IntSetting& setting, int32_t value, std::string* error) {
  return store.Write(kAppName, setting.section, setting.key, std::to_string(value), error);
}

bool WriteText(SettingsStore& store, const TextSetting& setting, std::string_view value, std::string* error) {
  return store.Write(kAppName, setting.section, setting.key, value, error);
}

bool WriteText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
               std::string_view value, std::string* error) {
  return store.Write(kAppName, family.section, FamilyKey(family, keySuffix), value, error);
}

// The application name is compared too, so a change stored under another application name never
// matches.
bool Is(const SettingChange& change, std::string_view section, std::string_view key) {
  return EqualIgnoringCase(change.app, kAppName) && EqualIgnoringCase(change.section, section) &&
         EqualIgnoringCase(change.key, key);
}

bool Is(const SettingChange& change, const TextSettingFamily& family) {
  return EqualIgnoringCase(change.app, kAppName) && EqualIgnoringCase(change.section, family.section) &&
         change.key.size() >= family.keyPrefix.size() &&
         EqualIgnoringCase(change.key.substr(0, family.keyPrefix.size()), family.keyPrefix);
}

void SetRunTimeFlag(SettingsStore& store, const FlagSetting& setting, bool value) {
  store.SetRunTimeValue(kAppName, setting.section, setting.key, FlagText(value));
}

bool ReadStoredFlag(SettingsStore& store, const FlagSetting& setting) {
  // Uses Read, not ReadInEffect, so a value from SetRunTimeFlag is ignored here.
  return ParseFlag(store.Read(kAppName, setting.section, setting.key, FlagText(setting.def)));
}

// --- SettingEntry ---------------------------------------------------------------------------------

std::string SettingEntry::DefaultText() const {
  switch (m_type) {
    case SettingType::Flag:
      return FlagText(m_flag->def);
    case SettingType::Int:
      return std::to_string(m_int->def);
    case SettingType::Text:
      return std::string(m_text->def);
    case SettingType::TextFamily:
      return std::string(m_family->def);
  }
  // Reached only for a type value outside the four cases.
  return {};
}

bool SettingEntry::Concerns(const SettingChange& change, std::string_view section) const {
  if (m_type == SettingType::TextFamily) {
    // With a section given, the family is matched in that section instead of its declared one.
    return Is(change, section.empty() ? *m_family : InSection(*m_family, section));
  }
  return Is(change, section.empty() ? Section() : section, Key());
}

std::string SettingEntry::ReadText(SettingsStore& store, std::string_view section, std::string_view keySuffix) const {
  // An empty section means the descriptor's own section, and screen keys have an empty own
  // section, so callers must name the screen section for them.
  const std::string_view in = section.empty() ? Section() : section;
  switch (m_type) {
    case SettingType::Flag:
      // Each type is read through its typed reader, so the text comes back normalised, e.g. a
      // stored "wahr" reads as "T".
      return FlagText(ReadFlag(store, InSection(*m_flag, in)));
    case SettingType::Int:
      return std::to_string(ReadInt(store, InSection(*m_int, in)));
    case SettingType::Text:
      return settings::ReadText(store, InSection(*m_text, in));
    case SettingType::TextFamily:
      return settings::ReadText(store, InSection(*m_family, in), keySuffix);
  }
  return {};
}

bool SettingEntry::WriteText(SettingsStore& store, std::string_view text, std::string_view section,
                             std::string_view keySuffix, std::string* error) const {
  const std::string_view in = section.empty() ? Section() : section;
  switch (m_type) {
    case SettingType::Flag:
      return WriteFlag(store, InSection(*m_flag, in), ParseFlag(text), error);
    case SettingType::Int:
      // The text is converted before storing, with the descriptor default as fallback: a 16-bit
      // setting with max 30000 given "40000" stores its default.
      return WriteInt(store, InSection(*m_int, in), IntFromText(text, *m_int, m_int->def), error);
    case SettingType::Text:
      return settings::WriteText(store, InSection(*m_text, in), text, error);
    case SettingType::TextFamily:
      return settings::WriteText(store, InSection(*m_family, in), keySuffix, text, error);
  }
  return false;
}

const SettingEntry* FindSetting(SettingTable table, std::string_view key) {
  // The first entry whose key matches without case wins; for a family the key is its prefix.
  for (const SettingEntry& entry : table) {
    if (EqualIgnoringCase(entry.Key(), key)) return &entry;
  }
  return nullptr;
}

bool ConcernsAny(SettingTable table, const SettingChange& change, std::string_view section) {
  // Stops at the first concerned entry, so later entries are not checked.
  for (const SettingEntry& entry : table) {
    if (entry.Concerns(change, section)) return true;
  }
  return false;
}

}  // namespace lumatafel::settings
