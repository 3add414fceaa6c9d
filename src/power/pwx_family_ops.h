// The power analysers' operation table. The PWX70 has a display of its own (its row's
// display composition); the PWX700 runs the periodic procedure on the shared display
// only, so the redraw, layout and timing hooks do nothing for it.
#pragma once
#include "core/family_ops.h"

extern const FamilyOps kPwxFamilyOps;
