// Axis scaling of the main graph and the graph cursors: a data range becomes a rounded
// full scale (sign x mantissa from a ladder x power of ten) labelled in an SI prefix,
// and the cursors' values become pixels of the plot. Globals in graph_state.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "graph/graph_state.h"

// The full scale of one axis.
struct AxisScale {
  double sign = 1.0;        // +1.0 or -1.0
  double mantissa = 1.0;    // 1, 1.25, 1.5, ... 9, 10
  double decade = 1.0;      // 1e-18 .. 1e14
  double multiplier = 1.0;  // power of 1000 of the labels, 1e-18 .. 1e12
};

// The full scale that covers the range a .. b: the end with the larger magnitude m
// (b's on a tie) gives the sign; the decade is the power of ten with decade <= m <
// 10 x decade, the mantissa the first ladder step >= m / decade, the multiplier the
// largest power of 1000 not above the decade. A magnitude of 0 gives +1. A non-finite
// end counts as 0; magnitudes outside 1e-18 .. 1e15 take the nearest decade (the full
// scale then stays 1e15, or is 1e-18). Pure.
AxisScale ALL_FindNiceScale(double a, double b);

// The SI prefix letter of a multiplier that is exactly a power of 1000 from 1e-18 to
// 1e18 ("a" .. "E", "K" for 1e3, "" for 1); nullptr for any other value. Pure.
const char* ALL_PrefixOfMultiplier(double multiplier);

// A tick label: the value rounded to 10 decimals without trailing zeros or a bare
// point, "0" for minus zero. Pure.
std::string ALL_FormatTickLabel(double value);

// Stores the full scale of the range a .. b (ALL_FindNiceScale) into the X scale
// globals when axis is "X", else into the Y ones. Main thread. Returns 0.
int64_t ALL_ComputeNiceScale(double a, double b, std::string_view axis);

// Sets GraphXUnitPrefix / GraphYUnitPrefix from the multipliers and writes the tick
// labels 0 .. divisions of each axis (value i x full scale / divisions in prefixed
// units). An axis whose multiplier is no power of 1000, or whose divisions are not 1
// to 100, keeps its prefix and labels. Main thread. Returns 0.
int64_t ALL_SelectAxisPrefix();

// The full scale of each axis as the scale globals give it now: sign x mantissa x
// decade. Main thread.
double ALL_GraphXFullScale();
double ALL_GraphYFullScale();

// Applies the plotted range (x0 .. x1, y0 .. y1, axis units) to the cursors: sets the
// nudge steps, moves linked pairs by their partner's change, turns running drags
// (DragPixel against the Plot.. rectangle) into values inside the axis, and recomputes
// every cursor's Pixel. An axis with an empty or non-finite span keeps its previous
// range (nothing is derived from it before the first good one); a non-finite cursor
// value keeps its pixel and moves no partner. Main thread. Returns 0.
int64_t ALL_SetGraphRange(double xMin, double xMax, double yMin, double yMax);
