// Control refresh of the signature analysers and the control-safe wrappers.
#include "signature/sgx_refresh.h"

#include "core/core_state.h"
#include "graph/screen.h"
#include "platform/ui.h"
#include "platform/ui_menus.h"
#include "signature/sgx_main.h"
#include "signature/sgx_menu.h"
#include "signature/sgx_state.h"

namespace {

constexpr int64_t kBasicItem = 5153;
constexpr int64_t kAdvancedItem = 5155;
constexpr int64_t kOverwriteItem = 5193;

// For each group of choice items (one variable): when the variable holds one of the
// group's values, that item is checked and the others unchecked; any other value
// leaves the group's marks alone.
void SetChoiceMarks() {
  for (size_t i = 0; i < kSgxMenuChoiceCount; ++i) {
    const std::string* variable = kSgxMenuChoices[i].variable;
    bool known = false;
    for (size_t j = 0; j < kSgxMenuChoiceCount; ++j) {
      if (kSgxMenuChoices[j].variable == variable && *variable == kSgxMenuChoices[j].value) {
        known = true;
      }
    }
    if (known) {
      plat::SetMenuItemChecked(kSgxMenu, kSgxMenuChoices[i].item,
                               *variable == kSgxMenuChoices[i].value);
    }
  }
}

// The mode's window size. The main window's minimum gives way to the smaller mode, so
// that "Compact" really shrinks the window. The program's own resize queues no size
// event, so the display's resize is asked for here.
void SizeMainWindow(int width, int height) {
  if (!plat::WindowExists(kMainWindow)) return;
  plat::SetWindowMinimumSize(kMainWindow, kSgxBasicWindowWidth, kSgxBasicWindowHeight);
  plat::ResizeWindow(kMainWindow, width, height);
  ResizePendingFlag = 1;
}

}  // namespace

int64_t SGX_RefreshControls() {
  if (plat::MenuExists(kSgxMenu)) {
    SetChoiceMarks();
    if (SGX_Mode == "Basic-Auto") {
      plat::SetMenuItemChecked(kSgxMenu, kBasicItem, false);
      plat::SetMenuItemChecked(kSgxMenu, kAdvancedItem, false);
    }
    if (SGX_AllowSignatureOverwrite == 0 || SGX_AllowSignatureOverwrite == 1) {
      plat::SetMenuItemChecked(kSgxMenu, kOverwriteItem, SGX_AllowSignatureOverwrite == 1);
    }
    for (size_t i = 0; i < kSgxViewItemCount; ++i) {
      plat::SetMenuItemChecked(kSgxMenu, kSgxViewItems[i].item,
                               SGX_DisplayView == kSgxViewItems[i].view);
    }
  }

  if (SGX_Mode != SGX_LastRefreshMode || SGX_DisplayView != SGX_LastRefreshView) {
    SGX_LastRefreshMode = SGX_Mode;
    SGX_LastRefreshView = SGX_DisplayView;
    if (SGX_Mode == "Basic" || SGX_Mode == "Basic-Auto") {
      SizeMainWindow(kSgxBasicWindowWidth, kSgxBasicWindowHeight);
      SGX_ComputeViewLayout();
    } else if (SGX_Mode == "Advanced") {
      SizeMainWindow(kSgxAdvancedWindowWidth, kSgxAdvancedWindowHeight);
      SGX_ComputeViewLayout();
    }
    SGX_ScopeRedrawFlag = 1;
    SGX_PanelRedrawFlag = 1;
  }
  return 0;
}

int64_t SGX_GetControlStateSafe(int64_t control) {
  return plat::GadgetExists(control) ? plat::GetGadgetState(control) : 0;
}

std::string SGX_GetControlTextSafe(int64_t control) {
  return plat::GadgetExists(control) ? plat::GetGadgetText(control) : std::string();
}

int64_t SGX_SetControlTextSafe(int64_t control, std::string_view text) {
  if (plat::GadgetExists(control)) plat::SetGadgetText(control, text);
  return 0;
}

int64_t SGX_SetControlStateSafe(int64_t control, int64_t state) {
  if (plat::GadgetExists(control)) plat::SetGadgetState(control, state);
  return 0;
}

int64_t SGX_DisableControlSafe(int64_t control, int64_t flag) {
  if (plat::GadgetExists(control)) plat::DisableGadget(control, flag != 0);
  return 0;
}
