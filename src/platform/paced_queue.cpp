#include "platform/paced_queue.h"

#include <algorithm>
#include <utility>

namespace lumatafel {

namespace {
constexpr int64_t kNsPerMs = 1'000'000;
}

PacedQueue::PacedQueue(EventLoop& loop, Sender send, GapAfterSend gapAfterSend)
    : m_loop(loop),
      m_send(std::move(send)),
      m_gapAfterSend(std::move(gapAfterSend)),
      m_timer(loop.CreateTimer([this] { SendDue(); })) {
  m_timer->SetSingleShot(true);
}

PacedQueue::PacedQueue(EventLoop& loop, Sender send, int minimumGapMs)
    : PacedQueue(loop, std::move(send), [minimumGapMs] { return minimumGapMs; }) {}

void PacedQueue::Push(std::string item) {
  std::vector<std::string> items;
  items.push_back(std::move(item));
  Push(std::move(items));
}

void PacedQueue::Push(std::vector<std::string> items) {
  if (items.empty()) return;
  const bool idle = m_items.empty();
  for (std::string& item : items) m_items.push_back(std::move(item));
  // Items before them: the timer or the send under way takes these in their turn. Otherwise the
  // first goes now or, while the previous send's gap runs, when the timer says so.
  if (!idle || m_timer->IsActive() || m_sending) return;
  SendDue();
}

void PacedQueue::Clear() {
  m_items.clear();
  m_timer->Stop();
  m_gapPending = false;
}

size_t PacedQueue::Finish(const std::function<void(int ms)>& pause, int maxPauseMs) {
  m_timer->Stop();
  int paused = 0;
  while (!m_items.empty()) {
    const int64_t now = m_loop.GetClock().MonotonicNanoseconds();
    if (m_gapPending && now < m_nextSendNs) {
      const int waitMs = int((m_nextSendNs - now + kNsPerMs - 1) / kNsPerMs);
      if (paused + waitMs > maxPauseMs) break;
      pause(waitMs);
      paused += waitMs;
      continue;
    }
    SendFront();
  }
  const size_t dropped = m_items.size();
  m_items.clear();
  return dropped;
}

void PacedQueue::SendFront() {
  const std::string item = std::move(m_items.front());
  m_items.pop_front();
  m_sending = true;
  m_send(item);
  m_sending = false;
  const int gapMs = m_gapAfterSend ? m_gapAfterSend() : 0;
  m_gapPending = gapMs > 0;
  m_nextSendNs = m_loop.GetClock().MonotonicNanoseconds() + int64_t(gapMs) * kNsPerMs;
}

void PacedQueue::SendDue() {
  while (!m_items.empty()) {
    const int64_t now = m_loop.GetClock().MonotonicNanoseconds();
    if (m_gapPending && now < m_nextSendNs) {
      // Round up: a timer that fires a little early would only find the gap still running.
      const int64_t waitMs = (m_nextSendNs - now + kNsPerMs - 1) / kNsPerMs;
      m_timer->SetInterval(int(std::max<int64_t>(1, waitMs)));
      m_timer->Start();
      return;
    }
    SendFront();
  }
}

}  // namespace lumatafel
