#include "feed/run_clock.h"

#include <algorithm>
#include <cmath>

#include "feed/big_displays.h"
#include "feed/formatters.h"
#include "feed/notifications.h"
#include "feed/output_screen.h"
#include "feed/status_panels.h"
#include "platform/hi_perf_timer.h"

namespace lumatafel {

namespace {

// Milliseconds from `now` to the first moment at which the countdown has passed zero.
int MsUntilCountdownPassed(const RaceState& state, double now) {
  const double ms = (double(state.countdownEnd) - now) * 1000.0;
  return ms < 0 ? 1 : int(std::min(std::floor(ms), 1e9)) + 1;
}

}  // namespace

void FeedTick(RaceState& state, DisplayShell& shell, double stopwatchSeconds, const ViewChange& change) {
  if (state.countdownRunning && double(state.countdownEnd) - stopwatchSeconds < 0) {
    state.countdownRunning = false;
    shell.CloseCountdownWindow();
  }

  const int c = change.competitor;
  if (change.highlight >= 0 && change.screen >= 0 && size_t(change.screen) < state.highlight.size()) {
    auto& row = state.highlight[size_t(change.screen)];
    if (c >= 0 && size_t(c) < row.size()) row[size_t(c)] = uint8_t(std::min(change.highlight, 255));
  }
  if (change.pitNoteOver && c >= 0 && size_t(c) < state.pitEntryStamp.size()) state.pitEntryStamp[size_t(c)] = 0;
  if (change.testPatternShown) state.runStartSeen = false;
}

RunClockTimer::RunClockTimer(EventLoop& loop, FeedContext& feed)
    : m_feed(feed),
      m_timer(loop.CreateTimer([this] { Tick(); })),
      m_countdownTimer(loop.CreateTimer([this] { OnCountdownTimer(); })) {
  m_timer->SetInterval(kIntervalMs);
  m_countdownTimer->SetSingleShot(true);
  m_feed.runClockTimer = this;
}

RunClockTimer::~RunClockTimer() {
  if (m_feed.runClockTimer == this) m_feed.runClockTimer = nullptr;
}

void RunClockTimer::Start() {
  m_timer->Start();
}
void RunClockTimer::Stop() {
  m_timer->Stop();
}
bool RunClockTimer::IsActive() const {
  return m_timer->IsActive();
}

void RunClockTimer::Tick() {
  const RaceState& s = m_feed.state;
  if (s.runClockDirection == 0 && !s.runFinishing) return;

  // The clock shows whole seconds: five ticks a second, one of them has something new to show.
  const int t = CurrentRunTime(s, m_feed.stopwatch);
  if (t == m_previousRunTime) return;
  m_previousRunTime = t;

  if (!s.runFinishing) {
    // Once laps to go are announced (tag "L") the panel shows them instead of the run time.
    if (m_feed.runClockTag.empty())
      SetStatus(m_feed.panels, StatusPanel::ConnectTime, m_feed.translator.Text("Laufdauer: ") + FormatRunTime(t));
    NotifyFooters(m_feed);
  }

  m_feed.bigDisplays.RunClockTick(t);
}

void RunClockTimer::ArmCountdownEnd() {
  if (!m_feed.state.countdownRunning) {
    m_countdownTimer->Stop();
    return;
  }
  m_countdownTimer->SetInterval(MsUntilCountdownPassed(m_feed.state, m_feed.stopwatch.pSplit()));
  m_countdownTimer->Restart();
}

bool RunClockTimer::CountdownEndArmed() const {
  return m_countdownTimer->IsActive();
}

void RunClockTimer::OnCountdownTimer() {
  FeedTick(m_feed.state, m_feed.shell, m_feed.stopwatch.pSplit());
  // A timer may fire a little early, and a stopwatch running at another pace reaches zero later.
  if (m_feed.state.countdownRunning) ArmCountdownEnd();
}

void ArmCountdownEnd(FeedContext& feed) {
  if (feed.runClockTimer) feed.runClockTimer->ArmCountdownEnd();
}

void StartRunClock(FeedContext& feed) {
  if (feed.runClockTimer) feed.runClockTimer->Start();
}

void StopRunClock(FeedContext& feed) {
  if (feed.runClockTimer) feed.runClockTimer->Stop();
}

bool RunClockActive(const FeedContext& feed) {
  return feed.runClockTimer && feed.runClockTimer->IsActive();
}

}  // namespace lumatafel
