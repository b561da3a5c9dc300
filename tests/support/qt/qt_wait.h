#pragma once
// Waiting on the Qt event loop in tests: events are processed until a condition holds or a deadline passes.
// The deadlines are generous limits against hanging, not expectations of speed.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace lumatafel::testing {

/// Runs the event loop for up to `ms` milliseconds, sleeping while nothing happens.
inline void RunEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

/// Processes events until `condition` is true (returns true) or `timeoutMs` has passed (returns false).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    RunEventLoopFor(5);
  }
  return true;
}

/// Processes events for `ms` milliseconds whatever happens.
inline void ProcessEventsFor(int ms) {
  RunEventLoopFor(ms);
}

}  // namespace lumatafel::testing
