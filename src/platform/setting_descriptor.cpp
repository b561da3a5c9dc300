#include "platform/setting_descriptor.h"

#include <cmath>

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
  const double value = LenientNumber(text);
  // The range is checked on the number itself, before the conversion to a fixed width turns a
  // number too large for it into 0 -- "Blinkintervall=40000" must read as the default, not as 0.
  const double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < setting.min || rounded > setting.max) return fallback;
  return setting.width == IntWidth::Bits16 ? RoundToInt16(value) : RoundToInt32(value);
}

bool ReadFlag(SettingsStore& store, const FlagSetting& setting) {
  return ParseFlag(store.Read(kAppName, setting.section, setting.key, FlagText(setting.def)));
}

int32_t ReadInt(SettingsStore& store, const IntSetting& setting) {
  return ReadInt(store, setting, setting.def);
}

int32_t ReadInt(SettingsStore& store, const IntSetting& setting, int32_t runtimeDefault) {
  const std::string text = store.Read(kAppName, setting.section, setting.key, std::to_string(runtimeDefault));
  return IntFromText(text, setting, runtimeDefault);
}

std::string ReadText(SettingsStore& store, const TextSetting& setting) {
  return ReadText(store, setting, setting.def);
}

std::string ReadText(SettingsStore& store, const TextSetting& setting, std::string_view runtimeDefault) {
  return store.Read(kAppName, setting.section, setting.key, runtimeDefault);
}

std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix) {
  return ReadText(store, family, keySuffix, family.def);
}

std::string ReadText(SettingsStore& store, const TextSettingFamily& family, std::string_view keySuffix,
                     std::string_view runtimeDefault) {
  return store.Read(kAppName, family.section, FamilyKey(family, keySuffix), runtimeDefault);
}

bool WriteFlag(SettingsStore& store, const FlagSetting& setting, bool value, std::string* error) {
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

}  // namespace lumatafel::settings
