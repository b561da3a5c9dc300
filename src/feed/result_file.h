#pragma once
// The result file: every result list the program receives or builds is written as a text file
// ("ERGV3" format, Windows-1252, CR LF) into a folder per day of the timing program's clock, so
// that results outlive the program and other tools can read them.

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace lumatafel {

class KeyLog;
class StatusPanels;
struct FeedContext;
struct RaceState;

/// Data directory + the timing program's date (local date plus `clockOffset` days) as "yyyy.MM.dd" + "/".
std::string ResultFolder(std::string_view dataFolder, const LocalDateTime& localNow, double clockOffset);

/// "erg_" + the title made safe for a file name + ".txt".
std::string ResultFileName(std::string_view resultTitle);

/// The whole file for the current result list: Windows-1252 lines ended by CR LF. When there are
/// entries, the highest laps of them is stored as the laps of entry 0 (the screens read it there).
/// `decimalSeparator` is used for the penalty points.
std::string ResultFileText(RaceState& state, char decimalSeparator);

/// Writes `text` as folder + name, creating the folder. A file of that name is first moved to
/// the first free name with "_x1", "_x2", ... before ".txt". False, with the system's reason in
/// `error` (Windows-1252), when the folder, the move or the file fails; a half-written file is removed
/// again, and an earlier file that cannot be moved aside is never overwritten.
bool WriteResultFileAt(const std::string& folder, const std::string& name, std::string_view text,
                       std::string* error = nullptr);

/// Writes the current result list into its result folder. Result files that an earlier call could
/// not write (RaceState::unwrittenResultFiles) are tried first, oldest first. A file that cannot be
/// written is reported in the Status panel and the key log ("Ergebnisdatei") and kept for the next
/// call. True when every file got written.
bool WriteResultFile(RaceState& state, std::string_view dataFolder, const LocalDateTime& localNow,
                     char decimalSeparator, StatusPanels& panels, KeyLog& keyLog);

/// The same for the feed: data directory from the settings, the local clock, and the decimal separator
/// of the user's locale (LocaleDecimalSeparator).
bool WriteResultFile(FeedContext& feed);

}  // namespace lumatafel
