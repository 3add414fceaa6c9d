// State of the graph engine: the hit-area table, the trace store, grid and axis texts,
// the boxed-table columns, grid settings and the drawing-screen flag.
// Everything here is given its initial value by ALL_InitialiseGlobals. Main thread only.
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

// --- hit-area table, indexed by hit id; pixels of the composed display, bounds
// inclusive, right edge 0 = empty entry. Written by the drawers while composing.
extern std::string HitAreaText[kHitAreaSlots];
extern int64_t HitAreaLeft[kHitAreaSlots];
extern int64_t HitAreaTop[kHitAreaSlots];
extern int64_t HitAreaRight[kHitAreaSlots];
extern int64_t HitAreaBottom[kHitAreaSlots];

// --- grid and axis texts
extern std::string TickLabelsX[kAxisTextSlots];
extern std::string TickLabelsY[kAxisTextSlots];
extern std::string AxisTitleTexts[kAxisTextSlots];

// --- trace store, indexed by trace number
extern int64_t TracePointCount[kTraceAttributeSlots];   // points in use
extern int64_t TraceColour[kTraceAttributeSlots];       // 0xAABBGGRR
extern double TraceWidth[kTraceAttributeSlots];         // line width, pixels
extern std::string TraceStyle[kTraceAttributeSlots];    // "Solid", "Dash" or "Dot"
extern double TraceX[kTraceSlots][kTracePointSlots];    // pixel X per point
extern double TraceY[kTraceSlots][kTracePointSlots];    // pixel Y per point
extern int64_t TracePointFlag[kTraceSlots][kTracePointSlots];  // 1 = dotted point
extern std::string TraceName[kTraceSlots];              // key name
extern int64_t DefaultTraceColours[kDefaultTraceColourSlots];  // 0xAABBGGRR

// --- boxed text tables: filled before each row; the first width 0 ends the row
extern int64_t TableColumnWidth[kTableColumnSlots];     // pixels
extern std::string TableColumnAlign[kTableColumnSlots]; // "Left", "Centre", "Right"
extern std::string TableCellText[kTableColumnSlots];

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

// Gives every global above its initial value (the ones noted above, everything else
// 0, 0.0 or empty). Main thread, before any drawing.
void ALL_ResetGraphState();

// Label mode of the time axis: 0 window, 1 elapsed, 2 local time, 3 UTC; initial 0
// (main thread; carried by setup files).
extern int64_t timeDisplayMode;
