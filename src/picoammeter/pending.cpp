// Placeholders of the picoammeters' procedures that other subsystems call, until the
// picoammeters land: each does nothing and returns its failure value.
#include "picoammeter/pkm_link.h"

int64_t PKM_DecodeStatusPacket() { return 0; }
int64_t PKM_StepCalibrationDownload() { return 0; }
int64_t PKM_SendSettings() { return 0; }

#include "picoammeter/pkm_controls.h"

int64_t PKM_UpdateControls() { return 0; }

#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/pkm_graph.h"
#include "picoammeter/pkm_tick.h"

int64_t PKM600_Tick() { return 0; }
int64_t PKM620_Tick() { return 0; }
int64_t PKM_UpdateReadouts() { return 0; }
int64_t PKM_DrawMainGraph() { return 0; }
int64_t PKM_LoadCalibrationFile(std::string_view) { return 0; }
