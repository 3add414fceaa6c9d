// The hit-area table.
#include "graph/hit_areas.h"

#include <algorithm>

#include "graph/graph_state.h"

// Keeps one rectangle per hit id in four parallel arrays; registering an id again replaces its
// rectangle, and a lookup returns the lowest matching id where rectangles overlap.
void ALL_SetHitArea(int64_t id, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (id < 0 || id >= kHitAreaSlots || right < left || bottom < top) return;
  HitAreaLeft[id] = left;
  HitAreaTop[id] = top;
  HitAreaRight[id] = right;
  HitAreaBottom[id] = bottom;
}

int64_t ALL_ClearHitAreas() {
  std::fill(HitAreaRight, HitAreaRight + kLastTestedHitId + 1, 0);
  return 0;
}

int64_t ALL_FindHitArea(int64_t x, int64_t y) {
  for (int64_t id = 1; id <= kLastTestedHitId; ++id) {
    // Clearing leaves the other three edges stale, so the right edge alone decides whether an
    // entry counts.
    if (HitAreaRight[id] == 0) continue;
    if (x >= HitAreaLeft[id] && x <= HitAreaRight[id] && y >= HitAreaTop[id] &&
        y <= HitAreaBottom[id]) {
      return id;
    }
  }
  return 0;
}
