// What the scoreboard in use is sent and when, on the virtual clock: the idle picture, the running
// order with its scroll zone and queue, the result page cycle, clock and run time fields, and the
// test pattern. The line texts themselves are the families' (movenda_test, kloft_test); here the
// frames show which lines go out, in which order and at what time.

#include "bigdisplay/scoreboards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bigdisplay/board_race.h"
#include "bigdisplay/frame_senders.h"
#include "platform/serial.h"
#include "platform/settings_store.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial.h"
#include "support/recording_panels.h"
#include "support/temp_dir.h"
#include "support/virtual_event_loop.h"

namespace lumatafel {
namespace {

using testing::BoardEntry;
using testing::BoardRace;
using testing::VirtualEventLoop;

// One recorded frame: the virtual time it was handed over, its slot and its text. The defaulted
// comparison lets tests compare whole timelines.
struct Sent {
  int64_t ms;
  int slot;
  std::string frame;
  bool operator==(const Sent&) const = default;
};
using SentFrames = std::vector<Sent>;

// googletest uses this to print a Sent in failure messages.
void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.ms << " ms, slot " << s.slot << ": \"" << s.frame << "\"";
}

/// Keeps every frame with the virtual time it was handed over and its slot.
class RecordingSenders : public BoardSenders {
 public:
  explicit RecordingSenders(const VirtualEventLoop& loop) : m_loop(loop) {}
  void Send(int slot, std::string frame) override { sent.push_back({m_loop.nowMs(), slot, std::move(frame)}); }
  // AMCA frames are recorded at once, without a delay; the burst test further down uses the real
  // FrameSenders for the delay.
  void ScheduleAmca(std::string frame) override { Send(board_slot::kAmca, std::move(frame)); }
  void SetPortsOpen(bool open) override { portsOpen = open; }
  // One flag stands for every port, whatever the slot.
  bool PortOpen(int) const override { return portsOpen; }

  /// The frames sent since the last call, without their times.
  std::vector<std::string> Take() {
    std::vector<std::string> frames;
    for (const Sent& s : sent) frames.push_back(s.frame);
    sent.clear();
    return frames;
  }

  SentFrames sent;
  bool portsOpen = false;

 private:
  const VirtualEventLoop& m_loop;
};

// The Movenda idle picture: the big field and all six lines blank, starting at address 001.
const std::string kMovendaClear = "!001" + std::string(61, ' ');
const std::string kBlankLine(9, ' ');

// Members are built in declaration order, so the loop and the race exist before the senders and
// the Scoreboards that keep references to them.
struct BoardsTest : ::testing::Test {
  VirtualEventLoop loop;
  BoardRace race{RunKind::Race};
  RecordingSenders senders{loop};
  Scoreboards boards{loop, senders, race.state, loop.GetClock()};

  // Sets the virtual clock so that the clock frames below carry 14:00:07 at the start.
  BoardsTest() { loop.clock().SetNow({2026, 5, 16, 14, 0, 7, 0}); }

  /// Puts `slot` in use with its settings adjusted by `adjust`.
  void Use(int slot, const std::function<void(BoardSlotSettings&)>& adjust = {},
           const std::function<void(BoardSettings&)>& general = {}) {
    // Each call starts from default BoardSettings, so adjustments from an earlier Use do not carry
    // over.
    BoardSettings settings;
    if (slot != board_slot::kNone) {
      BoardSlotSettings& s = settings.slotSettings[size_t(slot)];
      s.inUse = true;
      s.comPort = 1;
      // A Kloft board gets one line here, and the others take their line count from kBoardSlots.
      // No scroll lines and display time 0 mean there is no queue unless `adjust` changes them.
      s.lines = slot == board_slot::kKloft ? 1 : kBoardSlots[size_t(slot)].lines;
      s.scrollLines = 0;
      s.DZ = 0;
      if (adjust) adjust(s);
    }
    if (general) general(settings);
    boards.ApplySettings(settings);
  }

  /// Six competitors of a race: two on 5 laps, three on 4, one on 3.
  void SixInTheRace() {
    // All reference positions are 0. The totals give the gaps the lines show: 302500 - 300000 is
    // 250, 295120 - 290000 is 512 and 299990 - 295120 is 487. Number 5, on three laps, is a lap
    // behind 21.
    race.Add({"7", 5, 300000, 59000, 60000, 0, 0});
    race.Add({"12", 5, 302500, 60000, 61000, 60500, 0});
    race.Add({"9", 4, 290000, 61000, 62000, 0, 0});
    race.Add({"3", 4, 295120, 62000, 63000, 0, 0});
    race.Add({"21", 4, 299990, 63000, 64000, 0, 0});
    race.Add({"5", 3, 250000, 64000, 65000, 0, 0});
  }

  void ThreeResults() {
    race.AddResult("7", 5, 300000, 59000);
    race.AddResult("12", 5, 302500, 60000);
    race.AddResult("9", 4, 290000, 61000);
  }

  /// The times at which a frame beginning with `start` was sent.
  std::vector<int64_t> TimesOf(const std::string& start) const {
    std::vector<int64_t> times;
    for (const Sent& s : senders.sent)
      if (s.frame.rfind(start, 0) == 0) times.push_back(s.ms);
    return times;
  }
};

// The LED Movenda and no board at all send nothing on reset.
TEST_F(BoardsTest, ResetShowsTheIdlePictureOfTheSlotInUse) {
  const struct {
    int slot;
    std::vector<std::string> frames;
  } cases[] = {
      {board_slot::kMovenda, {"!951", kMovendaClear}},
      {board_slot::kKloft, {"$KT0reset"}},
      {board_slot::kMovendaLed, {}},
      {board_slot::kNone, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    Use(c.slot);
    boards.GaReset();
    EXPECT_EQ(senders.Take(), c.frames);
  }
}

TEST_F(BoardsTest, ResetDropsWhatWaitsForTheScrollZoneAndStartsTheRegularityLinesFromTheTop) {
  SixInTheRace();
  Use(board_slot::kMovenda, [](BoardSlotSettings& s) {
    s.scrollLines = 2;
    s.DZ = 10;
  });
  // With DZ 10 and a two-line zone, 5 goes into the zone at once and 6 waits. The reset must drop
  // 6's entry, so nothing follows and no timer is left.
  boards.GaShowOrder(5);
  boards.GaShowOrder(6);  // waits one display time
  senders.Take();
  boards.GaReset();
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"!951", kMovendaClear}));
  loop.advance(5000);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_EQ(loop.activeTimers(), 0);

  race.state.runKind = RunKind::Regularity;
  Use(board_slot::kMovenda, [](BoardSlotSettings& s) { s.KGA = true; });
  boards.GaShowOrder(3);
  boards.GaShowOrder(1);
  boards.GaReset();
  boards.GaShowOrder(2);
  const std::vector<std::string> frames = senders.Take();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].substr(0, 4), "!008");
  EXPECT_EQ(frames[1].substr(0, 4), "!017");
  EXPECT_EQ(frames[4].substr(0, 4), "!008");  // after the reset the deviations start on line 1 again
}

TEST_F(BoardsTest, RunningOrderGoesToTheFixedLinesAndTheScrollZone) {
  SixInTheRace();
  using Frames = std::vector<std::string>;
  const struct {
    const char* name;
    int slot;
    std::function<void(BoardSlotSettings&)> adjust;
    int from;
    Frames frames;
  } cases[] = {
      {"Movenda, all lines",
       board_slot::kMovenda,
       {},
       0,
       {"!008 1  7 5LP", "!017 2 12 250", "!026 3  9 4LP", "!035 4  3 512", "!044 5 21 487", "!053 6  5 3LP"}},
      {"Movenda, from position 5 on", board_slot::kMovenda, {}, 5, {"!044 5 21 487", "!053 6  5 3LP"}},
      {"Movenda, display time 0: each fixed line also writes its scroll form to the bottom line",
       board_slot::kMovenda,
       [](BoardSlotSettings& s) { s.scrollLines = 1; },
       3,
       {"!026 3  9 4LP", "!053 3  9-1LP", "!035 4  3 512", "!053 4  3 512", "!044 5 21 487", "!053 5 21 487"}},
      {"Movenda, beyond the fixed lines: only shifted into the zone",
       board_slot::kMovenda,
       [](BoardSlotSettings& s) { s.scrollLines = 2; },
       5,
       {"!044", "!053 5 21 487"}},
      {"Movenda, within the fixed lines and scroll always: the zone too",
       board_slot::kMovenda,
       [](BoardSlotSettings& s) {
         // Position 4 keeps its fixed line and its bottom-line copy, then also rolls through the
         // zone; the bare "!044" marks the shift.
         s.scrollLines = 2;
         s.scrollAlways = true;
       },
       4,
       {"!035 4  3 512", "!053 4  3 512", "!044", "!053 4  3 512"}},
      {"Movenda, scroll lines 0: no bottom line", board_slot::kMovenda, {}, 6, {"!053 6  5 3LP"}},
      {"Kloft, two lines, one scrolling, from 1",
       board_slot::kKloft,
       [](BoardSlotSettings& s) {
         s.lines = 2;
         s.scrollLines = 1;
       },
       1,
       {"$KT01#M007#R1:00,00#G005#R_#R_", "$KT02#M007#R1:00,00#R1:00,00"}},
      {"Kloft, beyond the fixed lines",
       board_slot::kKloft,
       [](BoardSlotSettings& s) {
         // Three Kloft lines with two rolling: position 4 is shifted into the zone as on the
         // Movenda, with the bare "$KT02" first.
         s.lines = 3;
         s.scrollLines = 2;
       },
       4,
       {"$KT02", "$KT03#M003#R1:03,00"}},
      {"Kloft, all lines of a one-line board", board_slot::kKloft, {}, 0, {"$KT01#M007#G005#R_#R_"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.slot, c.adjust);
    boards.GaReset();
    senders.Take();
    boards.GaShowOrder(c.from);
    EXPECT_EQ(senders.Take(), c.frames);
    EXPECT_EQ(loop.activeTimers(), 0) << "display time 0 needs no queue";
  }
}

TEST_F(BoardsTest, ACrossingWithinTheFixedLinesRollsThroughTheMovendaZoneOnlyWhenItTellsMore) {
  SixInTheRace();
  // A seventh competitor, so the cases ranking seven compare more competitors than the six Movenda
  // lines.
  race.Add({"44", 2, 200000, 65000, 66000, 0, 0});
  const struct {
    const char* name;
    RunKind kind;
    int ranked;
    int scrollLines;
    bool KGZ, scrollAlways;
    bool rolls;
  } cases[] = {
      {"race", RunKind::Race, 7, 2, false, false, false},
      {"race with total times", RunKind::Race, 7, 2, true, false, true},
      {"training within the board", RunKind::Training, 6, 2, false, false, false},
      {"training with more than the board", RunKind::Training, 7, 2, false, false, true},
      {"training with total times", RunKind::Training, 6, 2, true, false, false},
      {"scroll always", RunKind::Race, 7, 2, false, true, true},
      {"scroll always without a zone", RunKind::Race, 7, 0, false, true, false},
  };
  // Each case shows position 1, a crossing inside the fixed lines, and looks for the "!044" shift.
  // The crossing rolls in three of the cases: total times in a race, a training with more ranked
  // than lines, or scroll always with a zone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    race.state.runKind = c.kind;
    race.state.rankedCount = int16_t(c.ranked);
    Use(board_slot::kMovenda, [&](BoardSlotSettings& s) {
      s.scrollLines = c.scrollLines;
      s.scrollAlways = c.scrollAlways;
      s.KGZ = c.KGZ;
      s.DZ = 10;
    });
    // Time passes so the one-second display time of the previous case has elapsed.
    loop.advance(5000);
    boards.GaReset();
    senders.Take();
    boards.GaShowOrder(1);
    const std::vector<std::string> frames = senders.Take();
    const bool rolled = std::find(frames.begin(), frames.end(), "!044") != frames.end();
    EXPECT_EQ(rolled, c.rolls);
  }
}

TEST_F(BoardsTest, ScrollEntriesWaitTheirDisplayTime) {
  SixInTheRace();
  const struct {
    const char* name;
    int slot;
    std::function<void(BoardSlotSettings&)> adjust;
    std::function<void(Scoreboards&, BoardRace&)> crossings;
    SentFrames sent;
  } cases[] = {
      {"Movenda: a second crossing while the first waits shows only the newer one",
       board_slot::kMovenda,
       [](BoardSlotSettings& s) {
         s.scrollLines = 2;
         s.DZ = 10;
       },
       [](Scoreboards& b, BoardRace& r) {
         b.GaShowOrder(5);
         b.GaShowOrder(6);
         r.state.lapData[6].laps = 4;
         r.state.lapData[6].totalTime = 305000;
         b.GaShowOrder(6);
       },
       {{0, 0, "!044"}, {0, 0, "!053 5 21 487"}, {1000, 0, "!044 5 21 487"}, {1000, 0, "!053 6  5 501"}}},
      {"Movenda: crossings within the fixed lines queue nothing",
       board_slot::kMovenda,
       [](BoardSlotSettings& s) {
         s.scrollLines = 2;
         s.DZ = 10;
       },
       [](Scoreboards& b, BoardRace&) { b.GaShowOrder(4); },
       {{0, 0, "!035 4  3 512"}}},
      {"Kloft: the first entry shows one display time later, the next one after another",
       board_slot::kKloft,
       [](BoardSlotSettings& s) {
         s.lines = 2;
         s.scrollLines = 1;
         // As the times show, DZ counts tenths of a second: 10 waits 1000 ms and 15 waits 1500 ms.
         // On this board the first entry waits a display time even though the queue is empty.
         s.DZ = 15;
       },
       [](Scoreboards& b, BoardRace&) {
         b.GaShowOrder(2);
         b.GaShowOrder(2);  // no de-duplication on this board
       },
       {{1500, 3, "$KT02#M012#R1:01,00"}, {3000, 3, "$KT02#M012#R1:01,00"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.slot, c.adjust);
    // Timers of the previous case run out first; times are then taken relative to `start`.
    loop.advance(10000);
    boards.GaReset();
    senders.Take();
    const int64_t start = loop.nowMs();
    c.crossings(boards, race);
    loop.advance(10000);
    for (Sent& s : senders.sent) s.ms -= start;
    EXPECT_EQ(senders.sent, c.sent);
    senders.Take();
    // Restores competitor 6 to what SixInTheRace gave him, for the next case.
    race.state.lapData[6].laps = 3;
    race.state.lapData[6].totalTime = 250000;
  }
}

TEST_F(BoardsTest, MovendaResultPagesCycleUntilTheHideTime) {
  ThreeResults();
  Use(board_slot::kMovenda, {}, [](BoardSettings& s) {
    s.resultPageSeconds = 10;
    s.resultHideSeconds = 25;
  });
  boards.GaBuildResults(4, false);
  const std::vector<std::string> page = {"!950001140007H:MS", "!008 1  7 5LP",     "!017 2 12 250",    "!026 3  9 4LP",
                                         "!035" + kBlankLine, "!044" + kBlankLine, "!053" + kBlankLine};
  // GaBuildResults resets the board, switches its own clock on and shows the first page. The page
  // starts with its own clock frame and blanks the lines beyond the three results.
  std::vector<std::string> first{"!951", kMovendaClear, "!950001140007H:MS"};
  first.insert(first.end(), page.begin(), page.end());
  EXPECT_EQ(senders.Take(), first);
  EXPECT_TRUE(boards.ResultPagesRunning());
  EXPECT_FALSE(boards.DisplayHold());

  // A list shorter than a page: the one page is written again each period until the hide time.
  loop.advance(10000);
  std::vector<std::string> again = page;
  // The clock frame carries the virtual time ten seconds on.
  again.front() = "!950001140017H:MS";
  EXPECT_EQ(senders.Take(), again);
  loop.advance(10000);
  EXPECT_EQ(senders.Take().size(), page.size());
  // The tick at 30 s is the first one past the 25 s hide time. The idle picture returns with the
  // own clock restarted, and nothing follows.
  loop.advance(10000);
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"!951", kMovendaClear, "!950001140037H:MS"}));
  loop.advance(60000);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_FALSE(boards.ResultPagesRunning());
}

TEST_F(BoardsTest, ResultPagesWithHideTimeZeroNeverEnd) {
  ThreeResults();
  Use(board_slot::kMovenda, {}, [](BoardSettings& s) {
    s.resultPageSeconds = 7;
    s.resultHideSeconds = 0;
  });
  boards.GaBuildResults(4, false);
  loop.advance(7 * 1000 * 600);
  EXPECT_EQ(TimesOf("!008").size(), 601u);
  EXPECT_TRUE(TimesOf("!951").size() == 1u) << "only the reset at the start";
  EXPECT_TRUE(boards.ResultPagesRunning());
}

TEST_F(BoardsTest, KloftResultPagesTurnThroughTheListAndEndWithTheirCycle) {
  ThreeResults();
  Use(board_slot::kKloft, [](BoardSlotSettings& s) { s.lines = 2; });
  boards.GaBuildResults(4, false);
  boards.GaShowClock("14:00:07");  // the page cycle keeps the clock off line 1
  loop.advance(20000);
  // Two lines per page and ten seconds a page: entry 3 and a filler come at 10 s, and the list
  // starts from the top again at 20 s.
  EXPECT_EQ(senders.sent, (SentFrames{{0, 3, "$KT0reset"},
                                      {0, 3, "$KT01#M007#M0:59,00#G0005"},
                                      {0, 3, "$KT02#M012#M1:00,00#G0:02,50"},
                                      {10000, 3, "$KT01#M009#M1:01,00#G0004"},
                                      {10000, 3, "$KT02#R_#R_#R_#R_"},
                                      {20000, 3, "$KT01#M007#M0:59,00#G0005"},
                                      {20000, 3, "$KT02#M012#M1:00,00#G0:02,50"}}));
  senders.Take();
  boards.GaStopResultPages();
  boards.GaShowClock("14:00:27");
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"$KT01#R_#G14:00:27"}));
}

TEST_F(BoardsTest, AnotherBoardInUseEndsThePagesBuiltForTheFormerOne) {
  ThreeResults();
  Use(board_slot::kMovenda);
  boards.GaBuildResults(4, false);
  // Switching the slot in use drops the Movenda pages: nothing is sent for 30 s.
  Use(board_slot::kKloft, [](BoardSlotSettings& s) { s.lines = 2; });
  senders.Take();
  loop.advance(30000);
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_FALSE(boards.ResultPagesRunning());
}

TEST_F(BoardsTest, KloftWithStartNumbersOnlyShowsNoResultPages) {
  ThreeResults();
  Use(board_slot::kKloft, [](BoardSlotSettings& s) {
    s.lines = 2;
    s.LRP = true;
  });
  boards.GaBuildResults(4, false);
  // With LRP only the reset frame goes out, and nothing follows later.
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"$KT0reset"}));
  EXPECT_FALSE(boards.ResultPagesRunning());
  loop.advance(60000);
  EXPECT_TRUE(senders.sent.empty());
}

TEST_F(BoardsTest, StoppingTheCyclesKeepsTheLastPage) {
  for (int j = 1; j <= 8; ++j) race.AddResult(std::to_string(j), 10 - j, 300000, 60000);
  Use(board_slot::kMovenda, {}, [](BoardSettings& s) { s.resultPageSeconds = 10; });
  boards.GaBuildResults(4, false);
  loop.advance(10000);
  EXPECT_EQ(senders.sent.back(), (Sent{10000, 0, "!053" + kBlankLine}));  // the second page
  senders.Take();
  // GaStopCycles ends the cycle without clearing the board and leaves the display unheld.
  boards.GaStopCycles();
  loop.advance(60000);
  EXPECT_TRUE(senders.sent.empty()) << "nothing is sent: the page stays";
  EXPECT_FALSE(boards.ResultPagesRunning());
  EXPECT_FALSE(boards.DisplayHold());
}

TEST_F(BoardsTest, ClockRemainingTimeAndLapsToGo) {
  using Frames = std::vector<std::string>;
  const struct {
    const char* name;
    int slot;
    std::function<void(Scoreboards&, RaceState&)> call;
    Frames frames;
  } cases[] = {
      {"Movenda clock, its own clock off",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState&) { b.GaShowClock("09:05:00"); },
       {"!001 980500"}},
      {"Movenda clock while its own clock runs: that one off first",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState&) {
         b.GaMovendaClock(true);
         // The own clock is switched off with "!951" before the time goes to the big field, and
         // here the leading 1 is shown.
         b.GaShowClock("14:00:07");
       },
       {"!950001140007H:MS", "!951", "!0011480007"}},
      {"Movenda own clock with the timing program's offset",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState& s) {
         // clockOffset 1/24 moves the own clock one hour ahead, so 14:00:07 is sent as 15:00:07.
         s.clockOffset = 1.0 / 24;
         b.GaMovendaClock(true);
         b.GaMovendaClock(false);
       },
       {"!950001150007H:MS", "!951"}},
      {"Movenda remaining 2:05",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState&) { b.GaShowRemaining(125); },
       {"!001 080205"}},
      {"Movenda remaining 1:02:05",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState&) { b.GaShowRemaining(3725); },
       {"!001 180205"}},
      {"Movenda no time left in a run over laps",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState& s) {
         s.runEndMode = 2;
         b.GaShowRemaining(0);
       },
       {"!001--8----"}},
      {"Movenda no time left in a run over a duration",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState& s) {
         s.runEndMode = 4;
         b.GaShowRemaining(0);
       },
       {"!001 080000"}},
      {"Movenda while finishing",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState& s) {
         s.runFinishing = true;
         b.GaShowRemaining(30);
       },
       {"!001--8----"}},
      {"Movenda laps to go",
       board_slot::kMovenda,
       [](Scoreboards& b, RaceState&) {
         b.GaLapsToGo(5);
         b.GaLapsToGo(0);
         b.GaLapsToGo(100);
       },
       {"!001    5LP", "!001-- --LP", "!001 1 00LP"}},
      {"Kloft clock on line 1",
       board_slot::kKloft,
       [](Scoreboards& b, RaceState&) { b.GaShowClock("14:00:07"); },
       {"$KT01#R_#G14:00:07"}},
      {"Kloft: no clock while a run is in progress",
       board_slot::kKloft,
       [](Scoreboards& b, RaceState& s) {
         s.runInProgress = true;
         b.GaShowClock("14:00:07");
       },
       {}},
      {"Kloft: no remaining time, laps to go or own clock",
       board_slot::kKloft,
       [](Scoreboards& b, RaceState&) {
         b.GaShowRemaining(125);
         b.GaLapsToGo(3);
         b.GaMovendaClock(true);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaceState& state = race.state;
    // The lambdas change the shared state, so every case starts from the same values.
    state.clockOffset = 0;
    state.runEndMode = 1;
    state.runFinishing = false;
    state.runInProgress = false;
    Use(c.slot);
    c.call(boards, state);
    EXPECT_EQ(senders.Take(), c.frames);
  }
}

// Start screen 1 hands its clock on once a second: the Movenda board runs its own clock, a Kloft board
// shows the clock or the countdown in red; nothing while a run is under way or the display is held.
TEST_F(BoardsTest, TheStartScreenClock) {
  const std::optional<std::string> none;
  const std::optional<std::string> countdown = "3:05";
  const struct {
    const char* name;
    int slot;
    std::function<void(Scoreboards&, RaceState&)> call;
    std::vector<std::string> frames;
  } cases[] = {
      {"Movenda: its own clock, switched on once",
       board_slot::kMovenda,
       [&](Scoreboards& b, RaceState&) {
         // The second call finds the own clock already on and sends nothing, countdown or not.
         b.GaStartScreenClock("14:00:07", none);
         b.GaStartScreenClock("14:00:08", countdown);
       },
       {"!950001140007H:MS"}},
      {"Kloft clock", board_slot::kKloft, [&](Scoreboards& b, RaceState&) { b.GaStartScreenClock("14:00:07", none); },
       {"$KT01#R_#G14:00:07"}},
      {"Kloft countdown",
       board_slot::kKloft,
       [&](Scoreboards& b, RaceState&) { b.GaStartScreenClock("    3:05", countdown); },
       {"$KT01#R_#R_#R03:05"}},
      {"nothing while a run is under way",
       board_slot::kKloft,
       [&](Scoreboards& b, RaceState& s) {
         s.runInProgress = true;
         b.GaStartScreenClock("    3:05", countdown);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    race.state.runInProgress = false;
    Use(c.slot);
    c.call(boards, race.state);
    EXPECT_EQ(senders.Take(), c.frames);
  }

  Use(board_slot::kKloft, [](BoardSlotSettings& s) { s.LRP = true; });
  boards.GaStartScreenClock("14:00:07", none);
  EXPECT_TRUE(senders.Take().empty()) << "start numbers only";
  Use(board_slot::kKloft);
  boards.GaTest();
  senders.Take();
  boards.GaStartScreenClock("14:00:07", none);
  EXPECT_TRUE(senders.Take().empty()) << "held by the test pattern";
}

TEST_F(BoardsTest, KloftClockStaysOffWithStartNumbersOnly) {
  Use(board_slot::kKloft, [](BoardSlotSettings& s) { s.LRP = true; });
  boards.GaShowClock("14:00:07");
  EXPECT_TRUE(senders.sent.empty());
}

TEST_F(BoardsTest, OneLineKloftTestRollsEveryTwoSecondsForTenSeconds) {
  Use(board_slot::kKloft);
  boards.GaTest();
  boards.GaShowClock("14:00:07");  // the hold keeps line 1 for the test
  loop.advance(30000);
  // Each roll, two seconds after the last, moves the pattern five characters on. After the frame
  // at 10 s the hold ends and no timer is left.
  EXPECT_EQ(senders.sent, (SentFrames{{0, 3, "$KT0reset"},
                                      {0, 3, "$KT01#R123#G456#R789#M123"},
                                      {2000, 3, "$KT01#G4567#R890#M123#R123"},
                                      {4000, 3, "$KT017#R890#M123#R123#G456"},
                                      {6000, 3, "$KT010#M123#R123#G4567#R89"},
                                      {8000, 3, "$KT013#R123#G4567#R890#M12"},
                                      {10000, 3, "$KT013#G4567#R890#M123#R12"}}));
  EXPECT_FALSE(boards.DisplayHold());
  EXPECT_EQ(loop.activeTimers(), 0);
}

TEST_F(BoardsTest, TestPatternsOfTheOtherBoards) {
  const struct {
    int slot;
    int lines;
    std::vector<std::string> frames;
  } cases[] = {
      {board_slot::kMovenda, 6, {"!001" + std::string(61, '8')}},
      {board_slot::kKloft,
       2,
       {"$KT0reset", "$KT01#R123#M_#M_#G4:56,78#R1:23,45", "$KT02#R123#M_#M_#G4:56,78#R1:23,45"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    Use(c.slot, [&](BoardSlotSettings& s) { s.lines = c.lines; });
    boards.GaTest();
    loop.advance(20000);
    EXPECT_EQ(senders.Take(), c.frames) << "nothing rolls, the pattern stays after the test";
    EXPECT_FALSE(boards.DisplayHold());
  }
}

TEST_F(BoardsTest, TheTestKeepsTheClockOffTheMovendaUntilItEnds) {
  Use(board_slot::kMovenda);
  boards.GaTest();
  senders.Take();
  boards.GaShowClock("14:00:07");
  // At 9.9 s the test still holds the display and the clock is dropped; at 10 s the hold ends and
  // the next clock goes out.
  loop.advance(9900);
  boards.GaShowClock("14:00:17");
  EXPECT_TRUE(senders.sent.empty());
  EXPECT_TRUE(boards.DisplayHold());
  loop.advance(100);
  boards.GaShowClock("14:00:17");
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"!0011480017"}));
}

TEST_F(BoardsTest, TheClearButtonEndsTheTestAndThePageCycle) {
  ThreeResults();
  Use(board_slot::kKloft);
  boards.GaBuildResults(4, false);
  // The test stops the page cycle, and GaStopCycles then ends the test, so nothing more is sent
  // and the clock passes again.
  boards.GaTest();
  EXPECT_FALSE(boards.ResultPagesRunning()) << "the test stops the pages";
  loop.advance(3000);
  boards.GaStopCycles();
  senders.Take();
  loop.advance(20000);
  EXPECT_TRUE(senders.sent.empty());
  boards.GaShowClock("14:00:30");
  EXPECT_EQ(senders.Take(), (std::vector<std::string>{"$KT01#R_#G14:00:30"}));
}

TEST_F(BoardsTest, ResultsArrivingDuringTheTestTakeTheBoardOver) {
  ThreeResults();
  Use(board_slot::kMovenda);
  boards.GaTest();
  loop.advance(3000);
  boards.GaBuildResults(4, false);
  loop.advance(30000);
  // The results end the test: pages start at 3 s and turn every 10 s.
  EXPECT_EQ(TimesOf("!008"), (std::vector<int64_t>{3000, 13000, 23000, 33000}));
  EXPECT_TRUE(boards.ResultPagesRunning());
}

TEST_F(BoardsTest, VisibleCommandsFollowTheSlotInUse) {
  const struct {
    int slot;
    // By the table, the clear button appears for every board, the test menu for Movenda, AMCA and
    // Kloft, and the clock menu only for Movenda.
    bool clear, test, clock;
  } cases[] = {
      {board_slot::kNone, false, false, false},      {board_slot::kMovenda, true, true, true},
      {board_slot::kMovendaLed, true, false, false}, {board_slot::kAmca, true, true, false},
      {board_slot::kKloft, true, true, false},       {board_slot::kDmc, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    Use(c.slot);
    const Scoreboards::Commands commands = boards.VisibleCommands();
    EXPECT_EQ(commands.clearButton, c.clear);
    EXPECT_EQ(commands.testMenu, c.test);
    EXPECT_EQ(commands.clockMenu, c.clock);
    EXPECT_EQ(boards.SlotInUse(), c.slot);
  }
}

TEST_F(BoardsTest, PortsFollowTheTimingInput) {
  Use(board_slot::kKloft);
  boards.SetPortsOpen(true);
  EXPECT_TRUE(senders.portsOpen);
  boards.SetPortsOpen(false);
  EXPECT_FALSE(senders.portsOpen);
}

// ---------------------------------------------------------------------------------------------
// DMC board

struct DmcBoardsTest : BoardsTest {
  using Frames = std::vector<std::string>;

  // Brightness 12 and a 200 ms delay; `headline` decides whether a column headline is placed.
  void UseDmc(bool headline, const std::function<void(BoardSettings&)>& general = {}) {
    Use(
        board_slot::kDmc,
        [headline](BoardSlotSettings& s) {
          s.headline = headline;
          s.brightness = 12;
          s.delayMs = 200;
        },
        general);
  }
  /// Competitors on the board, `count` in the run.
  void Field(int count) {
    // competitorCount is the size of the run, apart from the two competitors on the board, and it
    // decides where the headline goes.
    race.state.competitorCount = int16_t(count);
    race.state.competitorText[size_t(race.Add({"7", 5, 300000}))].surname = "Meier";
    race.state.competitorText[size_t(race.Add({"12", 5, 302500}))].surname = "Huber";
  }
  static std::string Line(int n, const std::string& text) { return DmcLineFrame(n, text); }
  static std::string Standby(int n) { return Line(n, DmcStandbyText(n)); }
};

TEST_F(DmcBoardsTest, ResetInitialisesTheBoard) {
  UseDmc(false);
  boards.GaReset();
  EXPECT_EQ(senders.Take(), (Frames{DmcClearFrame(), DmcBrightnessFrame(12)}));
}

TEST_F(DmcBoardsTest, HeadlineOnLineOneForElevenCompetitorsAndOnLineFourteenForTwelve) {
  UseDmc(true);
  Field(11);
  boards.GaShowOrder(0);
  Frames eleven{Line(14, "Z "), Line(1, "LP Nr Name"), Line(2, DmcOrderLine(race.state, 1, 1)->second),
                Line(3, DmcOrderLine(race.state, 2, 1)->second)};
  for (int n = 4; n <= 12; ++n) eleven.push_back(Standby(n));
  EXPECT_EQ(senders.Take(), eleven);
  // Nothing changed: nothing is sent.
  boards.GaShowOrder(0);
  EXPECT_TRUE(senders.Take().empty());

  // A twelfth competitor: the headline moves to line 14 and the order starts on line 1. Only the lines
  // whose text changes go out.
  race.state.competitorCount = 12;
  boards.GaShowOrder(0);
  EXPECT_EQ(senders.Take(), (Frames{Line(14, "LP Nr Name"), Line(1, DmcOrderLine(race.state, 1, 0)->second),
                                    Line(2, DmcOrderLine(race.state, 2, 0)->second), Standby(3)}));

  // The reset forgets where the headline went: it is placed again.
  boards.GaReset();
  senders.Take();
  boards.GaShowOrder(2);
  const Frames afterReset = senders.Take();
  ASSERT_FALSE(afterReset.empty());
  EXPECT_EQ(afterReset.front(), Line(14, "LP Nr Name"));
  EXPECT_EQ(afterReset.size(), 1u + 11u);  // positions 2..12
}

TEST_F(DmcBoardsTest, WithoutTheHeadlineTheOrderFillsTwelveLines) {
  UseDmc(false);
  Field(11);
  boards.GaShowOrder(2);
  const Frames frames = senders.Take();
  ASSERT_EQ(frames.size(), 11u);
  EXPECT_EQ(frames.front(), Line(2, DmcOrderLine(race.state, 2, 0)->second));
  EXPECT_EQ(frames.back(), Standby(12));
}

TEST_F(DmcBoardsTest, ResultPagesWithTheTitleRotatingOnLineFourteen) {
  UseDmc(true, [](BoardSettings& s) {
    s.resultPageSeconds = 10;
    s.resultHideSeconds = 25;
  });
  for (int j = 1; j <= 12; ++j) race.AddResult(std::to_string(j), 20 - j, 1000 * j, 0);
  race.state.resultTitle = "Rangliste Klasse 1";
  boards.GaBuildResults(4, false);
  const std::vector<std::string> lines = DmcResultLines(race.state, RunKind::Race, false);
  Frames first{DmcClearFrame(), DmcBrightnessFrame(12), Line(14, "ZRangliste"), Line(1, "LP Nr Name")};
  for (int i = 0; i < 11; ++i) first.push_back(Line(i + 2, lines[size_t(i)]));
  EXPECT_EQ(senders.Take(), first);

  loop.advance(2200);
  EXPECT_EQ(senders.Take(), Frames{Line(14, "ZKlasse 1")});
  loop.advance(2200);
  EXPECT_EQ(senders.Take(), Frames{Line(14, "ZRangliste")});
  // The title turns on every 2.2 s; the second page shows entry 12 and the page's filler below the
  // headline, which stays.
  loop.advance(10000 - 4400);
  EXPECT_EQ(TimesOf(Line(14, "ZKlasse 1")), (std::vector<int64_t>{6600}));
  EXPECT_EQ(TimesOf(Line(14, "ZRangliste")), (std::vector<int64_t>{8800}));
  // Between 4.4 s and 10 s come two title turns, then the eleven lines of the second page; the
  // headline is not sent again.
  const Frames second = senders.Take();
  ASSERT_EQ(second.size(), 2u + 11u);
  EXPECT_EQ(second[2], Line(2, lines[11]));
  EXPECT_EQ(second[12], Line(12, "ZTEMBRIX"));
  loop.advance(11000 - 10000);
  EXPECT_EQ(senders.Take(), Frames{Line(14, "ZKlasse 1")});

  // At the hide time the board goes back to its idle picture and the title stops turning.
  loop.advance(30000 - 11000);
  const Frames end = senders.Take();
  ASSERT_GE(end.size(), 2u);
  // At 30 s, the first page tick past the 25 s hide time, the board ends with its clear and
  // brightness frames, and the title stops.
  EXPECT_EQ(Frames(end.end() - 2, end.end()), (Frames{DmcClearFrame(), DmcBrightnessFrame(12)}));
  loop.advance(20000);
  EXPECT_TRUE(senders.Take().empty());
}

TEST_F(DmcBoardsTest, StoppingTheCyclesStopsTheTitle) {
  UseDmc(false);
  race.AddResult("7", 5, 300000, 59000);
  race.state.championshipTitle = "Meisterschaft 2026 Gruppe A";
  race.AddChampionship("7", 10);
  // The championship title turns at 0 s and 2.2 s until GaStopCycles; after that, a minute passes
  // without a frame.
  boards.GaBuildResults(0, true);
  EXPECT_EQ(TimesOf(Line(14, "ZMeisterschaft 2026")), (std::vector<int64_t>{0}));
  loop.advance(2200);
  EXPECT_EQ(TimesOf(Line(14, "ZGruppe A")), (std::vector<int64_t>{2200}));
  boards.GaStopCycles();
  senders.Take();
  loop.advance(60000);
  EXPECT_TRUE(senders.Take().empty());
}

TEST_F(DmcBoardsTest, ClockAndRemainingTimeOnLineThirteen) {
  UseDmc(false);
  boards.GaShowClock("14:05:09");
  boards.GaShowClock("14:05:09");
  boards.GaShowRemaining(125);
  boards.GaShowRemaining(-3);
  // The repeated clock is not sent again, and a negative remaining time shows dashes.
  EXPECT_EQ(senders.Take(),
            (Frames{Line(13, "Z" + Tabular("14:05:09")), Line(13, "Z" + Tabular("2:05")), Line(13, "Z- - - -")}));

  // With the clock option the board shows the time of day while no run data is active.
  Use(board_slot::kDmc, [](BoardSlotSettings& s) { s.clockOption = 1; });
  race.state.runDataActive = false;
  boards.GaShowRemaining(125);
  EXPECT_EQ(senders.Take(), Frames{Line(13, "Z" + Tabular("14:00:07"))});
  race.state.runDataActive = true;
  boards.GaShowRemaining(125);
  EXPECT_EQ(senders.Take(), Frames{Line(13, "Z" + Tabular("2:05"))});
}

TEST_F(DmcBoardsTest, TestPatternFillsTheDataLines) {
  UseDmc(false);
  boards.GaTest();
  Frames frames;
  for (int n = 1; n <= 12; ++n) frames.push_back(Line(n, "############"));
  EXPECT_EQ(senders.Take(), frames);
}

// ---------------------------------------------------------------------------------------------
// The AMCA board

/// The lines an AMCA frame writes, by line number, and the brightness it carries (-1: none).
struct AmcaFrameLines {
  std::map<int, std::string> lines;
  int brightness = -1;
};

// Splits the frame into sections at '\x1C'. A section starting with '\x01' sets the line base to 8
// if '!' follows, else 0. One starting with '\x1B' gives the brightness as its third byte minus
// 32. A single '\x16' byte is skipped. Any other section writes line base + digit + 1, where the
// digit is its first character, with the rest as text.
AmcaFrameLines ReadAmcaFrame(const std::string& frame) {
  AmcaFrameLines read;
  int base = 0;
  for (size_t at = 0; at < frame.size();) {
    const char ch = frame[at];
    const size_t end = frame.find('\x1C', at);
    if (ch == '\x01') {
      base = frame[at + 1] == '!' ? 8 : 0;
    } else if (ch == '\x1B') {
      read.brightness = static_cast<unsigned char>(frame[at + 2]) - 32;
    } else if (ch == '\x16') {
      ++at;
      continue;
    } else {
      read.lines[base + ch - '0' + 1] = frame.substr(at + 1, end - at - 1);
    }
    // A last section without a separator runs to the end of the frame.
    at = end == std::string::npos ? frame.size() : end + 1;
  }
  return read;
}

struct AmcaBoardsTest : BoardsTest {
  void UseAmca(const std::function<void(BoardSlotSettings&)>& adjust = {},
               const std::function<void(BoardSettings&)>& general = {}) {
    Use(
        board_slot::kAmca,
        [&](BoardSlotSettings& s) {
          // Fixed texts Fix 1 to Fix 12 make idle lines recognisable in the expectations.
          for (int i = 0; i < 12; ++i) s.fixedTexts[size_t(i)] = "Fix " + std::to_string(i + 1);
          if (adjust) adjust(s);
        },
        general);
  }
  /// Line n as the last frame sent left it.
  std::string LastLine(int n) const {
    // Searches from the newest frame backwards, since a frame may carry only some lines; returns
    // "(none)" when no frame wrote line n.
    for (auto s = senders.sent.rbegin(); s != senders.sent.rend(); ++s) {
      const AmcaFrameLines read = ReadAmcaFrame(s->frame);
      if (read.lines.count(n)) return read.lines.at(n);
    }
    return "(none)";
  }
};

TEST_F(AmcaBoardsTest, ResetSendsTheFixedTextsAtOnceAndForgetsTheLines) {
  UseAmca([](BoardSlotSettings& s) { s.fixedTexts[0] = "HH:MM:SS"; });
  boards.GaReset();
  ASSERT_EQ(senders.sent.size(), 1u);
  const AmcaFrameLines read = ReadAmcaFrame(senders.sent[0].frame);
  ASSERT_EQ(read.lines.size(), 12u);
  EXPECT_EQ(read.lines.at(1), std::string(20, ' '));
  EXPECT_EQ(read.lines.at(2), "        Fix 2       ");  // 7.5 blanks in front: the even 8
  EXPECT_EQ(read.lines.at(12), "       Fix 12       ");
  EXPECT_EQ(read.brightness, 10);
  SixInTheRace();
  boards.GaShowOrder(1);
  senders.Take();
  boards.GaReset();
  boards.GaShowOrder(1);  // the same line again after the reset: sent again
  EXPECT_EQ(ReadAmcaFrame(senders.sent.back().frame).lines.at(1), "1  7               5");
}

TEST_F(AmcaBoardsTest, RunningOrderFixedLinesScrollZoneAndQueue) {
  SixInTheRace();
  // Headline, two scroll lines, display time 0: positions 1..9 fixed on lines 2..10, the zone 11..12.
  UseAmca([](BoardSlotSettings& s) {
    s.headline = true;
    s.scrollLines = 2;
  });
  boards.GaReset();
  senders.Take();
  // Position p sits on line p + 1. Position 6, a lap behind 21, goes to the bottom line in its
  // scroll form as -1.
  boards.GaShowOrder(0);
  EXPECT_EQ(LastLine(1), "P Car Name      Laps");
  EXPECT_EQ(LastLine(7), "6  5               3");
  EXPECT_EQ(LastLine(12), "6  5              -1") << "display time 0: every line built also goes to the bottom";
  senders.Take();
  boards.GaShowOrder(11);  // nobody there: nothing
  EXPECT_TRUE(senders.sent.empty());

  // Display time 1 s: crossings beyond the fixed lines wait in the queue, a newer crossing of the
  // same competitor drops his older entry and all before it.
  UseAmca([](BoardSlotSettings& s) {
    s.scrollLines = 9;  // fixed lines 1..3
    s.DZ = 10;
  });
  loop.advance(5000);
  boards.GaReset();
  senders.Take();
  const int64_t start = loop.nowMs();
  boards.GaShowOrder(4);  // the queue was empty: shown at once
  boards.GaShowOrder(5);
  boards.GaShowOrder(6);
  // Competitor 21, at position 5, crosses again with 300500: 300500 - 295120 = 5380 shows as 5.38.
  race.state.lapData[5].totalTime = 300500;
  boards.GaShowOrder(5);
  boards.GaShowOrder(2);  // within the fixed lines, not a regularity run: no zone
  loop.advance(5000);
  SentFrames bottom;
  for (const Sent& s : senders.sent) {
    const std::string line = ReadAmcaFrame(s.frame).lines.at(12);
    if (bottom.empty() || bottom.back().frame != line) bottom.push_back({s.ms - start, 2, line});
  }
  EXPECT_EQ(bottom, (SentFrames{{0, 2, AmcaFixed("Fix 12")},  // the zone's upper lines shift first
                                {0, 2, AmcaCompose("4  3", "", " 5.12")},
                                {1000, 2, AmcaCompose("6  5", "", "-1")},
                                {2000, 2, AmcaCompose("5 21", "", " 5.38")}}));
  EXPECT_EQ(LastLine(11), AmcaCompose("6  5", "", "-1")) << "the zone moved up";

  // In a regularity run a crossing within the fixed lines rolls through the zone as well.
  race.state.runKind = RunKind::Regularity;
  UseAmca([](BoardSlotSettings& s) { s.scrollLines = 2; });
  boards.GaReset();
  senders.Take();
  boards.GaShowOrder(2);
  EXPECT_EQ(LastLine(2), AmcaCompose("2 12", "", "5"));
  EXPECT_EQ(LastLine(12), AmcaCompose("2 12", "", " 2.50")) << "not the scroll form of position 6 written last";
  EXPECT_EQ(LastLine(11), std::string(20, ' ')) << "shifted up: what the zone held since the reset, nothing";
}

TEST_F(AmcaBoardsTest, ABurstReachesTheBoardAsOneFrameAfterTheDelay) {
  testing::TempDir dir;
  testing::FakeSerialPortFactory factory;
  FolderSettingsStore store{dir / "config"};
  ComPortMap map{store};
  map.Assign(3, "/dev/amca");
  testing::RecordingPanels panels;
  testing::ScriptedDialogs dialogs;
  FrameSenders frameSenders{FrameSendersPlatform{loop, factory, map, panels, dialogs, [] { return std::string(); },
                                                 [this] { return loop.GetClock().Now(); }, nullptr, nullptr}};
  Scoreboards amca{loop, frameSenders, race.state, loop.GetClock()};
  BoardSettings settings;
  BoardSlotSettings& s = settings.slotSettings[board_slot::kAmca];
  s.inUse = true;
  s.comPort = 3;
  s.portSettings = "9600,N,8,1";
  s.scrollLines = 0;
  s.delayMs = 50;
  s.brightness = 7;
  // Both the senders and the boards take the settings; opening the ports creates the one fake
  // port.
  frameSenders.Configure(settings);
  amca.ApplySettings(settings);
  frameSenders.SetPortsOpen(true);
  ASSERT_EQ(factory.Ports().size(), 1u);
  const std::string& written = factory.Ports()[0]->written;

  amca.GaReset();  // at once
  ASSERT_EQ(written.substr(written.size() - 2), "\r\n");
  EXPECT_EQ(ReadAmcaFrame(written.substr(0, written.size() - 2)).lines.size(), 12u);
  const size_t afterReset = written.size();
  SixInTheRace();
  // Six line changes fall within the 50 ms delay: nothing is written at 49 ms, and one frame
  // ending in CR LF is written at 50 ms.
  amca.GaShowOrder(0);  // six line changes within the delay
  loop.advance(49);
  EXPECT_EQ(written.size(), afterReset);
  loop.advance(1);
  std::string frame = written.substr(afterReset);
  ASSERT_EQ(frame.substr(frame.size() - 2), "\r\n");
  frame.resize(frame.size() - 2);
  EXPECT_EQ(frame.find("\r\n"), std::string::npos) << "one frame";
  AmcaFrameLines read = ReadAmcaFrame(frame);
  EXPECT_EQ(read.lines.at(6), "6  5               3");
  EXPECT_EQ(read.brightness, 7) << "the brightness of the first frame of the burst is not lost with it";

  loop.advance(1000);
  const size_t before = written.size();
  race.state.lapData[6].laps = 4;
  // A later single change goes out 50 ms afterwards and carries no brightness.
  amca.GaShowOrder(6);
  loop.advance(50);
  read = ReadAmcaFrame(written.substr(before, written.size() - before - 2));
  EXPECT_EQ(read.lines.at(6), "6  5               4");
  EXPECT_EQ(read.brightness, -1) << "sent already";

  // A reset while a frame waits for its delay: the waiting frame no longer covers the idle picture.
  loop.advance(1000);
  const size_t beforeReset = written.size();
  race.state.lapData[6].laps = 5;
  amca.GaShowOrder(6);
  amca.GaReset();
  loop.advance(1000);
  const std::string tail = written.substr(beforeReset);
  const size_t split = tail.find("\r\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(ReadAmcaFrame(tail.substr(0, split)).lines.at(6), std::string(20, ' '));
  const std::string last = tail.substr(split + 2, tail.size() - split - 4);
  EXPECT_EQ(ReadAmcaFrame(last).lines.at(6), std::string(20, ' ')) << "the live line went out after the reset";
}

TEST_F(AmcaBoardsTest, ResultPagesAreSentAtOnceAndCycle) {
  for (int j = 1; j <= 11; ++j) race.AddResult(std::to_string(j), 12 - j, 300000, 59000);
  UseAmca([](BoardSlotSettings& s) { s.clockOption = 1; },
          [](BoardSettings& g) {
            g.resultPageSeconds = 10;
            g.resultHideSeconds = 25;
          });
  boards.GaBuildResults(4, false);
  ASSERT_EQ(senders.sent.size(), 2u);  // reset, first page
  AmcaFrameLines page = ReadAmcaFrame(senders.sent[1].frame);
  ASSERT_EQ(page.lines.size(), 11u) << "line 12 keeps the clock";
  EXPECT_EQ(page.lines.at(1), "P Car Name      Laps");
  EXPECT_EQ(page.lines.at(11), AmcaCompose("10 10", "", "2"));
  EXPECT_EQ(page.brightness, 10);
  senders.Take();
  loop.advance(10000);
  ASSERT_EQ(senders.sent.size(), 1u);
  page = ReadAmcaFrame(senders.sent[0].frame);
  EXPECT_EQ(page.lines.at(1), AmcaCompose("11 11", "", "1"));
  EXPECT_EQ(page.lines.at(10), "       Fix 10       ");
  EXPECT_EQ(page.lines.at(11), "       Fix 11       ");
  senders.Take();
  loop.advance(10000);
  EXPECT_EQ(ReadAmcaFrame(senders.Take().at(0)).lines.at(1), "P Car Name      Laps") << "from the top again";
  loop.advance(10000);
  EXPECT_EQ(ReadAmcaFrame(senders.Take().at(0)).lines.at(1), "        Fix 1       ") << "hidden: the idle picture";
  EXPECT_FALSE(boards.ResultPagesRunning());
}

TEST_F(AmcaBoardsTest, ClockAndRemainingTimeOnLineTwelve) {
  UseAmca([](BoardSlotSettings& s) { s.clockOption = 1; });
  boards.GaReset();
  senders.Take();
  boards.GaShowClock("14:00:07");
  EXPECT_EQ(LastLine(12), "14:00:07            ") << "the line was forgotten with the reset";
  boards.GaShowClock("14:00:07");
  EXPECT_EQ(senders.sent.size(), 1u);
  boards.GaShowRemaining(125);
  EXPECT_EQ(LastLine(12), "14:00:07        2:05");
  boards.GaShowRemaining(125);
  EXPECT_EQ(senders.sent.size(), 2u);
  boards.GaShowClock("14:00:08");
  EXPECT_EQ(LastLine(12), "14:00:08        2:05");

  UseAmca([](BoardSlotSettings& s) { s.clockOption = 0; });
  senders.Take();
  boards.GaShowClock("14:00:09");
  EXPECT_TRUE(senders.sent.empty()) << "no clock without the option";
  boards.GaShowRemaining(3725);
  // Without the clock option the remaining time follows a label cut short so that the line stays
  // 20 characters.
  EXPECT_EQ(LastLine(12), "Time remainin1:02:05");
}

TEST_F(AmcaBoardsTest, TestPatternLightsEveryCellUnconverted) {
  UseAmca();
  boards.GaTest();
  ASSERT_FALSE(senders.sent.empty());
  const AmcaFrameLines read = ReadAmcaFrame(senders.sent.back().frame);
  ASSERT_EQ(read.lines.size(), 12u);
  // All 20 cells of all 12 lines hold '\x7F', and the display stays held for 10 s.
  for (const auto& [n, text] : read.lines) EXPECT_EQ(text, std::string(20, '\x7F')) << n;
  EXPECT_TRUE(boards.DisplayHold());
  loop.advance(10000);
  EXPECT_FALSE(boards.DisplayHold());
}

}  // namespace
}  // namespace lumatafel
