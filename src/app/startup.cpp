// Start-up and end of the program.
#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "app/main_loop.h"
#include "app/model_table.h"
#include "common/channels.h"
#include "common/export_names.h"
#include "common/sessions.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "core/crash_report.h"
#include "core/developer_mode.h"
#include "core/fonts.h"
#include "core/log.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "links/service_thread.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_remote.h"

namespace {

constexpr int64_t kDefaultWindowWidth = 1400;    // inner size, pixels
constexpr int64_t kDefaultWindowHeight = 900;
constexpr int kMinimumWindowWidth = 1440;        // limited by the desktop, see below
constexpr int kMinimumWindowHeight = 900;
constexpr int kDesktopMarginX = 50;
constexpr int kDesktopMarginY = 100;
constexpr const char* kTitlePlaceholder = "ZELO V26.xxx - not set for anything!!!";
constexpr const char* kScreenSupportFailure = "Can't open screen & sprite environment!";
constexpr const char* kSettingsNoticeTitle = "Settings back to their defaults";
// Levels of folders below the program folder searched for stale temporary files
// ("setups\TRX803\", "sessions\PKM600\" and the like are two).
constexpr int kProgramFolderSweepDepth = 3;

// The windowing system is configured but does not start: said on the console and in
// the log, after which the windowing layer ends the process (status 1).
void ReportScreenSupportFailure() {
  std::fprintf(stderr, "Error: %s\n", kScreenSupportFailure);
  ALL_WriteLog(kScreenSupportFailure);
}

// Saves of a program that was killed half-way leave temporary files beside their
// targets: those of the program's own stores (below the program folder) and of the
// export and setup folders, which may lie elsewhere, are removed. Logged when any was.
void RemoveStaleTemporaryFiles() {
  int64_t removed = plat::RemoveStaleTempFiles(".", kProgramFolderSweepDepth);
  for (const std::string* folder : {&csvFileLocation, &pngFileLocation, &csvDirectory}) {
    if (!folder->empty()) removed += plat::RemoveStaleTempFiles(*folder, 0);
  }
  if (!saveSetupFileLocation.empty()) removed += plat::RemoveStaleTempFiles(saveSetupFileLocation, 1);
  if (removed > 0) {
    ALL_WriteLog("Removed " + std::to_string(removed) +
                 " temporary file(s) left by saves that did not end");
  }
}

// Centre of the rectangle registered under a hit id, for the remote driving of the
// end-to-end tests; false while the id has none.
bool FindHitCentre(int64_t id, int* x, int* y) {
  if (id < 0 || id >= kHitAreaSlots || HitAreaRight[id] == 0) return false;
  *x = static_cast<int>((HitAreaLeft[id] + HitAreaRight[id]) / 2);
  *y = static_cast<int>((HitAreaTop[id] + HitAreaBottom[id]) / 2);
  return true;
}

}  // namespace

int64_t ALL_StartProgram() {
  if (!ALL_InitialiseGlobals()) {
    // The box needs the windowing system; without one the text goes to the console.
    if (plat::InitApplication(ReportScreenSupportFailure)) {
      plat::MessageBox(kCommsBufferFailureTitle, kCommsBufferFailureText, plat::MessageIcon::Error);
    } else {
      std::fprintf(stderr, "%s: %s\n", kCommsBufferFailureTitle, kCommsBufferFailureText);
    }
    return 0;
  }
  if (!ALL_CheckProgramWiring()) return 0;
  ALL_InstallCrashReport();

  // The process declares itself not DPI-aware, so that window sizes are the program's
  // own pixels. The windowing layer does this for Qt in InitApplication (desktop
  // scaling off, scale factor 1); the system DPI library of other platforms has no
  // counterpart here, so there is nothing to load.

  // The windowing system carries the drawing screen, the images and the fonts.
  if (!plat::InitApplication(ReportScreenSupportFailure)) {
    ReportScreenSupportFailure();
    return 0;
  }
  // Only an end-to-end test names a command file; the program otherwise reads none.
  if (plat::StartRemoteCommands()) plat::SetRemoteHitResolver(FindHitCentre);

  MainWindowWidth = kDefaultWindowWidth;
  MainWindowHeight = kDefaultWindowHeight;
  MainWindowTitle = kTitlePlaceholder;
  // Before the settings: the load keeps the developer models only in developer mode.
  ALL_CheckDeveloperMode();
  if (ALL_LoadSystemSettings() == 0) ALL_SaveSystemSettings();
  RemoveStaleTemporaryFiles();
  ALL_LoadFonts(0);
  PngNextNumber = ALL_FindHighestPngNumber(pngFileLocation, pngPrefix);
  CsvExportNumber = ALL_FindHighestCsvNumber(csvFileLocation, csvPrefix);
  // The image codecs (PNG, JPEG) are always available: the image loader links them.

  ALL_ChooseModelTitle();
  // The model's channel table and its stored nicknames: without them the next save of
  // the settings would drop this model's nicknames from the file.
  ALL_InstallChannelTable(activeInstrument);

  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinMinimiseBox |
                         plat::kWinMaximiseBox | plat::kWinSizeable | plat::kWinCentred;
  if (plat::OpenWindow(kMainWindow, 0, 0, static_cast<int>(MainWindowWidth),
                       static_cast<int>(MainWindowHeight), MainWindowTitle, flags) == 0) {
    return 0;
  }
  // The drain takes the main window's left-button messages (513, 514, 515).
  plat::EnableRawMouse(kMainWindow, true);
  // No maximum. The minimum (1440 wide on a large desktop) is wider than the opening
  // width: the window grows to it.
  const int minimumWidth = std::min(kMinimumWindowWidth, plat::DesktopWidth() - kDesktopMarginX);
  const int minimumHeight = std::min(kMinimumWindowHeight, plat::DesktopHeight() - kDesktopMarginY);
  plat::SetWindowMinimumSize(kMainWindow, minimumWidth, minimumHeight);

  // A settings file that could not be used was logged at the load; the user hears it
  // too, over the window, before the model's own start-up boxes.
  const std::string notice = ALL_TakeSettingsNotice();
  if (!notice.empty()) plat::MessageBox(kSettingsNoticeTitle, notice, plat::MessageIcon::Warning);

  ALL_RunModelStartup();
  ALL_ScanSessionFiles();
  ALL_RestoreLastSetup();
  return 1;
}

void ALL_EndProgram() {
  // The families' own threads and the service thread (after the instrument's output
  // is switched off) are joined before the program's state goes away. Every family is
  // asked: a thread started for the model at start-up outlives a change of model.
  ALL_EndFamilyThreads();
  ALL_EndUsbComService();
  if (ScreenOpenFlag == 1) {
    plat::CloseScreen();
    ScreenOpenFlag = 0;
  }
  plat::CloseWindow(kMainWindow);
}

int ALL_RunProgram() {
  if (ALL_StartProgram() == 0) return EXIT_FAILURE;
  while (ALL_RunMainLoopPass() == 0) {
  }
  ALL_EndProgram();
  return EXIT_SUCCESS;
}
