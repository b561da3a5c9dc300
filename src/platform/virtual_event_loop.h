#pragma once
// An event loop whose time moves only when its owner says so. advance(ms) fires every timer that falls
// due in that span in time order (ties in creation order) and moves both clocks along. Tests use it to
// check timing rules exactly and instantly; the headless tools use it to run the core without Qt.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/timer.h"

namespace lumatafel {

class VirtualClock : public Clock {
 public:
  int64_t MonotonicNanoseconds() const override { return m_ns; }
  LocalDateTime Now() const override;
  void SetNow(const LocalDateTime& t);  // the wall clock at the current monotonic reading
  void AdvanceNs(int64_t ns) { m_ns += ns; }

 private:
  int64_t m_ns = 1'000'000'000;  // not 0, so code that treats 0 as "never" is exercised honestly
  double m_wallAtZero = 0;       // serial date at monotonic 0
};

class VirtualEventLoop : public EventLoop {
 public:
  VirtualEventLoop();
  ~VirtualEventLoop() override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
  void Post(std::function<void()> task) override;
  const Clock& GetClock() const override { return m_clock; }
  /// advance(ms): virtual time runs on at once.
  void RunFor(int ms) override { advance(ms); }
  /// From now on advance() only moves the clocks and runPending() does nothing.
  void Exit() override { m_exited = true; }
  bool exited() const { return m_exited; }
  VirtualClock& clock() { return m_clock; }

  /// Moves time forward by `ms`, running posted tasks and due timers in order.
  void advance(int64_t ms);
  /// Runs posted tasks without moving time.
  void runPending();
  int64_t nowMs() const { return m_nowMs; }
  /// Number of active timers.
  int activeTimers() const;

 private:
  friend class VirtualTimer;
  struct Entry;
  VirtualClock m_clock;
  int64_t m_nowMs = 0;
  std::vector<Entry*> m_timers;
  std::deque<std::function<void()>> m_posted;
  uint64_t m_sequence = 0;
  bool m_exited = false;
};

}  // namespace lumatafel
