// The main ribbon.
#include "ribbon/main_ribbon.h"

#include "common/common_state.h"
#include "common/help.h"
#include "core/core_state.h"
#include "core/model_row.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

// Draws the command ribbon in one pass, from tables that pair each button procedure with a shown
// flag and a look rule. A rule reads the program's state and returns the mode its procedure is
// called with, or 0 for no drawing. The left rows come first, then the active model's extras, then
// the middle rows, all sharing the flow position in RibbonCursorX and RibbonCursorY; the right
// group is placed from the ribbon's far end. The Run/Stop rule also notes when its look will
// expire.
constexpr int64_t kNotDrawn = 0;

// The display composition of the active model (exact name); nullptr for none.
const DisplayComposition* ActiveDisplay() {
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  return row != nullptr ? row->display : nullptr;
}

int64_t State() { return InstrumentState.load(); }

bool Disconnected() { return State() == 0 || State() == 11; }

// States 0 and 11 give look 2 and states 1 to 10 give look 3; for any other state the button
// leaves the row.
int64_t ConnectLook() {
  if (Disconnected()) return 2;
  return State() >= 1 && State() <= 10 ? 3 : kNotDrawn;
}

int64_t CommsLook() { return State() == 0 ? 2 : 3; }

// States 1 and 11 match no case, so the button takes no room then and the flow closes up over it.
int64_t HvLook() {
  if (State() == 0) return 2;
  if (State() == 2) return 3;
  return State() >= 3 && State() <= 10 ? 4 : kNotDrawn;
}

// A flag holding anything but 0 or 1 yields no look, which hides the button.
int64_t FlagLook(int64_t flag, int64_t off, int64_t on) {
  if (flag == 0) return off;
  return flag == 1 ? on : kNotDrawn;
}

int64_t AdvancedLook() { return FlagLook(AdvancedFlag, 2, 3); }

int64_t BusyLook(int64_t entry) { return ALL_RibbonBusy(entry) ? 3 : 2; }
int64_t PngLook() { return BusyLook(kBusyPng); }
int64_t CsvLook() { return BusyLook(kBusyCsv); }
int64_t SaveSetupLook() { return BusyLook(kBusySaveSetup); }
int64_t LoadSetupLook() { return BusyLook(kBusyLoadSetup); }

// Looks follow the mode in order: mode 0 gives 2, mode 3 gives 5. The range check keeps other
// values from reaching the procedure as an unrelated mode.
int64_t CursorLook(int64_t cursorMode) {
  return cursorMode >= 0 && cursorMode <= 3 ? 2 + cursorMode : kNotDrawn;
}
int64_t CursorXLook() { return CursorLook(CursorXMode.Mode); }
int64_t CursorYLook() { return CursorLook(CursorYMode.Mode); }

// The flag counts only while both cursor modes are at least 2. With X at 2 and Y at 1 the look is
// 2, even if CursorSlopeActive is 1.
int64_t SlopeLook() {
  if (CursorXMode.Mode >= 2 && CursorYMode.Mode >= 2) return FlagLook(CursorSlopeActive, 3, 4);
  return 2;
}

int64_t HfeGmLook() { return FlagLook(TRX_HfeGmOn, 3, 4); }
int64_t EarlyLook() { return FlagLook(TRX_EarlyOn, 3, 4); }
int64_t InfoLook() { return MetadataOverlayMode == 4 ? 2 : 3; }
int64_t BitStepLook() { return FlagLook(BitStepMode, 3, 4); }
int64_t SettingsLook() { return 2; }
int64_t HelpLook() { return IsHelpOpen == 1 ? 3 : 2; }
int64_t LogoLook() { return 2; }

// A button of the ribbon: its procedure, its shown flag and the rule of its look.
struct RibbonRow {
  RibbonButtonProcedure* procedure;
  int64_t shownId;
  int64_t (*look)();
};

// Left of the model's own buttons.
constexpr RibbonRow kLeftRows[] = {
    {ALL_RibbonConnectButton, kRibbonIdConnect, ConnectLook},
    {ALL_RibbonCommsButton, kRibbonIdComms, CommsLook},
    {ALL_RibbonHvButton, kRibbonIdHv, HvLook},
    {ALL_RibbonRunStopButton, kRibbonIdRunStop, ALL_RunStopLook},
    {ALL_RibbonPauseButton, kRibbonIdPause, ALL_PauseLook},
    {ALL_RibbonAdvancedButton, kRibbonIdAdvanced, AdvancedLook},
    {ALL_RibbonPngButton, kRibbonIdPng, PngLook},
    {ALL_RibbonCsvButton, kRibbonIdCsv, CsvLook},
    {ALL_RibbonSaveSetupButton, kRibbonIdSaveSetup, SaveSetupLook},
    {ALL_RibbonLoadSetupButton, kRibbonIdLoadSetup, LoadSetupLook},
    {ALL_RibbonCursorXButton, kRibbonIdCursorX, CursorXLook},
    {ALL_RibbonCursorYButton, kRibbonIdCursorY, CursorYLook},
    {ALL_RibbonCursorSlopeButton, kRibbonIdCursorSlope, SlopeLook},
    {ALL_RibbonHfeGmButton, kRibbonIdHfeGm, HfeGmLook},
    {ALL_RibbonEarlyButton, kRibbonIdEarly, EarlyLook},
    {ALL_RibbonInfoButton, kRibbonIdInfo, InfoLook},
};
// Right of the model's own buttons.
constexpr RibbonRow kMiddleRows[] = {
    {ALL_RibbonBitStepButton, kRibbonIdBitStep, BitStepLook},
};
// Pinned to the right end.
constexpr RibbonRow kRightRows[] = {
    {ALL_RibbonSettingsButton, kRibbonIdSettings, SettingsLook},
    {ALL_RibbonHelpButton, kRibbonIdHelp, HelpLook},
    {ALL_RibbonLogoButton, kRibbonIdLogo, LogoLook},
};

// A mode that no button handles: the button only takes its place in the flow.
constexpr int64_t kKeepPlace = 0;

// Draws each shown button of the rows in the look its rule gives; a hidden button, or
// one whose rule gives none, takes no room, unless keepPlaces is set (the pinned
// right-hand group, whose buttons stay where they are).
template <size_t N>
void DrawRows(const RibbonRow (&rows)[N], int64_t image, int64_t x, int64_t y, int64_t width,
              int64_t height, bool keepPlaces = false) {
  for (const RibbonRow& row : rows) {
    // The rule runs only for a shown button, so a hidden Run/Stop notes no display change. Every
    // button receives the whole ribbon rectangle; its own position comes from the shared flow.
    const int64_t look = RibbonShown[row.shownId] == 1 ? row.look() : kNotDrawn;
    if (look != kNotDrawn) {
      row.procedure(image, look, x, y, width, height);
    } else if (keepPlaces) {
      row.procedure(image, kKeepPlace, x, y, width, height);
    }
  }
}

}  // namespace

int64_t ALL_RunStopLook() {
  const DisplayComposition* display = ActiveDisplay();
  if (Disconnected() || (display != nullptr && display->runNeedsHighVoltage && State() == 2)) {
    return 2;
  }
  // The halt outranks paused and recording. With TRX_HaltTime at 5000 and the clock at 4200 the
  // look is 6, and 5000 is noted so that the frame is composed again when the look ends.
  if (TRX_HaltTime > 0 && plat::ElapsedMs() < TRX_HaltTime) {
    ALL_DisplayChangesAt(TRX_HaltTime);
    return 6;
  }
  // Tested before IsRecording, because a paused recording can have both flags set and would
  // otherwise show as running.
  if (RecordingPaused == 1) return 5;
  if (IsRecording == 1) return 4;
  return 3;
}

int64_t ALL_PauseLook() {
  // Without a recording the look is 2, whatever RecordingPaused still holds.
  if (Disconnected() || IsRecording == 0) return 2;
  if (RecordingPaused == 1) return 3;
  return 4;
}

int64_t ALL_DrawMainRibbon(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height) {
  // The result is kept so that the pass is stopped at the end only if it was opened here.
  const bool open = plat::StartDrawing(plat::ImageTarget(image));
  IsDrawingStarted = 1;
  RibbonItemGap = 0;
  RibbonCursorY = y;
  RibbonCursorX = x;

  DrawRows(kLeftRows, image, x, y, width, height);
  // Cleared after the left rows and before the model's extras, which therefore see 0 once the time
  // is up. Run/Stop needs no earlier clearing, since its own test already ignores a time that has
  // been reached.
  if (TRX_HaltTime > 0 && plat::ElapsedMs() >= TRX_HaltTime) TRX_HaltTime = 0;
  if (const DisplayComposition* display = ActiveDisplay();
      display != nullptr && display->mainRibbonExtras != nullptr) {
    display->mainRibbonExtras(image, x, y, width, height);
  }
  DrawRows(kMiddleRows, image, x, y, width, height);

  RibbonCursorY = RibbonCursorY - y;
  // With x at 0 and a width of 1920 the group starts at 1632, however far the flow has run.
  RibbonCursorX = x + width - kRibbonRightGroupWidth;
  DrawRows(kRightRows, image, x, y, width, height, true);

  IsDrawingStarted = 0;
  if (open) plat::StopDrawing();
  return 0;
}
