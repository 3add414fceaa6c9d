// Test-plan file commands and the recent list.
#include "signature/testplan/sgx_plan_commands.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/kvstore.h"
#include "core/log.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "platform/ui_menus.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_settings.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_file.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

constexpr std::string_view kPlanExtension = ".ept";
constexpr const char* kRecentKeys[kRecentPlans] = {
    "SGX_TestPlanFileNameRecent1", "SGX_TestPlanFileNameRecent2", "SGX_TestPlanFileNameRecent3",
    "SGX_TestPlanFileNameRecent4", "SGX_TestPlanFileNameRecent5", "SGX_TestPlanFileNameRecent6",
    "SGX_TestPlanFileNameRecent7", "SGX_TestPlanFileNameRecent8",
};

// The default of recent entry k (0..7) once it has emptied: "testplans/demo_A.ept" ...
std::string RecentDefault(int64_t k) {
  return std::string("testplans/demo_") + static_cast<char>('A' + k) + ".ept";
}

bool EndsInPlanExtension(std::string_view name) {
  if (name.size() < kPlanExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kPlanExtension.size());
  return std::equal(tail.begin(), tail.end(), kPlanExtension.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The save requester; "" when cancelled, else the chosen name ending in ".ept".
std::string AskPlanName() {
  std::string name = plat::SaveFileDialog(kPlanSaveTitle, SGX_TestPlanFileName, kPlanPatterns);
  if (!name.empty() && !EndsInPlanExtension(name)) name += kPlanExtension;
  return name;
}

// Makes the plan just loaded current under its name.
void MakeCurrent(const std::string& fileName) {
  SGX_RecordIndex = 1;
  SGX_LastPlanRecord = 0;
  SGX_RefreshControls();
  SGX_TestPlanFileName = fileName;
  ALL_SaveSettingsValue(kSgxSettingsFile, "SGX_TestPlanFileName", SGX_TestPlanFileName);
}

}  // namespace

int64_t SGX_LoadPlanPhoto() {
  const std::string photo = SGX_PlanCell(1, kPhotoColumn);
  if (!photo.empty() && plat::LoadImage(kSgxPcbImage, photo) != 0) {
    SGX_PcbImageLoaded = photo;
    return 0;
  }
  // The previous plan's board must not be shown for this one.
  if (plat::ImageExists(kSgxPcbImage)) plat::FreeImage(kSgxPcbImage);
  SGX_PcbImageLoaded.clear();
  return 0;
}

int64_t SGX_OpenTestPlan(const std::string& fileName) {
  if (!SGX_ReadTestPlanFile(fileName)) return 0;   // reported; the open plan stays current
  MakeCurrent(fileName);
  SGX_LoadPlanPhoto();
  SGX_ScopeRedrawFlag = 1;
  SGX_UpdateRecentFiles();
  return 0;
}

int64_t SGX_OpenTestPlanDialog() {
  const std::string name = plat::OpenFileDialog(kPlanOpenTitle, "*.ept", kPlanPatterns);
  if (!name.empty()) SGX_OpenTestPlan(name);
  return 0;
}

int64_t SGX_SaveTestPlanAsDialog() {
  const std::string name = AskPlanName();
  if (!name.empty()) SGX_SaveTestPlanFile(name);
  return 0;
}

int64_t SGX_NewTestPlan() {
  if (SGX_Mode != "Advanced") {
    ALL_Report("Info", "SGX #0063", "This function is only available in Advanced mode.");
    return 0;
  }
  // The name first: a cancel leaves the open plan as it was. The empty plan replaces the
  // open one only once it is on disk.
  const std::string name = AskPlanName();
  if (name.empty()) return 0;
  if (!SGX_WriteTestPlanFile(SGX_EmptyPlanTable(1, kPlanLayoutColumns), name)) return 0;
  if (SGX_ReadTestPlanFile(name)) {
    MakeCurrent(name);
    SGX_UpdateRecentFiles();
  }
  SGX_PanelRedrawFlag = 1;
  SGX_ScopeRedrawFlag = 1;
  SGX_RefreshControls();
  return 0;
}

int64_t SGX_UpdateRecentFiles() {
  std::string* recent = SGX_TestPlanFileNameRecent;
  const std::string& current = SGX_TestPlanFileName;
  int64_t p = -1;   // index of the last equal entry
  for (int64_t k = 0; k < kRecentPlans; ++k) {
    if (recent[k] == current) p = k;
  }
  if (p != 0) {
    // Entries before p (or all but the last, when absent) move down by one.
    const int64_t from = p < 0 ? kRecentPlans - 1 : p;
    const std::string top = current;
    for (int64_t k = from; k > 0; --k) recent[k] = recent[k - 1];
    recent[0] = top;
  }
  for (int64_t k = 0; k < kRecentPlans; ++k) {
    if (recent[k].empty()) recent[k] = RecentDefault(k);
    ALL_SaveSettingsValue(kSgxSettingsFile, kRecentKeys[k], recent[k]);
  }
  if (plat::MenuExists(kSgxMenu)) {
    for (int64_t k = 0; k < kRecentPlans; ++k) plat::SetMenuItemText(kSgxMenu, kSgxRecentFirstItem + k, recent[k]);
  }
  return 0;
}
