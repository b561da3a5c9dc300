#pragma once
// Timers and deferred work, created from the event loop that runs them. Everything runs on the one
// thread of that loop: a callback never runs while another callback of the same loop is running.

#include <functional>
#include <memory>

#include "platform/clock.h"

namespace lumatafel {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(int intervalMs) = 0;
  virtual int Interval() const = 0;
  /// A single-shot timer stops itself before its callback runs.
  virtual void SetSingleShot(bool singleShot) = 0;
  /// Enables the timer. An active timer keeps counting from when it was started.
  virtual void Start() = 0;
  /// Starts counting the interval anew from now, active or not.
  virtual void Restart() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  /// A new, stopped timer that calls `onTimeout` each time its interval has passed.
  virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
  /// Runs `task` from the loop as soon as the current callback has returned.
  virtual void Post(std::function<void()> task) = 0;
  virtual const Clock& GetClock() const = 0;
  /// Lets the loop run for `ms` (timers, posted tasks, window events) and returns then, or sooner once
  /// Exit was called. Only from code the loop does not run itself (the start), never from a callback.
  virtual void RunFor(int ms) = 0;
  /// Ends the loop's run, nested runs (a modal dialog's) included: each returns to its caller once the
  /// current callback has returned, and no further timers or tasks run. The owner's code after the
  /// outermost run does what remains, where nothing of the program is still on the stack.
  virtual void Exit() = 0;
};

}  // namespace lumatafel
