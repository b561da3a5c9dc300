#pragma once
// The folders the program lives in: the per-user program folder (seeded from the installed data),
// the data directory with its daily folder, and the start-up checks on where the program folder is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/translator.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/settings_store.h"

namespace lumatafel {

/// Texts of the start-up folder checks (Windows-1252).
inline constexpr std::string_view kProgramFolderConflictTitle =
    "Bitte Programminstallation pr\xFC"
    "fen";
inline constexpr std::string_view kNoDataDirectoryMessage = "Kein Arbeitsverzeichnis vorhanden";
inline constexpr std::string_view kNoDataDirectoryCaption = "Fehler";
inline constexpr std::string_view kChooseDataDirectoryTitle = "Arbeitspfad ausw\xE4hlen";

/// The per-user program folder: `commandLineHome` (--home) when given, else $LUMATAFEL_HOME, else
/// $XDG_DATA_HOME/lumatafel, else $HOME/.local/share/lumatafel. Always absolute.
std::filesystem::path ResolveProgramFolder(const std::optional<std::string>& commandLineHome);

/// Creates the program folder when missing and copies into it every file of the installed data
/// folder (subfolders included) that it does not have yet. Existing files are never overwritten.
/// Returns one text per failure; empty when everything is in place.
std::vector<std::string> SeedProgramFolder(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& installedDataFolder);

/// The text with a "/" at its end (data directory and folders chosen by the operator).
std::string WithTrailingSlash(std::string_view folder);

/// The daily folder: data directory + "yyyy-mm-dd" + "/".
std::string DailyFolder(std::string_view dataFolder, const LocalDateTime& today);

/// Creates the daily folder of `today` below the data directory (and with it the data directory).
/// True when the data directory exists afterwards; the caller then asks for another one or ends
/// with kNoDataDirectoryMessage.
bool EnsureDataDirectory(std::string_view dataFolder, const LocalDateTime& today, std::string* error = nullptr);

/// The system folder V that the program folder is, or lies below, when it must not run there;
/// nothing when the folder is fine. Symbolic links are resolved on both sides.
std::optional<std::filesystem::path> ProgramFolderConflict(const std::filesystem::path& programFolder);

/// The message shown for such a folder, lines separated by "\n".
std::string ProgramFolderConflictMessage(const std::filesystem::path& systemFolder,
                                         const Translator& translator = GermanTexts());

/// The message shown when the program runs from a folder left behind by the online update (its
/// path contains "onlineupdate" in any case); nothing otherwise. The folder to copy to is the
/// updater's record "Verzeichnis" (application "OnlineUpdate", section "Lumatafel"), by default the
/// program folder up to where "onlineupdate" starts.
std::optional<std::string> OnlineUpdateFolderMessage(const std::filesystem::path& programFolder, SettingsStore& store,
                                                     const Translator& translator = GermanTexts());

}  // namespace lumatafel
