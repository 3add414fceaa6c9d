// The curve tracer's commands: what the dispatcher does for the curve tracer's tiles,
// device-type buttons and measurement buttons, and for its Run/Stop. Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"

// The command profile of the TRX803.
extern const CommandProfile kTrxCommandProfile;
