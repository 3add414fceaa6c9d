// The trace store's shared colour table.
#pragma once
#include <cstdint>

// Fills DefaultTraceColours (0xAABBGGRR) with the program's default trace colours.
// Main thread. Returns 0.
int64_t ALL_SetDefaultTraceColours();
