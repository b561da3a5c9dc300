#pragma once
// Timers, deferred work and the clock on the Qt event loop of the calling thread.

#include <QObject>

#include "platform/clock.h"
#include "platform/timer.h"

namespace lumatafel {

/// Monotonic time from Qt's monotonic clock (the one QElapsedTimer reads), local date and time from QDateTime.
class QtClock : public Clock {
 public:
  /// Nanoseconds on the system's monotonic clock (time since boot, so never 0 in practice); every QtClock
  /// reads the same counter.
  int64_t MonotonicNanoseconds() const override;
  LocalDateTime Now() const override;
};

/// The program's event loop: timers are QTimers (precise below one second, where pacing and the 45 ms and
/// 50 ms ticks need it), posted tasks are queued calls.
class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  ~QtEventLoop() override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
  /// Queued behind the events already pending; tasks posted by one callback run in posting order.
  /// Tasks still pending when the loop object is destroyed are dropped.
  void Post(std::function<void()> task) override;
  const Clock& GetClock() const override { return m_clock; }
  /// QCoreApplication::exit: every running QEventLoop of this thread returns, message boxes included. Called
  /// before the application's exec() it ends only the nested runs; exec() would then start afresh.
  void Exit() override;
  /// A nested QEventLoop that a single-shot timer ends.
  void RunFor(int ms) override;

 private:
  QtClock m_clock;
  QObject m_context;  // receiver of posted tasks; its destruction drops the ones not yet run
};

}  // namespace lumatafel
