// The curve tracer's preparation of the main graph before each redraw: the data range
// of the shown run, the step traces' styles, the scale and the run arrays by quantity.
#pragma once
#include <cstdint>
#include <string_view>

// Finds the X and Y extremes of the live run's selected quantities (a and b: the
// values of cursors XA and XB) into GraphXMin, GraphXMax, GraphYMin, GraphYMax. Main
// thread. Returns 0.
int64_t TRX_ComputeLiveGraphExtents(double a, double b);

// Sets the 25 per-step trace styles (default trace colours, widths, "Solid"). Main
// thread. Returns 0.
int64_t TRX_InitTraceStyles();

// Computes pixels per unit and offsets of both axes for the live or loaded run (axis
// units). Main thread. Returns 0.
int64_t TRX_ComputeGraphScale(double xMin, double xMax, double yMin, double yMax);

// The run array of a quantity code ("vc", "ic", "tib", "hfe", ...; any letter case),
// indexed [step][entry]; nullptr for any other code, whose values read as 0. Pure.
using TrxRunArray = double[25][32001];
const TrxRunArray* TRX_RunArrayOf(std::string_view code);

// The family a quantity code prints with: "volts" for vr, vb, vc, tvb; "amps" for ir,
// ib, ic, tib; "hfe" for hfe (any letter case); "" for any other code. Pure.
std::string_view TRX_QuantityFamily(std::string_view code);
