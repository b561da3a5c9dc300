#pragma once
// The result file: every result list the program receives or builds is written as a text file
// ("ERGV3" format, Windows-1252, CR LF) into a folder per day of the timing program's clock, so
// that results outlive the program and other tools can read them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/translator.h"
#include "platform/clock.h"

namespace lumatafel {

class EventLoop;
class KeyLog;
class StatusPanels;
class Timer;
struct FeedContext;
struct RaceState;

/// Data directory + the timing program's date (local date plus `clockOffset` days) as "yyyy.MM.dd" + "/".
std::string ResultFolder(std::string_view dataFolder, const LocalDateTime& localNow, double clockOffset);

/// "erg_" + the title made safe for a file name + ".txt". A long title is cut so that even the name
/// of its 9999th earlier list ("_x9999" before ".txt") fits the file system's 255 bytes.
std::string ResultFileName(std::string_view resultTitle);

/// The whole file for the current result list: Windows-1252 lines ended by CR LF. When there are
/// entries, the highest laps of them is stored as the laps of entry 0 (the screens read it there).
/// `decimalSeparator` is used for the penalty points.
std::string ResultFileText(RaceState& state, char decimalSeparator);

/// Writes `text` as folder + name, creating the folder. A file of that name is first moved to
/// the first free name with "_x1", "_x2", ... "_x9999" before ".txt". False, with the system's reason
/// in `error` (Windows-1252), when the folder, the search for a free name (any answer but "no such
/// file"), the move or the file fails, or no name up to "_x9999" is free; a half-written file is
/// removed again, and an earlier file that cannot be moved aside is never overwritten.
bool WriteResultFileAt(const std::string& folder, const std::string& name, std::string_view text,
                       std::string* error = nullptr);

/// Writes the current result list into its result folder. Result files that an earlier call could
/// not write (RaceState::unwrittenResultFiles) are tried first, oldest first. A file that cannot be
/// written is reported in the Status panel and the key log ("Ergebnisdatei") and kept, with its
/// reason, for the next call. True when every file got written. The panel's texts pass `translator`.
bool WriteResultFile(RaceState& state, std::string_view dataFolder, const LocalDateTime& localNow,
                     char decimalSeparator, StatusPanels& panels, KeyLog& keyLog,
                     const Translator& translator = GermanTexts());

/// Tries the kept result files again, oldest first. One that is written now is reported in the Status
/// panel and the key log; one that fails again only in the Status panel, and stays kept. True when
/// none is left.
bool WriteUnwrittenResultFiles(RaceState& state, StatusPanels& panels, KeyLog& keyLog,
                               const Translator& translator = GermanTexts());

/// The same for the feed: data directory from the settings, the local clock, and the decimal separator
/// of the user's locale (LocaleDecimalSeparator). When a file stays unwritten, the feed's
/// ResultFileRetry (if any) starts.
bool WriteResultFile(FeedContext& feed);

/// Tries kept result files again every few seconds while there are any, so that a result reaches the
/// disk soon after the operator has made room, not only when the next result list comes.
class ResultFileRetry {
 public:
  static constexpr int kIntervalMs = 5000;

  /// Creates the (stopped) timer on `loop` and makes it the retry of `feed` (feed.resultFileRetry)
  /// until it is destroyed.
  ResultFileRetry(EventLoop& loop, FeedContext& feed);
  ~ResultFileRetry();
  ResultFileRetry(const ResultFileRetry&) = delete;
  ResultFileRetry& operator=(const ResultFileRetry&) = delete;

  /// Starts the timer unless it runs; it stops by itself once every kept file is written.
  void Start();
  bool IsActive() const;
  /// At the orderly end: one last try, and the timer stops.
  void Finish();

 private:
  void Retry();

  FeedContext& m_feed;
  std::unique_ptr<Timer> m_timer;
};

}  // namespace lumatafel
