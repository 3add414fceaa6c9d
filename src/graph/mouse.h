// The mouse on the main display: presses are turned into hit ids for the active
// model's dispatcher, and drags move the cursors, the overview markers and the
// sub-graph splitter. Main thread only.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

// Hit id of the sub-graph splitter.
constexpr int64_t kSplitterHitId = kHitSubGraphSplitter;
// Limits of the sub-graph strip's height, pixels.
constexpr int64_t kSubGraphMinHeight = 60;
constexpr int64_t kSubGraphMaxHeight = 400;

// One pass of mouse handling for the main window: while the button is down reads the
// mouse into MouseX/MouseY and the DragPixel of every running drag, and on a press
// stores the id under the mouse in HitAreaUnderMouse and hands it to the registered
// dispatcher (also when nothing was hit); when the button is up ends every
// drag. Keeps PlotPressActive from a press inside GraphPlotRect to a release inside
// it, then remembers the button state and clears MouseDoubleClickFlag. Returns 0.
int64_t ALL_HandleMouseInput();

// Registers the dispatcher that acts on a press (HitAreaUnderMouse); the shell
// registers it once at start-up, before the first pass. Main thread.
void ALL_RegisterHitAreaClick(int64_t (*click)());
// True once a dispatcher is registered (the shell's start-up refuses to run without).
bool ALL_HitAreaClickRegistered();

// While the splitter is dragged: subGraphHeight = the strip's bottom edge
// (SubGraphLayout) - DragPixel, kept within 60..400. Otherwise nothing. Returns 0.
int64_t ALL_DragSubGraphHeight();

// Draws the splitter grip centred on (x + width / 2, y) into the raster pass the
// caller holds open, and registers hit id 2317 over the strip's whole top edge
// (x .. x + width, y - 5 .. y + 5). Nothing for a width below 1. Returns 0.
int64_t ALL_DrawSubGraphSplitter(int64_t x, int64_t y, int64_t width);
