// The curve tracer's panels on the display: the device-type presets and shown flags,
// the control panel's groups and wrapping, the tools panel, the strip under the graph,
// and a whole composed TRX803 display whose panels and tiles register their hit areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/ui_text.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "ribbon/compose.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_fixture.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_control_panel.h"
#include "tracer/trx_cursor_panels.h"
#include "tracer/trx_display.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_model_setup.h"
#include "tracer/trx_device_buttons.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tiles.h"

namespace {

using ribbontest::RibbonTest;

class TrxPanelsTest : public RibbonTest {
 protected:
  void SetUp() override {
    RibbonTest::SetUp();
    activeInstrument = "TRX803";
    ALL_TranslateUiTexts();
    NewDisplay(1400, 900);   // the main window's size: the columns and the strip fit
  }

  static bool Registered(int64_t id) { return HitAreaRight[id] != 0; }

  // The top of a selector tile: its first arrow box lies one pixel inside it.
  static int64_t TileTop(int64_t base) { return HitAreaTop[base + 1] - 1; }

  static void HideAllDeviceTypes() {
    for (int64_t k = 0; k < 16; ++k) RibbonShown[208 + 18 * k] = 0;
  }
};

TEST_F(TrxPanelsTest, DeviceTypePresets) {
  const struct Case {
    RibbonButtonProcedure* button;
    int64_t graphType;
    const char* key;
    const char* polarities;   // collector, step, offset
    const char* output;
    int64_t expectedGraphType;
    double pulse;             // collector pulse after the click (starts at 0.0001)
  } cases[] = {
      {TRX_RibbonNpnButton, 150, "NPN", "+++", "I", 150, 0.0001},
      {TRX_RibbonNpnButton, 310, "NPN", "+++", "I", 100, 0.0001},
      {TRX_RibbonNpnButton, 200, "NPN", "+++", "I", 100, 0.0001},
      {TRX_RibbonPnpButton, 120, "PNP", "---", "I", 120, 0.0001},
      {TRX_RibbonNenhButton, 320, "NENH", "+++", "V", 320, 0.0001},
      {TRX_RibbonNdeplButton, 320, "NDEPL", "+++", "V", 320, 0.0001},
      {TRX_RibbonPjfetButton, 320, "PJFET", "---", "V", 320, 0.0001},
      {TRX_RibbonDiodeButton, 320, "DIODE", "+++", "I", 500, 0.0003},
      {TRX_RibbonZenerButton, 510, "ZENER", "-++", "I", 502, 0.0003},
      {TRX_RibbonScrButton, 100, "SCR", "+++", "I", 600, 0.0003},
      {TRX_RibbonTriacQ2Button, 100, "TRIACQ2", "+--", "I", 651, 0.0003},
      {TRX_RibbonTriacQ3Button, 650, "TRIACQ3", "---", "I", 652, 0.0003},
      {TRX_RibbonTriacQ4Button, 100, "TRIACQ4", "-++", "I", 653, 0.0003},
      {TRX_RibbonOptoButton, 100, "OPTO", "+++", "I", 700, 0.0},
  };
  const auto sign = [](const std::string& p) { return p == "Positive" ? '+' : '-'; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.graphType));
    testConfigTemplate = c.graphType;
    collectorSupplyPulseLength = 0.0001;
    maxVoltageID = 2;
    maxCurrentID = 3;
    maxPowerLimitID = 9;
    TRX_PowerLimitUserFlag = 1;
    c.button(0, kModeAct, 0, 0, 0, 0);
    EXPECT_EQ(TRX_DeviceType, c.key);
    EXPECT_EQ(std::string() + sign(collectorSupplyPolarity) + sign(stepGeneratorPolarity) +
                  sign(offsetPolarity),
              c.polarities);
    EXPECT_EQ(outputMode, c.output);
    EXPECT_EQ(testConfigTemplate, c.expectedGraphType);
    EXPECT_DOUBLE_EQ(collectorSupplyPulseLength, c.pulse);
    const bool opto = c.button == TRX_RibbonOptoButton;
    EXPECT_EQ(maxVoltageID, opto ? 4 : 2);
    EXPECT_EQ(maxPowerLimitID, opto ? 6 : 9);
    EXPECT_EQ(TRX_PowerLimitUserFlag, opto ? 0 : 1);
    EXPECT_EQ(maxCurrentID, 3);
  }

  // The dot toggles the shown flag, and a second toggle restores it.
  RibbonShown[kRibbonIdZener] = 0;
  TRX_RibbonZenerButton(0, kModeToggleShown, 0, 0, 0, 0);
  EXPECT_EQ(RibbonShown[kRibbonIdZener], 1);
  TRX_RibbonZenerButton(0, kModeToggleShown, 0, 0, 0, 0);
  EXPECT_EQ(RibbonShown[kRibbonIdZener], 0);
}

// A click reaches the buttons through the dispatcher: the control panel's id and the
// tools panel's id select alike, the dot's id flips the shown flag.
TEST_F(TrxPanelsTest, ClicksOnTheButtonsIdsSelectAndToggle) {
  const auto press = [](int64_t id) {
    HitAreaUnderMouse = id;
    ALL_HandleHitAreaClick();
  };
  testConfigTemplate = 150;
  press(1117);   // N-ENH in the control panel
  EXPECT_EQ(TRX_DeviceType, "NENH");
  EXPECT_EQ(outputMode, "V");
  EXPECT_EQ(testConfigTemplate, 300);
  press(kRibbonIdTriacQ2);   // TRIAC Q2 in the tools panel
  EXPECT_EQ(TRX_DeviceType, "TRIACQ2");
  EXPECT_EQ(stepGeneratorPolarity, "Negative");
  EXPECT_EQ(testConfigTemplate, 651);
  RibbonShown[kRibbonIdOpto] = 0;
  press(kRibbonIdOpto - 9);   // OPTO's dot
  EXPECT_EQ(RibbonShown[kRibbonIdOpto], 1);
  EXPECT_EQ(TRX_DeviceType, "TRIACQ2");
}

TEST_F(TrxPanelsTest, ControlPanelGroupsAndWrapping) {
  TRX_BuildModelRibbon();
  const int64_t x = 0, y = 74, w = 288, h = 750;
  const struct Case {
    const char* name;
    int64_t shown;        // -1: none; else the only shown panel id
    int64_t testTypeTop;  // top of the test-type tile
  } cases[] = {
      {"no device type shown: no group, no gap", -1, y + 16},
      {"only ZENER: one button, then 8 pixels", kRibbonIdZener, y + 16 + 72 + 8 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ALL_ClearHitAreas();
    HideAllDeviceTypes();
    if (c.shown > 0) RibbonShown[c.shown] = 1;
    TRX_DrawControlPanel(kMainDisplayImage, x, y, w, h);
    EXPECT_EQ(TileTop(kTrxTileTestType), c.testTypeTop);
    EXPECT_EQ(Registered(1180), c.shown == kRibbonIdZener);
    EXPECT_FALSE(Registered(1099));
    // The other tiles follow in their groups, the status box and the run file last.
    EXPECT_TRUE(Registered(kTrxTileStatus));
    EXPECT_GT(TileTop(kTrxTileRunFile), HitAreaBottom[kTrxTileStatus]);
  }
  EXPECT_EQ(HitAreaTop[1180], y + 16);   // the ZENER button under its heading

  // A column narrower than two buttons puts every button on a row of its own.
  ALL_ClearHitAreas();
  for (int64_t k = 0; k < 16; ++k) RibbonShown[208 + 18 * k] = 1;
  TRX_DrawControlPanel(kMainDisplayImage, x, y, 90, h);
  EXPECT_EQ(HitAreaLeft[1099], x);
  EXPECT_EQ(HitAreaLeft[1108], x);
  EXPECT_GT(HitAreaTop[1108], HitAreaTop[1099]);
}

TEST_F(TrxPanelsTest, SelectedLookFollowsTheDeviceType) {
  TRX_BuildModelRibbon();
  TRX_DeviceType = "NPN";
  TRX_DrawControlPanel(kMainDisplayImage, 0, 74, 288, 750);
  const int64_t x = HitAreaLeft[1099] + 2, top = HitAreaTop[1099] + 2;
  EXPECT_GT(CountOf(kMainDisplayImage, x, top, 40, 40, ribbontest::kPaperActive), 0);
  TRX_DeviceType.clear();   // a hand-made polarity change
  TRX_DrawControlPanel(kMainDisplayImage, 0, 74, 288, 750);
  EXPECT_EQ(CountOf(kMainDisplayImage, x, top, 40, 40, ribbontest::kPaperActive), 0);
}

TEST_F(TrxPanelsTest, ToolsPanelDrawsEveryDeviceTypeWithItsDot) {
  TRX_BuildModelRibbon();
  HideAllDeviceTypes();
  ALL_ClearHitAreas();
  TRX_DrawToolsPanel(kMainDisplayImage, 1100, 74, kToolsColumnWidth, 750);
  for (int64_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Registered(208 + 18 * k));
    EXPECT_TRUE(Registered(199 + 18 * k));
  }
  // The rows of six, five and five buttons.
  EXPECT_EQ(HitAreaTop[kRibbonIdPdepl], HitAreaTop[kRibbonIdNpn]);
  EXPECT_GT(HitAreaTop[kRibbonIdNjfet], HitAreaTop[kRibbonIdNpn]);
  EXPECT_EQ(HitAreaTop[kRibbonIdOpto], HitAreaTop[kRibbonIdNjfet]);
  EXPECT_GT(HitAreaTop[kRibbonIdScr], HitAreaTop[kRibbonIdOpto]);
  EXPECT_EQ(HitAreaTop[kRibbonIdTriacQ4], HitAreaTop[kRibbonIdScr]);
}

TEST_F(TrxPanelsTest, StripUnderTheGraphFollowsTheRows) {
  GraphPlotRect = {50, 80, 800, 500};
  GraphLayout = {0, 74, 900, 600, 1};
  SubGraphLayout = {0, 680, 900, 150, 1};
  TRX_GraphConfig.xQuantity = "vc";
  TRX_GraphConfig.yQuantity = "ic";
  // Eight columns in a space of 799 pixels: a split table's halves are 110 + 6 x 48 =
  // 398 wide, so the 2-pixel gap between them is at x = 50 + 398 and 50 + 399. The
  // header is two lines (36 pixels) under the table's top, 686.
  constexpr int kGapX = 50 + 399;
  constexpr int kBodyTop = 686 + 36;
  const struct Case {
    int64_t steps, height;
    bool split;
  } cases[] = {{5, 138, false}, {7, 174, false}, {8, 120, true}, {9, 138, true},
               {25, 282, true}, {0, 66, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    for (int64_t s = 0; s < kTrxSteps; ++s) TRX_RunCount[s] = s < c.steps ? 10 : 0;
    CursorTableCache = -1;
    subGraphHeight = 120;
    ALL_ClearHitAreas();
    TRX_DrawCursorTableOnGraph(kMainDisplayImage);
    EXPECT_EQ(subGraphHeight, c.height);
    EXPECT_TRUE(Registered(2317));   // the splitter
    const int rows = 18 * 4;         // the first four body rows
    EXPECT_EQ(CountOf(kMainDisplayImage, kGapX, kBodyTop, 1, rows, ribbontest::kControlBackground) ==
                  rows,
              c.split);
    // A dragged height stays while the number of rows does not change.
    subGraphHeight = 200;
    TRX_DrawCursorTableOnGraph(kMainDisplayImage);
    EXPECT_EQ(subGraphHeight, 200);
  }
}

TEST_F(TrxPanelsTest, ComposedDisplayRegistersEveryPanel) {
  TRX_BuildModelRibbon();
  ALL_BuildSharedRibbon();
  RibbonShown[kRibbonIdKeyX] = 1;
  RibbonShown[kRibbonIdKeyY] = 1;
  RibbonShown[kRibbonIdKeyLarge] = 1;
  AdvancedFlag = 1;
  SmorgasbordLayout.Shown = 1;   // as the Advanced button leaves it
  TRX_GraphConfig.xQuantity = "vc";
  TRX_GraphConfig.yQuantity = "ic";
  TRX_StepSource = "tib";
  for (int64_t s = 0; s < 3; ++s) {
    TRX_RunCount[s] = 3;
    for (int64_t e = 0; e < 3; ++e) {
      TRX_RunVC_V[s][e] = e;
      TRX_RunIC_A[s][e] = 0.001 * (s + 1) * e;
      TRX_RunTIB_A[s][e] = 1e-5 * (s + 1);
    }
  }
  TRX_ComputeLiveGraphExtents(0, 0);
  ALL_ComposeMainDisplay();
  ALL_ComposeMainDisplay();   // the plot rectangle of the first pass places the traces
  // Control panel: the shown device types, every tile's boxes and the status box.
  for (int64_t id : {1099, 1108, 1117, 1126, 1153, 1162, 1171}) EXPECT_TRUE(Registered(id)) << id;
  for (int64_t base : {1558, 1567, 1576, 1585, 1594, 1603, 1612, 1621}) {
    for (int64_t box = 1; box <= 7; ++box) EXPECT_TRUE(Registered(base + box)) << base + box;
  }
  EXPECT_TRUE(Registered(1765));
  // Tools panel: every device type and its dot.
  for (int64_t k = 0; k < 16; ++k) {
    EXPECT_TRUE(Registered(208 + 18 * k)) << k;
    EXPECT_TRUE(Registered(199 + 18 * k)) << k;
  }
  // The strip under the graph and its table.
  EXPECT_TRUE(Registered(2317));
  EXPECT_EQ(CursorTableCache, 3);
  EXPECT_EQ(TRX_CursorTable[2][0], " 2");
  EXPECT_EQ(TracePointCount[2], 3);
}

}  // namespace
