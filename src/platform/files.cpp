#include "platform/files.h"

#include <system_error>

#include "platform/codepage.h"

namespace lumatafel {

namespace fs = std::filesystem;

fs::path AnsiToPath(std::string_view ansiPath) {
  return fs::path(AnsiToUtf8(ansiPath));
}

std::string PathToAnsi(const fs::path& path) {
  return Utf8ToAnsi(path.string());
}

bool MakeFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (folder.empty()) {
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

}  // namespace lumatafel
