// Composition of the main display.
#pragma once
#include <cstdint>

// Composes the active model's whole display into image 43 at DisplayWidth x
// ScreenHeight: clears the hit areas, places and paints the seven display areas and
// calls the model's drawers, which register their hit areas. Does nothing while the
// drawing screen is closed. Main thread. Returns 0.
int64_t ALL_ComposeMainDisplay();

// Places the seven display areas (graph_state.h) from their Shown flags and fixed
// sizes, the display size and the gap between areas. Main thread. Returns 0.
int64_t ALL_PlaceRibbonAreas();
