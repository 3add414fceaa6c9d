// Power-analyser state shared with the screen layout, the ribbon and the main loop.
// Given its initial value by ALL_InitialiseGlobals. Main thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kReadoutSlots = 129;       // readout fields 0..128
constexpr int64_t kReadoutBoxFields = 9;     // per-readout box values 0..8

// --- readout fields: box geometry and texts, by readout number
extern int64_t PWX_ReadoutBox[kReadoutSlots][kReadoutBoxFields];
extern std::string PWX_ReadoutValue[kReadoutSlots];
extern std::string PWX_ReadoutSymbol[kReadoutSlots];
extern std::string PWX_ReadoutDescription[kReadoutSlots];
extern std::string PWX_ReadoutUnit[kReadoutSlots];

extern double PWX_VoltageRange;        // voltage range, volts; initial 300.0
extern double PWX_CurrentRange;        // current range, amperes; initial 10.0
extern int64_t PWX_ViewFlag1;          // 1 = view part shown; initial 1
extern int64_t PWX_LayoutFlag1;        // 1 = layout part shown; initial 1
extern int64_t PWX_ViewMode;           // view; initial 2
extern int64_t PWX_BigNumberFirst;     // first big-number readout field; initial 1
extern int64_t PWX_BigNumberLast;      // last big-number readout field; initial 16
// Layout values (pixels) before the first layout computation; initial 1 each.
extern int64_t PWX_LayoutTextHeight;
extern int64_t PWX_LayoutValueA;
extern int64_t PWX_LayoutValueB;
extern int64_t PWX_BigTextHeight;
extern int64_t PWX_BigNumberGap;
extern int64_t PWX_VoltageTraceOn;     // 1 = voltage trace shown; initial 1
extern int64_t PWX_ShowCurrentTrace;   // 1 = current trace shown; initial 1
extern int64_t PWX_TimingStatsFlag;    // 1 = the main loop collects pass and redraw timings
extern int64_t PWX_CloseWindowRequest; // 1 = the main loop asks to close the settings window

// Gives every power-analyser global above its initial value (as noted, everything
// else 0 or empty). Main thread.
void PWX_ResetState();

// Display decimation of the traces: 0 minimum and maximum per bucket, 1 largest-
// triangle-three-buckets; initial 0 (main thread; carried by setup files).
extern int64_t decimationAlgo;
