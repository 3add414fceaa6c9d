// Placeholders of the picoammeters' procedures that other code calls, until the
// issues that build them land: each does nothing and returns its failure value.
#include "picoammeter/pkm_graph.h"
#include "picoammeter/pkm_record.h"

int64_t PKM_DrawMainGraph() { return 0; }
int64_t PKM_RecordSample() { return 0; }
int64_t PKM_BuildCsvTable() { return 0; }
int64_t PKM_DrawPauseMarkers(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }

#include "picoammeter/pkm_session_files.h"

int64_t PKM_LoadSessionJson(std::string_view) { return 0; }
int64_t PKM_SaveExperimentJson(std::string_view) { return 0; }
int64_t PKM_SaveSessionJson(std::string_view) { return 0; }

#include "picoammeter/pkm_commands.h"

int64_t PKM_HandlePanelCommand(int64_t) { return 0; }

#include "picoammeter/pkm_display.h"

int64_t PKM_DrawControlPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t PKM_DrawToolsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t PKM_DrawOverviewStrip(int64_t) { return 0; }
int64_t PKM_DrawReadingsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
