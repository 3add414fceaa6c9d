// The picoammeters' part of the main graph (PKM600 and PKM620): the strip chart's
// title and time-axis titles, the status line or channel key under it, the current
// axis title, the recording's pause markers and the settings overlay. Main thread.
#pragma once
#include <string>

#include "graph/graph_draw.h"

// Named by the PKM600 and PKM620 rows of the model table.
extern const GraphDrawing kPkm600GraphDrawing;
extern const GraphDrawing kPkm620GraphDrawing;

// The PKM600's status line under the time axis: "Ch.1 Input Range: " + range + ",
// Null: " + "On"/"Off" + ", Source: " + source + ", Sample Rate: " + rate + ",
// Averager: " + factor + "x".
std::string PKM_GraphStatusLine();
