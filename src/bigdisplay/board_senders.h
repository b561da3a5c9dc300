#pragma once
// What the display content asks of the slot's line: send a frame in the family's form, paced as the
// family needs. The frame senders (frame_senders.h) do it on serial ports with daily send logs;
// tests record the frames.

#include <string>

namespace lumatafel {

class BoardSenders {
 public:
  virtual ~BoardSenders() = default;
  /// Sends `frame` through the sender of `slot`'s family (board_slots.h): logged always, written when
  /// the slot's port is open, after the frames sent before it and with the family's minimum gap.
  virtual void Send(int slot, std::string frame) = 0;
  /// An AMCA frame that may be replaced by a newer one within the slot's delay: only the last frame
  /// of a burst goes out.
  virtual void ScheduleAmca(std::string frame) = 0;
  /// Whether a scheduled AMCA frame still waits for its delay.
  virtual bool AmcaScheduled() const { return false; }
  /// Opens or closes the ports of the slots in use (they follow the timing input).
  virtual void SetPortsOpen(bool open) = 0;
  /// Whether the port of `slot` is open.
  virtual bool PortOpen(int slot) const = 0;
};

}  // namespace lumatafel
