// The curve tracer's panels and read-outs.
#pragma once
#include <cstdint>

// Brings the live read-out texts up to date from the live readings (takes CommsMutex
// itself). Main thread, without CommsMutex held. Returns 0.
int64_t TRX_UpdateLiveReadouts();
