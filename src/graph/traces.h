// The trace store's drawing: the default trace colour cycle, the plotting of traces
// 0..24 into the composed display, and a single line. Store in graph_state.h.
#pragma once
#include <cstdint>

// Fills DefaultTraceColours (0x00BBGGRR) with the eight-colour cycle white, red,
// green, blue, grey-green, pink, yellow, dark green, repeated (entry 24 is white).
// Main thread. Returns 0.
int64_t ALL_SetDefaultTraceColours();

// Strokes traces 0..24 (those with at least 2 points) into the composed display
// (image 43; output is not used), in ascending order, each point rounded to the
// nearest pixel (halves to even) and clamped into the rectangle, in the trace's
// colour, width and style ("Solid", "Dash", "Dot"; any other style draws nothing).
// A trace with flagged points is drawn in runs of equal flags, flagged runs dotted.
// Non-finite points are left out. An empty rectangle draws nothing. The strokes are
// kept in a layer and stroked again only when TraceStoreChanges, the axis scales, the
// rectangle or the display's size moved; ends any vector pass open. Main thread.
// Returns 0.
int64_t ALL_PlotTraces(int64_t output, int64_t left, int64_t top, int64_t width,
                       int64_t height);

// Draws a 1-pixel line from (x1, y1) to (x2, y2) in colour (0x00BBGGRR) onto image
// output in a drawing pass of its own (ending any raster pass still open). Main
// thread. Returns 0.
int64_t ALL_DrawLine(int64_t output, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                     int64_t colour);
