/*
 * Runs timers and posted tasks in virtual time. VirtualClock turns its monotonic nanoseconds into
 * wall time through the serial date it held at monotonic 0. VirtualEventLoop keeps a list of timer
 * entries, and each VirtualTimer handle owns and deletes one of them. advance first runs posted
 * tasks, then repeatedly takes the earliest active timer due by the end, moves both clocks to its
 * due time, re-arms or stops it, and runs its callback and the tasks it posted.
 */
#include "platform/virtual_event_loop.h"

#include <algorithm>
#include <limits>

namespace lumatafel {

// A serial date counts days, so 86,400e9 ns add 1; twelve hours after SetNow add 0.5.
LocalDateTime VirtualClock::Now() const {
  return FromSerialDate(m_wallAtZero + double(m_ns) / 86'400e9);
}

// Chosen so that Now returns t at the current reading; later advances move the wall time on from
// t.
void VirtualClock::SetNow(const LocalDateTime& t) {
  m_wallAtZero = ToSerialDate(t) - double(m_ns) / 86'400e9;
}

struct VirtualEventLoop::Entry {
  std::function<void()> callback;
  int intervalMs = 0;
  bool singleShot = false;
  bool active = false;
  int64_t dueMs = 0;
  uint64_t order = 0;  // creation order, breaks ties
};

class VirtualTimer : public Timer {
 public:
  VirtualTimer(VirtualEventLoop& loop, VirtualEventLoop::Entry* entry) : m_loop(loop), m_entry(entry) {}
  ~VirtualTimer() override {
    auto& timers = m_loop.m_timers;
    // Removing the entry from the loop's list before deleting it keeps advance from reaching a
    // freed entry.
    timers.erase(std::remove(timers.begin(), timers.end(), m_entry), timers.end());
    delete m_entry;
  }
  void SetInterval(int intervalMs) override {
    m_entry->intervalMs = intervalMs;
    if (m_entry->active) m_entry->dueMs = m_loop.m_nowMs + std::max(intervalMs, 0);
  }
  int Interval() const override { return m_entry->intervalMs; }
  void SetSingleShot(bool singleShot) override { m_entry->singleShot = singleShot; }
  void Start() override {
    // An active timer keeps its due time; Restart would count the interval anew from now.
    if (!m_entry->active) Restart();
  }
  void Restart() override {
    m_entry->active = true;
    m_entry->dueMs = m_loop.m_nowMs + std::max(m_entry->intervalMs, 0);
  }
  void Stop() override { m_entry->active = false; }
  bool IsActive() const override { return m_entry->active; }

 private:
  VirtualEventLoop& m_loop;
  VirtualEventLoop::Entry* m_entry;
};

VirtualEventLoop::VirtualEventLoop() {
  m_clock.SetNow({2026, 5, 16, 14, 0, 0, 0});
}

VirtualEventLoop::~VirtualEventLoop() = default;

std::unique_ptr<Timer> VirtualEventLoop::CreateTimer(std::function<void()> onTimeout) {
  auto* entry = new Entry;
  entry->callback = std::move(onTimeout);
  entry->order = m_sequence++;
  m_timers.push_back(entry);
  return std::make_unique<VirtualTimer>(*this, entry);
}

void VirtualEventLoop::Post(std::function<void()> task) {
  m_posted.push_back(std::move(task));
}

void VirtualEventLoop::runPending() {
  while (!m_exited && !m_posted.empty()) {
    auto task = std::move(m_posted.front());
    m_posted.pop_front();
    task();
  }
}

int VirtualEventLoop::activeTimers() const {
  return int(std::count_if(m_timers.begin(), m_timers.end(), [](const Entry* e) { return e->active; }));
}

void VirtualEventLoop::advance(int64_t ms) {
  // Example: from 0 with a repeating 300 ms timer, advance(1000) fires at 300, 600 and 900, then
  // sets the time to 1000.
  const int64_t end = m_nowMs + ms;
  runPending();
  while (!m_exited) {
    Entry* next = nullptr;
    for (Entry* e : m_timers) {
      if (!e->active || e->dueMs > end) continue;
      if (!next || e->dueMs < next->dueMs || (e->dueMs == next->dueMs && e->order < next->order)) next = e;
    }
    if (!next) break;
    m_clock.AdvanceNs((next->dueMs - m_nowMs) * 1'000'000);
    m_nowMs = next->dueMs;
    if (next->singleShot) {
      next->active = false;
    } else {
      // A zero interval would fire forever within one instant; count it as 1 ms.
      next->dueMs = m_nowMs + std::max(next->intervalMs, 1);
    }
    // The callback may delete timers (even this one); copy it first.
    auto callback = next->callback;
    callback();
    runPending();
  }
  // A callback that ran the loop itself (as a message box does) may have moved past the end already.
  if (end <= m_nowMs) return;
  m_clock.AdvanceNs((end - m_nowMs) * 1'000'000);
  m_nowMs = end;
}

}  // namespace lumatafel
