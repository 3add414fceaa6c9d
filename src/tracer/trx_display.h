// The curve tracer's main display: the areas it shows and the panels that fill them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the TRX803 row of the model table: the main ribbon, the control panel, the
// tools panel, the graph, the cursor table under the graph while the large key is on,
// and the cursor panel while cursor measurements or the X or Y key are on.
extern const DisplayComposition kTrxDisplay;
