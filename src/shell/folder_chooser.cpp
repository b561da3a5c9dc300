/*
 * Supports a folder chooser: it collects places to jump to (the root, the home folder and the
 * removable-media mounts read from the mount table), lists a folder's subfolders and files sorted
 * without regard to case, and keeps a current folder that Open moves only to absolute, readable
 * folders. Folder names are held in the program's ANSI code page and converted to paths at each
 * file system call, and every folder held ends with a slash.
 */
#include "shell/folder_chooser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "feed/fields.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/small_dialogs.h"

namespace lumatafel {

namespace fs = std::filesystem;

namespace {

// The mount table writes a blank, a tab, a line break and a backslash as "\" and three octal digits.
std::string DecodeMountPoint(std::string_view text) {
  // For example /media/my\040disk decodes to /media/my disk, as 0*64 + 4*8 + 0 = 32; a backslash
  // without three octal digits after it stays as it is.
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '\\' && i + 3 < text.size() &&
                        std::all_of(text.begin() + long(i) + 1, text.begin() + long(i) + 4,
                                    [](char c) { return c >= '0' && c <= '7'; });
    if (escape) {
      decoded += char((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The folder must be longer than the root, so /mnt/ itself is no place but /mnt/usb is.
bool IsMediaFolder(std::string_view folder) {
  for (std::string_view root : {"/media/", "/run/media/", "/mnt/"})
    if (folder.size() > root.size() && folder.substr(0, root.size()) == root) return true;
  return false;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string upperA = UpperAnsi(a);
  const std::string upperB = UpperAnsi(b);
  // Names equal but for case fall back to byte order, so their order does not depend on the sort.
  return upperA != upperB ? upperA < upperB : a < b;
}

bool IsReadableFolder(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(AnsiToPath(folder), ec);
  return !ec;
}

// The nearest folder at or above `folder` that can be read; "" when none.
std::string NearestReadableFolder(const std::string& folder) {
  // Walks up one parent at a time, e.g. a gone /data/old/run/ then tries /data/old/ and /data/;
  // the root is its own parent and ends the walk.
  for (fs::path path = AnsiToPath(folder); !path.empty(); path = path.parent_path()) {
    if (IsReadableFolder(PathToAnsi(path))) return WithTrailingSlash(PathToAnsi(path));
    if (path == path.parent_path()) break;
  }
  return {};
}

}  // namespace

std::vector<FolderPlace> FolderPlaces(std::string_view mountTable, const std::string& home) {
  std::vector<FolderPlace> places;
  // A folder already listed is skipped, so the first label wins; an empty label shows the folder
  // itself.
  auto add = [&places](std::string folder, std::string label) {
    folder = WithTrailingSlash(std::move(folder));
    for (const FolderPlace& place : places)
      if (place.folder == folder) return;
    places.push_back({label.empty() ? folder : std::move(label), std::move(folder)});
  };
  add("/", "");
  // Only an absolute home is offered; a home of / falls away as a duplicate of the root.
  if (!home.empty() && home.front() == '/') add(home, "~/");
  while (!mountTable.empty()) {
    const size_t end = mountTable.find('\n');
    const std::string_view line = mountTable.substr(0, end);
    // A last line without a line break is still read.
    mountTable = end == std::string_view::npos ? std::string_view() : mountTable.substr(end + 1);
    // device, mount point, type, options, ...
    const size_t first = line.find(' ');
    if (first == std::string_view::npos) continue;
    // When the mount point is the last field, npos makes substr run to the end of the line.
    const size_t second = line.find(' ', first + 1);
    // The mount table's escapes are decoded and its UTF-8 converted before the prefix test.
    const std::string folder = Utf8ToAnsi(DecodeMountPoint(line.substr(first + 1, second - first - 1)));
    if (IsMediaFolder(folder)) add(folder, "");
  }
  return places;
}

std::vector<FolderPlace> ThisComputersPlaces() {
  std::string table;
  ReadRegularFile("/proc/self/mounts", kMaxProfileFileBytes, table);
  const char* home = std::getenv("HOME");
  return FolderPlaces(table, home ? PathToAnsi(fs::path(home)) : std::string());
}

FolderContents ReadFolder(const std::string& folder, std::string_view keepHidden) {
  FolderContents contents;
  std::error_code ec;
  fs::directory_iterator it(AnsiToPath(folder), fs::directory_options::skip_permission_denied, ec);
  // A folder that cannot be opened comes back unreadable with both lists empty.
  if (ec) return contents;
  contents.readable = true;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error while reading ends the listing with what was read so far.
    if (ec) break;
    const fs::path name = it->path().filename();
    const std::string shown = PathToAnsi(name);
    if (shown.empty() || (shown.front() == '.' && shown != keepHidden)) continue;
    std::error_code typeEc;
    // An entry whose type cannot be read is listed as a file.
    if (it->is_directory(typeEc)) {
      // A folder whose name comes back differently could not be opened or stored by that name.
      if (AnsiToPath(shown) == name) contents.folders.push_back(shown);
    } else {
      contents.files.push_back(shown);
    }
  }
  std::sort(contents.folders.begin(), contents.folders.end(), LessIgnoringCase);
  std::sort(contents.files.begin(), contents.files.end(), LessIgnoringCase);
  return contents;
}

FolderChooser::FolderChooser(FolderChooserInput input) : m_input(std::move(input)) {
  if (m_input.places.empty()) m_input.places = ThisComputersPlaces();
  if (m_input.home.empty()) {
    const char* home = std::getenv("HOME");
    m_input.home = home ? PathToAnsi(fs::path(home)) : std::string("/");
  }
  // A start folder that is gone opens the nearest folder above it that is there.
  if (!m_input.start.empty() && m_input.start.front() == '/')
    m_current = NearestReadableFolder(WithTrailingSlash(m_input.start));
  if (m_current.empty()) m_current = NearestReadableFolder(WithTrailingSlash(m_input.home));
  // Last resort when neither the start nor the home folder leads to a readable folder.
  if (m_current.empty()) m_current = std::string(1, '/');
}

std::string FolderChooser::Caption() const {
  if (m_input.title.empty()) return m_input.translator.WindowText(kFolderChooserCaption);
  return m_input.translator.Text(m_input.title) + " ";
}

int FolderChooser::CurrentPlace() const {
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < m_input.places.size(); ++i) {
    const std::string& folder = m_input.places[i].folder;
    // The longest matching prefix wins: with current /media/usb/x/, both / and /media/usb/ match
    // and the latter is chosen; -1 when none matches.
    if (m_current.compare(0, folder.size(), folder) == 0 && (best < 0 || folder.size() > bestLength)) {
      best = int(i);
      bestLength = folder.size();
    }
  }
  return best;
}

bool FolderChooser::SelectPlace(int index) {
  if (index < 0 || size_t(index) >= m_input.places.size()) return false;
  return Open(m_input.places[size_t(index)].folder);
}

std::vector<std::string> FolderChooser::SubFolders(const std::string& folder) const {
  const std::string parent = WithTrailingSlash(folder);
  // A hidden folder on the way to the current one stays, so the tree can show where it is.
  std::string_view keep;
  // With current /home/u/.cfg/a/ and parent /home/u/, keep is .cfg.
  if (m_current.size() > parent.size() && m_current.compare(0, parent.size(), parent) == 0) {
    keep = std::string_view(m_current).substr(parent.size());
    keep = keep.substr(0, keep.find('/'));
  }
  return ReadFolder(parent, keep).folders;
}

std::vector<std::string> FolderChooser::Files() const {
  return ReadFolder(m_current).files;
}

bool FolderChooser::Open(const std::string& folder) {
  const std::string opened = WithTrailingSlash(folder);
  // On failure the current folder stays as it was.
  if (opened.empty() || opened.front() != '/' || !IsReadableFolder(opened)) return false;
  m_current = opened;
  return true;
}

std::string FolderChooser::ShownCurrent(size_t maxChars) const {
  return ShortenedFolder(m_current, maxChars);
}

bool FolderChooser::NewFolderOffered() const {
  return m_current.size() < kNewFolderPathLimit;
}

bool FolderChooser::NewFolder() {
  if (!NewFolderOffered()) return false;
  const std::string created = CreateNewFolder(m_input.dialogs, m_input.translator, m_current);
  // An empty result means nothing was made and gives false; otherwise the new folder becomes the
  // current one if it can be opened.
  return !created.empty() && Open(created);
}

}  // namespace lumatafel
