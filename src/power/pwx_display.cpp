// The PWX70's main display.
#include "power/pwx_display.h"

#include "graph/graph_draw.h"
#include "ribbon/main_ribbon.h"

namespace {

// Fills the shared display composition with the PWX70's panels; its right column and sub-graph
// take their visibility from a predicate that is constantly true, while the bottom strip uses a
// plain flag.
bool Always() { return true; }

}  // namespace

const DisplayComposition kPwx70Display{
    .topRibbon = ALL_DrawMainRibbon,
    .leftColumn = PWX_DrawAltView,
    .toolsColumn = PWX_DrawToolsPanel,
    .graph = ALL_DrawGraph,
    .subGraph = PWX_DrawValueTable,
    .rightColumn = PWX_DrawReadingsPanel,
    .bottomStrip = PWX_DrawChannelPanel,
    .rightColumnShown = Always,
    .subGraphShown = Always,
    .bottomStripShown = true,
    .toolsFollowAdvanced = true,
    .copiesPanelRects = true,
};
