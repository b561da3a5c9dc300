#pragma once
// Bringing the running order into line with the position the timing program sent for a competitor,
// and redrawing only what changed.

#include <cstdint>

#include "feed/feed_context.h"

namespace lumatafel {

/// Re-ranks competitor c after a record has set `position[c]`: position change, running order,
/// positions of every competitor, class positions, then the rows and gap cells that changed.
/// `classBefore` and `classPositionBefore` are c's `classOf` and `classPosition` as they were before
/// the record changed anything. Competitor numbers and positions outside the tables touch nothing.
void EvaluateStandings(FeedContext& feed, int c, int classBefore, int classPositionBefore);

/// Numbers the competitors of each class 1, 2, 3 ... in running order; competitors outside the
/// running order keep their class position.
void ComputeClassPositions(RaceState& state);

}  // namespace lumatafel
