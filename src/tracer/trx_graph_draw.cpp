// The curve tracer's part of the main graph.
#include "tracer/trx_graph_draw.h"

#include <string>
#include <vector>

#include "common/ui_text.h"
#include "graph/graph_state.h"
#include "graph/grid.h"
#include "tracer/trx_cursor_text.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_state.h"

namespace {

// Key rows: traces 0..8 from x, then 9..16 and 17..24 one column in.
struct KeyRow {
  int64_t needed;   // named steps needed for the row
  int64_t first, last;
  int64_t column;   // 0: at x, 1: one step in
};
// The needed counts rise from row to row, each being the row's first trace plus one (10 for trace
// 9), so the drawing loop can stop at the first row that KeyEntryCount does not reach. A new row
// has to keep this order.
constexpr KeyRow kKeyRows[] = {{1, 0, 8, 0}, {10, 9, 16, 1}, {18, 17, 24, 1}};
constexpr int64_t kKeyColumns = 9;
constexpr int64_t kRowHeight = 16;

std::string Title() { return graphTitle; }

// Besides composing the title, this stores prefix and unit in the global GraphXUnit, which
// therefore changes each time the title is asked for.
AxisTitle XTitle() {
  GraphXUnit = GraphXUnitPrefix + TRX_GraphConfig.xUnit;
  return {TRX_GraphConfig.xLabel, TRX_GraphConfig.xLabelSub,
          " (" + GraphXUnit + ") " + TRX_GraphConfig.xNote};
}

AxisTitle YTitle() {
  GraphYUnitLabel = GraphYUnitPrefix + TRX_GraphConfig.yUnit;
  return {TRX_GraphConfig.yLabel, TRX_GraphConfig.yLabelSub,
          " (" + GraphYUnitLabel + ") " + TRX_GraphConfig.yNote};
}

// The labels are rebuilt first because that sets KeyEntryCount, on which the number of rows
// depends; a call that only measures (draw false) needs the fresh count as much as one that draws.
int64_t KeyRows(int64_t output, int64_t x, int64_t y, int64_t width, bool draw) {
  TRX_BuildStepLegendLabels();
  return TRX_DrawStepKeyRows(output, x, y, width, draw);
}

SlopeAxes Slope() {
  return {TRX_GraphConfig.xUnit, TRX_GraphConfig.yUnit, TRX_GraphConfig.xQuantity,
          TRX_GraphConfig.yQuantity};
}

}  // namespace

int64_t TRX_DrawStepKeyRows(int64_t output, int64_t x, int64_t y, int64_t width, bool draw) {
  if (GraphKeysFlag != 1) return 0;
  const int64_t step = width / kKeyColumns;
  int64_t rows = 0;
  for (const KeyRow& row : kKeyRows) {
    if (KeyEntryCount < row.needed) break;
    if (draw) {
      ALL_DrawGraphKey(output, x + row.column * step, y + rows * kRowHeight, width, kRowHeight,
                       row.first, row.last, step);
    }
    // Counted whether drawn or not, so measuring and drawing agree. With 12 named steps the second
    // row goes to y + 16, the third (18 needed) ends the loop, and the result is 2.
    ++rows;
  }
  return rows;
}

std::vector<OverlayLine> TRX_OverlayLines() {
  return {
      {UiText.MaxVoltage, TRX_RunSettingsText[0]},
      {UiText.CollectorZ, TRX_RunSettingsText[2]},
      {UiText.MaxCurrent, TRX_RunSettingsText[1]},
      {UiText.CollectorPulse, TRX_RunSettingsText[3]},
      {UiText.BaseGatePulse, TRX_RunSettingsText[4]},
      {UiText.SampleRate, TRX_RunSettingsText[5]},
  };
}

const GraphDrawing kTrxGraphDrawing = {
    .rightMargin = kGraphRightMargin,
    .title = Title,
    .xTitle = XTitle,
    .keyRows = KeyRows,
    .yTitle = YTitle,
    .overlayLines = TRX_OverlayLines,
    .slopeAxes = Slope,
};
