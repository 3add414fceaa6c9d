// Axis scaling of the main graph and the graph cursors: the full scale of each axis
// (sign x mantissa x decade), the data range the models' graph code fills in before
// each redraw, and the calls that turn it into a scale, a prefix and cursor pixels.
// Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// A draggable graph element: a cursor, an overview marker or the sub-graph splitter.
struct DragCursor {
  double Pixel = 0.0;      // position in display pixels (x for X cursors, y for Y)
  int64_t Enabled = 0;     // 1 = shown
  int64_t Linked = 0;      // pair records only: 1 = the two cursors move together
  int64_t Dragging = 0;    // 1 while dragged with the mouse
  int64_t DragPixel = 0;   // mouse coordinate while dragged
  double Value = 0.0;      // position in axis units (unprefixed)
  double PrevValue = 0.0;  // Value after the previous ALL_SetGraphRange
  int64_t Mode = 0;        // mode records only
};

// The vertical graph cursors (positioned along X).
extern DragCursor CursorXA;
extern DragCursor CursorXB;

// Full scale of each axis: sign (+1.0 or -1.0) x mantissa (1 .. 10) x decade (power
// of ten); the axis runs from 0 to that value. Initial 0 (no scale yet).
extern double GraphXSign;
extern double GraphXFullScaleMantissa;
extern double GraphXDecade;
extern double GraphYSign;
extern double GraphYFullScaleMantissa;
extern double GraphYDecade;

// Data range of the graph being prepared, in axis units; filled by the models' graph
// code before the scale is computed.
extern double GraphXMin;
extern double GraphXMax;
extern double GraphYMin;
extern double GraphYMax;

// Sets the X (axis "X") or Y (axis "Y") full scale from the data range a .. b: the
// sign of the end with the larger magnitude, the mantissa from the ladder and the
// decade. Returns 0.
int64_t ALL_ComputeNiceScale(double a, double b, std::string_view axis);

// Chooses the SI prefix of each axis's labels from its full scale and writes the tick
// label texts. Returns 0.
int64_t ALL_SelectAxisPrefix();

// Sets the plotted range (x min, x max, y min, y max, axis units), moves linked cursor
// pairs together and converts every cursor value into its pixel. Returns 0.
int64_t ALL_SetGraphRange(double xMin, double xMax, double yMin, double yMax);
