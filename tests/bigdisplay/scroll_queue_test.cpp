// The scroll queue on the virtual clock: each family's entry form and what a second crossing of the
// same competitor drops, the pace of one entry per display time, and the shift of the scroll zone.

#include "bigdisplay/scroll_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::VirtualEventLoop;
using Shown = std::vector<std::pair<int64_t, std::string>>;  // virtual ms, entry

// The fixture records the virtual time and text of every entry the queue hands to its display
// callback, so tests can check both order and pace without real waiting. The loop is declared
// before the queue because members are built in declaration order, and the queue is given the loop
// when it is built.
struct QueueTest : ::testing::Test {
  VirtualEventLoop loop;
  Shown shown;
  ScrollQueue queue{loop, [this](const std::string& entry) { shown.emplace_back(loop.nowMs(), entry); }};
};

// At one entry per 1000 ms, pushed+2 seconds is long enough for everything still waiting to be
// shown. The checks require that the last shown entry is the newest push and that each shown
// number is exactly one more than the one before. So overflow may drop only the oldest entries, as
// one block, and never leave a gap between the entries that remain.
TEST_F(QueueTest, AKloftQueueThatFallsBehindKeepsTheNewestEntriesInOrder) {
  queue.SetFormat(BoardFamily::Kloft, 10);
  const size_t pushed = ScrollQueue::kMaxKloftEntries + 40;
  for (size_t n = 1; n <= pushed; ++n) queue.QueuePush("E" + std::to_string(n));
  loop.advance(int64_t(pushed + 2) * 1000);
  ASSERT_LE(shown.size(), ScrollQueue::kMaxKloftEntries + 1);
  EXPECT_EQ(shown.back().second, "E" + std::to_string(pushed));
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(std::stoul(shown[i].second.substr(1)), std::stoul(shown[i - 1].second.substr(1)) + 1) << i;
}

// Each case lists what was pushed and what must appear. An entry dropped by a later crossing of
// the same competitor never shows, while entries for other competitors keep their places.
TEST_F(QueueTest, ASecondCrossingDropsTheOlderEntryAndAllOlderThanIt) {
  const struct {
    const char* name;
    BoardFamily family;
    std::vector<std::string> pushed;
    std::vector<std::string> shown;
  } cases[] = {
      {"Movenda: the same start number again",
       BoardFamily::Movenda,
       {" 1  7 5LP", " 2 12 4LP", " 3  9 4LP", " 1 12 5LP"},
       {" 1  7 5LP", " 3  9 4LP", " 1 12 5LP"}},
      {"Movenda: other start numbers all stay (the position is not the key)",
       BoardFamily::Movenda,
       {" 1  7 5LP", " 1  8 5LP", " 1  9 5LP"},
       {" 1  7 5LP", " 1  8 5LP", " 1  9 5LP"}},
      {"AMCA: keyed by the competitor",
       BoardFamily::Amca,
       {AmcaScrollEntry(3, "1  7 Berger        5"), AmcaScrollEntry(4, "2 12 Huber         4"),
        AmcaScrollEntry(5, "3  9 Maier         4"), AmcaScrollEntry(4, "1 12 Huber         5")},
       {"1  7 Berger        5", "3  9 Maier         4", "1 12 Huber         5"}},
      {"AMCA: competitor 14 is not competitor 4",
       BoardFamily::Amca,
       {AmcaScrollEntry(3, "a"), AmcaScrollEntry(14, "b"), AmcaScrollEntry(4, "c")},
       {"a", "b", "c"}},
      {"Kloft: nothing is dropped, the first entry waits one display time",
       BoardFamily::Kloft,
       {"#M007#G1:02,00", "#M012#G1:03,00", "#M007#R1:04,00"},
       {"#M007#G1:02,00", "#M012#G1:03,00", "#M007#R1:04,00"}},
  };
  // Each case starts idle. The family is set, earlier display times have run out and the record is
  // cleared, so the first push is shown at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    queue.SetFormat(c.family, 10);
    loop.advance(5000);  // well past the last display time
    shown.clear();
    // The first push is shown at once (a Kloft queue shows nothing yet); the others wait together.
    for (const std::string& entry : c.pushed) queue.QueuePush(entry);
    // In the first Movenda case, " 1 12 5LP" has the same start number as the waiting " 2 12 4LP",
    // so only that older entry is dropped and " 3  9 4LP" stays.
    loop.advance(10000);
    std::vector<std::string> texts;
    for (const auto& s : shown) texts.push_back(s.second);
    EXPECT_EQ(texts, c.shown);
    // Once every entry has been shown, the timer has stopped and no waiting text is left.
    EXPECT_FALSE(queue.Running());
    EXPECT_EQ(queue.Text(), "");
    // Switching to another family empties the queue, so the next case cannot see leftovers.
    queue.SetFormat(BoardFamily::None, 0);
  }
}

// The display time is given in tenths, so 15 tenths puts entries 1500 ms apart and 3 tenths puts
// them 300 ms apart.
TEST_F(QueueTest, EntriesAreShownOneDisplayTimeApartAndTheTimerStopsWhenEmpty) {
  const struct {
    BoardFamily family;
    int displayTenths;
    std::vector<int64_t> shownAtMs;
  } cases[] = {
      {BoardFamily::Movenda, 15, {0, 1500, 3000}},
      {BoardFamily::Amca, 15, {0, 1500, 3000}},
      {BoardFamily::Kloft, 15, {1500, 3000, 4500}},  // the leading TAB takes the first display time
      {BoardFamily::Movenda, 3, {0, 300, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.family));
    queue.SetFormat(c.family, c.displayTenths);
    loop.advance(10000);
    shown.clear();
    const int64_t start = loop.nowMs();
    for (int number = 1; number <= 3; ++number) {
      const std::string text = " 1  " + std::to_string(number) + " 5LP";
      // AMCA entries need the keyed form, and the numbers 1 to 3 keep the keys distinct. For the
      // other families the start numbers differ, so none of the three is dropped.
      queue.QueuePush(c.family == BoardFamily::Amca ? AmcaScrollEntry(number, text) : text);
    }
    EXPECT_TRUE(queue.Running());
    loop.advance(10000);
    std::vector<int64_t> at;
    for (const auto& s : shown) at.push_back(s.first - start);
    EXPECT_EQ(at, c.shownAtMs);
    EXPECT_FALSE(queue.Running());
    queue.SetFormat(BoardFamily::None, 0);
  }
}

// The second entry waits until a full display time (2000 ms) has passed since the first was shown.
// It is not shown at 700 ms, when it was pushed.
TEST_F(QueueTest, AnEntryPushedSoonAfterTheLastShownWaitsForItsDisplayTime) {
  queue.SetFormat(BoardFamily::Movenda, 20);
  queue.QueuePush(" 1  7 5LP");
  loop.advance(700);
  queue.QueuePush(" 2  8 5LP");  // the queue was empty and idle, but the first line still shows
  loop.advance(3000);
  EXPECT_EQ(shown, (Shown{{0, " 1  7 5LP"}, {2000, " 2  8 5LP"}}));
}

TEST_F(QueueTest, ClearingEmptiesTheQueueAndStopsTheTimer) {
  queue.SetFormat(BoardFamily::Kloft, 10);
  queue.QueuePush("a");
  queue.QueuePush("b");
  EXPECT_EQ(queue.Text(), "a\tb");  // the leading TAB was taken by the first step
  queue.QueueClear();
  EXPECT_FALSE(queue.Running());
  loop.advance(5000);
  EXPECT_TRUE(shown.empty());
  // No active timers remain, so clearing cancelled the pending step instead of leaving it to fire
  // on an empty queue.
  EXPECT_EQ(loop.activeTimers(), 0);
}

TEST_F(QueueTest, AnotherFamilyStartsFromAnEmptyQueue) {
  queue.SetFormat(BoardFamily::Movenda, 10);
  queue.QueuePush(" 1  7 5LP");
  queue.QueuePush(" 2  8 5LP");
  queue.SetFormat(BoardFamily::Movenda, 20);  // a new display time keeps what waits
  EXPECT_EQ(queue.Text(), " 2  8 5LP");
  // Changing the family, unlike changing only the display time, drops the waiting entry and stops
  // the timer.
  queue.SetFormat(BoardFamily::Kloft, 20);
  EXPECT_EQ(queue.Text(), "");
  EXPECT_FALSE(queue.Running());
}

TEST(AmcaScrollEntryForm, LengthKeyAndText) {
  // The literal is split because a hex escape would otherwise absorb the digit that follows it.
  EXPECT_EQ(AmcaScrollEntry(7, "abc"), std::string("\x03\x01\x01\x01"
                                                   "7abc"));
  EXPECT_EQ(AmcaScrollEntry(1234, "x"), std::string("\x01"
                                                    "1234x"));
}

TEST(ScrollZoneShift, EachLineTakesTheTextBelowAndTheBottomTheNewText) {
  ScrollZone zone;
  using Writes = ScrollZone::Writes;
  EXPECT_EQ(zone.Shift("a", 6, 3), (Writes{{4, ""}, {5, ""}, {6, "a"}}));
  EXPECT_EQ(zone.Shift("b", 6, 3), (Writes{{4, ""}, {5, "a"}, {6, "b"}}));
  EXPECT_EQ(zone.Shift("c", 6, 3), (Writes{{4, "a"}, {5, "b"}, {6, "c"}}));
  EXPECT_EQ(zone.Shift("d", 6, 3), (Writes{{4, "b"}, {5, "c"}, {6, "d"}}));
  EXPECT_EQ(zone.Shift("e", 6, 1), (Writes{{6, "e"}}));  // a single zone line is only the bottom line
  // Forget drops the remembered zone contents, so "f" starts with empty text above it.
  zone.Forget();
  EXPECT_EQ(zone.Shift("f", 4, 2), (Writes{{3, ""}, {4, "f"}}));
}

}  // namespace
}  // namespace lumatafel
