#pragma once
// INI ("profile") files with the semantics of Windows private-profile files, which our layout,
// language and settings files have always used:
//  - section and key names compare without regard to case; the first section and first key of a
//    name win when a file holds duplicates;
//  - blanks around names and values are ignored; a value enclosed in one pair of double quotes is
//    read without them;
//  - lines the engine does not understand (comments, text without "=") are kept as they stand;
//  - bytes are Windows-1252, lines end in CR LF when written (LF-only files read fine);
//  - a value read is cut to a buffer length (the callers' 499 characters);
//  - files are written atomically: a temporary file beside the target, then rename.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel {

class ProfileFile {
 public:
  ProfileFile() = default;

  /// Reads a file; a missing file gives an empty profile (like Windows). Returns false and fills
  /// `error` only when an existing file cannot be read.
  bool Load(const std::filesystem::path& path, std::string* error = nullptr);
  /// Parses text already in memory.
  void Parse(std::string_view text);
  /// The file's content as it would be written.
  std::string Text() const;
  /// Writes the profile atomically to `path`. Returns false and fills `error` on failure; the old
  /// file is then unchanged.
  bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

  /// The value of a key, or nullopt when the section or key is absent.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  /// The value of a key cut to `maxLength` characters, or `defaultValue` when it is absent.
  std::string Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                   size_t maxLength = std::string::npos) const;
  /// Sets a key, creating the section (at the end) and the key (after the last entry of the section) as needed.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  /// Removes a key; no effect when absent.
  void DeleteKey(std::string_view section, std::string_view key);
  /// Removes a section with all its lines; no effect when absent.
  void DeleteSection(std::string_view section);
  /// Replaces all lines of a section by `lines` ("key=value" or anything else), creating it when absent.
  void WriteSection(std::string_view section, const std::vector<std::string>& lines);

  bool HasSection(std::string_view section) const;
  /// Section names in file order (first spelling of each).
  std::vector<std::string> Sections() const;
  /// Key names of a section in file order (first occurrence of each).
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  struct Line {
    std::string raw;    // the line as read or written, without its line end
    std::string key;    // trimmed key for "key=value" lines, empty otherwise
    std::string value;  // trimmed value as stored (quotes kept)
    bool isEntry = false;
  };
  struct Section {
    std::string name;    // empty for lines before the first section header
    std::string header;  // the header line as read
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  std::vector<Section> m_sections;
};

/// Writes `bytes` to `path` atomically (temporary file in the same folder, flushed, renamed).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace lumatafel
