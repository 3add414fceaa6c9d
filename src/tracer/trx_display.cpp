// The curve tracer's main display.
#include "tracer/trx_display.h"

#include "graph/graph_draw.h"
#include "graph/graph_state.h"
#include "ribbon/main_ribbon.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_control_panel.h"
#include "tracer/trx_cursor_panels.h"

namespace {

// Connects the shared display composition to the curve tracer through one constant table of
// drawing functions and two visibility tests.
bool CursorPanelShown() {
  return CursorMeasurements == 1 || RibbonShown[kRibbonIdKeyX] == 1 ||
         RibbonShown[kRibbonIdKeyY] == 1;
}

bool CursorTableShown() { return RibbonShown[kRibbonIdKeyLarge] == 1; }

}  // namespace

// The last two function members hold the tests themselves, not their results, so a ribbon key
// changed later counts at the next call.
const DisplayComposition kTrxDisplay{
    .topRibbon = ALL_DrawMainRibbon,
    .leftColumn = TRX_DrawControlPanel,
    .toolsColumn = TRX_DrawToolsPanel,
    .graph = ALL_DrawGraph,
    .subGraph = TRX_DrawCursorTableOnGraph,
    .rightColumn = TRX_DrawCursorPanel,
    .rightColumnShown = CursorPanelShown,
    .subGraphShown = CursorTableShown,
    .runNeedsHighVoltage = true,
};
