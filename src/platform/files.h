#pragma once
// Folders and files named by program text: paths the program builds are Windows-1252 text (like
// every text it holds); file names on Linux are UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumatafel {

/// The file system path of a Windows-1252 path text.
std::filesystem::path FileSystemPath(std::string_view ansiPath);

/// Creates a folder with every missing parent folder. True when the folder exists afterwards;
/// otherwise `error` holds the system's reason (Windows-1252).
bool MakeFolder(std::string_view ansiFolder, std::string* error = nullptr);

}  // namespace lumatafel
