/*
 * Holds a whole receive log in memory and replays it from a moving read position: Open loads the
 * file and resets the position and counters, Step feeds the next lines to SplitLines, and RunToEnd
 * repeats Step in batches of 4096 lines.
 */
#include "feed/log_replay.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "feed/input_pipeline.h"

namespace lumatafel {

// The reset comes before any check, so a failed Open leaves an empty text that Done() reports as
// finished.
bool LogReplay::Open(const std::filesystem::path& path, std::string* error) {
  m_text.clear();
  m_pos = 0;
  m_lines = 0;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = std::strerror(EISDIR);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::strerror(errno ? errno : ENOENT);
    return false;
  }
  m_text.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    if (error) *error = std::strerror(errno ? errno : EIO);
    m_text.clear();
    return false;
  }
  return true;
}

bool LogReplay::Step(InputPipeline& pipeline, size_t maxLines) {
  std::string line;
  for (size_t n = 0; n < maxLines && m_pos < m_text.size();) {
    // A line ends at CR, CR LF or LF.
    size_t end = m_text.find_first_of("\r\n", m_pos);
    if (end == std::string::npos) end = m_text.size();
    line.assign(m_text, m_pos, end - m_pos);
    m_pos = end;
    // CR LF is skipped as one line end: for "a\r\nb" the end is at 1 and m_pos moves to 3.
    if (m_pos < m_text.size()) {
      const bool crlf = m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n';
      m_pos += crlf ? 2 : 1;
    }
    if (line.compare(0, 2, "%u") == 0 || line.compare(0, 2, "%~") == 0) continue;
    line += "\r\n";
    pipeline.SplitLines(line, false);
    ++m_lines;
    ++n;
  }
  return !Done();
}

void LogReplay::RunToEnd(InputPipeline& pipeline) {
  while (Step(pipeline, 4096)) {
  }
}

}  // namespace lumatafel
