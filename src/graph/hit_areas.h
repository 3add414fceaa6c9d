// The hit-area table of the main display (graph_state.h): every drawer registers the
// rectangle of what it draws clickable under a hit id while it draws, and a press is
// tested against the table in ascending id order. Main thread only.
#pragma once
#include <cstdint>

// Registers the rectangle (bounds inclusive, pixels of the composed display) under
// id; ids outside 0..6000 and rectangles with right < left or bottom < top register
// nothing. A right edge of 0 leaves the entry empty, as every empty entry is.
void ALL_SetHitArea(int64_t id, int64_t left, int64_t top, int64_t right, int64_t bottom);

// Empties ids 0..2661 (right edge 0); the texts stay. Returns 0.
int64_t ALL_ClearHitAreas();

// The first id of 1..2661 whose rectangle (right edge not 0) holds (x, y), bounds
// inclusive; 0 when none.
int64_t ALL_FindHitArea(int64_t x, int64_t y);
