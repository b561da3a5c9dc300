#include "shell/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "shell/setting_descriptors.h"

namespace lumatafel {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::string HomeFolder() {
  if (auto home = Environment("HOME")) return *home;
  // Services started without an environment still have a password entry.
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

/// Absolute, without "." and "..", and without a trailing separator (except for the root itself).
fs::path Normalised(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::absolute(path, ec);
  if (ec) result = path;
  result = result.lexically_normal();
  if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
  return result;
}

/// The path with every symbolic link of its existing part resolved.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::weakly_canonical(Normalised(path), ec);
  if (ec) return Normalised(path);
  return Normalised(result);
}

/// True when `path` is `base` or lies below it, comparing whole names ("/usrx" is not below "/usr").
bool IsAtOrBelow(const fs::path& path, const fs::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (p == path.end() || *p != *b) return false;
  }
  return true;
}

std::string ErrorText(const fs::path& path, const std::error_code& ec) {
  return PathToAnsi(path) + ": " + Utf8ToAnsi(ec.message());
}

// Folders of the system itself: programs, libraries, configuration, device and kernel views,
// variable system data and add-on software packages. A per-user program folder never belongs there,
// and most of them are not writable for the user anyway, so the program would fail later and worse.
constexpr std::array<std::string_view, 16> kSystemFolders = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                                             "/usr", "/etc",  "/dev", "/proc",  "/sys",   "/boot",
                                                             "/var", "/run",  "/opt", "/snap"};

// Places where users keep their own files. Some systems move them below a system folder
// (/home -> /var/home, /mnt -> /var/mnt, removable media under /run/media), so a folder that
// resolves into one of these is accepted before the system folders are looked at.
constexpr std::array<std::string_view, 8> kUserFolders = {"/home", "/root", "/tmp",   "/var/tmp",
                                                          "/srv",  "/mnt",  "/media", "/run/media"};

}  // namespace

fs::path ResolveProgramFolder(const std::optional<std::string>& commandLineHome) {
  if (commandLineHome && !commandLineHome->empty()) return Normalised(*commandLineHome);
  if (auto home = Environment("LUMATAFEL_HOME")) return Normalised(*home);
  // XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (auto xdg = Environment("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
    return Normalised(fs::path(*xdg) / "lumatafel");
  return Normalised(fs::path(HomeFolder()) / ".local" / "share" / "lumatafel");
}

std::vector<std::string> SeedProgramFolder(const fs::path& programFolder, const fs::path& installedDataFolder) {
  std::vector<std::string> errors;
  std::string error;
  if (!MakeFolder(programFolder, &error)) {
    errors.push_back(error);
    return errors;
  }
  std::error_code ec;
  if (!fs::is_directory(installedDataFolder, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    errors.push_back(ErrorText(installedDataFolder, ec));
    return errors;
  }
  fs::recursive_directory_iterator it(installedDataFolder, ec);
  if (ec) {
    errors.push_back(ErrorText(installedDataFolder, ec));
    return errors;
  }
  const fs::recursive_directory_iterator end;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path source = it->path();
    const fs::path target = programFolder / source.lexically_relative(installedDataFolder);
    std::error_code entryEc;
    if (it->is_directory(entryEc)) {
      if (!MakeFolder(target, &error)) errors.push_back(error);
      continue;
    }
    if (!it->is_regular_file(entryEc)) continue;
    // Anything already there, even a broken link, is the user's and stays.
    if (fs::symlink_status(target, entryEc).type() != fs::file_type::not_found) continue;
    if (!fs::copy_file(source, target, fs::copy_options::none, entryEc)) errors.push_back(ErrorText(target, entryEc));
  }
  if (ec) errors.push_back(ErrorText(installedDataFolder, ec));
  return errors;
}

std::string WithTrailingSlash(std::string_view folder) {
  std::string result(folder);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string DailyFolder(std::string_view dataFolder, const LocalDateTime& today) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year % 10000, today.month % 100, today.day % 100);
  return WithTrailingSlash(dataFolder) + date + "/";
}

bool EnsureDataDirectory(std::string_view dataFolder, const LocalDateTime& today, std::string* error) {
  if (dataFolder.empty()) {
    if (error) error->clear();
    return false;
  }
  // The daily folder brings the data directory with it; the second call reports why the data
  // directory itself could not be made when the first failed.
  std::string dailyError;
  const bool daily = MakeFolder(AnsiToPath(DailyFolder(dataFolder, today)), &dailyError);
  if (!MakeFolder(AnsiToPath(dataFolder), error)) return false;
  if (!daily && error) *error = dailyError;
  return true;
}

std::optional<fs::path> ProgramFolderConflict(const fs::path& programFolder) {
  const fs::path lexical = Normalised(programFolder);
  const fs::path resolved = Resolved(programFolder);
  const fs::path root = lexical.root_path();
  // Everything lies below "/", so the root only counts when the program folder is the root itself.
  if (lexical == root || resolved == resolved.root_path()) return fs::path("/");

  for (std::string_view user : kUserFolders) {
    if (IsAtOrBelow(resolved, Resolved(fs::path(user)))) return std::nullopt;
  }
  // The path as given first, so that "/usr/bin/x" names "/usr" and "/bin/x" names "/bin" even where
  // /bin is a link to /usr/bin; then the resolved path, which catches links that lead into the system.
  for (std::string_view system : kSystemFolders) {
    if (IsAtOrBelow(lexical, fs::path(system))) return fs::path(system);
  }
  for (std::string_view system : kSystemFolders) {
    if (IsAtOrBelow(resolved, Resolved(fs::path(system)))) return fs::path(system);
  }
  return std::nullopt;
}

std::string ProgramFolderConflictMessage(const fs::path& systemFolder, const Translator& translator) {
  const auto Text = [&translator](const char* german) { return translator.Text(german); };
  const std::string folder = PathToAnsi(systemFolder);
  std::string product(settings::kAppName);
  std::replace(product.begin(), product.end(), ' ', '_');
  std::string text;
  text += Text("Bitte installieren Sie das Programm nicht im Ordner") + "\n";
  text += "\n";
  text += folder + "\n";
  text += "\n";
  text += Text("oder einem Unterordner von") + " " + folder + "\n";
  text += Text("da es hier manchmal Probleme geben kann") + "\n";
  text += Text("empfehlenswert w\xE4re z.B.") + "\n";
  // A folder of the user's own, as short as the drive-root folder suggested on other systems.
  text += "~/" + product;
  return text;
}

std::optional<std::string> OnlineUpdateFolderMessage(const fs::path& programFolder, SettingsStore& store,
                                                     const Translator& translator) {
  const std::string folder = PathToAnsi(programFolder);
  std::string lower = folder;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
  const size_t at = lower.find("onlineupdate");
  if (at == std::string::npos) return std::nullopt;
  const std::string target = store.Read(settings::kOnlineUpdateAppName, settings::kAppName,
                                        settings::kOnlineUpdateVerzeichnis, folder.substr(0, at));
  std::string text;
  text +=
      translator.Text("Das Programm sollte nach dem OnlineUpdate in das Ursprungsverzeichnis kopiert werden") + "\n";
  text += translator.Text("da ansonsten die Einstellungen und andere Dateien fehlen") + "\n";
  text += "\n";
  text += translator.Text("Bitte kopieren Sie das Programm nach") + " " + target;
  return text;
}

}  // namespace lumatafel
