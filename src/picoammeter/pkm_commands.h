// The picoammeters' commands: what the dispatcher does for their control and readings
// panels and gang buttons, and how the shared recorder records and saves for them.
// Main thread only.
#pragma once
#include <cstdint>

#include "ribbon/dispatch.h"

// Performs the picoammeter action of a hit id (its panels, the gang buttons and the
// calibration button); 1 when the id is the family's, else 0.
int64_t PKM_HandlePanelCommand(int64_t hitId);

// The ribbon's CSV button on a picoammeter: the recorded samples (PKM_BuildCsvTable)
// written with "," to the file ALL_ChooseCsvFileName names, then the CSV button's busy
// look. A cancelled choice writes nothing; a failed write is reported by the writer
// and starts no busy look. Main thread. Returns 1 when a file was written, else 0.
int64_t PKM_ExportCsv();

// The command profile of the PKM600 and the PKM620.
extern const CommandProfile kPkmCommandProfile;
