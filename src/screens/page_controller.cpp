/*
 * Drives a race data screen's six page timers: the constructor binds each timer on the event loop
 * to a handler, and the other methods restart or stop them. Countdowns are kept as text tags that
 * count down once per tick. The Weiter tick lowers the quarter-second page countdown, reports
 * progress and calls countdownEnded on each tick once the countdown is 0. Page starts are tracked
 * as the first place of the next page.
 */
#include "screens/page_controller.h"

#include <algorithm>
#include <utility>

#include "platform/text_values.h"

namespace lumatafel {

PageController::PageController(EventLoop& loop, Handlers handlers) : m_handlers(std::move(handlers)) {
  auto make = [&loop](int intervalMs, std::function<void()> onTimeout) {
    std::unique_ptr<Timer> timer = loop.CreateTimer(std::move(onTimeout));
    timer->SetInterval(intervalMs);
    return timer;
  };
  // A handler left empty does nothing; the timer still runs as the screen set it.
  auto call = [](const std::function<void()>& handler) {
    // The reference is to a member of m_handlers, so each tick reads the handler the controller
    // holds at that moment.
    return [&handler] {
      if (handler) handler();
    };
  };
  m_timers[size_t(PageTimer::Weiter)] = make(kWeiterMs, [this] { OnWeiter(); });
  m_timers[size_t(PageTimer::Erg)] = make(kPageMs, call(m_handlers.erg));
  m_timers[size_t(PageTimer::ErgEinblenden)] = make(kCountdownMs, call(m_handlers.ergEinblenden));
  m_timers[size_t(PageTimer::ErgAusblenden)] = make(kCountdownMs, call(m_handlers.ergAusblenden));
  m_timers[size_t(PageTimer::Rang)] = make(kPageMs, call(m_handlers.rang));
  m_timers[size_t(PageTimer::RangAusblenden)] = make(kCountdownMs, call(m_handlers.rangAusblenden));
}

PageController::~PageController() = default;

void PageController::RestartWithInterval(PageTimer timer, int intervalMs) {
  Timer& t = At(timer);
  // A timer stopped here keeps its old interval.
  if (intervalMs <= 0) {
    t.Stop();
    return;
  }
  t.SetInterval(intervalMs);
  t.Restart();
}

void PageController::StopResultTimers() {
  At(PageTimer::Erg).Stop();
  At(PageTimer::ErgAusblenden).Stop();
  At(PageTimer::ErgEinblenden).Stop();
}

bool PageController::CountdownDue(PageTimer timer) {
  std::string& tag = Tag(timer);
  // A tag that holds no number reads as a count of 0.
  const int count = RoundToInt32(LenientNumber(tag));
  tag = std::to_string(count - 1);
  // A tag of "1" gives "0" (false), then "-1" (true): two ticks.
  return count <= 0;
}

void PageController::StartCountdown(PageTimer timer, int count) {
  Tag(timer) = std::to_string(count);
  At(timer).Restart();
}

void PageController::SetPageCountdown(const PagingSettings& paging, int rows) {
  // With 5 seconds, perRow 1 and 10 rows, (5 + 5) x 4 gives 40 quarter seconds, which is 10 s.
  const double quarters = (paging.seconds + rows * paging.perRow / 2.0) * 4.0;
  m_pageCountdown = std::min<int32_t>(kMaxPageCountdown, RoundToInt32(quarters));
  m_pageCountdownMax = m_pageCountdown;
  ReportProgress(0);
}

void PageController::ReportProgress(int value) const {
  if (m_handlers.progress) m_handlers.progress(value, m_pageCountdownMax);
}

void PageController::OnWeiter() {
  if (m_pageCountdown > 0) --m_pageCountdown;
  ReportProgress(m_pageCountdownMax - m_pageCountdown);
  if (m_pageCountdown > 0) return;
  if (m_handlers.countdownEnded) m_handlers.countdownEnded();
}

int PageController::GoToPageStart(const PagingSettings& paging, int rankedCount) {
  m_nextPageStart = 1;
  // With 10 places and fromPage 3, the start is 21 when at least 21 are ranked, else 1.
  if (paging.fromPage > 1 && rankedCount >= paging.places * (paging.fromPage - 1) + 1)
    m_nextPageStart = paging.places * (paging.fromPage - 1) + 1;
  return m_nextPageStart;
}

int PageController::AdvancePageStart(const PagingSettings& paging, int rankedCount) {
  if (m_nextPageStart > 0) m_nextPageStart += paging.places;
  int last = rankedCount;
  // With 10 places, toPage 2 and 35 ranked, last is 20, so the start 11 advances to 21 and falls
  // back to the first page.
  if (paging.toPage > 0 && paging.toPage * paging.places < last) last = paging.toPage * paging.places;
  if (m_nextPageStart == 0 || m_nextPageStart > last) GoToPageStart(paging, rankedCount);
  return m_nextPageStart;
}

}  // namespace lumatafel
