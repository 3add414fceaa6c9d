// The power analysers' hooks of the shell.
#include "power/pwx_model_setup.h"

#include "platform/ui.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"
#include "ribbon/ribbon_setup.h"
#include "ribbon/ribbon_state.h"

namespace {

// Arranges the ribbon for the power analysers and answers the shell's close and timing questions
// from shared state.
constexpr RibbonButtonRow kButtons[] = {kRibbonRunStopRow, kRibbonPauseRow};
constexpr int64_t kHiddenIds[] = {
    kRibbonIdPng,         kRibbonIdCsv,  kRibbonIdSaveSetup, kRibbonIdLoadSetup,
    kRibbonIdCursorX,     kRibbonIdCursorY, kRibbonIdCursorSlope, kRibbonIdKeyX,
    kRibbonIdKeyY,        kRibbonIdKeyLarge, kRibbonIdBitStep};

}  // namespace

void PWX_BuildModelRibbon() {
  ALL_BuildRibbonButtons(kButtons);
  ALL_HideTracerButtons();
  ALL_SetRibbonShown(kHiddenIds, 0);
  RibbonShown[kRibbonIdComms] = 1;
}

bool PWX_TakeCloseRequest() {
  if (!plat::WindowExists(kPwxSettingsWindow)) return false;
  // Only the request is recorded here; true tells the caller that it is claimed. Without the
  // settings window nothing changes and false is returned.
  PWX_CloseWindowRequest = 1;
  return true;
}

bool PWX_TimingStatsOn() { return PWX_TimingStatsFlag == 1; }
