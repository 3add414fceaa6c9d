// The signature analysers' main display.
#include "signature/sgx_display.h"

#include "signature/sgx_state.h"

namespace {

// Names the function that draws each area of the main display, and shows the right column only
// while SGX_Mode, set by the mode buttons' SetMode, is "Advanced".
bool TestPanelsShown() { return SGX_Mode == "Advanced"; }

}  // namespace

const DisplayComposition kSgxDisplay{
    .topRibbon = SGX_DrawModeRibbon,
    .leftColumn = SGX_DrawControlPanel,
    .toolsColumn = SGX_DrawToolsPanel,
    .graph = SGX_DrawMiniScopes,
    .rightColumn = SGX_DrawTestPanels,
    .rightColumnShown = TestPanelsShown,
};
