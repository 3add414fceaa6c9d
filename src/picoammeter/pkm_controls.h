// The picoammeters' control values.
#pragma once
#include <cstdint>

// Brings the picoammeter control indices (ranges, time base, Y scale, sample rate,
// decimals) into range and derives their values and labels; called after a setup is
// restored for the PKM600 and PKM620. Returns 0. Main thread.
int64_t PKM_UpdateControls();
