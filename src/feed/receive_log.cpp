#include "feed/receive_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "feed/status_panels.h"

namespace lumatafel {
namespace {
// Held text beyond this is given back to the system once it has been written.
constexpr size_t kKeptCapacity = size_t(1) << 20;
}  // namespace

std::string ReceiveLogName(const LocalDateTime& date) {
  char name[32];
  std::snprintf(name, sizeof name, "TempLog-%02d%02d%02d.log", date.year % 100, date.month, date.day);
  return name;
}

ReceiveLog::ReceiveLog(EventLoop& loop, StatusPanels& panels, const Translator& translator)
    : m_panels(panels), m_translator(translator) {
  m_retryTimer = loop.CreateTimer([this] { Retry(); });
  m_retryTimer->SetInterval(kRetryMs);
}

ReceiveLog::~ReceiveLog() {
  // One last attempt; the windows that follow the log may be gone already, so nobody is told.
  if (m_fd < 0) return;
  WritePending(nullptr);
  ::close(m_fd);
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
  m_droppedTotal = 0;
  if (m_onOpenChanged) m_onOpenChanged(true);
  return true;
}

bool ReceiveLog::Close(std::string* error) {
  if (m_fd < 0) return true;
  m_retryTimer->Stop();
  std::string reason;
  const size_t held = m_pending.size();
  const bool written = WritePending(&reason);
  if (!written && error) {
    *error = m_path.filename().string() + ": " + reason + ", " + std::to_string(m_pending.size()) + " " +
             m_translator.Text("von") + " " + std::to_string(held) + " " + m_translator.Text("Bytes nicht geschrieben");
  }
  ::close(m_fd);
  m_fd = -1;
  std::string().swap(m_pending);
  m_error.clear();
  m_dropped = 0;
  if (!m_shownStatus.empty()) ShowStatus(std::string(InitialPanelText(StatusPanel::Status)));
  m_shownStatus.clear();
  if (m_onOpenChanged) m_onOpenChanged(false);
  return written;
}

bool ReceiveLog::WritePending(std::string* error) {
  while (!m_pending.empty()) {
    const ssize_t n = ::write(m_fd, m_pending.data(), m_pending.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Whatever part reached the file stays there; the next attempt writes only the rest.
      if (error) *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    m_pending.erase(0, size_t(n));
  }
  if (m_pending.capacity() > kKeptCapacity) std::string().swap(m_pending);
  return true;
}

void ReceiveLog::Append(std::string_view bytes) {
  if (m_fd < 0 || bytes.empty()) return;
  if (Failing()) {
    // The retry timer writes it. Once text has been dropped, everything is dropped until the held
    // text is out, so the file holds one stretch of the stream with one gap, not a patchwork.
    if (m_dropped > 0 || m_pending.size() + bytes.size() > kMaxHeldBytes) {
      m_dropped += bytes.size();
      m_droppedTotal += bytes.size();
    } else {
      m_pending.append(bytes);
    }
    return;
  }
  m_pending.append(bytes);
  std::string error;
  if (WritePending(&error)) return;
  m_error = error;
  ShowStatus(FailureText());
  m_retryTimer->Start();
}

void ReceiveLog::Retry() {
  if (m_fd < 0 || !Failing()) {
    m_retryTimer->Stop();
    return;
  }
  std::string error;
  if (!WritePending(&error)) {
    m_error = error;
    ShowStatus(FailureText());
    return;
  }
  m_retryTimer->Stop();
  m_error.clear();
  std::string text = m_translator.Text("Protokolldatei wieder geschrieben");
  if (m_dropped > 0) text += " (" + std::to_string(m_dropped) + " " + m_translator.Text("Bytes fehlen") + ")";
  m_dropped = 0;
  ShowStatus(text);
}

std::string ReceiveLog::FailureText() const {
  std::string text = m_translator.Text("Protokolldatei nicht geschrieben:") + " " + m_error + " (" +
                     std::to_string(m_pending.size()) + " " + m_translator.Text("Bytes warten");
  if (m_dropped > 0) text += ", " + std::to_string(m_dropped) + " " + m_translator.Text("verworfen");
  return text + ")";
}

void ReceiveLog::ShowStatus(const std::string& text) {
  // Only changes: a retry that changes nothing leaves other news in the panel (a pulled cable) alone.
  if (text == m_shownStatus) return;
  m_shownStatus = text;
  SetStatus(m_panels, StatusPanel::Status, text);
}

}  // namespace lumatafel
