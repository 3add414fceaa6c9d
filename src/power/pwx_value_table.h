// The PWX70's value table (the strip under the waveform graph plotting the recent
// history of one per-block result) and its big-number view (the left column, one large
// row per readout). Main thread only.
#pragma once
#include <cstdint>

// The sub-graph: applies a running splitter drag, then plots the series of
// PWX_ValueTableMode over the timebase's window of blocks (20..10000 blocks) with its
// name and latest value as title (hit id 1414) and the splitter grip. A strip under 10
// pixels wide or high draws nothing. Returns 0.
int64_t PWX_DrawValueTable(int64_t image);

// The left column: the big-number view while PWX_ViewMode is 2, else nothing (the
// rectangle is not used). Returns 0.
int64_t PWX_DrawAltView(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// Draws readouts PWX_BigNumberFirst..PWX_BigNumberLast into their PWX_ReadoutBox cells of
// display image 43: alternating fills, symbol and description right-aligned at 35 %,
// value right-aligned at 75 %, unit from 78 %, a line at 38 %. Returns 0.
int64_t PWX_DrawBigNumbers();
