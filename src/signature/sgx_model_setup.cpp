// The signature analysers' part of the per-model set-up.
#include "signature/sgx_model_setup.h"

#include "ribbon/ribbon_setup.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_main.h"
#include "signature/sgx_panels.h"
#include "signature/sgx_state.h"

namespace {

// Sets up the ribbon for the signature analysers by building the buttons they use, clearing the
// shown flags of those they do not, and raising the redraw flags.
constexpr RibbonButtonRow kButtons[] = {kRibbonRunStopRow, kRibbonPauseRow};
constexpr int64_t kHiddenIds[] = {kRibbonIdCursorX, kRibbonIdCursorY, kRibbonIdCursorSlope,
                                  kRibbonIdKeyX,    kRibbonIdKeyY,    kRibbonIdKeyLarge,
                                  kRibbonIdBitStep};

}  // namespace

void SGX_BuildModelRibbon() {
  ALL_BuildRibbonButtons(kButtons);
  RibbonShown[kRibbonIdResetGraph] = 0;
  ALL_HideTracerButtons();
  RibbonShown[kRibbonIdComms] = 1;
  ALL_SetRibbonShown(kHiddenIds, 0);
  // The image and geometry arguments are 0 because the build mode only loads the two tinted icons.
  SGX_RibbonOpenButton(0, 1, 0, 0, 0, 0);  // mode 1: build the images
  SGX_ScopeRedrawFlag = 1;
  SGX_PanelRedrawFlag = 1;
}
