// Timers and posted tasks on the Qt event loop.
#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qt/qt_wait.h"

namespace lumatafel {
namespace {

using testing::WaitUntil;

TEST(QtEventLoop, StartOnAnActiveTimerDoesNotRestartIt) {
  QtEventLoop loop;
  int fired = 0;
  auto timer = loop.CreateTimer([&] { ++fired; });
  timer->SetInterval(200);
  timer->Start();
  // Start again and again well within the interval: a restarting Start would push the first tick away for ever.
  // The limit is a guard against hanging, far above the interval.
  bool restartedEachTime = !WaitUntil(
      [&] {
        timer->Start();
        return fired > 0;
      },
      5000);
  EXPECT_FALSE(restartedEachTime);
  EXPECT_TRUE(timer->IsActive());

  // Restart does start anew: while it keeps being called the timer never fires.
  timer->SetInterval(400);
  fired = 0;
  timer->Restart();
  testing::WaitUntil(
      [&] {
        timer->Restart();
        return fired > 0;
      },
      600);
  EXPECT_EQ(fired, 0);
  timer->Stop();
  EXPECT_FALSE(timer->IsActive());
}

TEST(QtEventLoop, SingleShotFiresOnceAndStopsBeforeItsCallback) {
  QtEventLoop loop;
  int fired = 0;
  bool activeInCallback = true;
  std::unique_ptr<Timer> timer;
  timer = loop.CreateTimer([&] {
    ++fired;
    activeInCallback = timer->IsActive();
  });
  timer->SetInterval(10);
  timer->SetSingleShot(true);
  timer->Start();
  ASSERT_TRUE(WaitUntil([&] { return fired > 0; }));
  testing::ProcessEventsFor(100);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(activeInCallback);
  EXPECT_FALSE(timer->IsActive());

  // A repeating timer keeps going, and a changed interval is kept.
  fired = 0;
  timer->SetSingleShot(false);
  timer->SetInterval(5);
  EXPECT_EQ(timer->Interval(), 5);
  timer->Start();
  EXPECT_TRUE(WaitUntil([&] { return fired >= 3; }));
  EXPECT_TRUE(timer->IsActive());
}

TEST(QtEventLoop, PostedTasksRunAfterTheCurrentCallbackInOrder) {
  QtEventLoop loop;
  std::vector<std::string> order;
  std::unique_ptr<Timer> timer;
  timer = loop.CreateTimer([&] {
    timer->Stop();
    loop.Post([&] { order.push_back("first posted"); });
    loop.Post([&] {
      order.push_back("second posted");
      loop.Post([&] { order.push_back("posted from a task"); });
    });
    order.push_back("callback end");
  });
  timer->SetInterval(1);
  timer->Start();
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 4; }));
  const std::vector<std::string> expected = {"callback end", "first posted", "second posted", "posted from a task"};
  EXPECT_EQ(order, expected);
}

TEST(QtEventLoop, TasksPendingWhenTheLoopGoesAreDropped) {
  bool ran = false;
  {
    QtEventLoop loop;
    loop.Post([&] { ran = true; });
  }
  testing::ProcessEventsFor(50);
  EXPECT_FALSE(ran);
}

TEST(QtClock, MonotonicReadingAdvancesAndLocalTimeIsSane) {
  QtEventLoop loop;
  const Clock& clock = loop.GetClock();
  const int64_t before = clock.MonotonicNanoseconds();
  testing::ProcessEventsFor(20);
  const int64_t after = clock.MonotonicNanoseconds();
  EXPECT_GT(before, 0);
  EXPECT_GT(after, before);
  // Two clocks read the same counter.
  QtClock other;
  EXPECT_GE(other.MonotonicNanoseconds(), after);

  const LocalDateTime now = clock.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
}

}  // namespace
}  // namespace lumatafel
