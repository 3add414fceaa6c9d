// The signature analysers' commands: what the dispatcher does for their control panel,
// mode ribbon, test-plan list and Open button, and how the shared recorder saves for
// them. Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"

// Performs the signature-analyser action of a hit id; 1 when the id is the family's,
// else 0.
int64_t SGX_HandlePanelCommand(int64_t hitId);

// The command profile of the signature analysers.
extern const CommandProfile kSgxCommandProfile;
