// The power analysers' screen layout: the panel presets by view, the PWX70's readout
// boxes from its left column, their text heights, and the PWX70's part of the graph.
#include "power/pwx_layout.h"

#include <array>

#include "core/settings.h"
#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "power/pwx_graph_draw.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"

namespace {

using namespace graphtest;

using Rect = std::array<int64_t, 4>;
Rect Panel() { return {PanelRectX, PanelRectY, PanelRectW, PanelRectH}; }
Rect GraphPanel() { return {GraphPanelX, GraphPanelY, GraphPanelWidth, GraphPanelHeight}; }
Rect SubPanel() {
  return {SubGraphPanelX, SubGraphPanelY, SubGraphPanelWidth, SubGraphPanelHeight};
}

void SetView(int64_t mode, int64_t flag, int64_t layout) {
  PWX_ViewMode = mode, PWX_ViewFlag1 = flag, PWX_LayoutFlag1 = layout;
}

TEST_F(GraphTest, PanelPresetsFollowTheViewCode) {
  DisplayWidth = 1400, ScreenHeight = 900;
  SetView(1, 1, 1);   // code 13: readout panel, graph and sub-graph
  ALL_ComputePanelLayout();
  EXPECT_EQ(PWX_LayoutCode, 13);
  EXPECT_EQ(Panel(), (Rect{10, 87, 288, 813}));
  EXPECT_EQ(GraphPanel(), (Rect{308, 87, 1082, 323}));
  EXPECT_EQ(SubPanel(), (Rect{308, 420, 1082, 242}));

  SetView(2, 1, 1);   // code 14: big numbers, graph and sub-graph
  ALL_ComputePanelLayout();
  EXPECT_EQ(Panel(), (Rect{10, 77, 288, 607}));
  EXPECT_EQ(GraphPanel(), (Rect{298, 77, 824, 485}));
  EXPECT_EQ(SubPanel(), (Rect{298, 572, 824, 323}));

  SetView(1, 0, 1);   // code 9: readout panel and graph
  ALL_ComputePanelLayout();
  EXPECT_EQ(GraphPanel(), (Rect{308, 92, 1082, 566}));
  EXPECT_EQ(SubPanel(), (Rect{298, 572, 824, 323}));   // not named: kept
  SetView(2, 0, 0);   // code 2: the graph panel of code 9 stays
  ALL_ComputePanelLayout();
  EXPECT_EQ(Panel(), (Rect{10, 92, 1400, 808}));
  EXPECT_EQ(GraphPanel(), (Rect{308, 92, 1082, 566}));
  SetView(1, 0, 0);   // code 1 parks the graph panels out of the way
  ALL_ComputePanelLayout();
  EXPECT_EQ(GraphPanel(), (Rect{100, 100, 10, 10}));
  SetView(0, 1, 0);   // code 4 has no preset: everything stays
  ALL_ComputePanelLayout();
  EXPECT_EQ(PWX_LayoutCode, 4);
  EXPECT_EQ(GraphPanel(), (Rect{100, 100, 10, 10}));
}

TEST_F(GraphTest, ReadoutBoxesDivideTheLeftColumnIntoSixteen) {
  activeInstrument = "PWX70";
  DisplayWidth = 1400, ScreenHeight = 950, ribbonGap = 2;
  LeftRibbonLayout = LayoutArea{0, 74, 288, 800, 1};   // as the area placement makes it
  AdvancedFlag = 1;
  plat::FreeImage(kDisplay);   // no composed display yet: text is measured on a scratch image
  PWX_ReadoutSymbol[3] = "Urms";
  PWX_ReadoutDescription[7] = "rms voltage";
  PWX_CalcLayout();
  EXPECT_EQ(SmorgasbordLayout.Shown, 1);
  EXPECT_EQ(Panel(), (Rect{0, 74, 288, 800}));
  for (int64_t i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const int64_t* box = PWX_ReadoutBox[i];
    EXPECT_EQ((std::array<int64_t, 8>{box[1], box[2], box[3], box[4], box[5], box[6], box[7],
                                      box[8]}),
              (std::array<int64_t, 8>{0, 74 + (i - 1) * 50, 288, 50, 101, 109, 216, 225}));
  }
  EXPECT_GT(PWX_BigTextHeight, PWX_BigNumberGap);   // 20 pt bold over 10 pt
  EXPECT_GT(PWX_BigNumberGap, 0);
  EXPECT_EQ(PWX_BigNumberFirst, 1);
  EXPECT_EQ(PWX_BigNumberLast, 16);

  // Empty texts measure nothing; 805 pixels still give boxes of 50.
  PWX_ReadoutSymbol[3].clear();
  PWX_ReadoutDescription[7].clear();
  LeftRibbonLayout.Height = 805;
  ScreenHeight = 955;
  PWX_CalcLayout();
  EXPECT_EQ(PWX_BigTextHeight, 0);
  EXPECT_EQ(PWX_BigNumberGap, 0);
  EXPECT_EQ(PWX_ReadoutBox[16][2], 74 + 15 * 50);
  EXPECT_EQ(PWX_ReadoutBox[16][4], 50);
}

TEST_F(GraphTest, ThePwx70LegendAndCurrentAxis) {
  PWX_VoltageTraceOn = 0;   // only the current trace: its legend starts at x
  kPwx70GraphDrawing.keyRows(kDisplay, 30, 10, 150, true);
  const Changed legend = Lit();
  ASSERT_GT(legend.count, 0);
  EXPECT_LE(legend.left, 32);
  EXPECT_GT(CountIn(30, 10, 150, 16, 0xFF6400), 0);   // RGB(0, 100, 255)
  EXPECT_EQ(CountIn(30, 10, 150, 16, 0x0000FF), 0);

  NewDisplay(200, 120);
  GraphYDivisions = 4;
  for (int i = 0; i <= 4; ++i) AxisTitleTexts[i] = "1";
  kPwx70GraphDrawing.rightAxis(kDisplay, 10, 20, 80, 80);
  EXPECT_EQ(Column(92, 15, 105, colours.graphMajor),
            std::string(5, '.') + "#" + std::string(19, '.') + "#" + std::string(19, '.') + "#" +
                std::string(19, '.') + "#" + std::string(19, '.') + "#" + std::string(5, '.'));
  // Tick labels 7 pixels right of the plot, the title in the margin's outer part.
  EXPECT_GT(LitIn(97, 0, 30, 120).count, 0);
  EXPECT_GT(LitIn(150, 0, 36, 120).count, 0);
  EXPECT_EQ(LitIn(186, 0, 14, 120).count, 0);   // 10 pixels clear of the margin's edge
}

}  // namespace
