// The PWX70's part of the main graph: the waveform title, the time and voltage axis
// titles, the legend row and the current axis on the right. Main thread only.
#pragma once

#include "graph/graph_draw.h"

// Width of the PWX70 graph's right margin, which holds the current axis.
constexpr int64_t kPwxGraphRightMargin = 96;

// Named by the PWX70 row of the model table.
extern const GraphDrawing kPwx70GraphDrawing;
