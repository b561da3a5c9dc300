#pragma once
// A folder of its own for one test, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumatafel::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

/// Whole file as bytes ("" when missing).
std::string ReadBytes(const std::filesystem::path& path);
/// Writes bytes, replacing the file.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace lumatafel::testing
