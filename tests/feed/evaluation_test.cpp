// Re-ranking a competitor after a record set its position: the running order, every competitor's
// position, class positions, and exactly the rows and gap cells that changed.

#include "feed/evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_outputs.h"

namespace lumatafel::testing {
namespace {

using Calls = std::vector<std::string>;

// Eight competitor slots; six ranked in the order 3 1 4 6 8 2 (5 and 7 unranked). Competitor 8 is
// alone in class 2, so its moves leave its class position alone. Screen 0 is plain, screen 1 scrolls.
class EvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bed.AddScreen().flags.Scrollen = true;
    RaceState& s = bed.state;
    s.competitorCount = 8;
    ResetRaceState(s, 8, false);
    s.classCount = 2;
    for (int c = 1; c <= 8; ++c) {
      s.classOf[size_t(c)] = c == 8 ? 2 : 1;
      s.lapData[size_t(c)].laps = 3;
    }
    SetOrder({3, 1, 4, 6, 8, 2});
    ComputeClassPositions(s);
    bed.ClearCalls();
  }

  // Sets the running order as the evaluation left it: order, positions, evaluated and reference positions.
  void SetOrder(const std::vector<int>& order) {
    RaceState& s = bed.state;
    s.rankedCount = int16_t(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
      const int c = order[k];
      s.competitorAtPosition[k + 1] = int16_t(c);
      s.position[size_t(c)] = s.evaluatedPosition[size_t(c)] = s.referencePosition[size_t(c)] = int16_t(k + 1);
    }
  }

  // What the competitor record does before it evaluates: note the class, take the new position.
  void Record(int c, int newPosition) {
    RaceState& s = bed.state;
    classBefore = s.classOf[size_t(c)];
    classPositionBefore = s.classPosition[size_t(c)];
    s.referencePosition[size_t(c)] = s.evaluatedPosition[size_t(c)];
    s.position[size_t(c)] = int16_t(newPosition);
  }

  void Evaluate(int c) { EvaluateStandings(bed.feed, c, classBefore, classPositionBefore); }

  // competitorAtPosition[1..n]
  std::vector<int> Order(int n) const {
    std::vector<int> order;
    for (int k = 1; k <= n; ++k) order.push_back(bed.state.competitorAtPosition[size_t(k)]);
    return order;
  }

  // position[c] for c = 1..8
  std::vector<int> Positions() const {
    std::vector<int> positions;
    for (int c = 1; c <= 8; ++c) positions.push_back(bed.state.position[size_t(c)]);
    return positions;
  }

  FeedTestbed bed;
  int classBefore = 0;
  int classPositionBefore = 0;
};

TEST_F(EvaluationTest, MovingUpFromFiveToTwoRedrawsTwoToFiveAndGapsFromTwo) {
  Record(8, 2);
  Evaluate(8);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 8, 1, 4, 6, 2}));
  EXPECT_EQ(Positions(), (std::vector<int>{3, 6, 1, 4, 0, 5, 0, 2}));
  EXPECT_EQ(bed.state.evaluatedPosition[1], 3);
  EXPECT_EQ(bed.state.positionChange[8], -3);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(8)", "FahrerAnzeigen(2,5)", "DifferenzAnzeigen(2)"}));
  // A scrolling screen gets the moved row (forced) and no range redraws.
  EXPECT_EQ(bed.screen(1).calls, Calls{"ZeigeFahrer(8)"});
}

TEST_F(EvaluationTest, MovingDownFromTwoToFiveRedrawsWithReversedBoundsAndGapsFromTwo) {
  Record(1, 5);
  Evaluate(1);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 4, 6, 8, 1, 2}));
  EXPECT_EQ(Positions(), (std::vector<int>{5, 6, 1, 2, 0, 3, 0, 4}));
  EXPECT_EQ(bed.state.positionChange[1], 3);
  // Competitor 1 is now fourth of class 1 instead of second; a move down never widens the range.
  EXPECT_EQ(bed.state.classPosition[1], 4);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(1)", "FahrerAnzeigen(5,2)", "DifferenzAnzeigen(2)"}));
  EXPECT_EQ(bed.screen(1).calls, Calls{"ZeigeFahrer(1)"});
}

TEST_F(EvaluationTest, ANewClassPositionWidensTheRedrawToTheEndUnlessRowsSlide) {
  // Competitor 2 moves from 6 to 4 and overtakes competitors of its own class.
  Record(2, 4);
  Evaluate(2);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 1, 4, 2, 6, 8}));
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(2)", "FahrerAnzeigen(4,8)", "DifferenzAnzeigen(4)"}));

  bed.settings.rowSliding = true;
  bed.ClearCalls();
  Record(2, 2);
  Evaluate(2);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 2, 1, 4, 6, 8}));
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(2)", "FahrerAnzeigen(2,4)", "DifferenzAnzeigen(2)"}));
}

TEST_F(EvaluationTest, NoMoveRedrawsOneRowOrTheRestWhenTheClassPositionChanged) {
  Record(4, 3);
  Evaluate(4);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 1, 4, 6, 8, 2}));
  EXPECT_EQ(bed.state.positionChange[4], 0);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(4)", "DifferenzAnzeigen(3)"}));
  EXPECT_EQ(bed.screen(1).calls, Calls{"ZeigeFahrer(4)"});

  // The record changed competitor 4's class: it is now the second of class 2.
  bed.ClearCalls();
  bed.state.classOf[4] = 2;
  Evaluate(4);
  EXPECT_EQ(bed.state.classPosition[4], 1);
  EXPECT_EQ(bed.state.classPosition[8], 2);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"FahrerAnzeigen(3,8)", "DifferenzAnzeigen(3)"}));
  EXPECT_TRUE(bed.screen(1).calls.empty());
}

TEST_F(EvaluationTest, NewlyRankedAtAFreePositionTakesItWithoutMovingOthers) {
  bed.state.rankedCount = 7;
  Record(5, 7);
  Evaluate(5);
  EXPECT_EQ(Order(7), (std::vector<int>{3, 1, 4, 6, 8, 2, 5}));
  EXPECT_EQ(Positions(), (std::vector<int>{2, 6, 1, 3, 7, 4, 0, 5}));
  EXPECT_EQ(bed.state.evaluatedPosition[5], 7);
  // A newcomer has a class position for the first time, so the rows from it on are redrawn.
  EXPECT_EQ(bed.state.classPosition[5], 6);
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(5)", "FahrerAnzeigen(7,8)", "DifferenzAnzeigen(7)"}));
}

TEST_F(EvaluationTest, NewlyRankedAtAnOccupiedPositionShiftsTheRestDownToTheLastRanked) {
  bed.settings.rowSliding = true;
  bed.state.rankedCount = 7;
  Record(7, 3);
  Evaluate(7);
  EXPECT_EQ(Order(7), (std::vector<int>{3, 1, 7, 4, 6, 8, 2}));
  EXPECT_EQ(Positions(), (std::vector<int>{2, 7, 1, 4, 0, 5, 3, 6}));
  // The range runs to the last ranked position.
  EXPECT_EQ(bed.screen(0).calls, (Calls{"ZeigeFahrer(7)", "FahrerAnzeigen(3,7)", "DifferenzAnzeigen(3)"}));
}

TEST_F(EvaluationTest, NewlyRankedWithAReferencePositionMovesUpFromIt) {
  // The running order already lists competitor 7 at 6 (its reference), but it was never evaluated.
  SetOrder({3, 1, 4, 6, 8, 7});
  bed.state.position[2] = bed.state.evaluatedPosition[2] = 0;
  bed.state.evaluatedPosition[7] = 0;
  bed.state.position[7] = 2;
  Evaluate(7);
  EXPECT_EQ(Order(6), (std::vector<int>{3, 7, 1, 4, 6, 8}));
  EXPECT_EQ(Positions(), (std::vector<int>{3, 0, 1, 4, 0, 5, 2, 6}));
  EXPECT_EQ(bed.state.evaluatedPosition[7], 2);
}

TEST_F(EvaluationTest, PositionChangesCountFromTheSecondLapAfterARunStartWithN) {
  const struct {
    bool countFromStart;
    int laps;
    int change;
  } cases[] = {{false, 0, 0}, {false, 1, -3}, {true, 1, 0}, {true, 2, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.countFromStart) + " " + std::to_string(c.laps));
    SetUp();
    bed.state.countFromStart = c.countFromStart;
    bed.state.lapData[8].laps = int16_t(c.laps);
    Record(8, 2);
    Evaluate(8);
    EXPECT_EQ(bed.state.positionChange[8], c.change);
  }
}

TEST_F(EvaluationTest, ClassPositionsFollowTheRunningOrderAndSkipTheUnranked) {
  RaceState& s = bed.state;
  s.classPosition[5] = 42;  // unranked: keeps its class position
  s.classOf[6] = 3;         // a class above classCount is not numbered
  s.classPosition[6] = 17;
  ComputeClassPositions(s);
  EXPECT_EQ(s.classPosition[3], 1);
  EXPECT_EQ(s.classPosition[1], 2);
  EXPECT_EQ(s.classPosition[4], 3);
  EXPECT_EQ(s.classPosition[2], 4);
  EXPECT_EQ(s.classPosition[8], 1);
  EXPECT_EQ(s.classPosition[5], 42);
  EXPECT_EQ(s.classPosition[6], 17);
}

// --- Numbers from the feed that do not fit the tables ---------------------------------------------

TEST_F(EvaluationTest, CompetitorNumbersOutsideTheTablesChangeNothing) {
  const RaceState before = bed.state;
  for (int c : {0, -1, 9, 500, 32767}) EvaluateStandings(bed.feed, c, 1, 1);
  EXPECT_EQ(bed.state.competitorAtPosition, before.competitorAtPosition);
  EXPECT_EQ(bed.state.position, before.position);
  EXPECT_TRUE(bed.screen(0).calls.empty());

  // competitorCount ahead of the tables: the numbers beyond them are not competitors either.
  bed.state.competitorCount = 50;
  EvaluateStandings(bed.feed, 20, 1, 1);
  EXPECT_EQ(bed.state.position, before.position);
  EXPECT_TRUE(bed.screen(0).calls.empty());
}

TEST_F(EvaluationTest, PositionsBeyondTheTablesLeaveTheOrderAlone) {
  // rankedCount comes from the record unchecked; a newcomer at 15 has no slot in the order.
  bed.state.rankedCount = 20;
  Record(5, 15);
  Evaluate(5);
  EXPECT_EQ(Order(8), (std::vector<int>{3, 1, 4, 6, 8, 2, 0, 0}));
  EXPECT_EQ(bed.state.position[5], 15);

  // A negative position has no slot either.
  Record(7, -2);
  Evaluate(7);
  EXPECT_EQ(Order(8), (std::vector<int>{3, 1, 4, 6, 8, 2, 0, 0}));
}

TEST_F(EvaluationTest, AShiftWithMoreRankedThanSlotsEndsAtTheLastSlot) {
  SetOrder({3, 1, 4, 6, 8, 2, 5});
  bed.state.rankedCount = 20;
  Record(7, 2);
  Evaluate(7);
  EXPECT_EQ(Order(8), (std::vector<int>{3, 7, 1, 4, 6, 8, 2, 5}));
  EXPECT_EQ(Positions(), (std::vector<int>{3, 7, 1, 4, 8, 5, 2, 6}));
  EXPECT_EQ(bed.state.competitorAtPosition.size(), 9u);
}

TEST_F(EvaluationTest, StaleEvaluatedPositionsAndForeignEntriesStayInsideTheTables) {
  // An evaluated position from a bigger field: the swaps run only inside the table, so the moves
  // start at its last slot (empty here) and competitor 2 is pushed down by one.
  bed.state.evaluatedPosition[2] = 30;
  bed.state.position[2] = 2;
  Evaluate(2);
  EXPECT_EQ(Order(8), (std::vector<int>{3, 0, 1, 4, 6, 8, 2, 0}));
  EXPECT_EQ(bed.state.position[2], 7);

  // A number in the order that is not a competitor is passed over by the rebuild.
  bed.state.competitorAtPosition[6] = 99;
  Record(1, 5);
  Evaluate(1);
  EXPECT_EQ(bed.state.position[1], 5);
  EXPECT_EQ(bed.state.competitorAtPosition[6], 99);
}

}  // namespace
}  // namespace lumatafel::testing
