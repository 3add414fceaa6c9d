// The PWX70's main display: the areas it shows and the panels that fill them. Main
// thread only.
#pragma once
#include <cstdint>

#include "power/pwx_panels.h"
#include "power/pwx_readings.h"
#include "power/pwx_value_table.h"
#include "ribbon/compose.h"

// Named by the PWX70 row: the main ribbon, the big-number view in the left column,
// the tools panel while Advanced is on, the waveform graph, the value table under it,
// the readings column and the channel strip along the bottom; the placed areas are
// copied into the power analyser's panel rectangles.
extern const DisplayComposition kPwx70Display;
