// One pass of the main loop and its event drain.
#include "app/main_loop.h"

#include <algorithm>

#include "app/model_table.h"
#include "common/help.h"
#include "common/pipeline.h"
#include "common/setups.h"
#include "common/translate.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "platform/ui_remote.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_state.h"

namespace {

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
        // A family may take the request for a window of its own (the power
        // analysers' settings window); the program goes on then.
        const ModelRow& row = ALL_ActiveModelRow();
        bool (*take)() = row.Ops().takeCloseRequest;
        QuitFlag = (take != nullptr && take()) ? 0 : 1;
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
      if (int64_t (*menu)() = ALL_ActiveModelRow().Ops().menuEvent; menu != nullptr) menu();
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

// A window without a loop of its own (the power analysers' settings window) leaves its
// gadget events to the model's periodic procedure.
bool IsFamilyGadgetEvent() {
  const int64_t window = ALL_ActiveModelRow().Ops().gadgetEventWindow;
  return window != 0 && WindowEvent == plat::kEventGadget && plat::EventWindow() == window;
}

bool IsButtonEvent() {
  return WindowEvent == plat::kEventLeftButtonDown || WindowEvent == plat::kEventLeftButtonUp ||
         WindowEvent == plat::kEventLeftDoubleClick;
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

// What the screen shows: the generation of the composed display copied to it last and
// the screen it was copied to (0, 0 for nothing yet).
struct ShownFrame {
  uint64_t image = 0;
  uint64_t screen = 0;
};
ShownFrame gShown;   // main thread

// Shows the composed display on the screen straight from its pixels: the screen
// repaints only what the composition painted since the last show. Without a composed
// display there is no new frame, nor when the screen already shows this one.
void ShowDisplay() {
  if (ScreenOpenFlag != 1) return;
  if (!plat::ImageExists(kMainDisplayImage)) return;
  const ShownFrame frame{plat::ImageGeneration(kMainDisplayImage), plat::ScreenGeneration()};
  if (frame.image == gShown.image && frame.screen == gShown.screen) return;
  plat::ShowImageOnScreen(kMainDisplayImage);
  gShown = frame;
}

// Every pass since a composition found the frame settled (ALL_DisplaySettled) was
// quiet, and that composition was at settledAt (clock, ms). Main thread.
struct QuietDisplay {
  bool quiet = false;
  int64_t settledAt = 0;
};
QuietDisplay gQuiet;

// True when a frame was composed and shown (or found unchanged without composing).
bool RedrawWhenDue(bool quietPass) {
  if (ScreenOpenFlag != 1) return false;
  if (plat::ElapsedMs() <= LastRedrawTime + kRedrawIntervalMs) return false;
  ALL_RedrawDisplay(quietPass);
  LastRedrawTime = plat::ElapsedMs();
  return true;
}

// The screen may not show the state as it is now: a pass since the last frame showed
// none, or took a window event (whose effects may take more passes). Main thread.
bool gDisplayStale = true;
// The last drain took a window event. Main thread.
bool gDrainTookEvent = false;

LoopTimers CurrentTimers() {
  LoopTimers t;
  t.now = plat::ElapsedMs();
  int64_t (*due)(int64_t) = ALL_ActiveModelRow().Ops().nextPassDue;
  t.familyDue = due != nullptr ? due(t.now) : t.now + 1;
  t.streamDue = ALL_PipelineNextDue();
  t.screenOpen = ScreenOpenFlag == 1;
  // A held button drags: the display follows the mouse at the frame rate.
  t.displayStale = gDisplayStale || MouseDownFlag == 1 || FullRedrawFlag == 1;
  t.lastRedraw = LastRedrawTime;
  t.displayDue = ALL_NextDisplayChange();
  return t;
}

}  // namespace

bool ALL_PassIsQuiet(const PassFacts& f) {
  const LoopTimers& t = f.timers;
  return !f.tookEvent && !f.wokenByWorker && !f.buttonHeld && !f.fullRedraw && !f.resizePending &&
         t.familyDue > f.now && t.streamDue > f.now && t.displayDue > f.now;
}

int64_t ALL_RedrawDisplay(bool quietPass) {
  const int64_t now = plat::ElapsedMs();
  gQuiet.quiet = gQuiet.quiet && quietPass;
  if (gQuiet.quiet && now - gQuiet.settledAt < kLongestLoopWaitMs && ALL_DisplaySettled()) return 0;
  ALL_RunRedrawChain();
  FollowLanguage();
  ShowDisplay();
  gQuiet = QuietDisplay{ALL_DisplaySettled(), now};
  return 1;
}

int64_t ALL_ChooseLoopWait(const LoopTimers& t) {
  int64_t due = std::min(t.familyDue, t.streamDue);
  // A look that ended shows at the next frame; not before the frame may be drawn.
  if (t.screenOpen) due = std::min(due, std::max(t.displayDue, t.lastRedraw + kRedrawIntervalMs + 1));
  if (t.screenOpen && t.displayStale) due = std::min(due, t.lastRedraw + kRedrawIntervalMs + 1);
  if (due == kNothingDue) return kLongestLoopWaitMs;
  if (due <= t.now) return 0;
  return std::min(due - t.now, kLongestLoopWaitMs);
}

int64_t ALL_DrainWindowEvents(int64_t firstWaitMs) {
  gDrainTookEvent = false;
  for (int64_t wait = firstWaitMs;; wait = 0) {
    WindowEvent = plat::WaitEvent(wait);
    if (WindowEvent == 0) break;
    gDrainTookEvent = true;
    if (IsFamilyGadgetEvent()) break;
    HandleEvent();
    // Each button message gets a pass of its own: a press and its release taken in one
    // drain would leave the button up before the periodic procedure ever saw it down.
    if (IsButtonEvent()) {
      WindowEvent = 0;
      break;
    }
  }
  return 0;
}

int64_t ALL_RunMainLoopPass() {
  if (void (*before)() = ALL_ActiveModelRow().Ops().beforePass; before != nullptr) before();
  const LoopTimers timers = CurrentTimers();
  ALL_DrainWindowEvents(ALL_ChooseLoopWait(timers));
  const bool quiet = ALL_PassIsQuiet(PassFacts{timers, plat::ElapsedMs(), gDrainTookEvent, plat::WokenByWorker(),
                                                MouseDownFlag == 1, FullRedrawFlag == 1, ResizePendingFlag == 1});
  gQuiet.quiet = gQuiet.quiet && quiet;   // this pass's redraw may come at a later pass
  ALL_RunPeriodicProcedure();
  plat::ReportRemoteStatus(ConnectionStatusText);   // only while a test drives the program
  ALL_PipelineTick();
  const bool redrew = RedrawWhenDue(quiet);
  // A frame shown after the pass's work is current, unless a window event's effects
  // may take further passes (or a held button drags).
  gDisplayStale = !redrew || gDrainTookEvent || MouseDownFlag == 1;
  FullRedrawFlag = 0;
  if (int64_t (*after)() = ALL_ActiveModelRow().Ops().afterPass; after != nullptr) after();
  ALL_ShowPendingLogWarning();
  if (QuitFlag != 1) return 0;
  // Quitting: the setup first, then the stream.
  ALL_SaveSetupJson(ALL_GetSetupsFolder() + kLastSaveFileName);
  ALL_PipelineWriteCsv();
  ALL_PipelineStop();
  return 1;
}
