/*
 * Keeps settings in memory: one ProfileFile per app name, made on first use by Profile, and every
 * read, write and key listing goes through it. Writes always report success and leave the error
 * text untouched; nothing outlives the store.
 */
#pragma once
// Settings held in memory only: for the headless tools, which must not touch an operator's settings.

#include <map>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "platform/settings_store.h"

namespace lumatafel {

class MemorySettingsStore : public SettingsStore {
 public:
  std::vector<std::string> Keys(std::string_view app, std::string_view section) override {
    return Profile(app).Keys(section);
  }

 protected:
  std::string ReadText(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view defaultValue) override {
    return Profile(app).Read(section, key, defaultValue);
  }
  bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                 std::string*) override {
    Profile(app).Write(section, key, value);
    return true;
  }

 private:
  // operator[] makes an empty profile for an unknown app, so even a read or a Keys call adds one.
  ProfileFile& Profile(std::string_view app) { return m_profiles[std::string(app)]; }
  std::map<std::string, ProfileFile> m_profiles;
};

}  // namespace lumatafel
