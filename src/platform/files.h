#pragma once
// Folders and files named by program text: paths the program builds are Windows-1252 text (like
// every text it holds); file names on Linux are UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumatafel {

/// The file system path of a Windows-1252 path text.
std::filesystem::path AnsiToPath(std::string_view ansiPath);
/// A file system path as program text; characters Windows-1252 lacks become "?".
std::string PathToAnsi(const std::filesystem::path& path);

/// Creates a folder with every missing level. True when the folder exists afterwards; otherwise
/// `error` holds the folder and the system's reason (Windows-1252).
bool MakeFolder(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace lumatafel
