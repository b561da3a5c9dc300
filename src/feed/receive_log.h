#pragma once
// The receive log: a byte-for-byte copy of the received feed (ANSI code page), one file a day,
// appended to as the text arrives.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/translator.h"
#include "platform/clock.h"
#include "platform/timer.h"

namespace lumatafel {

class StatusPanels;

/// "TempLog-yymmdd.log" for a date.
std::string ReceiveLogName(const LocalDateTime& date);

/// A write that fails (a full disk, a pulled USB stick) never stops the program to ask: the text that
/// did not reach the file is held in memory, the failure is shown in the `Status` panel, and the write
/// is tried again on a timer and once more when the log closes. The file then has no gap.
class ReceiveLog {
 public:
  static constexpr int kRetryMs = 2000;
  /// Text held while the disk takes nothing: about 4.5 hours of a serial feed at 9600 baud. Beyond it
  /// further text is dropped (and counted) until the held text has been written, so a disk that stays
  /// full does not eat the memory; what was held still goes into the file in order.
  static constexpr size_t kMaxHeldBytes = size_t(16) << 20;

  /// The panel's texts pass `translator`.
  ReceiveLog(EventLoop& loop, StatusPanels& panels, const Translator& translator = GermanTexts());
  ~ReceiveLog();
  ReceiveLog(const ReceiveLog&) = delete;
  ReceiveLog& operator=(const ReceiveLog&) = delete;

  /// Opens `path` for appending (created when missing). False with the system's error text on failure.
  bool Open(const std::filesystem::path& path, std::string* error = nullptr);
  /// Writes what is still held, then closes. False with a text naming the file, the reason and the
  /// amount when held text could not be written (it is lost then).
  bool Close(std::string* error = nullptr);
  bool IsOpen() const { return m_fd >= 0; }
  const std::filesystem::path& Path() const { return m_path; }

  /// Appends bytes unchanged, after any text still held from a failed write.
  void Append(std::string_view bytes);

  /// True while text waits for a write that failed.
  bool Failing() const { return !m_error.empty(); }
  /// The `Status` panel's text while failing.
  std::string FailureText() const;
  size_t HeldBytes() const { return m_pending.size(); }
  /// Bytes dropped since the log was opened because the held text had reached its limit.
  uint64_t DroppedBytes() const { return m_droppedTotal; }

  /// Called whenever the log opens or closes (the menu entries follow it).
  void OnOpenChanged(std::function<void(bool open)> handler) { m_onOpenChanged = std::move(handler); }

 private:
  bool WritePending(std::string* error);
  void Retry();
  void ShowStatus(const std::string& text);

  StatusPanels& m_panels;
  const Translator& m_translator;
  std::unique_ptr<Timer> m_retryTimer;
  int m_fd = -1;
  std::filesystem::path m_path;
  std::string m_pending;
  std::string m_error;        // the last failed write's reason; empty while writes succeed
  std::string m_shownStatus;  // what this log last put into the panel
  uint64_t m_dropped = 0;     // dropped during the current failure
  uint64_t m_droppedTotal = 0;
  std::function<void(bool)> m_onOpenChanged;
};

}  // namespace lumatafel
