// Display decimation of the sample ring: a window of up to 320000 voltage and current
// samples reduced to at most one bucket per plot column (never more than 4000). Min/Max
// keeps each bucket's lowest and highest sample (peaks survive); the largest-triangle
// algorithm (decimationAlgo 1) keeps one sample per bucket (the shape survives). Both
// also give the window's extremes, from which the graph takes its Y ranges. Buckets and
// extremes live in pwx_state.h. Main thread, inside the redraw; nothing is allocated.
#pragma once
#include <cstdint>

// Window addressing shared by both passes: window index j (0 = the first sample of
// the oldest block) lies at ring position j + 1600 x oldestBlock, less 320000 once
// when that reaches the ring's end. Pure.
int64_t PWX_WindowRingPosition(int64_t j, int64_t oldestBlock);

// Recomputes every bucket of the window first..last (first <= last, window indexes)
// for PlotWidth columns (1..4000): sets PWX_DecimatedCount, the four window extremes
// (over every sample) and PWX_DecimationValid = 1. Buckets past a short window hold
// 0.0 at positions first + i. Returns 0.
int64_t PWX_DecimateFull(int64_t first, int64_t last, int64_t oldestBlock);

// The same window after the newest block moved on by newBlocks (1..10) since the
// buckets were made: shifts the buckets by the rounded number of buckets those blocks
// span (at least 1), recomputes only the newest ones and takes the extremes from the
// kept buckets. A shift of three quarters of the buckets or more runs the full pass
// instead. Returns 0.
int64_t PWX_DecimateScroll(int64_t first, int64_t last, int64_t oldestBlock,
                           int64_t newBlocks);
