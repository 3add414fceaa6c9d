// The power analysers' screen layout: the PWX70's display areas, the PWX700's panel
// presets, and the geometry of the big-number readout view. Panel rectangles in
// graph_state.h, the readout boxes in pwx_state.h. Main thread only.
#pragma once
#include <cstdint>

// Sets PWX_LayoutCode = PWX_ViewMode + 4 PWX_ViewFlag1 + 8 PWX_LayoutFlag1 and, for
// the codes that have a preset (1, 2, 9, 13, 14), the readout, graph and sub-graph
// panels from the display size (DisplayWidth x ScreenHeight); rectangles a preset does
// not name, and every rectangle of the other codes, keep their values. Returns 0.
int64_t ALL_ComputePanelLayout();

// Lays out the power analyser's display: its display areas (placed by
// ALL_PlaceRibbonAreas) with the readout panel in the left column; then measures
// the readouts' symbols (font 4) and descriptions (font 5) on the composed display, or
// on a scratch image before it exists, and fills the boxes of readouts 1..16 from the
// readout panel. Returns 0.
int64_t PWX_CalcLayout();
