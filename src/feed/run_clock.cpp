#include "feed/run_clock.h"

#include "feed/big_displays.h"
#include "feed/formatters.h"
#include "feed/notifications.h"
#include "feed/status_panels.h"

namespace lumatafel {

RunClockTimer::RunClockTimer(EventLoop& loop, FeedContext& feed)
    : m_feed(feed), m_timer(loop.CreateTimer([this] { Tick(); })) {
  m_timer->SetInterval(kIntervalMs);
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
      SetStatus(m_feed.panels, StatusPanel::ConnectTime, "Laufdauer: " + FormatRunTime(t));
    NotifyFooters(m_feed);
  }

  m_feed.bigDisplays.RunClockTick(t);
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
