#pragma once
// Replaying a receive log ("Logdatei einlesen"): every line of the file that does not begin with
// "%u" or "%~" goes to SplitLines with CR LF appended, one line at a time, without the input timer,
// without the terminal echo and without the receive log: a replay is not a reception, and today's log
// keeps showing only what the timing program sent. Long files are replayed in steps so a window can
// show progress.

#include <cstdint>
#include <filesystem>
#include <string>

namespace lumatafel {

class InputPipeline;

class LogReplay {
 public:
  /// Reads the log. False with the system's error text when it cannot be read.
  bool Open(const std::filesystem::path& path, std::string* error = nullptr);
  /// Replays up to `maxLines` further lines; returns true while lines remain.
  bool Step(InputPipeline& pipeline, size_t maxLines);
  /// Replays everything that remains.
  void RunToEnd(InputPipeline& pipeline);

  bool Done() const { return m_pos >= m_text.size(); }
  uint64_t BytesDone() const { return m_pos; }
  uint64_t TotalBytes() const { return m_text.size(); }
  uint64_t LinesReplayed() const { return m_lines; }

 private:
  std::string m_text;
  size_t m_pos = 0;
  uint64_t m_lines = 0;
};

}  // namespace lumatafel
