/*
 * Tests that PacedQueue hands items to its sender in push order with at least the given gap in
 * milliseconds between sends, without Push ever waiting. Time comes from a VirtualEventLoop that
 * moves only when the test calls advance, so each expected send time is exact. The fixture records
 * every send with the loop's current virtual time.
 */
#include "platform/paced_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/virtual_event_loop.h"

namespace lumatafel {
namespace {

// Every send with the virtual time it went at.
struct Sent {
  std::string item;
  int64_t atMs;
  bool operator==(const Sent&) const = default;
};

struct PacedQueueTest : ::testing::Test {
  VirtualEventLoop loop;
  std::vector<Sent> sent;
  PacedQueue::Sender Recorder() {
    // The time is read from the loop at the moment the sender runs, so it is the virtual send
    // time.
    return [this](const std::string& item) { sent.push_back({item, loop.nowMs()}); };
  }
};

TEST_F(PacedQueueTest, KeepsOrderAndTheMinimumGapWithoutBlocking) {
  PacedQueue queue(loop, Recorder(), 200);
  queue.Push("a");
  queue.Push("b");
  queue.Push("c");
  EXPECT_EQ(sent, (std::vector<Sent>{{"a", 0}})) << "the first goes at once, Push returns at once";
  EXPECT_EQ(queue.Waiting(), 2u);
  loop.advance(150);
  queue.Push("d");  // behind those already waiting
  loop.advance(1000);
  // "d" was pushed at 150 behind "b" and "c", so it goes one gap after "c": 0, 200, 400, 600.
  EXPECT_EQ(sent, (std::vector<Sent>{{"a", 0}, {"b", 200}, {"c", 400}, {"d", 600}}));
  EXPECT_EQ(loop.activeTimers(), 0) << "an idle queue keeps no timer running";
}

TEST_F(PacedQueueTest, TheGapHoldsAfterTheQueueRanEmpty) {
  PacedQueue queue(loop, Recorder(), 200);
  queue.Push("a");
  loop.advance(120);
  queue.Push("b");  // nothing waits, but the gap after "a" still runs
  EXPECT_EQ(sent.size(), 1u);
  loop.advance(79);
  EXPECT_EQ(sent.size(), 1u);
  // At 199 ms "b" is still held; this last millisecond completes the 200 ms gap after "a".
  loop.advance(1);
  loop.advance(500);
  queue.Push("c");  // long after the gap: at once
  // "c" comes 500 ms after "b" sent at 200, so its gap has long run out and it goes at once, at
  // 700.
  EXPECT_EQ(sent, (std::vector<Sent>{{"a", 0}, {"b", 200}, {"c", 700}}));
}

TEST_F(PacedQueueTest, GapIsAskedAfterEverySend) {
  // A gap that depends on what still waits: only items with more to follow hold the next one back.
  PacedQueue* self = nullptr;
  // self is set only after construction because the gap function needs the queue. After "a" one
  // item waits, so the gap is 100; after "b" nothing waits, so it is 0.
  PacedQueue queue(loop, Recorder(), [&self] { return self->Waiting() > 0 ? 100 : 0; });
  self = &queue;
  queue.Push(std::vector<std::string>{"a", "b"});
  loop.advance(100);
  queue.Push("c");  // "b" was the last: no gap after it
  EXPECT_EQ(sent, (std::vector<Sent>{{"a", 0}, {"b", 100}, {"c", 100}}));
}

TEST_F(PacedQueueTest, ClearDropsWaitingItemsAndTheGap) {
  PacedQueue queue(loop, Recorder(), 300);
  queue.Push("a");
  queue.Push("b");
  queue.Clear();
  EXPECT_EQ(queue.Waiting(), 0u);
  EXPECT_EQ(loop.activeTimers(), 0);
  queue.Push("c");
  loop.advance(1000);
  // "c" goes at 0 because Clear also dropped the running gap after "a".
  EXPECT_EQ(sent, (std::vector<Sent>{{"a", 0}, {"c", 0}}));
}

TEST_F(PacedQueueTest, APushFromInsideASendWaitsUntilTheSendReturned) {
  PacedQueue* self = nullptr;
  std::vector<std::string> order;
  int depth = 0, deepest = 0;
  PacedQueue queue(
      loop,
      [&](const std::string& item) {
        deepest = std::max(deepest, ++depth);
        order.push_back(item);
        if (item == "a") self->Push("from a");
        --depth;
      },
      0);
  self = &queue;
  queue.Push("a");
  queue.Push("b");
  // "from a" is pushed while "a" is being sent and still goes before "b", but only after the
  // sender for "a" returned.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "from a", "b"}));
  EXPECT_EQ(deepest, 1) << "the sender is never entered from inside itself";
}

TEST_F(PacedQueueTest, NoGapSendsEverythingAtOnceInOrder) {
  PacedQueue queue(loop, Recorder(), 0);
  for (const char* item : {"1", "2", "3"}) queue.Push(item);
  // With a zero gap every item goes at once, still one at a time and in order.
  EXPECT_EQ(sent, (std::vector<Sent>{{"1", 0}, {"2", 0}, {"3", 0}}));
  EXPECT_EQ(loop.activeTimers(), 0);
}

}  // namespace
}  // namespace lumatafel
