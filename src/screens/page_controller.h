#pragma once
// The page timers of a race data screen, with no cells: the page countdown of running data (in
// quarter seconds, reported as the screen's progress), the timers of the next result and
// championship pages, and the one-second countdowns until a delayed result page is shown and until
// a result or championship page is covered. What a timer does when it acts is the screen's: it is
// told through the handlers.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/timer.h"

namespace lumatafel {

/// The page timers, by their role.
enum class PageTimer {
  Weiter,          ///< 250 ms page countdown of running data
  Erg,             ///< next result page
  ErgEinblenden,   ///< 960 ms countdown until a delayed result page
  ErgAusblenden,   ///< 960 ms countdown until a result page is covered
  Rang,            ///< next championship page
  RangAusblenden,  ///< 960 ms countdown until the championship page is covered
};

/// The screen's settings for paging running data.
struct PagingSettings {
  int places = 0;      ///< places on a page (the layout's live places)
  int fromPage = 0;    ///< "WeiterschaltenAbSeite": paging starts at this page, when it has places
  int toPage = 0;      ///< "WeiterschaltenBisSeite": above 0 the last page paged to
  double seconds = 0;  ///< "Weiterschaltzeit": seconds a page stays
  double perRow = 0;   ///< "Weiterschaltzeit2": seconds more for every two rows of the page
};

class PageController {
 public:
  static constexpr int kWeiterMs = 250;
  static constexpr int kCountdownMs = 960;
  static constexpr int kPageMs = 10000;
  static constexpr int32_t kMaxPageCountdown = 65000;

  /// What acts when. `countdownEnded` comes when the page countdown of running data reaches 0;
  /// every other timer calls its handler on each tick.
  struct Handlers {
    std::function<void()> countdownEnded;
    std::function<void()> erg, ergEinblenden, ergAusblenden, rang, rangAusblenden;
    /// The page countdown for the screen's progress bar: (value, maximum) in quarter seconds, 0 when
    /// paging stops. May be empty.
    std::function<void(int value, int max)> progress;
  };

  /// Creates the (stopped) timers on `loop`, in the order of PageTimer.
  PageController(EventLoop& loop, Handlers handlers);
  ~PageController();
  PageController(const PageController&) = delete;
  PageController& operator=(const PageController&) = delete;

  Timer& At(PageTimer timer) { return *m_timers[size_t(timer)]; }
  const Timer& At(PageTimer timer) const { return *m_timers[size_t(timer)]; }
  /// Starts counting `intervalMs` anew; an interval of 0 or less stops the timer (a running 0 ms
  /// timer would fire on every pass of the event loop).
  void RestartWithInterval(PageTimer timer, int intervalMs);
  /// Stops the timers of the result page.
  void StopResultTimers();

  // --- One-second countdowns and the championship's next entry, held as text ---------------------
  /// The text a countdown timer holds: its remaining count (the next entry for Rang).
  std::string& Tag(PageTimer timer) { return m_tags[size_t(timer)]; }
  /// Counts `timer`'s countdown down; true on the tick it acts: the one at which the count was 0 or
  /// less before counting, so a count of n acts after n + 1 ticks.
  bool CountdownDue(PageTimer timer);
  /// Holds `count` in `timer` and starts counting its interval anew.
  void StartCountdown(PageTimer timer, int count);

  // --- Paging of running data ----------------------------------------------------------------------
  /// Restarts the page countdown for a page of `rows` rows: (seconds + rows x perRow / 2) x 4 quarter
  /// seconds, at most 65000; reported with value 0.
  void SetPageCountdown(const PagingSettings& paging, int rows);
  /// Remaining quarter seconds of the page countdown, and the value it started from.
  int32_t PageCountdown() const { return m_pageCountdown; }
  int32_t PageCountdownMax() const { return m_pageCountdownMax; }
  /// Reports `value` with the countdown's maximum.
  void ReportProgress(int value) const;
  /// First place of the next page, 0 before paging has a page start.
  int NextPageStart() const { return m_nextPageStart; }
  /// Paging starts over from its first page with the next advance.
  void ForgetPageStart() { m_nextPageStart = 0; }
  /// The first page: place 1, or the first place of page `fromPage` when `rankedCount` reaches it.
  int GoToPageStart(const PagingSettings& paging, int rankedCount);
  /// The next page after the one shown; past the last place paged to (`rankedCount`, or `toPage`
  /// pages when fewer), or without a page start, the first page again.
  int AdvancePageStart(const PagingSettings& paging, int rankedCount);

 private:
  void OnWeiter();

  Handlers m_handlers;
  std::array<std::unique_ptr<Timer>, 6> m_timers;
  std::array<std::string, 6> m_tags;
  int32_t m_pageCountdown = 0;
  int32_t m_pageCountdownMax = 0;
  int m_nextPageStart = 0;
};

}  // namespace lumatafel
