#include "feed/key_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "feed/formatters.h"
#include "feed/race_state.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/hi_perf_timer.h"

namespace lumatafel {

namespace {

/// Stopwatch seconds with at most four decimals and no trailing zeros ("12.5", "3", "0.0042").
std::string StopwatchText(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", seconds);
  std::string result(text);
  const size_t point = result.find('.');
  if (point != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

}  // namespace

std::string KeyLogName(int year, int month, int day) {
  char name[32];
  std::snprintf(name, sizeof name, "Tasten%02d%02d%02d.txt", ((year % 100) + 100) % 100, month % 100, day % 100);
  return name;
}

void KeyLog::SetDailyFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  m_dailyFolder = std::move(folder);
}

std::string KeyLog::FilePath() const {
  // The file belongs to the day of the timing program's clock, the folder to the computer's day.
  const LocalDateTime timing = FromSerialDate(ToSerialDate(m_clock.Now()) + m_state.clockOffset);
  return m_dailyFolder + KeyLogName(timing.year, timing.month, timing.day);
}

void KeyLog::LogKey(std::string_view event, std::string_view detail) {
  if (!m_enabled || m_dailyFolder.empty()) return;
  std::string line;
  line.append(event).append("\t").append(detail).append("\t");
  line += TimingNow(m_state, m_clock);
  line += "\t" + StopwatchText(m_stopwatch.pSplit()) + "\r\n";
  // Opened for each line: the log stays readable while the program runs and follows the date.
  errno = 0;
  std::ofstream file(AnsiToPath(FilePath()), std::ios::binary | std::ios::app);
  if (file) {
    file.write(line.data(), std::streamsize(line.size()));
    file.close();
  }
  if (file) return;
  ++m_droppedLines;
  m_lastError = errno ? Utf8ToAnsi(std::strerror(errno)) : "Schreibfehler";
}

}  // namespace lumatafel
