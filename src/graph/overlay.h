// The settings overlay: a boxed list of "caption: value" lines in a corner of the
// graph's plot, so that a saved picture of the graph carries the settings it was
// taken under. Main thread only.
#pragma once
#include <cstdint>

// Font of the overlay (Calibri 10 pt).
constexpr int64_t kOverlayFont = 9;

// Draws the active model's overlay lines (GraphDrawing::overlayLines) into output in
// the corner of GraphPlotRect that MetadataOverlayMode selects (0 bottom-right, 1
// bottom-left, 2 top-left, 3 top-right; any other mode hides it): a box of graphPaper
// with a graphMinor border, captions right-aligned before ": ", values after them, in
// graphText. The box is cut to the plot; the texts are not. Nothing without lines or
// with an empty plot. Opens and closes its own passes. Returns 0.
int64_t ALL_DrawMetadataOverlay(int64_t output);
