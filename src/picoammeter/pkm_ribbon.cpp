// The dual picoammeter's gang buttons.
#include "picoammeter/pkm_ribbon.h"

#include "core/core_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_panel_ids.h"
#include "picoammeter/pkm_state.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

using L = ButtonLook;

// A gang button: its file, images (coupled, not coupled), ids and caption.
struct GangButton {
  const char* file;
  int64_t coupledImage;
  int64_t apartImage;
  int64_t hitId;
  int64_t panelId;
  const char* caption;
};

// Runs either gang button through the ribbon protocol. The mode selects the action, flag points at
// the coupling state that the button shows and changes, and couple copies channel 1's settings to
// channel 2. An unknown mode does nothing, and the result is 0 in each case.
int64_t DrawGang(const GangButton& b, int64_t* flag, void (*couple)(), int64_t output,
                 int64_t mode, int64_t x, int64_t y, int64_t w, int64_t h) {
  const RibbonButtonFrame item(x, y, w, h);
  // Read before the switch, so it holds the state from before a kModeAct toggle; only the panel
  // modes use it.
  const bool coupled = *flag != 0;
  switch (mode) {
    case kModeBuild:
      // Both states get their image here, the coupled one normal and the uncoupled one dim, for
      // the drawing modes to pick from.
      ALL_BuildButtonLook(b.coupledImage, b.file, L::kNormal);
      ALL_BuildButtonLook(b.apartImage, b.file, L::kDim);
      break;
    // Modes 2 and 3 are the values LookOf returns. They draw the look the caller asked for and do
    // not consult the flag.
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, b.hitId, b.apartImage, b.caption,
                         colours.controlTextDim);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, b.hitId, b.coupledImage, b.caption,
                         colours.controlText);
      break;
    // Switching the coupling off leaves channel 2's range or source as it stands; nothing is
    // restored.
    case kModeAct:
      *flag = ALL_IsZero(*flag);
      // Channel 2 takes channel 1's settings only as the coupling is switched on.
      if (*flag == 1) couple();
      break;
    // Here the caller gives no look, so image and text colour follow the flag.
    case kModePanel:
    case kModeToggleShown:
      ALL_RunPanelModes(mode, output, item.at, w, h, b.panelId,
                        coupled ? b.coupledImage : b.apartImage, b.caption,
                        coupled ? colours.controlText : colours.controlTextDim);
      break;
    default:
      break;
  }
  return 0;
}

// The range index and the channel mode are copied together, and the controls are updated last so
// that they see both new values.
void CoupleRange() {
  PKM_Ch2RangeIndex = PKM_Ch1RangeIndex;
  modeChanTwo = modeChanOne;
  PKM_UpdateControls();
}

// Voltage, polarity and on/off state move as a set; copying only some would leave channel 2 with a
// mixture of old and new source settings.
void CoupleSource() {
  PKM_SourceVoltageCh2 = PKM_SourceVoltageCh1;
  PKM_Ch2SourcePolarity = PKM_Ch1SourcePolarity;
  PKM_Ch2SourceOnOff = PKM_SourceOnOffCh1;
  PKM_UpdateControls();
}

constexpr GangButton kRange{"gang_range.png", 2264, 2265, kRibbonHitGangRange, kRibbonIdGangRange,
                            "Gang Range"};
constexpr GangButton kSource{"gang_source.png", 2266, 2267, kRibbonHitGangSource,
                             kRibbonIdGangSource, "Gang Source"};

// The main ribbon's look of a gang button: 3 coupled, 2 not.
int64_t LookOf(int64_t flag) { return flag != 0 ? 3 : 2; }

}  // namespace

int64_t PKM_RibbonGangRangeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                  int64_t h) {
  return DrawGang(kRange, &PKM_GangRange, CoupleRange, output, mode, x, y, w, h);
}

int64_t PKM_RibbonGangSourceButton(int64_t output, int64_t mode, int64_t x, int64_t y,
                                   int64_t w, int64_t h) {
  return DrawGang(kSource, &PKM_GangSourceFlag, CoupleSource, output, mode, x, y, w, h);
}

int64_t PKM_DrawGangButtons(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height) {
  // A button is drawn only when its entry is exactly 1.
  if (RibbonShown[kRibbonIdGangRange] == 1) {
    PKM_RibbonGangRangeButton(output, LookOf(PKM_GangRange), x, y, width, height);
  }
  if (RibbonShown[kRibbonIdGangSource] == 1) {
    PKM_RibbonGangSourceButton(output, LookOf(PKM_GangSourceFlag), x, y, width, height);
  }
  return 0;
}
