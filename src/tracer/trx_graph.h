// The curve tracer's preparation of the main graph before each redraw.
#pragma once
#include <cstdint>

// Finds the X and Y extremes of the live run's selected quantities (a and b: the
// values of cursors XA and XB) into GraphXMin, GraphXMax, GraphYMin, GraphYMax. Main
// thread. Returns 0.
int64_t TRX_ComputeLiveGraphExtents(double a, double b);

// Builds the settings summary of the shown run for the graph's information line. Main
// thread. Returns 0.
int64_t TRX_FormatRunSettingsSummary();

// Sets the 25 per-step trace styles (default trace colours, widths, "Solid"). Main
// thread. Returns 0.
int64_t TRX_InitTraceStyles();

// Computes pixels per unit and offsets of both axes for the live or loaded run (axis
// units). Main thread. Returns 0.
int64_t TRX_ComputeGraphScale(double xMin, double xMax, double yMin, double yMax);

// Names the traces of the shown run's steps for the graph key (TraceName 0..24, empty
// for traces without a step) and counts them in KeyEntryCount. Main thread, on every
// curve-tracer graph redraw. Returns 0.
int64_t TRX_BuildStepLegendLabels();
