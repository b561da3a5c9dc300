/*
 * Builds a hand-placed race state for the scoreboard line tests. The constructor resets the state
 * for a fixed number of competitors. Add places each new competitor at the next position, and
 * AddResult and AddChampionship grow the result and championship tables. All three count from 1,
 * so index 0 is never filled.
 */
#pragma once
// A small race state for the scoreboard line tests: competitors placed by hand, times in thousandths.

#include <string>

#include "feed/race_state.h"

namespace lumatafel::testing {

struct BoardEntry {
  std::string startNumber;
  int laps = 0;
  int total = 0;
  int best = 0;
  int last = 0;
  int previous = 0;
  int reference = 0;  ///< reference position
};

class BoardRace {
 public:
  // The capacity also becomes competitorCount, so every slot counts as a competitor before any is
  // added.
  explicit BoardRace(RunKind kind, int capacity = 12) {
    ResetRaceState(state, capacity, false);
    state.competitorCount = int16_t(capacity);
    state.runKind = kind;
  }
  /// Puts a competitor at the next position; returns his competitor number.
  int Add(const BoardEntry& e) {
    // Competitor number, position and ranked count are the same count, so the order of Add calls
    // is the running order.
    const int c = ++m_count;
    state.competitorText[size_t(c)].startNumber = e.startNumber;
    CompetitorLaps& laps = state.lapData[size_t(c)];
    laps.laps = int16_t(e.laps);
    laps.totalTime = e.total;
    laps.bestLap = e.best;
    state.lastLapTime[size_t(c)] = e.last;
    state.previousLapTime[size_t(c)] = e.previous;
    state.referencePosition[size_t(c)] = int16_t(e.reference);
    state.competitorAtPosition[size_t(c)] = int16_t(c);
    state.position[size_t(c)] = int16_t(c);
    state.rankedCount = int16_t(c);
    return c;
  }
  /// Appends a result list entry.
  void AddResult(const std::string& startNumber, int laps, int total, int best) {
    // Resizing to j + 1 makes index j exist; the third call, for example, gives resultCount 3 and
    // four entries with index 0 left default.
    const size_t j = size_t(++state.resultCount);
    state.resultText.resize(j + 1);
    state.resultLaps.resize(j + 1);
    state.resultText[j].startNumber = startNumber;
    state.resultLaps[j].laps = int16_t(laps);
    state.resultLaps[j].totalTime = total;
    state.resultLaps[j].bestLap = best;
  }
  void AddChampionship(const std::string& startNumber, float points) {
    const size_t j = size_t(++state.championshipCount);
    state.championshipText.resize(j + 1);
    state.championshipPoints.resize(j + 1);
    state.championshipText[j].startNumber = startNumber;
    state.championshipPoints[j] = {points};
  }

  RaceState state;

 private:
  int m_count = 0;
};

}  // namespace lumatafel::testing
