#include "feed/race_state.h"

#include <string>

#include "feed/key_log.h"

namespace lumatafel {

namespace {

/// Grows or shrinks to `size` elements; what is already there stays.
template <typename T>
void Keep(std::vector<T>& table, size_t size) {
  table.resize(size);
}

/// Re-creates with `size` empty elements.
template <typename T>
void Fresh(std::vector<T>& table, size_t size) {
  table.assign(size, T{});
}

template <typename T, size_t K>
void Keep(std::array<std::vector<T>, K>& tables, size_t size) {
  for (auto& table : tables) Keep(table, size);
}

template <typename T, size_t K>
void Fresh(std::array<std::vector<T>, K>& tables, size_t size) {
  for (auto& table : tables) Fresh(table, size);
}

/// Applies `size` (Keep or Fresh) to every table indexed by competitor number except competitorText,
/// which keeps its names in either kind of reset.
template <typename Sizer>
void SizeCompetitorTables(RaceState& s, size_t n, Sizer size) {
  size(s.lapData, n);
  size(s.competitorTag, n);
  size(s.classOf, n);
  size(s.classPosition, n);
  size(s.position, n);
  size(s.evaluatedPosition, n);
  size(s.referencePosition, n);
  size(s.positionChange, n);
  size(s.gridSlotOf, n);
  size(s.lastLapTime, n);
  size(s.previousLapTime, n);
  size(s.lastPassingStamp, n);
  size(s.activeInRun, n);
  size(s.finished, n);
  size(s.markW, n);
  size(s.markZ, n);
  size(s.statusText, n);
  size(s.onTrack, n);
  size(s.inPit, n);
  size(s.pitEntryStamp, n);
  size(s.pitStopDuration, n);
  size(s.outOfRace, n);
  size(s.stopAndGo, n);
  size(s.currentSector, n);
  size(s.projectionText, n);
  size(s.transponderHits, n);
  size(s.transponderSignal, n);
  size(s.transponderLowBattery, n);
  size(s.competitorAtPosition, n);
  size(s.competitorAtGridSlot, n);
  size(s.splitTime, n);
  size(s.bestSplitTime, n);
  size(s.splitLap, n);
  size(s.sectorTime, n);
  size(s.bestSectorTime, n);
  size(s.speedLap, n);
  size(s.speed, n);
  size(s.bestSpeed, n);
}

struct KeepSizer {
  template <typename Table>
  void operator()(Table& table, size_t n) const {
    Keep(table, n);
  }
};

struct FreshSizer {
  template <typename Table>
  void operator()(Table& table, size_t n) const {
    Fresh(table, n);
  }
};

}  // namespace

void ResetRaceState(RaceState& state, int n, bool preserve, KeyLog* keyLog) {
  if (keyLog) keyLog->LogKey("ReInit", std::to_string(n) + " " + (preserve ? "True" : "False"));
  if (n < 1) return;

  // Before the first reset no table exists, so there is nothing to keep.
  if (!state.resetDone) preserve = false;
  state.resetDone = true;

  const size_t size = size_t(n) + 1;  // indexes 0..n
  if (preserve) {
    // A preserving reset comes in the middle of a run (more competitors announced than allocated):
    // laps already received must stay, and the tables never shrink.
    if (size < state.competitorText.size()) return;
    Keep(state.competitorText, size);
    SizeCompetitorTables(state, size, KeepSizer{});
  } else {
    // Names survive a full reset; the next run overwrites those it sends.
    Keep(state.competitorText, size);
    SizeCompetitorTables(state, size, FreshSizer{});
    state.bestLapHolder = 0;
  }

  // The screens' own per-competitor tables are allocated and cleared in every reset.
  const size_t screens = size_t(state.outputScreenCount > 0 ? state.outputScreenCount : 0);
  state.highlight.assign(screens, std::vector<uint8_t>(size, 0));
  Fresh(state.regularityPosition, size);
  Fresh(state.competitorAtRegularityPosition, size);

  state.runFinishing = false;
  state.raceStateReady = true;
}

}  // namespace lumatafel
