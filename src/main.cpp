// The program: prepares the process, loads the system settings and runs the main
// window until the user closes it.
#include <cstdlib>

#include "core/core_state.h"
#include "core/crash_report.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

constexpr int64_t kMainWindow = 26;

}  // namespace

int main() {
  // Relative names ("log.txt", "settings/...") resolve in the program folder.
  plat::SetWorkingFolder(plat::ProgramFolder());

  if (!ALL_InitialiseGlobals()) {
    plat::InitApplication();
    plat::MessageBox("FATAL ERROR",
                     "Memory allocation failed - unable to allocate comms buffers.\r\n"
                     "The application will now exit.",
                     plat::MessageIcon::Error);
    return EXIT_FAILURE;
  }
  ALL_InstallCrashReport();
  if (!plat::InitApplication()) {
    return EXIT_FAILURE;  // no windowing system: nothing can be shown either
  }

  MainWindowWidth = 1400;
  MainWindowHeight = 900;
  MainWindowTitle = "ZELO V26.xxx - not set for anything!!!";
  if (ALL_LoadSystemSettings() == 0) ALL_SaveSystemSettings();

  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinMinimiseBox |
                         plat::kWinMaximiseBox | plat::kWinSizeable | plat::kWinCentred;
  if (plat::OpenWindow(kMainWindow, 0, 0, static_cast<int>(MainWindowWidth),
                       static_cast<int>(MainWindowHeight), MainWindowTitle, flags) == 0) {
    return EXIT_FAILURE;
  }

  while (QuitFlag == 0) {
    do {
      WindowEvent = plat::WaitEvent(1);
      if (WindowEvent == plat::kEventClose) QuitFlag = 1;
    } while (WindowEvent != 0);
    ALL_ShowPendingLogWarning();
  }
  plat::CloseWindow(kMainWindow);
  return EXIT_SUCCESS;
}
