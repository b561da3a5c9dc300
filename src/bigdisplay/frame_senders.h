#pragma once
// The frame senders of the scoreboard slots: one serial port per slot, the family's terminators and
// pacing, and a daily send log per family. Frames are logged whether or not the port is open; a
// port that fails is reported once, its frames are logged and dropped, and it is opened again as
// soon as the device is back. A board that takes bytes slower than they come (or not at all) never
// holds up the program: its frames wait in a bounded queue of the slot, whose oldest are dropped.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "bigdisplay/board_senders.h"
#include "bigdisplay/board_settings.h"
#include "bigdisplay/board_slots.h"
#include "platform/clock.h"
#include "platform/translator.h"

namespace lumatafel {

class ComPort;
class ComPortMap;
class Dialogs;
class EventLoop;
class PacedQueue;
class SerialPortFactory;
class StatusPanels;
class Timer;

/// What the senders need of the program.
struct FrameSendersPlatform {
  EventLoop& loop;
  SerialPortFactory& ports;
  ComPortMap& portMap;                       ///< COM number -> device ("Schnittstellen")
  StatusPanels& panels;                      ///< port and log faults, once each, in StatusPanel::Status
  Dialogs& dialogs;                          ///< the warning boxes of a port that refuses its settings
  std::function<std::string()> dailyFolder;  ///< the day's folder in the data directory; "" = no send logs
  std::function<LocalDateTime()> timingNow;  ///< local time plus the timing program's clock offset
  const Translator* translator = nullptr;    ///< the operator's language; null: the German texts
  /// A wait of so many ms at the program's end, while the last paced frames go out; null: the
  /// thread sleeps.
  std::function<void(int ms)> pause;
};

/// The longest the program's end waits for paced frames (the AMCA and DMC idle picture) to go out.
inline constexpr int kBoardFinishMs = 2000;

/// How often a slot port that failed is tried again while it should be open.
inline constexpr int kBoardPortRetryMs = 2000;
/// A frame is handed to a slot's port only while fewer bytes than this wait in the port, so a board
/// that stops taking bytes holds up no more than this in the port; the frames wait in the slot.
inline constexpr size_t kBoardPortPendingBytes = 1024;
/// Frames waiting in a slot beyond either bound: the oldest are dropped (and it is said once).
inline constexpr size_t kBoardQueueFrames = 256;
inline constexpr size_t kBoardQueueBytes = 64 * 1024;

/// The send log of a slot's family on the given day: prefix + "yymmdd" + ".log" (no folder).
std::string BoardSendLogName(int slot, const LocalDateTime& day);

class FrameSenders : public BoardSenders {
 public:
  explicit FrameSenders(const FrameSendersPlatform& platform);
  ~FrameSenders() override;
  FrameSenders(const FrameSenders&) = delete;
  FrameSenders& operator=(const FrameSenders&) = delete;

  /// At start: each slot in use gets its port number and settings (ports stay closed). Settings the
  /// port refuses: warning "Großanzeige " + name / "Einstellungen GroßAnzeige " + name CR LF error;
  /// the slot stays in use with the port's previous settings.
  void Configure(const BoardSettings& settings);
  /// After the dialog's OK: every slot port closed, each slot in use reconfigured and opened when
  /// `inputOpen`; a port that fails: warning (error CR LF slot name CR LF "COM" + number) and the slot
  /// is marked not in use in `settings` (the caller stores it).
  void Reconfigure(BoardSettings& settings, bool inputOpen);
  /// Every slot in use follows the timing input. A port that cannot be opened is reported once and
  /// tried again every kBoardPortRetryMs until it opens or is closed on purpose.
  void SetPortsOpen(bool open) override;
  /// Program end: the frames still waiting for their gap go out (within kBoardFinishMs), then every
  /// slot is not in use, every port closed, no retries.
  void CloseAll();
  void Send(int slot, std::string frame) override;
  void ScheduleAmca(std::string frame) override;
  bool AmcaScheduled() const override;
  bool PortOpen(int slot) const override;

 private:
  struct Slot;

  void ApplySettings(int slot, const BoardSlotSettings& settings);
  void OpenPort(int slot);
  void ClosePort(int slot);
  void RetryOpen(int slot);
  /// Logs `logText` and, when the port is open, queues `bytes` for it. True unless the port is closed
  /// or a write failed.
  bool SendNow(int slot, const std::string& logText, const std::string& bytes);
  /// Hands waiting frames to the port while it has room for them. False when a write failed.
  bool Drain(int slot);
  /// The oldest waiting frames beyond the bounds are dropped; said once until the line has drained.
  void DropOverflow(int slot);
  /// The port is closing: what waits is handed to it, to go out before it closes.
  void FlushWaiting(int slot);
  void ReportFault(int slot, const std::string& error);
  void ReportRecovered(int slot);
  void AppendLog(int slot, const std::string& text);
  void SendAmcaNow(const std::string& frame);
  /// A text the operator sees, through the language lookup.
  std::string Text(const std::string& german) const;
  /// "Großanzeige MOVENDA"; slot 1, which has no name, "Großanzeige".
  std::string BoardTitle(int slot) const;

  FrameSendersPlatform m_platform;
  std::array<std::unique_ptr<Slot>, board_slot::kCount> m_slots;
  std::unique_ptr<Timer> m_amcaTimer;
  std::string m_amcaFrame;    ///< the latest scheduled AMCA frame, sent when the timer fires
  bool m_logFailing = false;  ///< a send log could not be written; reported, not again until one is
};

}  // namespace lumatafel
