// The picoammeters' main display.
#include "picoammeter/pkm_display.h"

#include "graph/graph_draw.h"
#include "picoammeter/pkm_overview.h"
#include "picoammeter/pkm_panels.h"
#include "picoammeter/pkm_ribbon.h"
#include "ribbon/main_ribbon.h"

namespace {

// Fills in one table per model with the functions that draw each area of the main display. Both
// models use the same panels, and Always keeps the readings column and the strip under the graph
// shown unconditionally. The PKM620's table differs in one entry, the gang buttons drawn as
// extras.
bool Always() { return true; }

}  // namespace

const DisplayComposition kPkm600Display{
    .topRibbon = ALL_DrawMainRibbon,
    .leftColumn = PKM_DrawControlPanel,
    .toolsColumn = PKM_DrawToolsPanel,
    .graph = ALL_DrawGraph,
    .subGraph = PKM_DrawOverviewStrip,
    .rightColumn = PKM_DrawReadingsPanel,
    .rightColumnShown = Always,
    .subGraphShown = Always,
};

const DisplayComposition kPkm620Display{
    .topRibbon = ALL_DrawMainRibbon,
    .leftColumn = PKM_DrawControlPanel,
    .toolsColumn = PKM_DrawToolsPanel,
    .graph = ALL_DrawGraph,
    .subGraph = PKM_DrawOverviewStrip,
    .rightColumn = PKM_DrawReadingsPanel,
    .rightColumnShown = Always,
    .subGraphShown = Always,
    .mainRibbonExtras = PKM_DrawGangButtons,
};
