#pragma once
// INI ("profile") files with the semantics of Windows private-profile files, which our layout,
// language and settings files have always used:
//  - section and key names compare without regard to case; the first section and first key of a
//    name win when a file holds duplicates;
//  - blanks around names and values are ignored; a value enclosed in one pair of double quotes is
//    read without them;
//  - lines the engine does not understand (comments, text without "=") are kept as they stand;
//  - text is Windows-1252; lines end in CR LF when written (LF-only files read fine);
//  - a value read is cut to a buffer length (the callers' 499 characters);
//  - files are written atomically: a temporary file beside the target, then rename. A file that is
//    a symbolic link is written through to its target, and the link stays.
// A file a Linux editor saved as UTF-8 (with a byte order mark, or holding multi-byte sequences)
// is read as UTF-8 and written back as UTF-8; names and values pass the interface in Windows-1252.
// Lines nobody changes are written back byte for byte.
//
// Memory stays near the file's size and every lookup is a hash probe: a profile keeps the lines'
// bytes in one buffer, four bytes per line beside them and eight to sixteen per distinct name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumatafel {

class ProfileFile {
 public:
  ProfileFile() = default;

  enum class Encoding { kAnsi, kUtf8, kUtf8WithBom };

  /// Reads a file; a missing file gives an empty profile (like Windows). Returns false and fills
  /// `error` only when an existing file cannot be read: one that is not a regular file (a FIFO or
  /// a device is never opened for reading) or is larger than kMaxProfileFileBytes.
  bool Load(const std::filesystem::path& path, std::string* error = nullptr);
  /// Parses the bytes of a file already in memory; the encoding is recognised as by Load.
  void Parse(std::string_view bytes);
  /// The file's bytes as they would be written, in the encoding the file came in.
  std::string Text() const;
  /// The encoding the profile is written in: that of the bytes read, Windows-1252 for a new file.
  Encoding TextEncoding() const { return m_encoding; }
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
  // An open hash table of numbers (lines or sections) whose names live in the text, at most half
  // full. The caller hashes names and tells which number matches.
  class SlotTable {
   public:
    void Clear();
    /// The number stored under `hash` that `matches`, or kNone.
    template <class Matches>
    uint32_t Find(uint64_t hash, Matches matches) const;
    void Insert(uint64_t hash, uint32_t number);
    /// Adds one to every stored number from `first` on (a line was inserted before them).
    void ShiftFrom(uint32_t first);

   private:
    struct Slot {
      uint32_t number = 0;  // number + 1; 0 is a free slot
      uint32_t hash = 0;
    };
    static uint32_t ShortHash(uint64_t hash);
    void Place(const Slot& slot);
    std::vector<Slot> m_slots;
    size_t m_count = 0;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  void Adopt(std::string bytes);
  void Reindex();
  std::string_view LineText(uint32_t line) const;
  uint32_t LineCount() const { return uint32_t(m_lines.size()); }
  /// `text` (file encoding) as Windows-1252, converted into `buffer` when it must be.
  std::string_view AnsiView(std::string_view text, std::string& buffer) const;
  /// Windows-1252 text in the file's encoding.
  std::string FileBytes(std::string_view ansi) const;
  uint32_t SectionEnd(uint32_t section) const;
  uint32_t SectionOf(uint32_t line) const;
  std::string SectionName(uint32_t section) const;
  uint32_t FindSection(std::string_view name) const;
  uint32_t FindSection(std::string_view wanted, uint64_t hash) const;
  uint32_t FindKey(uint32_t section, std::string_view key) const;
  uint32_t FindKey(uint32_t section, std::string_view wanted, uint64_t hash) const;
  void IndexSection(uint32_t section);
  void IndexKey(uint32_t line, uint32_t section);
  uint32_t AppendText(std::string_view fileLine);
  void Drop(uint32_t line);
  void InsertLine(uint32_t at, std::string_view fileLine);
  void Added(uint32_t line, uint32_t section);
  uint32_t AppendSection(std::string_view name);
  void KeepLines(const std::function<bool(uint32_t)>& keep);
  void Compact();

  std::string m_text;               // the lines' bytes, each ended by CR or LF, in file encoding
  std::vector<uint32_t> m_lines;    // where each line starts in m_text, in file order
  std::vector<uint32_t> m_headers;  // line number of each section header, ascending
  SlotTable m_sectionIndex;         // first section of each name
  SlotTable m_keyIndex;             // first line of each key in each section
  size_t m_garbage = 0;             // bytes of m_text no line uses any more
  Encoding m_encoding = Encoding::kAnsi;
};

/// Writes `bytes` to `path` atomically (temporary file in the same folder, flushed, renamed). A path
/// that is a symbolic link is written through to the file it leads to: that file is replaced, the
/// link stays.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace lumatafel
