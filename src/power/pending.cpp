// Placeholders of the power analysers' procedures that later work builds (the graph,
// the settings window, the calibration files): each logs "not built: NAME" once and
// returns its failure value.
#include "core/not_built.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_graph.h"
#include "power/pwx_tick.h"

int64_t PWX_InitValueTable() { return ALL_NotBuilt(__func__, 0); }
int64_t PWX_DrawGraph() { return ALL_NotBuilt(__func__, 0); }
int64_t PWX_HandleSettingsWindow() { return ALL_NotBuilt(__func__, 0); }
int64_t PWX70_LoadCalibrationFile(std::string_view) { return ALL_NotBuilt(__func__, 0); }
int64_t PWX700_LoadCalibrationFile(std::string_view) { return ALL_NotBuilt(__func__, 0); }

#include "power/pwx_commands.h"

int64_t PWX_HandlePanelCommand(int64_t) { return ALL_NotBuilt(__func__, 0); }

#include "power/pwx_session_files.h"

int64_t PWX70_LoadSessionJson(std::string_view) { return ALL_NotBuilt(__func__, 0); }
int64_t PWX70_SaveExperimentJson(std::string_view) { return ALL_NotBuilt(__func__, 0); }
int64_t PWX70_SaveSessionJson(std::string_view) { return ALL_NotBuilt(__func__, 0); }

#include "power/pwx_display.h"

int64_t PWX_DrawAltView(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t PWX_DrawToolsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t PWX_DrawValueTable(int64_t) { return ALL_NotBuilt(__func__, 0); }
int64_t PWX_DrawReadingsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
int64_t PWX_DrawChannelPanel(int64_t, int64_t, int64_t, int64_t, int64_t) {
  return ALL_NotBuilt(__func__, 0);
}
