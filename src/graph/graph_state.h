// State of the graph engine: the hit-area table and the mouse, the trace store, the
// axis scales and texts, the graph cursors and drag records, the plot rectangle, the
// display areas, the boxed-table columns and the graph settings and flags.
// Everything here is given its initial value by ALL_ResetGraphState (called by
// ALL_InitialiseGlobals). Main thread only: the main loop, the composition and the
// periodic procedures read and write it; no worker thread touches it.
#pragma once
#include <cstdint>
#include <string>

// Fixed sizes (elements). Index ranges are 0 .. size - 1.
constexpr int64_t kHitAreaSlots = 6001;       // hit ids 0..6000
constexpr int64_t kAxisTextSlots = 101;
constexpr int64_t kTraceAttributeSlots = 1001;
constexpr int64_t kTraceSlots = 33;           // traces 0..32 (the program uses 0..24)
constexpr int64_t kTracePointSlots = 32001;   // points 0..32000
constexpr int64_t kDefaultTraceColourSlots = 25;
constexpr int64_t kTableColumnSlots = 101;
constexpr int64_t kPlottedTraces = 25;        // traces 0..24 are plotted and keyed

// Hit ids cleared before every composition (0..kLastTestedHitId) and tested on a
// press (1..kLastTestedHitId); higher ids are never tested.
constexpr int64_t kLastTestedHitId = 2661;

// --- hit-area table, indexed by hit id; pixels of the composed display, bounds
// inclusive, right edge 0 = empty entry. Written by the drawers while composing.
// HitAreaText keeps a text of the id's drawer (not cleared with the rectangles).
extern std::string HitAreaText[kHitAreaSlots];
extern int64_t HitAreaLeft[kHitAreaSlots];
extern int64_t HitAreaTop[kHitAreaSlots];
extern int64_t HitAreaRight[kHitAreaSlots];
extern int64_t HitAreaBottom[kHitAreaSlots];
extern int64_t HitAreaUnderMouse;     // id found by the last press; 0 = none

// --- mouse over the main display (pixels of the main window's inner area; -1 when
// the mouse is outside it). MouseDownFlag and MouseDownPreviousFlag are core's.
extern int64_t MouseX;
extern int64_t MouseY;
extern int64_t PlotPressActive;       // 1 from a press inside the plot to a release inside it
extern int64_t PlotPressX;            // where that press was
extern int64_t PlotPressY;

// --- grid and axis texts
extern std::string TickLabelsX[kAxisTextSlots];    // label of major line i from the left
extern std::string TickLabelsY[kAxisTextSlots];    // label of major line i from the bottom
extern std::string AxisTitleTexts[kAxisTextSlots]; // power analyser: current-axis labels
extern std::string GraphXUnit;        // prefixed unit text of the X axis, e.g. "ms"
extern std::string GraphYUnitLabel;   // prefixed unit text of the Y axis
extern std::string GraphY2UnitLabel;  // prefixed unit text of the right (current) axis

// --- trace store, indexed by trace number. Filled by the active family before each
// redraw; pixel coordinates are those of the composed display. What the plot draws
// (points, flags, counts, colour, width, style) is read-only here: it is written only
// through graph/trace_store.h, whose setters keep TraceStoreChanges.
namespace tracestore {
extern int64_t pointCount[kTraceAttributeSlots];
extern int64_t colour[kTraceAttributeSlots];
extern double width[kTraceAttributeSlots];
extern std::string style[kTraceAttributeSlots];
extern double (&x)[kTraceSlots][kTracePointSlots];
extern double (&y)[kTraceSlots][kTracePointSlots];
extern int64_t (&flag)[kTraceSlots][kTracePointSlots];
}  // namespace tracestore
// Bumped by every write that changes what the plot draws from the store (a refill with
// the same values leaves it); a drawing made from the store is current while it holds
// the value it was made at.
extern uint64_t TraceStoreChanges;
extern const int64_t (&TracePointCount)[kTraceAttributeSlots];   // points in use
extern const int64_t (&TraceColour)[kTraceAttributeSlots];       // 0xAABBGGRR
extern int64_t TraceTextColour[kTraceAttributeSlots];   // 0x00BBGGRR, the family's tables
extern const double (&TraceWidth)[kTraceAttributeSlots];         // line width, pixels
extern const std::string (&TraceStyle)[kTraceAttributeSlots];    // "Solid", "Dash" or "Dot"
extern double TraceStepValue[kTraceAttributeSlots];     // curve tracer: the step's value
extern const double (&TraceX)[kTraceSlots][kTracePointSlots];    // pixel X per point
extern const double (&TraceY)[kTraceSlots][kTracePointSlots];    // pixel Y per point
extern const int64_t (&TracePointFlag)[kTraceSlots][kTracePointSlots];  // non-0 = dotted point
extern double (&TraceValueX)[kTraceSlots][kTracePointSlots];      // curve tracer: data values
extern double (&TraceValueY)[kTraceSlots][kTracePointSlots];
extern std::string TraceName[kTraceSlots];              // key name; "" = not in the key
extern int64_t KeyEntryCount;                           // named traces in the key
extern int64_t DefaultTraceColours[kDefaultTraceColourSlots];  // 0x00BBGGRR

// --- boxed text tables: filled before each row; the first width 0 ends the row
extern int64_t TableColumnWidth[kTableColumnSlots];     // pixels
extern std::string TableColumnAlign[kTableColumnSlots]; // "Left", "Centre", "Right"
extern std::string TableCellText[kTableColumnSlots];

// 1 while a caller holds a drawing pass open for the shared drawers, which then draw
// into it instead of opening (and closing) their own.
extern int64_t IsDrawingStarted;

// --- axis scales. Full scale of an axis = sign x mantissa x decade; the axis runs
// from 0 to it. 0 until the first scale is computed.
extern double GraphXSign;               // +1.0 or -1.0
extern double GraphXFullScaleMantissa;  // 1 .. 10 from the ladder
extern double GraphXDecade;             // power of ten
extern double GraphXPrefixMultiplier;   // power of 1000 of the labels
extern std::string GraphXUnitPrefix;    // its SI letter ("" for 1)
extern double GraphYSign;
extern double GraphYFullScaleMantissa;
extern double GraphYDecade;
extern double GraphYPrefixMultiplier;
extern std::string GraphYUnitPrefix;
extern double GraphXUnitsPerPixel;      // cursor nudge step: the X span / 2000
extern double GraphYUnitsPerPixel;      // the Y span / 2000
extern double GraphXOffset;             // strip charts: added to X cursor values shown

// Data range of the graph being prepared, in axis units; filled by the models' graph
// code before the scale is computed.
extern double GraphXMin;
extern double GraphXMax;
extern double GraphYMin;
extern double GraphYMax;

// The last range applied to the cursors by ALL_SetGraphRange (axis units); a call with
// an empty or non-finite span on an axis keeps that axis's previous range.
extern double GraphRangeX0;
extern double GraphRangeX1;
extern double GraphRangeY0;
extern double GraphRangeY1;

// A draggable graph element: a cursor, an overview marker or the sub-graph splitter.
struct DragCursor {
  double Pixel = 0.0;      // position in display pixels (x for X cursors, y for Y)
  int64_t Enabled = 0;     // 1 = shown
  int64_t Linked = 0;      // link records only: 1 = the axis's two cursors move together
  int64_t Dragging = 0;    // 1 while dragged with the mouse
  int64_t DragPixel = 0;   // mouse coordinate while dragged
  double Value = 0.0;      // position in axis units (unprefixed); the master datum
  double PrevValue = 0.0;  // Value after the previous ALL_SetGraphRange
  int64_t Mode = 0;        // mode records only
};

extern DragCursor CursorXA;          // vertical cursors, positioned along X
extern DragCursor CursorXB;
extern DragCursor CursorYA;          // horizontal cursors, positioned along Y
extern DragCursor CursorYB;
extern DragCursor CursorXLink;       // Linked only
extern DragCursor CursorYLink;
extern DragCursor CursorXMode;       // Mode only: the X cursor button's mode
extern DragCursor CursorYMode;
extern DragCursor OverviewMarkerA;   // picoammeter overview markers (follow the mouse x)
extern DragCursor OverviewMarkerB;
extern DragCursor SubGraphSplitter;  // top edge of the sub-graph strip (follows the y)

// --- cursor extras
extern int64_t CursorSlopeActive;   // 1 while the slope measurement is on
extern int64_t CrosshairOn;         // 1 while the crosshair option is on
extern int64_t CrosshairX;          // moving corner of the crosshair box, pixels
extern int64_t CrosshairY;
extern std::string SlopeText;       // slope readout: name, e.g. "Slope Resistance: "
extern std::string SlopeValueText;  // slope readout: value, e.g. "1.500 KOhm"

// --- the plot rectangle. GraphPlotRect is found at the end of each graph redraw and
// used by the next one (it lags the layout by one redraw); PlotLeft.. are its copies
// made at the start of each redraw; GraphArea.. is the rectangle the traces are
// clamped into (the power analyser's composition sets it to its graph panel).
struct PlotRect {
  int64_t X = 0;
  int64_t Y = 0;
  int64_t Width = 0;
  int64_t Height = 0;
};
extern PlotRect GraphPlotRect;
extern int64_t PlotLeft;
extern int64_t PlotTop;
extern int64_t PlotWidth;
extern int64_t PlotHeight;
extern int64_t GraphAreaX;
extern int64_t GraphAreaY;
extern int64_t GraphAreaWidth;
extern int64_t GraphAreaHeight;

// --- display areas of the main display (pixels of the composed image), written by
// every composition and by the power analysers' layout; read by the graph, the
// sub-graph drawers and the PNG capture. Shown 1 = laid out, painted and filled.
struct LayoutArea {
  int64_t X = 0;
  int64_t Y = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t Shown = 0;
};
extern LayoutArea TopRibbonLayout;
extern LayoutArea LeftRibbonLayout;
extern LayoutArea SmorgasbordLayout;   // customisation column
extern LayoutArea RightRibbonLayout;
extern LayoutArea BottomRibbonLayout;
extern LayoutArea GraphLayout;
extern LayoutArea SubGraphLayout;

// --- the power analysers' panels (pixels of the composed display): the readout panel,
// the graph panel and the sub-graph panel of their layout, and the rectangle the
// sub-graph is drawn into. Written by the power analysers' layout and composition.
extern int64_t PanelRectX;
extern int64_t PanelRectY;
extern int64_t PanelRectW;
extern int64_t PanelRectH;
extern int64_t GraphPanelX;
extern int64_t GraphPanelY;
extern int64_t GraphPanelWidth;
extern int64_t GraphPanelHeight;
extern int64_t SubGraphPanelX;
extern int64_t SubGraphPanelY;
extern int64_t SubGraphPanelWidth;
extern int64_t SubGraphPanelHeight;
extern int64_t SubGraphAreaX;
extern int64_t SubGraphAreaY;
extern int64_t SubGraphAreaWidth;
extern int64_t SubGraphAreaHeight;

// --- graph settings and flags
extern int64_t GraphKeysFlag;         // 1 = graph keys shown; initial 1
extern int64_t CursorMeasurements;    // 1 = cursor measurement table shown; initial 1
extern int64_t CursorTableCache;      // cursor-table drawer's cache key; -1 = nothing cached
extern int64_t GraphXDivisions;       // major X divisions; initial 5
extern int64_t GraphXSubDivisions;    // minor steps per X division; initial 5
extern int64_t GraphYDivisions;       // major Y divisions; initial 5
extern int64_t GraphYMinorPerMajor;   // minor steps per Y division; initial 5
extern int64_t subGraphHeight;        // height of the sub-graph strip, pixels; initial 120
extern int64_t ScreenOpenFlag;        // 1 while the windowed drawing screen is open

// Corner of the settings overlay in the plot: 0 bottom-right, 1 bottom-left, 2
// top-left, 3 top-right, 4 hidden; stepped by the Info button, carried by setup files.
extern int64_t MetadataOverlayMode;

// Label mode of the time axis: 0 window, 1 elapsed, 2 local time, 3 UTC; initial 0
// (carried by setup files).
extern int64_t timeDisplayMode;

// Gives every global above its initial value (the ones noted above, everything else
// 0, 0.0 or empty). Main thread, before any drawing.
void ALL_ResetGraphState();
