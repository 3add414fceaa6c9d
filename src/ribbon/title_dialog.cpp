// The graph-title dialog.
#include "ribbon/title_dialog.h"

#include "common/translate.h"
#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/log.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace {

// Runs one dialog from opening to closing within a single call. The gadgets are built, the field
// is filled from title, and a local event loop runs until a button, a close event or a lost
// activation ends it. These exits share the closing steps at the end, and only Update changes
// title and the result.
constexpr int kWidth = 720, kHeight = 320;
constexpr int64_t kCloseSettleMs = 500;

}  // namespace

int64_t ALL_RunGraphTitleDialog(std::string_view note, std::string_view reportName, std::string& title) {
  if (plat::OpenWindow(kGraphTitleWindow, 0, 0, kWidth, kHeight, ALL_Translate("Graph Title"),
                       plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinCentred) == 0) {
    ALL_Report("Error", "", std::string(reportName) + " won't start");
    return 0;
  }
  ALL_LoadLanguageFile(ALL_LanguageFilePath(language));
  plat::TextGadget(kGraphTitleWindow, plat::kNewNumber, 24, 27, 672, 20,
                   ALL_Translate("Modify Graph Title and options"));
  plat::TextGadget(kGraphTitleWindow, plat::kNewNumber, 24, 51, 672, 20, note);
  plat::TextGadget(kGraphTitleWindow, plat::kNewNumber, 24, 75, 96, 20, ALL_Translate("Graph Title") + " --->");
  plat::StringGadget(kGraphTitleWindow, kGraphTitleField, 120, 72, 480, 20, "--");
  plat::SetGadgetText(kGraphTitleField, title);
  plat::ButtonGadget(kGraphTitleWindow, kGraphTitleUpdate, 120, 120, 120, 40, ALL_Translate("Update"));
  plat::ButtonGadget(kGraphTitleWindow, kGraphTitleCancel, 480, 120, 120, 40, ALL_Translate("Cancel"));

  int64_t updated = 0;
  for (bool open = true; open;) {
    // An event that matches no branch below, such as one from another gadget, just leads to the
    // next wait.
    const int64_t event = plat::WaitEvent(kLongestDialogWaitMs);
    if (event == plat::kEventGadget && plat::EventGadget() == kGraphTitleUpdate) {
      title = plat::GetGadgetText(kGraphTitleField);
      updated = 1;
      open = false;
    } else if (event == plat::kEventGadget && plat::EventGadget() == kGraphTitleCancel) {
      open = false;
    } else if (event == plat::kEventDeactivate && plat::EventWindow() == kGraphTitleWindow &&
               plat::ActiveWindow() != kGraphTitleWindow) {
      open = false;
    } else if (event == plat::kEventClose) {
      open = false;
      // Posted only once open is false, so this loop cannot pick the same event up again.
      if (plat::EventWindow() != kGraphTitleWindow) plat::PostEvent(plat::kEventClose, plat::EventWindow());
    }
  }
  plat::SleepMs(kCloseSettleMs);
  plat::CloseWindow(kGraphTitleWindow);
  plat::ActivateWindow(kMainWindow);
  // Both flags are cleared so that a press recorded before or during the dialog is not taken for
  // one on the main window.
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
  return updated;
}
