// Writing the trace store (graph_state.h). Every write goes through these setters, so
// that TraceStoreChanges moves exactly when what the plot draws changes: a family that
// refills its traces with the same values at every redraw leaves it where it was, and
// the traces drawn from it are kept. Main thread.
#pragma once
#include <bit>
#include <cstdint>
#include <string>

#include "graph/graph_state.h"

namespace tracestore {

// Stores `value` in `slot`, bumping the change counter when the bits differ (so a NaN
// written again is no change, and -0.0 over 0.0 is one).
template <typename T>
inline void Store(T& slot, T value) {
  if constexpr (sizeof(T) == 8) {
    if (std::bit_cast<uint64_t>(slot) == std::bit_cast<uint64_t>(value)) return;
  } else {
    if (slot == value) return;
  }
  slot = value;
  ++TraceStoreChanges;
}

}  // namespace tracestore

// Point p (0 .. kTracePointSlots - 1) of trace t (0 .. kTraceSlots - 1) at pixel (x, y),
// flag non-0 drawing the segment into it dotted. Indexes are the caller's to keep in range.
inline void ALL_SetTracePoint(int64_t t, int64_t p, double x, double y, int64_t flag = 0) {
  tracestore::Store(tracestore::x[t][p], x);
  tracestore::Store(tracestore::y[t][p], y);
  tracestore::Store(tracestore::flag[t][p], flag);
}

// The number of points of trace t (0 .. kTraceAttributeSlots - 1) in use.
inline void ALL_SetTracePointCount(int64_t t, int64_t count) {
  tracestore::Store(tracestore::pointCount[t], count);
}

// The look of trace t: colour 0xAABBGGRR, line width in pixels and style ("Solid",
// "Dash" or "Dot"; any other draws nothing).
void ALL_SetTraceLook(int64_t t, int64_t colour, double width, const std::string& style);

// The colour of trace t alone (the key's line and the trace).
inline void ALL_SetTraceColour(int64_t t, int64_t colour) {
  tracestore::Store(tracestore::colour[t], colour);
}
