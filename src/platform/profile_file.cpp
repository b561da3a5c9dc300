#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text_values.h"

namespace lumatafel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// A line break inside a name or value would split it into lines of its own on the next read
// (a value could then plant a section or key); such breaks are written as blanks.
std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

void SetError(std::string* error, int errorNumber) {
  if (error) *error = std::strerror(errorNumber);
}

// The mode a new file gets from open(..., 0666): what the umask lets through. Read from
// /proc, since asking umask() means changing it for a moment.
mode_t DefaultFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 0644;
}

// What one line is. Names and values are views into the line, trimmed, in the file's encoding
// (the characters that give a line its shape are ASCII in both encodings).
struct LineParts {
  enum Kind { kText, kEntry, kHeader } kind = kText;
  std::string_view name;  // section name of a header, key of an entry
  std::string_view value;
};

LineParts ParseLine(std::string_view raw) {
  LineParts parts;
  const std::string_view trimmed = Trim(raw, kBlanksAndTabs);
  if (trimmed.empty()) return parts;
  // "[ Name ]" names the section "Name". A "[" without a closing "]" is no header.
  if (trimmed.front() == '[') {
    const size_t close = trimmed.rfind(']');
    if (close != std::string_view::npos && close != 0) {
      parts.kind = LineParts::kHeader;
      parts.name = Trim(trimmed.substr(1, close - 1), kBlanksAndTabs);
      return parts;
    }
  }
  if (trimmed.front() == ';') return parts;  // comment
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return parts;  // text line, kept as it stands
  const std::string_view key = Trim(trimmed.substr(0, equals), kBlanksAndTabs);
  if (key.empty()) return parts;
  parts.kind = LineParts::kEntry;
  parts.name = key;
  parts.value = Trim(trimmed.substr(equals + 1), kBlanksAndTabs);
  return parts;
}

// Names hash without regard to case, as they compare. Keys carry their section number in the
// hash, so one table serves every section.
uint64_t NameHash(std::string_view ansiName, uint64_t seed) {
  uint64_t hash = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (char c : ansiName) {
    hash ^= AnsiUpper(uint8_t(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The hash table of numbers

void ProfileFile::SlotTable::Clear() {
  m_slots.clear();
  m_count = 0;
}

template <class Matches>
uint32_t ProfileFile::SlotTable::Find(uint64_t hash, Matches matches) const {
  if (m_slots.empty()) return kNone;
  const uint32_t shortHash = ShortHash(hash);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = shortHash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.number == 0) return kNone;
    // The hash kept in the slot spares looking at the text of names that only share a slot.
    if (slot.hash == shortHash && matches(slot.number - 1)) return slot.number - 1;
  }
}

void ProfileFile::SlotTable::Insert(uint64_t hash, uint32_t number) {
  if ((m_count + 1) * 2 > m_slots.size()) {
    const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(16, m_slots.size() * 2)));
    for (const Slot& slot : old) {
      if (slot.number != 0) Place(slot);
    }
  }
  Place(Slot{number + 1, ShortHash(hash)});
  ++m_count;
}

void ProfileFile::SlotTable::Place(const Slot& slot) {
  const size_t mask = m_slots.size() - 1;
  size_t i = slot.hash & mask;
  while (m_slots[i].number != 0) i = (i + 1) & mask;
  m_slots[i] = slot;
}

uint32_t ProfileFile::SlotTable::ShortHash(uint64_t hash) {
  return uint32_t(hash ^ (hash >> 32));
}

void ProfileFile::SlotTable::ShiftFrom(uint32_t first) {
  for (Slot& slot : m_slots) {
    if (slot.number != 0 && slot.number - 1 >= first) ++slot.number;
  }
}

// ---------------------------------------------------------------------------------------------
// Lines, sections and their names

std::string_view ProfileFile::LineText(uint32_t line) const {
  const size_t start = m_lines[line];
  return std::string_view(m_text).substr(start, m_text.find_first_of("\r\n", start) - start);
}

std::string_view ProfileFile::AnsiView(std::string_view text, std::string& buffer) const {
  if (m_encoding == Encoding::kAnsi || IsAscii(text)) return text;
  buffer = Utf8ToAnsi(text);
  return buffer;
}

std::string ProfileFile::FileBytes(std::string_view ansi) const {
  return m_encoding == Encoding::kAnsi ? std::string(ansi) : AnsiToUtf8(ansi);
}

uint32_t ProfileFile::SectionEnd(uint32_t section) const {
  return section + 1 < m_headers.size() ? m_headers[section + 1] : LineCount();
}

uint32_t ProfileFile::SectionOf(uint32_t line) const {
  const auto after = std::upper_bound(m_headers.begin(), m_headers.end(), line);
  return after == m_headers.begin() ? kNone : uint32_t(after - m_headers.begin() - 1);
}

std::string ProfileFile::SectionName(uint32_t section) const {
  std::string buffer;
  return std::string(AnsiView(ParseLine(LineText(m_headers[section])).name, buffer));
}

uint32_t ProfileFile::FindSection(std::string_view name) const {
  const std::string_view wanted = Trim(name, kBlanksAndTabs);
  return FindSection(wanted, NameHash(wanted, 0));
}

uint32_t ProfileFile::FindSection(std::string_view wanted, uint64_t hash) const {
  std::string buffer;
  return m_sectionIndex.Find(hash, [&](uint32_t section) {
    return EqualIgnoringCase(AnsiView(ParseLine(LineText(m_headers[section])).name, buffer), wanted);
  });
}

uint32_t ProfileFile::FindKey(uint32_t section, std::string_view key) const {
  const std::string_view wanted = Trim(key, kBlanksAndTabs);
  return FindKey(section, wanted, NameHash(wanted, uint64_t(section) + 1));
}

uint32_t ProfileFile::FindKey(uint32_t section, std::string_view wanted, uint64_t hash) const {
  std::string buffer;
  return m_keyIndex.Find(hash, [&](uint32_t line) {
    if (SectionOf(line) != section) return false;
    const LineParts parts = ParseLine(LineText(line));
    return parts.kind == LineParts::kEntry && EqualIgnoringCase(AnsiView(parts.name, buffer), wanted);
  });
}

void ProfileFile::IndexSection(uint32_t section) {
  const std::string name = SectionName(section);
  const uint64_t hash = NameHash(name, 0);
  if (FindSection(name, hash) != kNone) return;  // the first section of a name wins
  m_sectionIndex.Insert(hash, section);
}

void ProfileFile::IndexKey(uint32_t line, uint32_t section) {
  std::string buffer;
  const std::string_view key = AnsiView(ParseLine(LineText(line)).name, buffer);
  const uint64_t hash = NameHash(key, uint64_t(section) + 1);
  if (FindKey(section, key, hash) != kNone) return;  // the first key of a name wins
  m_keyIndex.Insert(hash, line);
}

void ProfileFile::Reindex() {
  m_headers.clear();
  m_sectionIndex.Clear();
  m_keyIndex.Clear();
  uint32_t section = kNone;  // lines above the first header belong to no section
  for (uint32_t line = 0; line < LineCount(); ++line) {
    const LineParts::Kind kind = ParseLine(LineText(line)).kind;
    if (kind == LineParts::kHeader) {
      m_headers.push_back(line);
      section = uint32_t(m_headers.size() - 1);
      IndexSection(section);
    } else if (kind == LineParts::kEntry && section != kNone) {
      IndexKey(line, section);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Changing lines

uint32_t ProfileFile::AppendText(std::string_view fileLine) {
  const uint32_t start = uint32_t(m_text.size());
  m_text.append(fileLine).append(1, '\n');
  return start;
}

void ProfileFile::Compact() {
  // Replaced lines leave their bytes behind; once they are the larger part, the buffer is rebuilt.
  if (m_garbage <= (64u << 10) || m_garbage <= m_text.size() / 2) return;
  std::string text;
  text.reserve(m_text.size() - m_garbage);
  for (uint32_t& start : m_lines) {
    const size_t end = m_text.find_first_of("\r\n", start);
    const uint32_t newStart = uint32_t(text.size());
    text.append(m_text, start, end - start).append(1, '\n');
    start = newStart;
  }
  m_text = std::move(text);
  m_garbage = 0;
}

void ProfileFile::Drop(uint32_t line) {
  m_garbage += LineText(line).size() + 1;
}

void ProfileFile::Added(uint32_t line, uint32_t section) {
  const LineParts parts = ParseLine(LineText(line));
  if (parts.kind == LineParts::kHeader) {
    Reindex();  // a key spelt like a header: the profile reads as a re-read of the file would
  } else if (parts.kind == LineParts::kEntry) {
    IndexKey(line, section);
  }
}

void ProfileFile::InsertLine(uint32_t at, std::string_view fileLine) {
  const uint32_t start = AppendText(fileLine);
  if (at < LineCount()) {
    for (uint32_t& header : m_headers) {
      if (header >= at) ++header;
    }
    m_keyIndex.ShiftFrom(at);
  }
  m_lines.insert(m_lines.begin() + at, start);
}

uint32_t ProfileFile::AppendSection(std::string_view name) {
  InsertLine(LineCount(), FileBytes("[" + OneLine(Trim(name, kBlanksAndTabs)) + "]"));
  m_headers.push_back(LineCount() - 1);
  const uint32_t section = uint32_t(m_headers.size() - 1);
  IndexSection(section);
  return section;
}

void ProfileFile::KeepLines(const std::function<bool(uint32_t)>& keep) {
  std::vector<uint32_t> kept;
  kept.reserve(m_lines.size());
  for (uint32_t line = 0; line < LineCount(); ++line) {
    if (keep(line)) {
      kept.push_back(m_lines[line]);
    } else {
      Drop(line);
    }
  }
  m_lines = std::move(kept);
  Compact();
  Reindex();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing the text

void ProfileFile::Adopt(std::string bytes) {
  m_encoding = Encoding::kAnsi;
  if (std::string_view(bytes).starts_with(kByteOrderMark)) {
    m_encoding = Encoding::kUtf8WithBom;
    bytes.erase(0, kByteOrderMark.size());
  } else if (IsUtf8Text(bytes)) {
    m_encoding = Encoding::kUtf8;
  }
  // Offsets are 32 bits wide; files are read only up to a few megabytes.
  if (bytes.size() >= kNone / 2) bytes.resize(kNone / 2);
  // Every line ends in CR or LF, so a line's end is found from its start.
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += '\n';
  m_text = std::move(bytes);
  m_garbage = 0;

  // A line ends at CR LF, LF or a lone CR.
  const auto next = [this](size_t end) {
    return end + ((m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n') ? 2 : 1);
  };
  size_t count = 0;
  for (size_t pos = 0; pos < m_text.size(); pos = next(m_text.find_first_of("\r\n", pos))) ++count;
  m_lines.clear();
  m_lines.reserve(count);
  for (size_t pos = 0; pos < m_text.size(); pos = next(m_text.find_first_of("\r\n", pos)))
    m_lines.push_back(uint32_t(pos));
  Reindex();
}

void ProfileFile::Parse(std::string_view bytes) {
  Adopt(std::string(bytes));
}

std::string ProfileFile::Text() const {
  std::string out;
  out.reserve(m_text.size() - m_garbage + m_lines.size() + kByteOrderMark.size());
  if (m_encoding == Encoding::kUtf8WithBom) out += kByteOrderMark;
  for (uint32_t line = 0; line < LineCount(); ++line) out.append(LineText(line)).append("\r\n");
  return out;
}

bool ProfileFile::Load(const std::filesystem::path& path, std::string* error) {
  std::string bytes;
  const ReadFileResult result = ReadRegularFile(path, kMaxProfileFileBytes, bytes, error);
  Adopt(result == ReadFileResult::kRead ? std::move(bytes) : std::string());
  return result != ReadFileResult::kFailed;  // a file not written yet reads as empty
}

bool ProfileFile::Save(const std::filesystem::path& path, std::string* error) const {
  return WriteFileAtomically(path, Text(), error);
}

// ---------------------------------------------------------------------------------------------
// Looking up and changing values

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  const uint32_t s = FindSection(section);
  if (s == kNone) return std::nullopt;
  const uint32_t line = FindKey(s, key);
  if (line == kNone) return std::nullopt;
  std::string buffer;
  return Unquote(AnsiView(ParseLine(LineText(line)).value, buffer));
}

std::string ProfileFile::Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                              size_t maxLength) const {
  std::optional<std::string> value = Find(section, key);
  if (!value) return std::string(defaultValue);
  if (value->size() > maxLength) value->resize(maxLength);
  return *value;
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string keyName = OneLine(Trim(key, kBlanksAndTabs));
  if (keyName.empty()) return;
  const std::string valueBytes = FileBytes(OneLine(value));

  uint32_t s = FindSection(section);
  if (s != kNone) {
    const uint32_t line = FindKey(s, keyName);
    if (line != kNone) {
      // Keep the key as the file spells it; only the value changes.
      const std::string fileLine = std::string(ParseLine(LineText(line)).name) + "=" + valueBytes;
      Drop(line);
      m_lines[line] = AppendText(fileLine);
      if (ParseLine(fileLine).kind != LineParts::kEntry) Reindex();
      Compact();
      return;
    }
  } else {
    s = AppendSection(section);
  }
  // New keys go after the last entry, so blank lines and comments closing the section stay last.
  const uint32_t header = m_headers[s];
  uint32_t at = header + 1;
  for (uint32_t line = SectionEnd(s); line > header + 1; --line) {
    if (ParseLine(LineText(line - 1)).kind == LineParts::kEntry) {
      at = line;
      break;
    }
  }
  InsertLine(at, FileBytes(keyName) + "=" + valueBytes);
  Added(at, s);
  Compact();
}

void ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  // Every copy goes, also in repeated sections of the name, so the key is really gone afterwards.
  const std::string_view sectionName = Trim(section, kBlanksAndTabs);
  const std::string_view keyName = Trim(key, kBlanksAndTabs);
  std::string buffer;
  KeepLines([&](uint32_t line) {
    const uint32_t s = SectionOf(line);
    if (s == kNone || !EqualIgnoringCase(SectionName(s), sectionName)) return true;
    const LineParts parts = ParseLine(LineText(line));
    return parts.kind != LineParts::kEntry || !EqualIgnoringCase(AnsiView(parts.name, buffer), keyName);
  });
}

void ProfileFile::DeleteSection(std::string_view section) {
  const std::string_view name = Trim(section, kBlanksAndTabs);
  KeepLines([&](uint32_t line) {
    const uint32_t s = SectionOf(line);
    return s == kNone || !EqualIgnoringCase(SectionName(s), name);
  });
}

void ProfileFile::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
  uint32_t s = FindSection(section);
  if (s == kNone) s = AppendSection(section);
  const uint32_t first = m_headers[s] + 1;
  const uint32_t end = SectionEnd(s);
  std::vector<uint32_t> replaced;
  replaced.reserve(m_lines.size() - (end - first) + lines.size());
  replaced.insert(replaced.end(), m_lines.begin(), m_lines.begin() + first);
  for (const std::string& text : lines) replaced.push_back(AppendText(FileBytes(OneLine(text))));
  replaced.insert(replaced.end(), m_lines.begin() + end, m_lines.end());
  for (uint32_t line = first; line < end; ++line) Drop(line);
  m_lines = std::move(replaced);
  Compact();
  Reindex();
}

bool ProfileFile::HasSection(std::string_view section) const {
  return FindSection(section) != kNone;
}

std::vector<std::string> ProfileFile::Sections() const {
  std::vector<std::string> names;
  for (uint32_t s = 0; s < m_headers.size(); ++s) {
    std::string name = SectionName(s);
    if (FindSection(name) == s) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const uint32_t s = FindSection(section);
  if (s == kNone) return keys;
  std::string buffer;
  for (uint32_t line = m_headers[s] + 1; line < SectionEnd(s); ++line) {
    const LineParts parts = ParseLine(LineText(line));
    if (parts.kind != LineParts::kEntry) continue;
    std::string key(AnsiView(parts.name, buffer));
    if (FindKey(s, key) == line) keys.push_back(std::move(key));
  }
  return keys;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The file a path leads to through symbolic links: writing replaces that file, and the links stay.
// A link to nothing leads to the file it names, which the write then creates.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target, std::string* error) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (hops == 40) {  // the system's own limit for a chain of links
      SetError(error, ELOOP);
      return false;
    }
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
    if (ec) {
      if (error) *error = ec.message();
      return false;
    }
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& linkOrFile, std::string_view bytes, std::string* error) {
  if (linkOrFile.empty() || linkOrFile.native().find('\0') != std::string::npos) {
    SetError(error, EINVAL);
    return false;
  }
  std::filesystem::path path;
  if (!FollowLinks(linkOrFile, path, error)) return false;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string tempName = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(tempName.data());
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  const auto fail = [&](int errorNumber, bool open) {
    if (open) ::close(fd);
    ::unlink(tempName.c_str());
    SetError(error, errorNumber);
    return false;
  };

  // mkstemp makes the file private; the new file gets the mode of the one it replaces, or the
  // mode any newly created file would get.
  struct stat existing {};
  const mode_t mode =
      ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : DefaultFileMode();
  if (::fchmod(fd, mode) != 0) return fail(errno, true);

  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno, true);
    written += size_t(n);
  }
  if (::fsync(fd) != 0) return fail(errno, true);
  if (::close(fd) != 0) return fail(errno, false);
  if (::rename(tempName.c_str(), path.c_str()) != 0) return fail(errno, false);

  // Make the rename itself durable; a failure here no longer risks the old or the new content.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace lumatafel
