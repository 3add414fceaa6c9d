// Test hooks of the picoammeters' recorder.
#pragma once
#include <cstdint>

// Samples at which a recording splits (kPkmRecordMax when n is 0 or less or above it).
void PKM_SetSplitSizeForTest(int64_t n);
