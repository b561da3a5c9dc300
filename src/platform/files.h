#pragma once
// Folders and files named by program text: paths the program builds are Windows-1252 text (like
// every text it holds); file names on Linux are UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumatafel {

/// The file system path of a Windows-1252 path text. A text holding a NUL byte gives an empty path,
/// which names no file: the system would cut the text short at the NUL and reach another file
/// than the one the text shows.
std::filesystem::path AnsiToPath(std::string_view ansiPath);
/// A file system path as program text; characters Windows-1252 lacks become "?".
std::string PathToAnsi(const std::filesystem::path& path);

/// Creates a folder with every missing level. True when the folder exists afterwards; otherwise
/// `error` holds the folder and the system's reason (Windows-1252).
bool MakeFolder(const std::filesystem::path& folder, std::string* error = nullptr);

/// The largest settings, layout or language file the program reads. Real ones hold a few kilobytes.
inline constexpr uintmax_t kMaxProfileFileBytes = uintmax_t(8) << 20;

enum class ReadFileResult { kRead, kMissing, kFailed };

/// Reads a whole regular file of at most `maxBytes` into `bytes`, without ever waiting: a FIFO, a
/// device, a socket or a folder is refused without being read, and so is a larger file. `kMissing`
/// when nothing is there (a link to nothing included); `kFailed` fills `error` (UTF-8) with the reason.
ReadFileResult ReadRegularFile(const std::filesystem::path& path, uintmax_t maxBytes, std::string& bytes,
                               std::string* error = nullptr);

/// The regular file `path` names, found whatever the case of each of its names, as on the systems
/// our files come from ("GER.GIF" for "ger.gif"). Where several names differ only in case, the
/// exact one wins, else the first in byte order. nullopt when there is no such regular file.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& path);

}  // namespace lumatafel
