// One pass of the main loop and its event drain.
#include "core/main_loop.h"

#include "common/help.h"
#include "common/pipeline.h"
#include "common/setups.h"
#include "common/translate.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/model_table.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"
#include "signature/sgx_main.h"

namespace {

bool IsSignatureModel() {
  return activeInstrument == "SGX400" || activeInstrument == "SGX401A" ||
         activeInstrument == "SGX500" || activeInstrument == "SGX540" ||
         activeInstrument == "SGX580";
}

// Acts on the event in WindowEvent; at most one row of the event table applies.
void HandleEvent() {
  const int64_t window = plat::EventWindow();
  switch (WindowEvent) {
    case plat::kEventSize:
      if (IsHelpOpen != 0 && window == kHelpWindow) {
        plat::ResizeGadget(kHelpWebView, 0, 0, plat::WindowInnerWidth(kHelpWindow),
                           plat::WindowInnerHeight(kHelpWindow));
      } else {
        ResizePendingFlag = 1;
      }
      break;
    case plat::kEventClose:
      if (IsHelpOpen != 0 && window == kHelpWindow) {
        ALL_CloseHelp();
      } else {
        QuitFlag = 1;
        if (plat::WindowExists(kPwxSettingsWindow)) {
          // The power analyser closes its settings window; the program goes on.
          QuitFlag = 0;
          PWX_CloseWindowRequest = 1;
        }
      }
      break;
    case plat::kEventMinimise:
      // Closed directly: the minimised window's size must not become the display's.
      if (ScreenOpenFlag == 1) plat::CloseScreen();
      ScreenOpenFlag = 0;
      break;
    case plat::kEventRestore:
      ALL_CloseDrawingScreen();
      ALL_OpenDrawingScreen();
      FullRedrawFlag = 1;
      break;
    case plat::kEventMenu:
      if (IsSignatureModel()) SGX_HandleMenuEvent();
      break;
    case plat::kEventLeftDoubleClick:
      MouseDownFlag = 1;
      MouseDoubleClickFlag = 1;
      break;
    case plat::kEventLeftButtonDown:
      MouseDownFlag = 1;
      break;
    case plat::kEventLeftButtonUp:
      MouseDownFlag = 0;
      break;
    default:
      break;  // gadget events and the rest: nothing here
  }
}

// The power analysers' settings window has no loop of its own; its gadget events are
// left for PWX_Tick.
bool IsPowerSettingsGadgetEvent() {
  return WindowEvent == plat::kEventGadget && plat::EventWindow() == kPwxSettingsWindow;
}

void CollectPassTiming() {
  if (activeInstrument != "PWX70" || PWX_TimingStatsFlag != 1) return;
  const int64_t now = plat::ElapsedMs();
  if (PWX_PerfPassStamp > 0) {
    const int64_t period = now - PWX_PerfPassStamp;
    PWX_PerfPeriodSum += period;
    PWX_PerfSampleCount += 1;
    if (period > PWX_PerfLastPass) PWX_PerfLastPass = period;
  }
  PWX_PerfPassStamp = now;
}

// The first redraw of a run loads the language (PreviousLanguage starts empty), and so
// does the first redraw after the Settings window changed it.
void FollowLanguage() {
  if (language == PreviousLanguage) return;
  PreviousLanguage = language;
  ALL_SaveSystemSettings();
  ALL_LoadLanguageFile(ALL_LanguageFilePath(language));
  ALL_TranslateUiTexts();
}

// Copies the composed display to the screen in one draw and one flip. Without a
// composed display there is no new frame: the screen keeps showing the last one (a
// flip would bring back an earlier frame from the back buffer, and each costs a
// repaint of the whole window).
void ShowDisplay() {
  if (ScreenOpenFlag != 1) return;
  if (!plat::ImageExists(kMainDisplayImage)) return;
  if (plat::StartDrawing(plat::ScreenTarget())) {
    plat::DrawImage(kMainDisplayImage, 0, 0);
    plat::StopDrawing();
  }
  plat::FlipScreen();
}

void RedrawWhenDue() {
  if (ScreenOpenFlag != 1) return;
  if (plat::ElapsedMs() <= LastRedrawTime + kRedrawIntervalMs) return;
  ALL_RunRedrawChain();
  FollowLanguage();
  ShowDisplay();
  LastRedrawTime = plat::ElapsedMs();
}

}  // namespace

int64_t ALL_DrainWindowEvents() {
  for (;;) {
    WindowEvent = plat::WaitEvent(kEventWaitMs);
    if (WindowEvent == 0) break;
    if (IsPowerSettingsGadgetEvent()) break;
    HandleEvent();
  }
  return 0;
}

int64_t ALL_RunMainLoopPass() {
  CollectPassTiming();
  ALL_DrainWindowEvents();
  ALL_RunPeriodicProcedure();
  ALL_PipelineTick();
  RedrawWhenDue();
  FullRedrawFlag = 0;
  if (activeInstrument == "PWX70") PWX70_WritePerfLogLine();
  ALL_ShowPendingLogWarning();
  if (QuitFlag != 1) return 0;
  // Quitting: the setup first, then the stream.
  ALL_SaveSetupJson(ALL_GetSetupsFolder() + kLastSaveFileName);
  ALL_PipelineWriteCsv();
  ALL_PipelineStop();
  return 1;
}
