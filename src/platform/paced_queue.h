#pragma once
// One sending queue with a pace: items go out in the order they came, with at least a given gap
// between two sends. The wait is a timer of the event loop, never a loop that polls the clock, so
// received data and other timers run meanwhile and the decoder is never entered from inside a send.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"

namespace lumatafel {

class PacedQueue {
 public:
  /// Writes one item (a datagram, a frame) to wherever it goes.
  using Sender = std::function<void(const std::string& item)>;
  /// The least time in ms the next item waits after an item was sent, asked right after each send
  /// (so it may depend on the moment and on what still waits); 0 or less: no wait.
  using GapAfterSend = std::function<int()>;

  PacedQueue(EventLoop& loop, Sender send, GapAfterSend gapAfterSend);
  /// A queue with the same minimum gap after every send.
  PacedQueue(EventLoop& loop, Sender send, int minimumGapMs);
  PacedQueue(const PacedQueue&) = delete;
  PacedQueue& operator=(const PacedQueue&) = delete;

  /// Queues `item` behind those waiting. It goes at once when nothing waits and the gap after the
  /// previous send has passed; otherwise when its turn comes.
  void Push(std::string item);
  /// Queues several items as one: the gap after the first is asked while the others already wait.
  void Push(std::vector<std::string> items);
  /// Drops every waiting item and forgets the gap: the next item goes at once.
  void Clear();
  /// Sends every waiting item now, for an owner that is about to go (the program's end): the gaps are
  /// kept by `pause` (a wait of so many ms, after which the clock has moved on), but no more than
  /// `maxPauseMs` in all; items that would need longer are dropped. Returns how many were dropped.
  size_t Finish(const std::function<void(int ms)>& pause, int maxPauseMs);
  /// Items still waiting to be sent.
  size_t Waiting() const { return m_items.size(); }

 private:
  void SendDue();
  /// Sends the oldest item and starts the gap after it.
  void SendFront();

  EventLoop& m_loop;
  Sender m_send;
  GapAfterSend m_gapAfterSend;
  std::unique_ptr<Timer> m_timer;
  std::deque<std::string> m_items;
  int64_t m_nextSendNs = 0;  ///< monotonic time from which the next item may go
  bool m_gapPending = false;  ///< m_nextSendNs holds: a send happened and its gap has not been cleared
  bool m_sending = false;     ///< inside m_send: a Push from there only queues
};

}  // namespace lumatafel
