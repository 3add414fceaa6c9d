// The signature analysers' main display: the areas they show and the panels that fill
// them. Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the signature analysers' rows: their mode ribbon, the control panel, the
// tools panel, the scopes in the graph area, and the test panels at the right in the
// "Advanced" mode only (the text compared exactly).
extern const DisplayComposition kSgxDisplay;

// The top ribbon: mode selector and setup buttons. Returns 0.
int64_t SGX_DrawModeRibbon(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The left column: signal generator, multiplexer, test controls, sessions, link
// status. Returns 0.
int64_t SGX_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: export and setup buttons in their panel looks. Returns 0.
int64_t SGX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The graph area: scopes and PCB view of the current view, laid out from GraphLayout.
// Returns 0.
int64_t SGX_DrawMiniScopes(int64_t image);

// The right column: the test-plan list and the bad list. Returns 0.
int64_t SGX_DrawTestPanels(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
