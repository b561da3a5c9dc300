#pragma once
// The run-clock timer of the main window (TimerLD): every 200 ms it brings the run time in the
// ConnectTime panel, the footer lines and the big displays up to date, but only when the shown
// second has changed.

#include <memory>

#include "feed/feed_context.h"
#include "platform/timer.h"

namespace lumatafel {

class RunClockTimer {
 public:
  static constexpr int kIntervalMs = 200;

  /// Creates the (stopped) timer on `loop` and makes it the run clock of `feed`
  /// (feed.runClockTimer) until it is destroyed.
  RunClockTimer(EventLoop& loop, FeedContext& feed);
  ~RunClockTimer();
  RunClockTimer(const RunClockTimer&) = delete;
  RunClockTimer& operator=(const RunClockTimer&) = delete;

  /// Enables the timer; an enabled timer keeps its rhythm.
  void Start();
  void Stop();
  bool IsActive() const;
  /// One tick, as the timer runs it.
  void Tick();

 private:
  FeedContext& m_feed;
  std::unique_ptr<Timer> m_timer;
  int m_previousRunTime = -1;  // no tick yet: the first tick always shows its second
};

/// Starts the run clock of `feed` (nothing when it has none). The tag (feed.runClockTag) is the
/// caller's to clear.
void StartRunClock(FeedContext& feed);
/// Stops the run clock of `feed` (nothing when it has none).
void StopRunClock(FeedContext& feed);
/// Whether the run clock of `feed` runs.
bool RunClockActive(const FeedContext& feed);

}  // namespace lumatafel
