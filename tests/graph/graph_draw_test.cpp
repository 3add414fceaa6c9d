// The main graph with a model part made for the test: the plot rectangle found at the
// end of each redraw and used by the next one, the bands around it, traces kept in the
// plot, and the settings overlay in its corners.
#include "graph/graph_draw.h"

#include <string>
#include <vector>

#include "core/model_row.h"
#include "core/settings.h"
#include "graph/hit_areas.h"
#include "graph/overlay.h"
#include "graph/trace_store.h"
#include "graph_fixture.h"

namespace {

using namespace graphtest;

// The test model's part of the graph.
int64_t gKeyRows = 2;
struct KeyCall {
  int64_t x, y, width;
  bool draw;
};
std::vector<KeyCall> gKeyCalls;
std::vector<OverlayLine> gLines;

int64_t KeyRows(int64_t, int64_t x, int64_t y, int64_t width, bool draw) {
  gKeyCalls.push_back({x, y, width, draw});
  return gKeyRows;
}
std::string Title() { return "title"; }
AxisTitle Axis() { return {"X", "", " (V)"}; }
std::vector<OverlayLine> Lines() { return gLines; }

constexpr GraphDrawing kTestGraph = {.rightMargin = 48,
                                     .title = Title,
                                     .xTitle = Axis,
                                     .keyRows = KeyRows,
                                     .yTitle = Axis,
                                     .overlayLines = Lines};
constexpr GraphDrawing kWideMargin = {.rightMargin = 96, .keyRows = KeyRows};
constexpr ModelRow kRows[] = {{.name = "TRX803", .drawGraph = &kTestGraph},
                              {.name = "WIDE", .drawGraph = &kWideMargin},
                              {.name = "NONE"}};

constexpr int64_t kGrey = 0x404040;

class GraphDrawTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ALL_InstallModelTable(kRows);
    gKeyRows = 2;
    gKeyCalls.clear();
    gLines.clear();
    Repaint();
    GraphLayout = LayoutArea{0, 0, 400, 300, 1};
  }
  static void Repaint() {
    ASSERT_EQ(plat::CreateImage(kDisplay, 400, 320, 24, kGrey), kDisplay);
  }
  static PlotRect Expected(int64_t rows, int64_t right = 48) {
    return {48, 50, 400 - 48 - right, 300 - 50 - (24 + 24 + 8 + 16 * rows)};
  }
};

bool operator==(const PlotRect& a, const PlotRect& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

TEST_F(GraphDrawTest, ThePlotRectangleLagsTheLayoutByOneRedraw) {
  // The first redraw has no rectangle yet: it draws nothing but finds one.
  ALL_DrawGraph(kDisplay);
  EXPECT_EQ(CountNot(0, 0, 400, 320, kGrey), 0);
  EXPECT_TRUE(GraphPlotRect == Expected(2));
  ASSERT_EQ(gKeyCalls.size(), 1u);
  EXPECT_FALSE(gKeyCalls[0].draw);

  // The second draws with it: paper inside, the title strip over the graph area's top.
  ALL_DrawGraph(kDisplay);
  const PlotRect r = Expected(2);
  EXPECT_EQ(PixelOf(kDisplay, static_cast<int>(r.X + 1), static_cast<int>(r.Y + 1)),
            colours.graphPaper);
  EXPECT_EQ(PlotLeft, r.X);
  EXPECT_EQ(PlotHeight, r.Height);
  EXPECT_EQ(GraphAreaWidth, r.Width);
  EXPECT_EQ(HitAreaLeft[1485], r.X);
  EXPECT_EQ(HitAreaRight[1485], r.X + 144);
  EXPECT_EQ(HitAreaTop[1485], 0);
  // The key rows start under the tick labels, the X title and an 8-pixel gap.
  ASSERT_EQ(gKeyCalls.size(), 2u);
  EXPECT_TRUE(gKeyCalls[1].draw);
  EXPECT_EQ(gKeyCalls[1].x, r.X);
  EXPECT_EQ(gKeyCalls[1].y, r.Y + r.Height + 24 + 24 + 8);
  EXPECT_EQ(gKeyCalls[1].width, r.Width);

  // One key row less: the plot grows by 16 pixels, on the next redraw.
  gKeyRows = 1;
  ALL_DrawGraph(kDisplay);
  EXPECT_EQ(PlotHeight, r.Height);
  EXPECT_TRUE(GraphPlotRect == Expected(1));
  ALL_DrawGraph(kDisplay);
  EXPECT_EQ(PlotHeight, r.Height + 16);

  // A wider right margin narrows the plot; a model without a graph part draws nothing.
  activeInstrument = "WIDE";
  ALL_DrawGraph(kDisplay);
  EXPECT_TRUE(GraphPlotRect == Expected(1, 96));
  activeInstrument = "NONE";
  const PlotRect before = GraphPlotRect;
  ALL_DrawGraph(kDisplay);
  EXPECT_TRUE(GraphPlotRect == before);
}

TEST_F(GraphDrawTest, TracesStayInThePlotAndAreaTooSmallDrawsNothing) {
  GraphPlotRect = Expected(2);
  ALL_SetTracePointCount(0, 2);
  ALL_SetTraceLook(0, 0xFF0000FF, 2.0, "Solid");
  ALL_SetTracePoint(0, 0, -1000, 100);
  ALL_SetTracePoint(0, 1, 5000, 100);
  ALL_DrawGraph(kDisplay);
  const Changed red = Scan(kDisplay, [](int64_t p) { return p == kRed; });
  EXPECT_EQ(red.left, 48);
  EXPECT_EQ(red.right, 48 + 304 - 1);

  // A graph area smaller than its bands: the next rectangle is empty and draws nothing.
  GraphLayout = LayoutArea{0, 0, 60, 80, 1};
  ALL_DrawGraph(kDisplay);
  EXPECT_LE(GraphPlotRect.Width, 0);
  Repaint();
  HitAreaRight[1485] = 0;
  ALL_DrawGraph(kDisplay);
  EXPECT_EQ(CountNot(0, 0, 400, 320, kGrey), 0);
  EXPECT_EQ(HitAreaRight[1485], 0);
}

TEST_F(GraphDrawTest, TheOverlaySitsInItsCornerAndCoversTheTraces) {
  GraphPlotRect = PlotRect{40, 40, 300, 200};
  gLines = {{"Range", "200 pA"}, {"Averaging", "4x"}};
  const int64_t border = colours.graphMinor;
  const struct {
    int64_t mode;
    int x, y;   // a corner pixel of the box's border, 2 pixels in from the plot's
  } cases[] = {{0, 40 + 300 - 3, 40 + 200 - 3}, {1, 42, 40 + 200 - 3}, {2, 42, 42},
               {3, 40 + 300 - 3, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Repaint();
    MetadataOverlayMode = c.mode;
    ALL_DrawMetadataOverlay(kDisplay);
    EXPECT_EQ(PixelOf(kDisplay, c.x, c.y), border);
    const Changed box = Scan(kDisplay, [](int64_t p) { return p != kGrey; });
    EXPECT_EQ(box.Height(), 2 * 14 + 2 * 6);
  }
  // Mode 4 and modes the Info button never sets hide it; no lines, no box.
  for (int64_t mode : {4, 5, -1}) {
    Repaint();
    MetadataOverlayMode = mode;
    ALL_DrawMetadataOverlay(kDisplay);
    EXPECT_EQ(CountNot(0, 0, 400, 320, kGrey), 0) << mode;
  }
  Repaint();
  MetadataOverlayMode = 0;
  gLines.clear();
  ALL_DrawMetadataOverlay(kDisplay);
  EXPECT_EQ(CountNot(0, 0, 400, 320, kGrey), 0);

  // A plot narrower than the box cuts the box to the plot's width.
  gLines = {{"A rather long caption", "and a long value too"}};
  GraphPlotRect = PlotRect{40, 40, 60, 200};
  ALL_DrawMetadataOverlay(kDisplay);
  const Changed paper = Scan(kDisplay, [](int64_t p) { return p == colours.graphPaper; });
  EXPECT_EQ(paper.Width(), 60 - 2);   // the border takes a column on each side
}

TEST_F(GraphDrawTest, TheOverlayIsDrawnInFrontOfOrBehindTheTraces) {
  GraphPlotRect = Expected(2);
  gLines = {{"Range", "200 pA"}};
  MetadataOverlayMode = 2;   // top-left
  ALL_SetTracePointCount(0, 2);
  ALL_SetTraceLook(0, 0xFF0000FF, 2.0, "Solid");
  ALL_SetTracePoint(0, 0, 0, 58);   // through the box's lower part
  ALL_SetTracePoint(0, 1, 400, 58);
  for (int64_t behind : {0, 1}) {
    SCOPED_TRACE(behind);
    Repaint();
    metadataOverlayBehind = behind;
    ALL_DrawGraph(kDisplay);
    EXPECT_EQ(PixelOf(kDisplay, 53, 58) == kRed, behind == 1);
  }
}

}  // namespace
