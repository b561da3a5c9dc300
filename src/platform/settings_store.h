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
#include <utility>
#include <vector>

#include "platform/profile_file.h"

namespace lumatafel {

/// One change told to the listeners of a store: a value written, or a run-time value set or
/// cleared. The texts are valid during the call only.
struct SettingChange {
  std::string_view app, section, key;
  bool runTime = false;  ///< a run-time value changed; the stored value is untouched
};

class SettingsStore;

/// Keeps a listener of a store registered while it lives. The store must outlive it.
class SettingsSubscription {
 public:
  SettingsSubscription() = default;
  SettingsSubscription(SettingsSubscription&& other) noexcept { *this = std::move(other); }
  SettingsSubscription& operator=(SettingsSubscription&& other) noexcept;
  SettingsSubscription(const SettingsSubscription&) = delete;
  SettingsSubscription& operator=(const SettingsSubscription&) = delete;
  ~SettingsSubscription() { Reset(); }
  /// Stops listening.
  void Reset();

 private:
  friend class SettingsStore;
  SettingsSubscription(SettingsStore& store, uint64_t id) : m_store(&store), m_id(id) {}
  SettingsStore* m_store = nullptr;
  uint64_t m_id = 0;
};

/// The program's one source of settings: persistent text values addressed by application name,
/// section and key, and besides them the values the program sets for this run only. Every write and
/// every run-time value is announced to the listeners, so whoever keeps a value in memory hears of
/// its change, wherever it was made. Section and key names are compared without case.
class SettingsStore {
 public:
  using Listener = std::function<void(const SettingChange&)>;

  virtual ~SettingsStore() = default;
  /// The stored text, or `defaultValue` when the key is absent, whatever run-time value is set.
  std::string Read(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view defaultValue) {
    return ReadText(app, section, key, defaultValue);
  }
  /// The value in effect: the run-time value when one is set, else as Read. The typed readers of
  /// setting_descriptor.h read this.
  std::string ReadInEffect(std::string_view app, std::string_view section, std::string_view key,
                           std::string_view defaultValue);
  /// Stores a value, creating section and key as needed, and announces it. A run-time value of the
  /// key stays in effect: storing a setting never undoes what the program decided for this run.
  /// False when it could not be stored; `error` tells why (nothing is announced then).
  bool Write(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
             std::string* error = nullptr);
  /// Puts `value` in effect for this run without storing it, and announces it.
  void SetRunTimeValue(std::string_view app, std::string_view section, std::string_view key, std::string_view value);
  /// Ends a run-time value: the stored value is in effect again. Announced when there was one.
  void ClearRunTimeValue(std::string_view app, std::string_view section, std::string_view key);
  /// Key names of a section in stored order.
  virtual std::vector<std::string> Keys(std::string_view app, std::string_view section) = 0;
  /// Why the stored settings of `app` cannot be read (Windows-1252), empty when they can or do not
  /// exist yet. Unreadable settings read as their defaults and are never written over.
  virtual std::string ReadError(std::string_view /*app*/) { return {}; }

  /// Registers a listener, told of every change after the call. It must not outlive the store;
  /// the returned subscription ends it.
  [[nodiscard]] SettingsSubscription Subscribe(Listener listener);

 protected:
  /// The stored text, or `defaultValue` when the key is absent.
  virtual std::string ReadText(std::string_view app, std::string_view section, std::string_view key,
                               std::string_view defaultValue) = 0;
  /// Stores a value. False when it could not be stored; `error` tells why.
  virtual bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                         std::string* error) = 0;

 private:
  friend class SettingsSubscription;
  void Unsubscribe(uint64_t id);
  void Announce(const SettingChange& change);

  std::map<std::string, std::string, std::less<>> m_runTime;  // by RunTimeKey
  std::vector<std::pair<uint64_t, Listener>> m_listeners;
  uint64_t m_nextListener = 1;
  int m_announcing = 0;  // depth of announcements under way
};

/// Settings kept as "<app>.ini" profile files in one folder. Each write lands on disk at once,
/// atomically, through a symbolic link to the file it leads to. A file changed by hand while the
/// program runs is read again on the next access.
class FolderSettingsStore : public SettingsStore {
 public:
  explicit FolderSettingsStore(std::filesystem::path folder);
  const std::filesystem::path& Folder() const { return m_folder; }
  std::filesystem::path FileFor(std::string_view app) const;

  std::vector<std::string> Keys(std::string_view app, std::string_view section) override;
  std::string ReadError(std::string_view app) override;

 protected:
  std::string ReadText(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view defaultValue) override;
  bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                 std::string* error) override;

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
