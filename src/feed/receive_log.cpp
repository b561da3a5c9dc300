#include "feed/receive_log.h"

#include <cerrno>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/product.h"

namespace lumatafel {

std::string ReceiveLogName(const LocalDateTime& date) {
  char name[32];
  std::snprintf(name, sizeof name, "TempLog-%02d%02d%02d.log", date.year % 100, date.month, date.day);
  return name;
}

ReceiveLog::~ReceiveLog() {
  if (m_file) std::fclose(m_file);
}

bool ReceiveLog::Open(const std::filesystem::path& path, std::string* error) {
  Close();
  m_file = std::fopen(path.c_str(), "ab");
  if (!m_file) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  m_path = path;
  if (m_onOpenChanged) m_onOpenChanged(true);
  return true;
}

void ReceiveLog::Close() {
  if (!m_file) return;
  std::fclose(m_file);
  m_file = nullptr;
  m_pending.clear();
  if (m_onOpenChanged) m_onOpenChanged(false);
}

bool ReceiveLog::WritePending(std::string* error) {
  if (m_pending.empty()) return true;
  errno = 0;
  const size_t written = std::fwrite(m_pending.data(), 1, m_pending.size(), m_file);
  // Flush each chunk: the log is what an official reads after a crash or a power cut.
  const bool flushed = written == m_pending.size() && std::fflush(m_file) == 0;
  if (flushed) {
    m_pending.clear();
    return true;
  }
  const int code = errno ? errno : EIO;
  // Whatever part reached the file stays there; retry only the rest.
  m_pending.erase(0, written);
  std::clearerr(m_file);
  if (error) *error = std::strerror(code);
  return false;
}

void ReceiveLog::Append(std::string_view bytes) {
  if (!m_file) return;
  m_pending.append(bytes);
  if (m_asking) return;  // the open question's Retry writes it
  std::string error;
  while (m_file && !WritePending(&error)) {
    m_asking = true;
    const Answer answer = m_dialogs.Ask(error, kProductName, Buttons::RetryCancel, MessageIcon::Error);
    m_asking = false;
    if (answer != Answer::Retry) Close();
  }
}

}  // namespace lumatafel
