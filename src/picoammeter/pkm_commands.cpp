// The picoammeters' command profile: their panel commands, their recording (range
// texts in the segments, experiment and session files named by the serial number).
#include "picoammeter/pkm_commands.h"

#include <string>

#include "common/export_names.h"
#include "graph/hit_ids.h"
#include "picoammeter/pkm_graph_title.h"
#include "picoammeter/pkm_panel_commands.h"
#include "picoammeter/pkm_csv.h"
#include "picoammeter/pkm_session_files.h"
#include "picoammeter/pkm_state.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

constexpr int64_t kTopicGraphDisplay = 20;
constexpr int64_t kTopicGraphTitle = 9;

void RangeTexts(std::string* ch1, std::string* ch2) {
  *ch1 = PKM_Ch1RangeLabel;
  *ch2 = PKM_Ch2RangeLabel;
}

}  // namespace

int64_t PKM_ExportCsv() {
  const std::string file = ALL_ChooseCsvFileName();
  if (file.empty()) return 0;
  if (PKM_WriteCsvFile(file) != 1) return 0;
  ALL_StartRibbonBusy(kBusyCsv);
  return 1;
}

namespace {

// The graph's title strip opens the graph-title dialog; the rest is the panels'.
int64_t FamilyCommand(int64_t id) {
  if (id == kHitGraphTitle) {
    HelpTopic = kTopicGraphTitle;
    return PKM_GraphTitleWindow();
  }
  return PKM_HandlePanelCommand(id);
}

}  // namespace

const CommandProfile kPkmCommandProfile{
    .familyCommand = FamilyCommand,
    .exportCsv = PKM_ExportCsv,
    .settingsHelpButtonsAct = true,
    .openAtHelpTopic = true,
    .recordTopic = kTopicGraphDisplay,
    .rangeTexts = RangeTexts,
    .saveExperiment = PKM_SaveExperimentJson,
    .saveSession = PKM_SaveSessionJson,
    .partNamedBySerial = true,
    .stopMarksSaved = true,
};
