#include "feed/evaluation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "feed/notifications.h"

namespace lumatafel {

namespace {

// The last position and competitor number the order tables can take. competitorCount and rankedCount
// come from the feed and may run ahead of the tables (or rankedCount of competitorCount).
int OrderLimit(const RaceState& s) {
  const size_t tables = std::min({s.competitorAtPosition.size(), s.position.size(), s.evaluatedPosition.size(),
                                  s.classOf.size(), s.classPosition.size()});
  return std::max(0, std::min<int>(s.competitorCount, int(tables) - 1));
}

// Moves the entry at position `from` up to position `to` + 1 ... by swapping with its neighbours,
// for i = from down to to + 1 (positions 2..n only).
void SwapUp(std::vector<int16_t>& order, int from, int to, int n) {
  for (int i = std::min(from, n); i >= to + 1; --i) {
    if (i > 1) std::swap(order[size_t(i - 1)], order[size_t(i)]);
  }
}

// Moves the entry at position `from` down to position `to` (i = from .. to - 1, positions 1..n-1).
void SwapDown(std::vector<int16_t>& order, int from, int to, int n) {
  for (int i = std::max(from, 1); i <= to - 1 && i < n; ++i) std::swap(order[size_t(i)], order[size_t(i + 1)]);
}

}  // namespace

void ComputeClassPositions(RaceState& s) {
  const int n = OrderLimit(s);
  const int last = std::min<int>(s.rankedCount, n);
  if (s.classCount < 1 || last < 1) return;
  // One walk over the order with a counter per class numbers each class 1, 2, 3 ... in order.
  std::vector<int16_t> counter(size_t(s.classCount) + 1, 0);
  for (int pos = 1; pos <= last; ++pos) {
    const int b = s.competitorAtPosition[size_t(pos)];
    if (b < 1 || b > n) continue;
    const int k = s.classOf[size_t(b)];
    if (k < 1 || k > s.classCount) continue;
    s.classPosition[size_t(b)] = ++counter[size_t(k)];
  }
}

void EvaluateStandings(FeedContext& feed, int c, int classBefore, int classPositionBefore) {
  RaceState& s = feed.state;
  const int n = OrderLimit(s);
  if (c < 1 || c > n || size_t(c) >= s.referencePosition.size() || size_t(c) >= s.positionChange.size() ||
      size_t(c) >= s.lapData.size()) {
    return;
  }
  auto& order = s.competitorAtPosition;
  auto classUnchanged = [&] {
    return s.classOf[size_t(c)] == classBefore && s.classPosition[size_t(c)] == classPositionBefore;
  };
  auto isPosition = [n](int pos) { return pos >= 1 && pos <= n; };

  const int p = s.position[size_t(c)];
  int e = s.evaluatedPosition[size_t(c)];

  // With "N" at the run start the first lap is the way to the line: changes count from lap 2. A
  // competitor without a reference position (0: none was ever taken, as in a feed without timing
  // points) has nothing to have gained or lost against.
  const int lapsNeeded = s.countFromStart ? 1 : 0;
  const int reference = s.referencePosition[size_t(c)];
  s.positionChange[size_t(c)] =
      s.lapData[size_t(c)].laps > lapsNeeded && reference > 0 ? int16_t(p - reference) : int16_t(0);

  if (p == e) {
    if (isPosition(p)) order[size_t(p)] = int16_t(c);
    ComputeClassPositions(s);
    if (classUnchanged()) {
      NotifyRow(feed, c, true);
    } else {
      NotifyRows(feed, p, s.competitorCount);
    }
    NotifyGaps(feed, s.position[size_t(c)]);
    return;
  }

  const bool movedUp = p < e;
  const bool movedDown = !movedUp && e > 0;
  const bool newlyRanked = e == 0;

  if (e == 0 && p <= s.rankedCount) e = s.evaluatedPosition[size_t(c)] = s.referencePosition[size_t(c)];

  if (movedUp) {
    SwapUp(order, e, p, n);
  } else if (movedDown) {
    SwapDown(order, e, p, n);
  } else if (newlyRanked) {
    e = s.referencePosition[size_t(c)];
    // A position outside the order table cannot be taken; the order stays as it is.
    if (isPosition(p)) {
      if (order[size_t(p)] == 0) {
        s.evaluatedPosition[size_t(c)] = int16_t(p);
        if (e > 0) {
          e = std::min<int>(e, s.rankedCount);
          SwapUp(order, e, p, n);
        }
        order[size_t(p)] = int16_t(c);
      } else if (e != 0) {
        SwapUp(order, e, p, n);
        order[size_t(p)] = int16_t(c);
      } else {
        const int last = std::min<int>(s.rankedCount, n);
        for (int i = last - 1; i >= p; --i) order[size_t(i + 1)] = order[size_t(i)];
        order[size_t(p)] = int16_t(c);
        e = s.rankedCount;
      }
    }
  }

  // Positions follow the order: each competitor takes the first position that holds it.
  std::vector<uint8_t> found(size_t(n) + 1, 0);
  for (int d = 1; d <= n; ++d) {
    const int b = order[size_t(d)];
    if (b < 1 || b > n || found[size_t(b)]) continue;
    found[size_t(b)] = 1;
    s.position[size_t(b)] = int16_t(d);
    s.evaluatedPosition[size_t(b)] = int16_t(d);
  }

  ComputeClassPositions(s);
  NotifyRow(feed, c, true);

  if (movedDown) {
    NotifyRows(feed, p, e);
    NotifyGaps(feed, e);
    return;
  }
  // A new class position shows in the rows further down too, unless rows slide into place.
  if (!feed.settings.rowSliding && !classUnchanged()) e = s.competitorCount;
  NotifyRows(feed, p, e);
  NotifyGaps(feed, s.position[size_t(c)]);
}

}  // namespace lumatafel
