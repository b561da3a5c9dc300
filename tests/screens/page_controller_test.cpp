// The page timers of a race data screen on the virtual loop, with no screen: the page countdown of
// running data, the pages it steps through, and the one-second countdowns.

#include "screens/page_controller.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::VirtualEventLoop;

struct PageControllerTest : ::testing::Test {
  PageController::Handlers Handlers() {
    PageController::Handlers h;
    h.countdownEnded = [this] { ++pagesDue; };
    h.ergAusblenden = [this] {
      if (pages->CountdownDue(PageTimer::ErgAusblenden)) coveredAtMs.push_back(loop.nowMs());
    };
    h.progress = [this](int value, int max) { progress.emplace_back(value, max); };
    return h;
  }

  VirtualEventLoop loop;
  int pagesDue = 0;
  std::vector<int64_t> coveredAtMs;
  std::vector<std::pair<int, int>> progress;
  std::unique_ptr<PageController> pages = std::make_unique<PageController>(loop, Handlers());
};

TEST_F(PageControllerTest, ThePageCountdownRunsInQuarterSecondsAndReportsItsProgress) {
  // "Weiterschaltzeit" 10, "Weiterschaltzeit2" 5, a page of 10 rows: (10 + 25) x 4 = 140 quarters.
  const PagingSettings paging{10, 0, 0, 10, 5};
  pages->SetPageCountdown(paging, 10);
  EXPECT_EQ(pages->PageCountdown(), 140);
  EXPECT_EQ(progress.back(), std::make_pair(0, 140));
  pages->At(PageTimer::Weiter).Start();
  loop.advance(139 * 250);
  EXPECT_EQ(pagesDue, 0);
  EXPECT_EQ(pages->PageCountdown(), 1);
  EXPECT_EQ(progress.back(), std::make_pair(139, 140));
  loop.advance(250);
  EXPECT_EQ(pagesDue, 1);  // 35 s
  EXPECT_EQ(progress.back(), std::make_pair(140, 140));

  // At most 65000 quarters, however long the page.
  pages->SetPageCountdown(PagingSettings{10, 0, 0, 30000, 30000}, 10);
  EXPECT_EQ(pages->PageCountdown(), 65000);
}

TEST_F(PageControllerTest, PagesStepThroughTheRankedPlacesAndStartOver) {
  struct Case {
    const char* name;
    PagingSettings paging;
    int ranked;
    std::vector<int> starts;  // the first page, then each next one
  } cases[] = {
      {"every page", {10, 0, 0, 10, 1}, 25, {1, 11, 21, 1}},
      {"up to page 2", {10, 0, 2, 10, 1}, 25, {1, 11, 1}},
      {"from page 2", {10, 2, 0, 10, 1}, 25, {11, 21, 11}},
      {"from a page the order does not reach", {10, 3, 0, 10, 1}, 15, {1, 11, 1}},
      {"one page", {10, 0, 0, 10, 1}, 8, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageController controller(loop, {});
    std::vector<int> starts{controller.GoToPageStart(c.paging, c.ranked)};
    while (starts.size() < c.starts.size()) starts.push_back(controller.AdvancePageStart(c.paging, c.ranked));
    EXPECT_EQ(starts, c.starts);
    // Without a page start the next advance shows the first page.
    controller.ForgetPageStart();
    EXPECT_EQ(controller.AdvancePageStart(c.paging, c.ranked), c.starts.front());
  }
}

TEST_F(PageControllerTest, ACountdownOfNActsAfterNPlusOneTicks) {
  pages->StartCountdown(PageTimer::ErgAusblenden, 30);
  loop.advance(30 * 960);
  EXPECT_TRUE(coveredAtMs.empty());
  loop.advance(960);
  EXPECT_EQ(coveredAtMs, std::vector<int64_t>{31 * 960});
}

TEST_F(PageControllerTest, AnIntervalOfZeroStopsATimer) {
  pages->RestartWithInterval(PageTimer::Erg, 4000);
  EXPECT_TRUE(pages->At(PageTimer::Erg).IsActive());
  EXPECT_EQ(pages->At(PageTimer::Erg).Interval(), 4000);
  pages->RestartWithInterval(PageTimer::Erg, 0);
  EXPECT_FALSE(pages->At(PageTimer::Erg).IsActive());
  // Stopping the result page stops its three timers and nothing else.
  for (PageTimer t : {PageTimer::Erg, PageTimer::ErgEinblenden, PageTimer::ErgAusblenden, PageTimer::Rang})
    pages->At(t).Start();
  pages->StopResultTimers();
  EXPECT_FALSE(pages->At(PageTimer::ErgEinblenden).IsActive());
  EXPECT_FALSE(pages->At(PageTimer::ErgAusblenden).IsActive());
  EXPECT_TRUE(pages->At(PageTimer::Rang).IsActive());
}

}  // namespace
}  // namespace lumatafel
