#include "platform/settings_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"

namespace lumatafel {
namespace {

struct FileStamp {
  bool exists = false;
  std::filesystem::file_time_type time{};
  uintmax_t size = 0;
  uintmax_t inode = 0;
};

FileStamp StampOf(const std::filesystem::path& file) {
  FileStamp stamp;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return stamp;
  std::error_code ec;
  stamp.time = std::filesystem::last_write_time(file, ec);
  stamp.exists = true;
  stamp.size = uintmax_t(info.st_size);
  stamp.inode = uintmax_t(info.st_ino);
  return stamp;
}

// Run-time values are found as the stored ones are: names compared without case.
std::string RunTimeKey(std::string_view app, std::string_view section, std::string_view key) {
  std::string text;
  text.reserve(app.size() + section.size() + key.size() + 2);
  for (std::string_view part : {app, section, key}) {
    for (char c : part) text += char(AnsiUpper(static_cast<unsigned char>(c)));
    text += '\n';
  }
  return text;
}

}  // namespace

SettingsSubscription& SettingsSubscription::operator=(SettingsSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    m_store = std::exchange(other.m_store, nullptr);
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

void SettingsSubscription::Reset() {
  if (m_store) m_store->Unsubscribe(m_id);
  m_store = nullptr;
  m_id = 0;
}

std::string SettingsStore::ReadInEffect(std::string_view app, std::string_view section, std::string_view key,
                                        std::string_view defaultValue) {
  if (!m_runTime.empty()) {
    if (auto it = m_runTime.find(RunTimeKey(app, section, key)); it != m_runTime.end()) return it->second;
  }
  return ReadText(app, section, key, defaultValue);
}

bool SettingsStore::Write(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                          std::string* error) {
  if (!WriteText(app, section, key, value, error)) return false;
  Announce({app, section, key, false});
  return true;
}

void SettingsStore::SetRunTimeValue(std::string_view app, std::string_view section, std::string_view key,
                                    std::string_view value) {
  m_runTime[RunTimeKey(app, section, key)] = std::string(value);
  Announce({app, section, key, true});
}

void SettingsStore::ClearRunTimeValue(std::string_view app, std::string_view section, std::string_view key) {
  if (m_runTime.erase(RunTimeKey(app, section, key)) > 0) Announce({app, section, key, true});
}

SettingsSubscription SettingsStore::Subscribe(Listener listener) {
  const uint64_t id = m_nextListener++;
  m_listeners.emplace_back(id, std::move(listener));
  return SettingsSubscription(*this, id);
}

void SettingsStore::Unsubscribe(uint64_t id) {
  // Emptied, not erased: a listener may end its own or another subscription while being told.
  for (auto& [listenerId, listener] : m_listeners) {
    if (listenerId == id) listener = nullptr;
  }
}

void SettingsStore::Announce(const SettingChange& change) {
  // By index: a listener may subscribe another one while being told (told from the next change on).
  // Ended ones are dropped only when no announcement is under way, so no index moves beneath one.
  const size_t count = m_listeners.size();
  ++m_announcing;
  for (size_t i = 0; i < count; ++i) {
    if (Listener listener = m_listeners[i].second) listener(change);
  }
  if (--m_announcing == 0) std::erase_if(m_listeners, [](const auto& entry) { return !entry.second; });
}

FolderSettingsStore::FolderSettingsStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path FolderSettingsStore::FileFor(std::string_view app) const {
  return m_folder / (std::string(app) + ".ini");
}

FolderSettingsStore::Cached& FolderSettingsStore::Load(std::string_view app) {
  auto it = m_files.find(app);
  if (it == m_files.end()) it = m_files.emplace(std::string(app), Cached{}).first;
  Cached& cached = it->second;
  const std::filesystem::path file = FileFor(app);
  // Taken before reading: a change after this point shows up at the next access.
  const FileStamp now = StampOf(file);
  const bool unchanged =
      cached.loaded && now.exists == cached.existed &&
      (!now.exists || (now.time == cached.stamp && now.size == cached.size && now.inode == cached.inode));
  if (unchanged) return cached;
  cached.error.clear();
  cached.loaded = cached.profile.Load(file, &cached.error);
  cached.existed = now.exists;
  cached.stamp = now.time;
  cached.size = now.size;
  cached.inode = now.inode;
  return cached;
}

std::string FolderSettingsStore::ReadText(std::string_view app, std::string_view section, std::string_view key,
                                          std::string_view defaultValue) {
  return Load(app).profile.Read(section, key, defaultValue);
}

bool FolderSettingsStore::WriteText(std::string_view app, std::string_view section, std::string_view key,
                                    std::string_view value, std::string* error) {
  Cached& cached = Load(app);
  const std::filesystem::path file = FileFor(app);
  if (!cached.loaded) {
    // The file is there but cannot be read: writing now would replace all its settings by one.
    // Try once more to learn why (and in case it has become readable).
    cached.loaded = cached.profile.Load(file, &cached.error);
    if (!cached.loaded) {
      if (error) *error = cached.error;
      return false;
    }
  }

  // Changed in place, without a copy of a large file: after a failed write the change is
  // forgotten, since the next access reads the file again (nothing is kept that is not on disk).
  cached.profile.Write(section, key, value);
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  if (ec) {
    if (error) *error = ec.message();
    cached.loaded = false;
    return false;
  }
  if (!cached.profile.Save(file, error)) {
    cached.loaded = false;
    return false;
  }
  const FileStamp saved = StampOf(file);
  cached.existed = saved.exists;
  cached.stamp = saved.time;
  cached.size = saved.size;
  cached.inode = saved.inode;
  return true;
}

std::vector<std::string> FolderSettingsStore::Keys(std::string_view app, std::string_view section) {
  return Load(app).profile.Keys(section);
}

std::string FolderSettingsStore::ReadError(std::string_view app) {
  const Cached& cached = Load(app);
  if (cached.loaded) return {};
  return PathToAnsi(FileFor(app)) + ": " + Utf8ToAnsi(cached.error);
}

std::filesystem::path ResolveSettingsFolder(const std::optional<std::string>& commandLineFolder) {
  if (commandLineFolder && !commandLineFolder->empty()) return *commandLineFolder;
  if (const char* own = std::getenv("LUMATAFEL_CONFIG"); own && *own) return own;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "lumatafel";
  }
  std::filesystem::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  return home / ".config" / "lumatafel";
}

}  // namespace lumatafel
