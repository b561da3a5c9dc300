#include "feed/receive_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  if (m_fd >= 0) ::close(m_fd);
}

bool ReceiveLog::Open(const std::filesystem::path& path, std::string* error) {
  Close();
  // Unbuffered: each chunk is in the file when Append returns, and a failed write tells exactly
  // how much of it got there.
  m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  m_path = path;
  if (m_onOpenChanged) m_onOpenChanged(true);
  return true;
}

void ReceiveLog::Close() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
  if (m_onOpenChanged) m_onOpenChanged(false);
}

bool ReceiveLog::WritePending(std::string* error) {
  while (!m_pending.empty()) {
    const ssize_t n = ::write(m_fd, m_pending.data(), m_pending.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Whatever part reached the file stays there; a retry writes only the rest.
      if (error) *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    m_pending.erase(0, size_t(n));
  }
  return true;
}

void ReceiveLog::Append(std::string_view bytes) {
  if (m_fd < 0) return;
  m_pending.append(bytes);
  if (m_asking) return;  // the open question's Retry writes it
  std::string error;
  while (m_fd >= 0 && !WritePending(&error)) {
    m_asking = true;
    const Answer answer = m_dialogs.Ask(error, kProductName, Buttons::RetryCancel, MessageIcon::Error);
    m_asking = false;
    if (answer != Answer::Retry) Close();
  }
}

}  // namespace lumatafel
