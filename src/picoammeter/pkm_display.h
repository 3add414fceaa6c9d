// The picoammeters' main display: the areas they show and the panels that fill them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/compose.h"

// Named by the PKM600 and PKM620 rows: the main ribbon (the PKM620's with its gang
// buttons), the control panel, the tools panel, the strip chart, the overview strip
// under it and the readings column, all shown.
extern const DisplayComposition kPkm600Display;
extern const DisplayComposition kPkm620Display;

