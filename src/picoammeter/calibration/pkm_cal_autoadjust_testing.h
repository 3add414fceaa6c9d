// Test hook of the source auto-adjustment.
#pragma once
#include <cstdint>
#include <functional>

// The clock the adjustment's settling waits read (ms); null gives plat::ElapsedMs
// back. Tests only.
void PKM_SetAutoAdjustClockForTest(std::function<int64_t()> clock);
