#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace lumatafel {
namespace {

std::string_view Trim(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Upper case of one Windows-1252 byte: ASCII letters, the accented letters of Latin-1 and the
// caron, ligature and diaeresis letters of the 0x80 block. "ß" has no capital and stays.
unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
    default:
      return c;
  }
}

// Names of sections and keys compare like Windows compares them: without regard to case, for
// the letters of the 1252 code page too ("Übernahme" equals "übernahme").
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAnsi(static_cast<unsigned char>(a[i])) != UpperAnsi(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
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

std::string ErrorText(int errorNumber) {
  return std::strerror(errorNumber);
}

void SetError(std::string* error, int errorNumber) {
  if (error) *error = ErrorText(errorNumber);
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading and writing the text

namespace {

struct ParsedLine {
  std::string key;
  std::string value;
  bool isEntry = false;
};

ParsedLine ParseEntry(std::string_view raw) {
  ParsedLine parsed;
  const std::string_view trimmed = Trim(raw);
  if (trimmed.empty() || trimmed.front() == ';') return parsed;  // blank line or comment
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return parsed;  // text line, kept as it stands
  const std::string_view key = Trim(trimmed.substr(0, equals));
  if (key.empty()) return parsed;
  parsed.key = std::string(key);
  parsed.value = std::string(Trim(trimmed.substr(equals + 1)));
  parsed.isEntry = true;
  return parsed;
}

// "[ Name ]" names the section "Name". A "[" without a closing "]" is no header.
bool ParseHeader(std::string_view raw, std::string& name) {
  const std::string_view trimmed = Trim(raw);
  if (trimmed.empty() || trimmed.front() != '[') return false;
  const size_t close = trimmed.rfind(']');
  if (close == std::string_view::npos || close == 0) return false;
  name = std::string(Trim(trimmed.substr(1, close - 1)));
  return true;
}

}  // namespace

void ProfileFile::Parse(std::string_view text) {
  m_sections.clear();
  m_sections.push_back(Section{});  // lines before the first header
  size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at CR LF, LF or a lone CR.
    const size_t end = text.find_first_of("\r\n", pos);
    const std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    std::string name;
    if (ParseHeader(raw, name)) {
      Section section;
      section.name = std::move(name);
      section.header = std::string(raw);
      m_sections.push_back(std::move(section));
      continue;
    }
    ParsedLine parsed = ParseEntry(raw);
    m_sections.back().lines.push_back(
        Line{std::string(raw), std::move(parsed.key), std::move(parsed.value), parsed.isEntry});
  }
}

std::string ProfileFile::Text() const {
  std::string out;
  for (const Section& section : m_sections) {
    if (!section.header.empty()) out += section.header + "\r\n";
    for (const Line& line : section.lines) out += line.raw + "\r\n";
  }
  return out;
}

bool ProfileFile::Load(const std::filesystem::path& path, std::string* error) {
  Parse({});
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // a file not written yet reads as empty
    SetError(error, errno);
    return false;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int readError = errno;
      ::close(fd);
      SetError(error, readError);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  Parse(bytes);
  return true;
}

bool ProfileFile::Save(const std::filesystem::path& path, std::string* error) const {
  return WriteFileAtomically(path, Text(), error);
}

// ---------------------------------------------------------------------------------------------
// Looking up and changing values

ProfileFile::Section* ProfileFile::FindSection(std::string_view name) {
  const std::string_view wanted = Trim(name);
  for (Section& section : m_sections) {
    if (!section.header.empty() && SameName(section.name, wanted)) return &section;
  }
  return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
  return const_cast<ProfileFile*>(this)->FindSection(name);
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return std::nullopt;
  const std::string_view wanted = Trim(key);
  for (const Line& line : found->lines) {
    if (line.isEntry && SameName(line.key, wanted)) return Unquote(line.value);
  }
  return std::nullopt;
}

std::string ProfileFile::Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                              size_t maxLength) const {
  std::optional<std::string> value = Find(section, key);
  if (!value) return std::string(defaultValue);
  if (value->size() > maxLength) value->resize(maxLength);
  return *value;
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string keyName = OneLine(Trim(key));
  if (keyName.empty()) return;
  const std::string raw = keyName + "=" + OneLine(value);
  ParsedLine parsed = ParseEntry(raw);

  Section* target = FindSection(section);
  if (!target) {
    if (m_sections.empty()) m_sections.push_back(Section{});
    Section created;
    created.name = OneLine(Trim(section));
    created.header = "[" + created.name + "]";
    m_sections.push_back(std::move(created));
    target = &m_sections.back();
  }

  auto lastEntry = target->lines.end();
  for (auto it = target->lines.begin(); it != target->lines.end(); ++it) {
    if (!it->isEntry) continue;
    if (SameName(it->key, keyName)) {
      // Keep the key as the file spells it; only the value changes.
      it->raw = it->key + "=" + OneLine(value);
      it->value = ParseEntry(it->raw).value;
      return;
    }
    lastEntry = it;
  }
  // New keys go after the last entry, so blank lines and comments closing the section stay last.
  const auto insertAt = lastEntry == target->lines.end() ? target->lines.begin() : std::next(lastEntry);
  target->lines.insert(insertAt, Line{raw, std::move(parsed.key), std::move(parsed.value), parsed.isEntry});
}

void ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  // Every copy goes, also in repeated sections of the name, so the key is really gone afterwards.
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  for (Section& s : m_sections) {
    if (s.header.empty() || !SameName(s.name, sectionName)) continue;
    std::erase_if(s.lines, [&](const Line& line) { return line.isEntry && SameName(line.key, keyName); });
  }
}

void ProfileFile::DeleteSection(std::string_view section) {
  const std::string_view name = Trim(section);
  std::erase_if(m_sections, [&](const Section& s) { return !s.header.empty() && SameName(s.name, name); });
}

void ProfileFile::WriteSection(std::string_view section, const std::vector<std::string>& lines) {
  Section* target = FindSection(section);
  if (!target) {
    if (m_sections.empty()) m_sections.push_back(Section{});
    Section created;
    created.name = OneLine(Trim(section));
    created.header = "[" + created.name + "]";
    m_sections.push_back(std::move(created));
    target = &m_sections.back();
  }
  target->lines.clear();
  for (const std::string& text : lines) {
    const std::string raw = OneLine(text);
    ParsedLine parsed = ParseEntry(raw);
    target->lines.push_back(Line{raw, std::move(parsed.key), std::move(parsed.value), parsed.isEntry});
  }
}

bool ProfileFile::HasSection(std::string_view section) const {
  return FindSection(section) != nullptr;
}

std::vector<std::string> ProfileFile::Sections() const {
  std::vector<std::string> names;
  for (const Section& section : m_sections) {
    if (section.header.empty()) continue;
    const bool seen =
        std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, section.name); });
    if (!seen) names.push_back(section.name);
  }
  return names;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* found = FindSection(section);
  if (!found) return keys;
  for (const Line& line : found->lines) {
    if (!line.isEntry) continue;
    const bool seen =
        std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameName(k, line.key); });
    if (!seen) keys.push_back(line.key);
  }
  return keys;
}

// ---------------------------------------------------------------------------------------------

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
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
