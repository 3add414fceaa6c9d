// Test hook of the trace plotting (traces.h).
#pragma once
#include <cstdint>

// How many times the traces' layer has been stroked since the program started. Main thread.
int64_t ALL_TraceLayerRedraws();
