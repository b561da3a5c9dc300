/*
 * Sends each display slot's frames to its serial port and logs every frame in a daily send log.
 * Send chooses the framing by board family: Movenda and Kloft frames are written at once, while
 * AMCA and DMC frames go through a paced queue that keeps the slot's delay; ScheduleAmca also
 * collapses AMCA frames into the newest one. Bytes wait in a per-slot queue, capped by frame count
 * and by bytes, and are drained whenever the port reports room. A failed port starts a retry
 * timer. Faults, recoveries, dropped frames and log failures each reach the status panel once,
 * until that state changes.
 */
#include "bigdisplay/frame_senders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

#include "feed/status_panels.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/paced_queue.h"
#include "platform/serial.h"
#include "platform/timer.h"

namespace lumatafel {

namespace {

constexpr char kSoh = '\x01';
constexpr char kEot = '\x04';

// The value modulo 100, made non-negative, in two digits, so a year keeps only its last two
// digits.
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  return text;
}

}  // namespace

// The slot's log prefix, then year, month and day as two digits each, then ".log".
std::string BoardSendLogName(int slot, const LocalDateTime& day) {
  return std::string(kBoardSlots[size_t(slot)].logPrefix) + TwoDigits(day.year) + TwoDigits(day.month) +
         TwoDigits(day.day) + ".log";
}

// Sending state of one slot. m_slots owns one per slot number, and the paced queues' lambdas hold
// references to these objects.
struct FrameSenders::Slot {
  Slot(SerialPortFactory& factory, ComPortMap& map) : port(factory, map) {}

  ComPort port;
  bool inUse = false;
  bool wantOpen = false;  ///< the port should be open: it follows the timing input
  bool faulted = false;   ///< a fault was reported; nothing more until the port works again
  int delayMs = 0;        ///< least gap between two frames (AMCA, DMC)
  std::unique_ptr<Timer> retry;
  std::unique_ptr<PacedQueue> paced;  ///< AMCA and DMC frames wait here for their gap
  bool lastWritten = false;           ///< the last paced frame reached the port
  std::deque<std::string> waiting;    ///< the bytes of frames the port has no room for yet
  // The sum of the sizes in waiting; every push and pop updates it, so DropOverflow needs no
  // recount.
  size_t waitingBytes = 0;
  bool dropReported = false;  ///< frames were dropped and said so; said again only after the line drained
};

FrameSenders::FrameSenders(const FrameSendersPlatform& platform) : m_platform(platform) {
  for (int n = 0; n < board_slot::kCount; ++n) {
    auto slot = std::make_unique<Slot>(m_platform.ports, m_platform.portMap);
    // The callbacks capture the slot number and look the Slot up again when they run.
    slot->port.OnFailure([this, n](const std::string& error) {
      // Frames meant for the line that failed are stale by the time it is back.
      Slot& failed = *m_slots[size_t(n)];
      failed.waiting.clear();
      failed.waitingBytes = 0;
      ReportFault(n, error);
      // The retry runs only while the port is still meant to be open; a port closed on purpose
      // stays closed.
      if (m_slots[size_t(n)]->wantOpen) m_slots[size_t(n)]->retry->Start();
    });
    // The port reports written output, which frees room below kBoardPortPendingBytes, so the
    // waiting bytes can go on.
    slot->port.OnWritten([this, n] { Drain(n); });
    slot->retry = m_platform.loop.CreateTimer([this, n] { RetryOpen(n); });
    slot->retry->SetInterval(kBoardPortRetryMs);
    m_slots[size_t(n)] = std::move(slot);
  }

  // AMCA: the gap starts only after a frame that reached the board. DMC: after every frame, sent or
  // not, so a port opened meanwhile still keeps the gap after the last frame logged.
  Slot& amca = *m_slots[board_slot::kAmca];
  amca.paced = std::make_unique<PacedQueue>(
      m_platform.loop,
      [this, &amca](const std::string& frame) { amca.lastWritten = SendNow(board_slot::kAmca, frame, frame + "\r\n"); },
      [&amca] { return amca.lastWritten ? amca.delayMs : 0; });
  Slot& dmc = *m_slots[board_slot::kDmc];
  dmc.paced = std::make_unique<PacedQueue>(
      m_platform.loop,
      [this](const std::string& frame) {
        // The log and the port both get the SOH, frame, EOT, NUL bytes.
        const std::string framed = kSoh + frame + kEot + '\0';
        SendNow(board_slot::kDmc, framed, framed);
      },
      [&dmc] { return dmc.delayMs; });

  // Fires once per scheduled frame and hands the newest frame to Send, which pushes it into the
  // AMCA paced queue.
  m_amcaTimer = m_platform.loop.CreateTimer([this] {
    std::string frame = std::move(m_amcaFrame);
    // A moved-from string has no guaranteed content, so it is cleared explicitly.
    m_amcaFrame.clear();
    Send(board_slot::kAmca, std::move(frame));
  });
  m_amcaTimer->SetSingleShot(true);
}

FrameSenders::~FrameSenders() = default;

void FrameSenders::ApplySettings(int n, const BoardSlotSettings& settings) {
  Slot& slot = *m_slots[size_t(n)];
  // The delay and the use flag are taken even for an unused slot; the port number only for a slot
  // in use.
  slot.delayMs = settings.delayMs;
  slot.inUse = settings.inUse;
  if (settings.inUse) slot.port.SetCommPort(settings.comPort);
}

void FrameSenders::Configure(const BoardSettings& settings) {
  for (int n = 0; n < board_slot::kCount; ++n) {
    const BoardSlotSettings& s = settings.slotSettings[size_t(n)];
    // Configure opens nothing itself: it closes slots that are now unused and gives port settings
    // to the slots in use.
    if (!s.inUse) ClosePort(n);
    ApplySettings(n, s);
    if (!s.inUse) continue;
    std::string error;
    // A settings error is shown later but leaves the slot in use.
    if (!m_slots[size_t(n)]->port.SetSettings(s.portSettings, &error)) {
      const std::string name(kBoardSlots[size_t(n)].name);
      m_platform.dialogs.MessageLater(Text("Einstellungen Gro\337Anzeige ") + name + "\r\n" + error,
                                      Text("Gro\337anzeige ") + name, MessageIcon::Warning, nullptr);
    }
  }
}

void FrameSenders::Reconfigure(BoardSettings& settings, bool inputOpen) {
  // Every port is closed first, so each slot in use reopens with its new settings.
  for (int n = 0; n < board_slot::kCount; ++n) ClosePort(n);
  for (int n = 0; n < board_slot::kCount; ++n) {
    BoardSlotSettings& s = settings.slotSettings[size_t(n)];
    // A slot without a port number is switched off in the caller's settings as well.
    if (s.inUse && s.comPort < 1) s.inUse = false;
    ApplySettings(n, s);
    if (!s.inUse) continue;
    Slot& slot = *m_slots[size_t(n)];
    std::string error;
    bool ok = slot.port.SetSettings(s.portSettings, &error);
    if (ok && inputOpen) ok = slot.port.SetPortOpen(true, &error);
    if (!ok) {
      m_platform.dialogs.MessageLater(
          error + "\r\n" + std::string(kBoardSlots[size_t(n)].name) + "\r\n" + "COM" + std::to_string(s.comPort),
          BoardTitle(n), MessageIcon::Warning, nullptr);
      // A slot whose setup or opening fails is switched off both here and in the caller's
      // settings; wantOpen stays false, so no retry follows.
      s.inUse = slot.inUse = false;
      continue;
    }
    slot.wantOpen = inputOpen;
  }
}

void FrameSenders::SetPortsOpen(bool open) {
  for (int n = 0; n < board_slot::kCount; ++n) {
    if (!m_slots[size_t(n)]->inUse) continue;
    if (open) {
      m_slots[size_t(n)]->wantOpen = true;
      // wantOpen is set before opening, so a failed open's retry timer keeps running.
      OpenPort(n);
    } else {
      ClosePort(n);
    }
  }
}

void FrameSenders::CloseAll() {
  // A scheduled AMCA frame and the paced frames (the boards' idle picture, say) still go out.
  if (m_amcaTimer->IsActive()) {
    m_amcaTimer->Stop();
    m_slots[board_slot::kAmca]->paced->Push(std::move(m_amcaFrame));
  }
  m_amcaFrame.clear();
  const auto pause = m_platform.pause ? m_platform.pause
                                      : [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // One time budget covers both paced queues: the time AMCA's Finish takes is subtracted, floored
  // at zero, and DMC gets the rest. For instance, if AMCA uses 300 ms of a 1000 ms budget, DMC may
  // take 700.
  int budgetMs = kBoardFinishMs;
  for (const int n : {board_slot::kAmca, board_slot::kDmc}) {
    const int64_t before = m_platform.loop.GetClock().MonotonicNanoseconds();
    m_slots[size_t(n)]->paced->Finish(pause, budgetMs);
    budgetMs -= int((m_platform.loop.GetClock().MonotonicNanoseconds() - before) / 1'000'000);
    budgetMs = std::max(0, budgetMs);
  }
  for (int n = 0; n < board_slot::kCount; ++n) {
    // inUse is cleared before closing, so a retry timer that fires later stops itself.
    m_slots[size_t(n)]->inUse = false;
    ClosePort(n);
  }
}

bool FrameSenders::AmcaScheduled() const {
  return m_amcaTimer->IsActive();
}

bool FrameSenders::PortOpen(int slot) const {
  return slot >= 0 && slot < board_slot::kCount && m_slots[size_t(slot)]->port.PortOpen();
}

void FrameSenders::OpenPort(int n) {
  Slot& slot = *m_slots[size_t(n)];
  // An already open port is left alone and reports no recovery.
  if (slot.port.PortOpen()) return;
  std::string error;
  if (slot.port.SetPortOpen(true, &error)) {
    ReportRecovered(n);
    return;
  }
  ReportFault(n, error);
  slot.retry->Start();
}

void FrameSenders::ClosePort(int n) {
  Slot& slot = *m_slots[size_t(n)];
  slot.wantOpen = false;
  // The retry is stopped before closing, so it cannot reopen the port.
  slot.retry->Stop();
  // Queued bytes are written before the port closes, without the pending limit.
  FlushWaiting(n);
  slot.port.SetPortOpen(false);
  // Closed on purpose: a fault after the next opening is news again.
  slot.faulted = false;
}

void FrameSenders::RetryOpen(int n) {
  Slot& slot = *m_slots[size_t(n)];
  // The timer stops itself once the port is no longer wanted or is already open.
  if (!slot.inUse || !slot.wantOpen || slot.port.PortOpen()) {
    slot.retry->Stop();
    return;
  }
  if (!slot.port.SetPortOpen(true)) return;  // still gone: reported already
  slot.retry->Stop();
  ReportRecovered(n);
}

void FrameSenders::Send(int slot, std::string frame) {
  if (slot < 0 || slot >= board_slot::kCount) return;
  switch (kBoardSlots[size_t(slot)].family) {
    case BoardFamily::Movenda:
      // Movenda frames end in '$', which the log keeps; CR LF goes only to the wire. Kloft frames
      // get a CR on the wire only.
      frame += '$';
      SendNow(slot, frame, frame + "\r\n");
      break;
    case BoardFamily::Kloft:
      SendNow(slot, frame, frame + "\r");
      break;
    case BoardFamily::Amca:
    case BoardFamily::Dmc:
      m_slots[size_t(slot)]->paced->Push(std::move(frame));
      break;
    // A slot without a family drops the frame without logging it.
    case BoardFamily::None:
      break;
  }
}

// Only the newest frame is kept. The timer is not restarted while it runs, so frames A and then B
// within the delay send only B, one delay after A.
void FrameSenders::ScheduleAmca(std::string frame) {
  m_amcaFrame = std::move(frame);
  if (m_amcaTimer->IsActive()) return;
  // A negative delay counts as zero.
  m_amcaTimer->SetInterval(std::max(0, m_slots[board_slot::kAmca]->delayMs));
  m_amcaTimer->Start();
}

bool FrameSenders::SendNow(int n, const std::string& logText, const std::string& bytes) {
  // Logged before the port check, so the log records every frame meant for the board, even while
  // the port is closed.
  AppendLog(n, logText);
  Slot& slot = *m_slots[size_t(n)];
  if (!slot.port.PortOpen()) return false;
  slot.waiting.push_back(bytes);
  slot.waitingBytes += bytes.size();
  DropOverflow(n);
  // True unless a write fails; bytes still waiting for room count as sent.
  return Drain(n);
}

bool FrameSenders::Drain(int n) {
  Slot& slot = *m_slots[size_t(n)];
  // Writes only while the port's own output buffer holds fewer than kBoardPortPendingBytes; the
  // rest waits for the OnWritten callback.
  while (!slot.waiting.empty() && slot.port.PortOpen() && slot.port.BytesWaiting() < kBoardPortPendingBytes) {
    const std::string bytes = std::move(slot.waiting.front());
    slot.waiting.pop_front();
    slot.waitingBytes -= bytes.size();
    std::string error;
    if (!slot.port.Output(bytes, &error)) {
      // After a failed write the remaining bytes are dropped.
      slot.waiting.clear();
      slot.waitingBytes = 0;
      ReportFault(n, "COM" + std::to_string(slot.port.CommPort()) + " (" + slot.port.DevicePath() + "): " + error);
      return false;
    }
    ReportRecovered(n);
  }
  // The line has caught up: a board that stalls again is news again.
  if (slot.waiting.empty()) slot.dropReported = false;
  return true;
}

void FrameSenders::DropOverflow(int n) {
  Slot& slot = *m_slots[size_t(n)];
  bool dropped = false;
  // The oldest frames go first until both the frame limit and the byte limit hold; a single frame
  // above the byte limit empties the queue.
  while (!slot.waiting.empty() && (slot.waiting.size() > kBoardQueueFrames || slot.waitingBytes > kBoardQueueBytes)) {
    slot.waitingBytes -= slot.waiting.front().size();
    slot.waiting.pop_front();
    dropped = true;
  }
  // One report per stall: dropReported is cleared only when Drain empties the queue or
  // FlushWaiting runs.
  if (!dropped || slot.dropReported) return;
  slot.dropReported = true;
  const std::string text =
      "COM" + std::to_string(slot.port.CommPort()) + Text(" nimmt keine Daten an: \344lteste Rahmen verworfen");
  AppendLog(n, "Fehler: " + text);
  SetStatus(m_platform.panels, StatusPanel::Status, BoardTitle(n) + ": " + text);
}

void FrameSenders::FlushWaiting(int n) {
  Slot& slot = *m_slots[size_t(n)];
  // The queue is moved out and cleared, so the slot starts empty whatever the writes below do.
  std::deque<std::string> waiting = std::move(slot.waiting);
  slot.waiting.clear();
  slot.waitingBytes = 0;
  slot.dropReported = false;
  if (!slot.port.PortOpen()) return;
  // On a closed port the bytes are dropped; otherwise they are written without the pending limit,
  // stopping at the first failure.
  for (const std::string& bytes : waiting)
    if (!slot.port.Output(bytes)) break;
}

void FrameSenders::ReportFault(int n, const std::string& error) {
  Slot& slot = *m_slots[size_t(n)];
  // Only the first fault is reported; ReportRecovered and ClosePort reset the flag.
  if (slot.faulted) return;
  slot.faulted = true;
  // The log first: when it cannot be written either, the panel ends with the port, the bigger news.
  AppendLog(n, "Fehler: " + error);
  SetStatus(m_platform.panels, StatusPanel::Status, BoardTitle(n) + ": " + error);
}

void FrameSenders::ReportRecovered(int n) {
  Slot& slot = *m_slots[size_t(n)];
  if (!slot.faulted) return;
  slot.faulted = false;
  const std::string text = "COM" + std::to_string(slot.port.CommPort()) + Text(" wieder verbunden");
  AppendLog(n, text);
  SetStatus(m_platform.panels, StatusPanel::Status, BoardTitle(n) + ": " + text);
}

void FrameSenders::AppendLog(int n, const std::string& text) {
  // Slots without a log prefix write no log, and neither does any slot when no folder source is
  // set.
  if (kBoardSlots[size_t(n)].logPrefix.empty() || !m_platform.dailyFolder) return;
  std::string folder = m_platform.dailyFolder();
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  // Without a timing clock, a default LocalDateTime names the file and stamps the line.
  const LocalDateTime now = m_platform.timingNow ? m_platform.timingNow() : LocalDateTime{};
  const std::string path = folder + BoardSendLogName(n, now);
  // Each line holds the text, a tab, the time as hh:mm:ss, and CR LF.
  const std::string line =
      text + "\t" + TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + "\r\n";
  // Opened for each line, as the program's other logs: readable while it runs, and it follows the date.
  errno = 0;
  std::ofstream file(AnsiToPath(path), std::ios::binary | std::ios::app);
  if (file) {
    file.write(line.data(), std::streamsize(line.size()));
    file.close();
  }
  // Checked again after close, which sets failbit when the final flush fails.
  if (file) {
    if (m_logFailing) {
      m_logFailing = false;
      SetStatus(m_platform.panels, StatusPanel::Status, Text("Sendeprotokoll wieder geschrieben: ") + path);
    }
    return;
  }
  // A failing log is reported once, and its recovery once, when a later write succeeds.
  if (m_logFailing) return;
  m_logFailing = true;
  // Without an errno value, a generic text is used.
  const std::string reason = errno ? Utf8ToAnsi(std::strerror(errno)) : Text("Schreibfehler");
  SetStatus(m_platform.panels, StatusPanel::Status,
            Text("Sendeprotokoll ") + path + Text(" nicht geschrieben: ") + reason);
}

std::string FrameSenders::Text(const std::string& german) const {
  // Texts are German keys, translated by the given translator, or by GermanTexts when none is set.
  return (m_platform.translator ? *m_platform.translator : GermanTexts()).Text(german);
}

std::string FrameSenders::BoardTitle(int slot) const {
  const std::string_view name = kBoardSlots[size_t(slot)].name;
  // The unnamed slot gets the plain title, without a trailing blank.
  return name.empty() ? Text("Gro\337anzeige") : Text("Gro\337anzeige ") + std::string(name);
}

}  // namespace lumatafel
