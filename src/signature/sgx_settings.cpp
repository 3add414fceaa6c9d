// Start-up load of the signature analysers' settings.
#include "signature/sgx_settings.h"

#include <iterator>
#include <string>

#include "core/kvstore.h"
#include "core/settings.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/ui_extras.h"
#include "signature/sgx_colours.h"
#include "signature/sgx_main.h"
#include "signature/sgx_state.h"
#include "signature/status_images.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Ties a key in the settings file to the global that receives its value. The global's current text
// is also passed to the loader as the default, so SGX_ResetState has to run before
// SGX_LoadSettings.
struct SettingKey {
  const char* key;
  std::string* value;
};

// The keys in the order they are read (and appended to a new file).
const SettingKey kStartupKeys[] = {
    {"SGX_Mode", &SGX_Mode},
    {"SGX_DisplayView", &SGX_DisplayView},
    {"SGX_TestPlanFileName", &SGX_TestPlanFileName},
    {"SGX_TestPlanFileNameRecent1", &SGX_TestPlanFileNameRecent[0]},
    {"SGX_TestPlanFileNameRecent2", &SGX_TestPlanFileNameRecent[1]},
    {"SGX_TestPlanFileNameRecent3", &SGX_TestPlanFileNameRecent[2]},
    {"SGX_TestPlanFileNameRecent4", &SGX_TestPlanFileNameRecent[3]},
    {"SGX_TestPlanFileNameRecent5", &SGX_TestPlanFileNameRecent[4]},
    {"SGX_TestPlanFileNameRecent6", &SGX_TestPlanFileNameRecent[5]},
    {"SGX_TestPlanFileNameRecent7", &SGX_TestPlanFileNameRecent[6]},
    {"SGX_TestPlanFileNameRecent8", &SGX_TestPlanFileNameRecent[7]},
    {"SGX_Scope1GraticuleMode", &SGX_Scope1GraticuleMode},
    {"SGX_GoldenVsLiveThreshold", &SGX_GoldenVsLiveThreshold},
    {"SGX_SignatureCaptureDelay", &SGX_SignatureCaptureDelay},
    {"SGX_OpenCircuitDetectThreshold", &SGX_OpenCircuitDetectThreshold},
    {"SGX_StableSignatureDetectThreshold", &SGX_StableSignatureDetectThreshold},
};
static_assert(std::size(kStartupKeys) == 16, "mode, view, plan, eight recent plans, five more");

// A file that can be opened for reading (not a folder).
bool Readable(const std::string& path) { return plat::FileSize(path) >= 0; }

}  // namespace

int64_t SGX_LoadSettings() {
  if (ALL_LoadSystemSettings() == 0) ALL_SaveSystemSettings();
  // Only a missing file is created, so existing settings survive. In a new, empty file the sixteen
  // keys are all missing, and the loop below appends them in table order.
  if (!plat::FileExists(kSgxSettingsFile)) plat::WriteFile(kSgxSettingsFile, "");
  for (const SettingKey& setting : kStartupKeys) {
    *setting.value = ALL_LoadSettingsString(kSgxSettingsFile, *setting.value, setting.key);
  }
  // After the keys above, so that the colours the window saves come back.
  SGX_LoadColourSettings();

  // Comes before the plan check because the demonstration plan is written inside this folder.
  plat::CreateFolder(kSgxPlanFolder);
  if (!Readable(SGX_TestPlanFileName)) {
    SGX_TestPlanFileName = kSgxDemoPlan;
    if (!Readable(SGX_TestPlanFileName)) {
      plat::WriteFile(SGX_TestPlanFileName, std::string(kSgxEmptyPlanCommas, ','));
    }
  }
  // By now the name is either a plan found readable or the demonstration plan, which was written
  // just above if it was missing.
  SGX_LoadTestPlanFile(SGX_TestPlanFileName);

  SGX_LoadPlanPhoto();

  SGX_LoadStatusImages();
  // Needs the colour settings loaded above; earlier, the window would get the initial colour
  // instead of the saved one.
  plat::SetWindowColour(kMainWindow, SGX_ColourBackground);

  SGX_ApplySettingsPending = 1;
  SGX_ComputeViewLayout();
  SGX_ScopeRedrawFlag = 1;
  SGX_SendSettingsRequest = 1;
  // Replaces the 1 from SGX_ResetState. As 99 equals no real link state, the first comparison
  // finds a difference whether the link is up or down.
  SGX_LastPortState = kSgxNoPortState;
  return 0;
}
