// The hit-area dispatcher: the actions of the main display's clickable areas.
#pragma once
#include <cstdint>

// Acts on HitAreaUnderMouse (0 = nothing) and sets it back to 0. Main thread.
// Returns 0.
int64_t ALL_HandleHitAreaClick();
