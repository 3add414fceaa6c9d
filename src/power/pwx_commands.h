// The power analysers' commands: what the dispatcher does for their panels, and how
// the shared recorder saves for the PWX70. Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"

// Performs the power-analyser action of a hit id (channel controls, gain boxes,
// selectors, value table, view switches, test signal, connect, windows); 1 when the id
// is the family's, else 0.
int64_t PWX_HandlePanelCommand(int64_t hitId);

// The command profiles of the PWX70 and of the PWX700.
extern const CommandProfile kPwx70CommandProfile;
extern const CommandProfile kPwx700CommandProfile;
