// The curve tracer's control values: the sweep settings derived from the user's
// choices on the ribbon and in the direct-entry window.
#pragma once
#include <cstdint>

// Brings the collector-supply, step-generator and test-configuration choices into
// range and derives from them the values that the next sweep sends (limits, step
// sizes, offsets, resistor), the direct-entry values taking the place of a choice
// where they are set. Called after every change of a control, after a setup is loaded
// and after a setup is restored for the models that run on the curve tracer's tick.
// Returns 0. Main thread.
int64_t TRX_ApplyControlValues();
