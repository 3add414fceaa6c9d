// The picoammeters' commands: what the dispatcher does for their control and readings
// panels and gang buttons, and how the shared recorder records and saves for them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"


// The ribbon's CSV button on a picoammeter: every recorded sample (PKM_WriteCsvFile)
// written to the file ALL_ChooseCsvFileName names, then the CSV button's busy look. A
// cancelled choice writes nothing; a failed write is reported by the writer and starts
// no busy look. Main thread. Returns 1 when a file was written, else 0.
int64_t PKM_ExportCsv();

// The command profile of the PKM600 and the PKM620.
extern const CommandProfile kPkmCommandProfile;
