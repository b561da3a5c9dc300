#pragma once
// The settings store: persistent text values addressed by application name, section and key.
// One profile file per application name ("Lumatafel.ini", "OnlineUpdate.ini") in the settings folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace lumatafel {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  /// The stored text, or `defaultValue` when the key is absent.
  virtual std::string Read(std::string_view app, std::string_view section, std::string_view key,
                           std::string_view defaultValue) = 0;
  /// Stores a value, creating section and key as needed. False when it could not be stored; `error` tells why.
  virtual bool Write(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                     std::string* error = nullptr) = 0;
  /// Key names of a section in stored order.
  virtual std::vector<std::string> Keys(std::string_view app, std::string_view section) = 0;
  /// Why the stored settings of `app` cannot be read (Windows-1252), empty when they can or do not
  /// exist yet. Unreadable settings read as their defaults and are never written over.
  virtual std::string ReadError(std::string_view /*app*/) { return {}; }
};

/// Settings kept as "<app>.ini" profile files in one folder. Each write lands on disk at once,
/// atomically, through a symbolic link to the file it leads to. A file changed by hand while the
/// program runs is read again on the next access.
class FolderSettingsStore : public SettingsStore {
 public:
  explicit FolderSettingsStore(std::filesystem::path folder);
  const std::filesystem::path& Folder() const { return m_folder; }
  std::filesystem::path FileFor(std::string_view app) const;

  std::string Read(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view defaultValue) override;
  bool Write(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
             std::string* error = nullptr) override;
  std::vector<std::string> Keys(std::string_view app, std::string_view section) override;
  std::string ReadError(std::string_view app) override;

 private:
  struct Cached {
    ProfileFile profile;
    std::filesystem::file_time_type stamp{};
    bool existed = false;
    // Size and inode next to the time: a hand edit within one clock tick, or a file replaced by
    // rename, still shows as a change.
    uintmax_t size = 0;
    uintmax_t inode = 0;
    bool loaded = false;  // false after a failed read or write: read the file again next time
    std::string error;    // why the last read failed (UTF-8)
  };
  Cached& Load(std::string_view app);
  std::filesystem::path m_folder;
  std::map<std::string, Cached, std::less<>> m_files;  // by application name
};

/// The settings folder: `commandLineFolder` (--config) when given, else $LUMATAFEL_CONFIG, else
/// $XDG_CONFIG_HOME/lumatafel, else $HOME/.config/lumatafel.
std::filesystem::path ResolveSettingsFolder(const std::optional<std::string>& commandLineFolder);

}  // namespace lumatafel
