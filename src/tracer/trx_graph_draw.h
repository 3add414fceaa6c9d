// The curve tracer's part of the main graph: its title, the axis titles from the
// graph configuration, the step key rows, the run-settings overlay and the axes that
// name the slope readout. Main thread only.
#pragma once

#include "graph/graph_draw.h"

// Named by the TRX803 row of the model table.
extern const GraphDrawing kTrxGraphDrawing;
