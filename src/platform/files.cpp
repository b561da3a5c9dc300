#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/codepage.h"

namespace lumatafel {

namespace fs = std::filesystem;

namespace {

// The system takes a path up to its first NUL: such a path would name another file than it shows.
bool HasNul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

bool IsOfType(const fs::path& path, mode_t type) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Why a file that is there is not read. Folders say what they are, as reading one would.
std::string NotRegularText(mode_t mode) {
  return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file";
}

std::string TooLargeText(uintmax_t maxBytes) {
  return std::string(std::strerror(EFBIG)) + " (more than " + std::to_string(maxBytes >> 20) + " MB)";
}

// Names on disk are UTF-8. Two of them are the same name where the files come from when they
// differ only in the case of letters Windows-1252 can spell; other names must match exactly.
bool SameNameIgnoringCase(const std::string& onDisk, const std::string& wanted) {
  if (onDisk == wanted) return true;
  if (!FitsAnsi(onDisk) || !FitsAnsi(wanted)) return false;
  return EqualIgnoringCase(Utf8ToAnsi(onDisk), Utf8ToAnsi(wanted));
}

// The entry `name` of `folder` whatever its case, of the given type (folder or regular file): the
// exact name first, else the first matching name in byte order, so the choice never depends on the
// order the folder happens to list its entries in.
std::optional<fs::path> FindEntry(const fs::path& folder, const fs::path& name, mode_t type) {
  const fs::path exact = folder / name;
  if (IsOfType(exact, type)) return exact;
  const std::string wanted = name.string();
  std::optional<std::string> best;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (best && candidate >= *best) continue;
    if (SameNameIgnoringCase(candidate, wanted) && IsOfType(folder / candidate, type)) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

}  // namespace

fs::path AnsiToPath(std::string_view ansiPath) {
  if (ansiPath.find('\0') != std::string_view::npos) return {};
  return fs::path(AnsiToUtf8(ansiPath));
}

std::string PathToAnsi(const fs::path& path) {
  return Utf8ToAnsi(path.string());
}

bool MakeFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (folder.empty() || HasNul(folder)) {
    ec = std::make_error_code(std::errc::invalid_argument);
  } else {
    // create_directories walks the path from the root and makes each missing level, as the folder
    // of a new day or a new data directory needs.
    fs::create_directories(folder, ec);
    std::error_code statEc;
    if (fs::is_directory(folder, statEc)) return true;
    if (!ec) ec = statEc ? statEc : std::make_error_code(std::errc::not_a_directory);
  }
  if (error) *error = PathToAnsi(folder) + ": " + Utf8ToAnsi(ec.message());
  return false;
}

ReadFileResult ReadRegularFile(const fs::path& path, uintmax_t maxBytes, std::string& bytes, std::string* error) {
  bytes.clear();
  if (path.empty() || HasNul(path)) {
    SetError(error, std::strerror(EINVAL));
    return ReadFileResult::kFailed;
  }
  // Looked at before it is opened: opening a FIFO would wait for a writer, and opening a device
  // can already do something. The open itself does not wait either, in case the file is swapped
  // in between, and what was opened is looked at again.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return ReadFileResult::kMissing;
    SetError(error, std::strerror(errno));
    return ReadFileResult::kFailed;
  }
  const auto refused = [&](const struct stat& what) -> std::optional<std::string> {
    if (!S_ISREG(what.st_mode)) return NotRegularText(what.st_mode);
    if (uintmax_t(what.st_size) > maxBytes) return TooLargeText(maxBytes);
    return std::nullopt;
  };
  if (auto why = refused(info)) {
    SetError(error, *why);
    return ReadFileResult::kFailed;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadFileResult::kMissing;
    SetError(error, std::strerror(errno));
    return ReadFileResult::kFailed;
  }
  const auto fail = [&](std::string why) {
    ::close(fd);
    bytes.clear();
    bytes.shrink_to_fit();
    SetError(error, std::move(why));
    return ReadFileResult::kFailed;
  };
  if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (auto why = refused(info)) return fail(*why);

  // A file that grows while it is read still stops at the limit.
  bytes.reserve(size_t(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    if (bytes.size() + size_t(n) > maxBytes) return fail(TooLargeText(maxBytes));
    bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  return ReadFileResult::kRead;
}

std::optional<fs::path> FindFileIgnoringCase(const fs::path& path) {
  if (path.empty() || HasNul(path) || !path.has_filename()) return std::nullopt;
  if (IsOfType(path, S_IFREG)) return path;
  // Name by name from the root (or the current folder), each found whatever its case. A folder
  // chosen for its name is kept even when the file is then missing in it: no search of every
  // combination of case variants.
  const fs::path relative = path.relative_path();
  const std::vector<fs::path> names(relative.begin(), relative.end());
  fs::path current = path.root_path();
  for (size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (!last && (names[i] == "." || names[i] == "..")) {
      current /= names[i];
      continue;
    }
    std::optional<fs::path> found = FindEntry(current, names[i], last ? S_IFREG : S_IFDIR);
    if (!found) return std::nullopt;
    current = std::move(*found);
  }
  return current;
}

}  // namespace lumatafel
