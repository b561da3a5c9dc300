#pragma once
// The key log: one line per selected event (a reset of the race state, operator commands ...), one
// file a day in the daily folder, so that what happened during a meeting can be traced afterwards.

#include <string>
#include <string_view>

namespace lumatafel {

class Clock;
class clsGSHiPerfTimer;
struct RaceState;

/// "Tasten" + date as "yymmdd" + ".txt".
std::string KeyLogName(int year, int month, int day);

class KeyLog {
 public:
  /// `state` supplies the clock offset of the timing program; it must outlive the log.
  KeyLog(const Clock& clock, const clsGSHiPerfTimer& stopwatch, const RaceState& state)
      : m_clock(clock), m_stopwatch(stopwatch), m_state(state) {}

  /// The daily folder (Windows-1252 text, "/" at its end) the log is written to; set at start-up
  /// and whenever the data directory changes.
  void SetDailyFolder(std::string folder);
  const std::string& DailyFolder() const { return m_dailyFolder; }

  /// Lines are written only once start-up has finished: the reset at start-up is not logged.
  void Enable(bool enabled = true) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

  /// Path of the log file for now: daily folder + KeyLogName of the timing program's date
  /// (local date plus clock offset).
  std::string FilePath() const;

  /// Appends: event TAB detail TAB TimingNow TAB stopwatch seconds (up to four decimals), CR LF.
  /// Does nothing while disabled or without a daily folder; a line that cannot be written is dropped
  /// and counted.
  void LogKey(std::string_view event, std::string_view detail);

  /// Lines dropped because they could not be written, and the system's reason for the last of them
  /// (Windows-1252): the tools without an operator report them.
  unsigned long DroppedLines() const { return m_droppedLines; }
  const std::string& LastError() const { return m_lastError; }

 private:
  const Clock& m_clock;
  const clsGSHiPerfTimer& m_stopwatch;
  const RaceState& m_state;
  std::string m_dailyFolder;
  bool m_enabled = false;
  unsigned long m_droppedLines = 0;
  std::string m_lastError;
};

}  // namespace lumatafel
