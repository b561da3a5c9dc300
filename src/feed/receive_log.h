#pragma once
// The receive log: a byte-for-byte copy of the received feed (ANSI code page), one file a day,
// appended to as the text arrives.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace lumatafel {

class Dialogs;

/// "TempLog-yymmdd.log" for a date.
std::string ReceiveLogName(const LocalDateTime& date);

class ReceiveLog {
 public:
  explicit ReceiveLog(Dialogs& dialogs) : m_dialogs(dialogs) {}
  ~ReceiveLog();
  ReceiveLog(const ReceiveLog&) = delete;
  ReceiveLog& operator=(const ReceiveLog&) = delete;

  /// Opens `path` for appending (created when missing). False with the system's error text on failure.
  bool Open(const std::filesystem::path& path, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  const std::filesystem::path& Path() const { return m_path; }

  /// Appends bytes unchanged. A failed write asks Retry/Cancel with the error text; Retry writes
  /// again, Cancel closes the log. Text that arrives while that question is open is kept and written
  /// with the next attempt, so a retried log has no gap.
  void Append(std::string_view bytes);

  /// Called whenever the log opens or closes (the menu entries follow it).
  void OnOpenChanged(std::function<void(bool open)> handler) { m_onOpenChanged = std::move(handler); }

 private:
  bool WritePending(std::string* error);
  Dialogs& m_dialogs;
  int m_fd = -1;
  std::filesystem::path m_path;
  std::string m_pending;
  bool m_asking = false;
  std::function<void(bool)> m_onOpenChanged;
};

}  // namespace lumatafel
