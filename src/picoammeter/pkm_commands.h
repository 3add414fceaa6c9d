// The picoammeters' commands: what the dispatcher does for their control and readings
// panels and gang buttons, and how the shared recorder records and saves for them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"

// Performs the picoammeter action of a hit id (its panels, the gang buttons and the
// calibration button); 1 when the id is the family's, else 0.
int64_t PKM_HandlePanelCommand(int64_t hitId);

// The command profile of the PKM600 and the PKM620.
extern const CommandProfile kPkmCommandProfile;
