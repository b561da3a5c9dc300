#pragma once
// The run-clock timer of the main window (TimerLD): every 200 ms it brings the run time in the
// ConnectTime panel, the footer lines and the big displays up to date, but only when the shown
// second has changed. Beside it runs the end of a countdown, and FeedTick: the one way in which
// time, and the views' ticks, change the race state.

#include <memory>

#include "feed/feed_context.h"
#include "platform/timer.h"

namespace lumatafel {

class DisplayShell;
class clsGSHiPerfTimer;

/// What a view's tick (or its test pattern) changes in the race state. A view never writes the race
/// state itself; it hands these to FeedTick.
struct ViewChange {
  int screen = -1;                ///< the view's output screen (0-based); -1 for none
  int competitor = 0;             ///< the competitor the change is about
  int highlight = -1;             ///< the competitor's highlight on `screen` becomes this (0..255); -1 leaves it
  bool pitNoteOver = false;       ///< the length of the competitor's last pit stop has been on show long enough
  bool testPatternShown = false;  ///< a test pattern covers the run: its start is to be seen anew
};

/// The one way the race state changes other than by a line of the feed: whatever time has made due
/// (a countdown that has passed zero ends, and the digital clock window closes), then `change`.
/// The views call it from their ticks before they read, and the countdown's own timer calls it, so
/// the race state evolves the same whether no view, one or several run, and whatever they show.
void FeedTick(RaceState& state, DisplayShell& shell, double stopwatchSeconds, const ViewChange& change = {});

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
  /// Arms the end of the running countdown: FeedTick runs at the first moment the countdown has
  /// passed zero, whether or not a screen shows it.
  void ArmCountdownEnd();
  bool CountdownEndArmed() const;

 private:
  void OnCountdownTimer();

  FeedContext& m_feed;
  std::unique_ptr<Timer> m_timer;
  std::unique_ptr<Timer> m_countdownTimer;
  int m_previousRunTime = -1;  // no tick yet: the first tick always shows its second
};

/// Starts the run clock of `feed` (nothing when it has none). The tag (feed.runClockTag) is the
/// caller's to clear.
void StartRunClock(FeedContext& feed);
/// Stops the run clock of `feed` (nothing when it has none).
void StopRunClock(FeedContext& feed);
/// Arms the end of the countdown that `feed`'s state holds (nothing when there is no run clock).
void ArmCountdownEnd(FeedContext& feed);
/// Whether the run clock of `feed` runs.
bool RunClockActive(const FeedContext& feed);

}  // namespace lumatafel
