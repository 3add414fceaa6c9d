// The curve tracer's part of the main graph: key rows by the number of named steps,
// the axis titles from the graph configuration, the overlay's lines and the slope's
// name.
#include "tracer/trx_graph_draw.h"

#include <string>

#include "common/ui_text.h"
#include "graph/graph_state.h"
#include "graph/graph_fixture.h"
#include "graph/trace_store.h"
#include "tracer/trx_state.h"

namespace {

using namespace graphtest;

constexpr int64_t kTraceRed = 0xFF0000FF;

TEST_F(GraphTest, StepKeyRowsFollowTheNamedSteps) {
  const struct {
    int64_t named, keys, rows;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {9, 1, 1}, {10, 1, 2}, {17, 1, 2}, {18, 1, 3}, {25, 1, 3},
               {25, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.named << " named, keys " << c.keys);
    KeyEntryCount = c.named;
    GraphKeysFlag = c.keys;
    EXPECT_EQ(TRX_DrawStepKeyRows(kDisplay, 10, 20, 180, false), c.rows);
  }
  EXPECT_EQ(Lit().count, 0);   // counted, not drawn

  // Ten named steps: the tenth sits in a second row, one column (width / 9) in.
  for (int t = 0; t < 10; ++t) {
    TraceName[t] = "s" + std::to_string(t);
    ALL_SetTraceColour(t, kTraceRed);
  }
  KeyEntryCount = 10;
  GraphKeysFlag = 1;
  EXPECT_EQ(TRX_DrawStepKeyRows(kDisplay, 0, 20, 180, true), 2);
  EXPECT_EQ(PixelOf(kDisplay, 2 + 20 + 5, 20 + 16 + 8), kRed);   // row 2 at x + 20
  EXPECT_EQ(LitIn(0, 36, 20, 16).count, 0);
}

TEST_F(GraphTest, TitlesOverlayAndSlopeComeFromTheGraphConfiguration) {
  TRX_GraphConfig.xLabel = "V";
  TRX_GraphConfig.xLabelSub = "CE";
  TRX_GraphConfig.xNote = "COLLECTOR";
  TRX_GraphConfig.xUnit = "V";
  TRX_GraphConfig.yLabel = "I";
  TRX_GraphConfig.yLabelSub = "C";
  TRX_GraphConfig.yUnit = "A";
  TRX_GraphConfig.xQuantity = "vc";
  TRX_GraphConfig.yQuantity = "ic";
  GraphXUnitPrefix = "m";
  GraphYUnitPrefix = "u";
  const AxisTitle x = kTrxGraphDrawing.xTitle();
  EXPECT_EQ(x.symbol + "|" + x.subscript + "|" + x.caption, "V|CE| (mV) COLLECTOR");
  EXPECT_EQ(GraphXUnit, "mV");
  const AxisTitle y = kTrxGraphDrawing.yTitle();
  EXPECT_EQ(y.caption, " (uA) ");
  EXPECT_EQ(GraphYUnitLabel, "uA");

  graphTitle = "BC547";
  EXPECT_EQ(kTrxGraphDrawing.title(), "BC547");

  for (int i = 0; i < 6; ++i) TRX_RunSettingsText[i] = "v" + std::to_string(i);
  UiText.CollectorZ = "Kollektor Z";   // captions come translated
  const std::vector<OverlayLine> lines = TRX_OverlayLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1].caption, "Kollektor Z");
  std::string values;
  for (const OverlayLine& line : lines) values += line.value;
  EXPECT_EQ(values, "v0v2v1v3v4v5");

  ALL_DrawSlopeMeasurement(1.5, 0.001);   // the active model's axes: V over A
  EXPECT_EQ(SlopeText, "Slope Resistance: ");
}

}  // namespace
