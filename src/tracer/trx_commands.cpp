// The curve tracer's command profile: Run/Stop and the high voltage of the ribbon, and
// the tiles' ids that open the run records and the curve tracer's dialogs.
#include "tracer/trx_commands.h"

#include <string>

#include "common/common_state.h"
#include "core/text.h"
#include "graph/hit_ids.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "ribbon/ribbon_state.h"
#include "tracer/control_values.h"
#include "tracer/trx_data_files.h"
#include "tracer/trx_direct_entry.h"
#include "tracer/trx_graph_title.h"
#include "tracer/trx_record.h"
#include "tracer/trx_state.h"

namespace {

// Help topics of the tiles.
constexpr int64_t kTopicCollector = 3;
constexpr int64_t kTopicStepGenerator = 4;
constexpr int64_t kTopicResults = 8;
constexpr int64_t kTopicGraphTitle = 9;

// Run while no run is active, else the halt of the run.
int64_t PressRunStop() {
  if (IsRecording == 0) {
    RunRequestFlag = 1;
  } else {
    TRX_ManualHalt = 1;
  }
  return 0;
}

int64_t RequestHighVoltage() {
  TRX_HvStartRequest = 1;
  return 0;
}

void OpenRun(int64_t number) {
  TRX_SampleRunNumber = number;
  TRX_OpenSampleRun();
}

// The run chosen in a file requester, by the number its file name starts with.
void ChooseRunFile() {
  const std::string path = plat::OpenFileDialog("Select CSV Results File", std::string(kTrxRunFolder) + "/",
                                                "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
  if (path.empty()) return;
  std::string name = ALL_LowerCase(path.substr(path.find_last_of("/\\") + 1));
  for (size_t at = name.find(".csv"); at != std::string::npos; at = name.find(".csv")) name.erase(at, 4);
  const int64_t number = plat::LeadingInt(name);
  if (number > 0) OpenRun(number);
}

void DirectEntry(int64_t topic) {
  HelpTopic = topic;
  TRX803_DirectEntry_Window();
  TRX_ApplyControlValues();
}

int64_t FamilyCommand(int64_t id) {
  if (id == kHitTrxMaxVoltage.value() || id == kHitTrxMaxCurrent.value()) {
    DirectEntry(kTopicCollector);
  } else if (id == kHitTrxStepSize.value() || id == kHitTrxStepOffset.value()) {
    DirectEntry(kTopicStepGenerator);
  } else if (id == kHitTrxRunFile.left()) {
    HelpTopic = kTopicResults;
    OpenRun(TRX_SampleRunNumber - 1);
  } else if (id == kHitTrxRunFile.right()) {
    HelpTopic = kTopicResults;
    OpenRun(TRX_SampleRunNumber + 1);
  } else if (id == kHitTrxRunFile.value()) {
    HelpTopic = kTopicResults;
    ChooseRunFile();
  } else if (id == kHitTrxRunFile.belowLeft()) {
    HelpTopic = kTopicResults;
    OpenRun(1);
  } else if (id == kHitTrxRunFile.belowRight()) {
    HelpTopic = kTopicResults;
    OpenRun(TRX_RunNumber);
  } else if (id == kHitTrxGraphTitle) {
    HelpTopic = kTopicGraphTitle;
    TRX803_GraphTitleWindow();
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

const CommandProfile kTrxCommandProfile{
    .familyCommand = FamilyCommand,
    .runStop = PressRunStop,
    .requestHighVoltage = RequestHighVoltage,
    .settingsHelpButtonsAct = true,
    .openAtHelpTopic = true,
};
