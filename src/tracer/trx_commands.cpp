// The curve tracer's commands and its command profiles.
#include "tracer/trx_commands.h"

#include <string>

#include "common/common_state.h"
#include "core/log.h"
#include "core/text.h"
#include "graph/hit_ids.h"
#include "platform/numtext.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/value_request.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_device_buttons.h"
#include "tracer/trx_devices.h"
#include "tracer/trx_direct_entry.h"
#include "tracer/trx_graph_title.h"
#include "tracer/trx_hit_ids.h"
#include "tracer/trx_record.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_runs.h"
#include "tracer/trx_state.h"

namespace {

// Help topics of the curve tracer's controls.
constexpr int64_t kTopicDeviceTypes = 1;
constexpr int64_t kTopicCollector = 3;
constexpr int64_t kTopicStepGenerator = 4;
constexpr int64_t kTopicConnection = 5;
constexpr int64_t kTopicLiveValues = 7;
constexpr int64_t kTopicResults = 8;
constexpr int64_t kTopicGraphTitle = 9;
constexpr int64_t kTopicCursors = 10;
constexpr int64_t kTopicSweepSettings = 12;

constexpr int64_t kModeAct = 7;
constexpr int64_t kModeToggleShown = 9;

constexpr const char* kRunFilePattern = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*";

// The device-type buttons in the order of their hit ids (TRX_DeviceTypeHitIds).
RibbonButtonProcedure* const kDeviceTypeButtons[kTrxDeviceTypeButtons] = {
    TRX_RibbonNpnButton,     TRX_RibbonPnpButton,     TRX_RibbonNenhButton,
    TRX_RibbonPenhButton,    TRX_RibbonNdeplButton,   TRX_RibbonPdeplButton,
    TRX_RibbonNjfetButton,   TRX_RibbonPjfetButton,   TRX_RibbonDiodeButton,
    TRX_RibbonZenerButton,   TRX_RibbonScrButton,     TRX_RibbonTriacQ1Button,
    TRX_RibbonTriacQ2Button, TRX_RibbonTriacQ3Button, TRX_RibbonTriacQ4Button,
    TRX_RibbonOptoButton};

void Apply() { TRX_ApplyControlValues(); }

std::string Toggled(const std::string& polarity) {
  return polarity == "Positive" ? "Negative" : "Positive";
}

// After a manual change of a polarity or the output mode no device type is selected.
void ResetDeviceType() {
  TRX_DeviceType.clear();
  TRX_SetDeviceType("reset");
}

void DirectEntry() {
  TRX803_DirectEntry_Window();
  Apply();
}

// The power-limit prompt: a typed limit replaces the choice until an arrow is pressed.
void AskPowerLimit() {
  double typed = 0.0;
  if (ALL_RequestReal("TRX_HandlePanelCommand", "Power Limit", "Enter power limit in Watts:",
                      TRX_PowerLimit, &typed) != 1) {
    return;
  }
  // A negative limit would stop every sweep at once; the limit in force stays.
  if (typed < 0.0) {
    ALL_WriteLog("TRX_HandlePanelCommand: a negative power limit was not taken");
    return;
  }
  TRX_TypedPowerLimit = typed;
  TRX_PowerLimitUserFlag = 1;
  Apply();
}

void OpenRun(int64_t number) {
  TRX_SampleRunNumber = number;
  TRX_OpenSampleRun();
}

void ChooseRunFile() {
  // The chooser opens in the run records' folder, made when missing: a folder that
  // does not exist would send it to wherever it was last.
  const std::string folder = plat::WorkingFolder() + kTrxRunFolder + "/";
  plat::CreateFolders(folder);
  const std::string file = plat::OpenFileDialog("Select CSV Results File", folder, kRunFilePattern);
  if (file.empty()) return;
  const int64_t number = TRX_RunNumberOfFile(file);
  if (number > 0) OpenRun(number);
}

// TEST / GRAPH TYPE: the template's arrows. The tick applies a changed template.
bool TestTypeCommand(int64_t id) {
  const SelectorHitIds& t = kHitTrxTestType;
  if (id < t.left() || id > t.belowRight()) return false;
  HelpTopic = kTopicDeviceTypes;
  if (id == t.left()) testConfigTemplate = TRX_StepTestTemplate(testConfigTemplate, -1);
  if (id == t.right()) testConfigTemplate = TRX_StepTestTemplate(testConfigTemplate, 1);
  return true;
}

bool CollectorCommand(int64_t id) {
  const SelectorHitIds &v = kHitTrxMaxVoltage, &c = kHitTrxMaxCurrent, &w = kHitTrxMaxPower;
  if (id < v.left() || id > w.belowRight()) return false;
  HelpTopic = kTopicCollector;
  if (id == v.left() || id == v.right()) {
    maxVoltageID += id == v.left() ? -1 : 1;
    TRX_MaxVoltageDirect = 0;
    Apply();
  } else if (id == v.value() || id == c.value()) {
    DirectEntry();
  } else if (id == v.belowLeft()) {
    collectorSupplyPolarity = Toggled(collectorSupplyPolarity);
    ResetDeviceType();
    Apply();
  } else if (id == v.belowRight()) {
    resistorMode += 1;   // 0, 1, 2, 3, automatic, 0: the apply's bounds close the cycle
    Apply();
  } else if (id == c.left() || id == c.right()) {
    maxCurrentID += id == c.left() ? -1 : 1;
    TRX_MaxCurrentDirect = 0;
    Apply();
  } else if (id == c.belowRight()) {
    TRX_ToggleCollectorPulse();
    Apply();
  } else if (id == w.left() || id == w.right()) {
    maxPowerLimitID += id == w.left() ? -1 : 1;
    TRX_PowerLimitUserFlag = 0;
    Apply();
  } else if (id == w.value()) {
    AskPowerLimit();
  }
  return true;
}

bool StepGeneratorCommand(int64_t id) {
  const SelectorHitIds &z = kHitTrxStepSize, &o = kHitTrxStepOffset, &n = kHitTrxSteps;
  if (id < z.left() || id > n.belowRight()) return false;
  HelpTopic = kTopicStepGenerator;
  if (id == z.left() || id == z.right()) {
    int64_t& choice = outputMode == "I" ? currentStepSizeID : voltageStepSizeID;
    choice += id == z.left() ? -1 : 1;
    TRX_StepSizeDirect = 0;
    Apply();
  } else if (id == z.value() || id == o.value()) {
    DirectEntry();
  } else if (id == z.belowLeft()) {
    stepGeneratorPolarity = Toggled(stepGeneratorPolarity);
    ResetDeviceType();
    Apply();
  } else if (id == z.belowRight()) {
    outputMode = outputMode == "I" ? "V" : "I";
    ResetDeviceType();
    Apply();
  } else if (id == o.left() || id == o.right()) {
    offsetStep += id == o.left() ? -1 : 1;
    TRX_OffsetDirect = 0;
    Apply();
  } else if (id == o.belowLeft()) {
    offsetPolarity = Toggled(offsetPolarity);
    ResetDeviceType();
    Apply();
  } else if (id == o.belowRight()) {
    offsetRangeID += 1;   // the apply turns 6 back into 0
    Apply();
  } else if (id == n.left() || id == n.right()) {
    stepGeneratorSteps += id == n.left() ? -1 : 1;
    Apply();
  } else if (id == n.belowRight()) {
    TRX_ToggleBasePulse();   // no apply: the tiles show it at the next composition
  }
  return true;
}

// DISPLAYED RESULTS: the stored runs in "sampleruns_TRX/".
bool RunFileCommand(int64_t id) {
  const SelectorHitIds& r = kHitTrxRunFile;
  if (id < r.left() || id > r.belowRight()) return false;
  HelpTopic = kTopicResults;
  if (id == r.left()) OpenRun(TRX_SampleRunNumber - 1);
  if (id == r.right()) OpenRun(TRX_SampleRunNumber + 1);
  if (id == r.value()) ChooseRunFile();
  if (id == r.belowLeft()) OpenRun(1);
  if (id == r.belowRight()) OpenRun(TRX_RunNumber);
  return true;
}

// The graph title box and the ids that only set a help topic.
bool TopicCommand(int64_t id) {
  switch (id) {
    case kHitTrxTopicCursors: HelpTopic = kTopicCursors; return true;
    case kHitGraphTitle:
      HelpTopic = kTopicGraphTitle;
      TRX803_GraphTitleWindow();
      return true;
    case kHitTrxTopicDeviceTypes: HelpTopic = kTopicDeviceTypes; return true;
    case kHitTrxTopicConnection: HelpTopic = kTopicConnection; return true;
    case kHitTrxTopicCollector: HelpTopic = kTopicCollector; return true;
    case kHitTrxTopicStepGenerator: HelpTopic = kTopicStepGenerator; return true;
    case kHitTrxTopicResults: HelpTopic = kTopicResults; return true;
    case kHitTrxTopicLiveValues: HelpTopic = kTopicLiveValues; return true;
    default: return false;
  }
}

// Device-type buttons: the ribbon button and the panel item select the type, the dot
// shows or hides the button.
bool DeviceTypeCommand(int64_t id) {
  for (int64_t k = 0; k < kTrxDeviceTypeButtons; ++k) {
    const ButtonHitIds ids = TRX_DeviceTypeHitIds(k);
    if (id != ids.ribbon && id != ids.panel && id != ids.dot) continue;
    HelpTopic = kTopicDeviceTypes;
    if (id == ids.dot) {
      kDeviceTypeButtons[k](0, kModeToggleShown, 0, 0, 0, 0);
    } else {
      kDeviceTypeButtons[k](0, kModeAct, 0, 0, 0, 0);
      Apply();
    }
    return true;
  }
  return false;
}

// Run/Stop: a sweep is requested, or the running one halted; the tick acts on both.
int64_t PressRunStop() {
  HelpTopic = kTopicSweepSettings;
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

}  // namespace

int64_t TRX_StepTestTemplate(int64_t current, int64_t delta) {
  const int64_t block = current / 100 * 100;
  const int64_t next = current + delta;
  if (next < block) return block;
  if (next > block + 99) return block + 99;
  return next;
}

int64_t TRX_RunNumberOfFile(std::string_view path) {
  std::string name = ALL_LowerCase(path.substr(path.find_last_of("/\\") + 1));
  for (size_t at = name.find(".csv"); at != std::string::npos; at = name.find(".csv")) {
    name.erase(at, 4);
  }
  return plat::LeadingInt(name);
}

int64_t TRX_HandlePanelCommand(int64_t hitId) {
  const bool taken = TestTypeCommand(hitId) || CollectorCommand(hitId) ||
                     StepGeneratorCommand(hitId) || RunFileCommand(hitId) ||
                     TopicCommand(hitId) || DeviceTypeCommand(hitId);
  return taken ? 1 : 0;
}

const CommandProfile kTrxCommandProfile{
    .familyCommand = TRX_HandlePanelCommand,
    .runStop = PressRunStop,
    .requestHighVoltage = RequestHighVoltage,
    .settingsHelpButtonsAct = true,
    .openAtHelpTopic = true,
};

// The models that run on the curve tracer's tick have its HV request, but record with
// the shared recorder and open Settings and Help at their first page.
const CommandProfile kTrxHostedCommandProfile{
    .familyCommand = TRX_HandlePanelCommand,
    .requestHighVoltage = RequestHighVoltage,
};
