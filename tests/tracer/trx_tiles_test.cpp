// The curve tracer's ribbon tiles: their texts, hit areas, frames and flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common_state.h"
#include "common/ui_text.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "ribbon/ribbon_fixture.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"
#include "tracer/trx_tiles.h"
#include "support/program_folder.h"
#include "platform/draw.h"

namespace {

using ribbontest::RibbonTest;

using TileProc = int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);

constexpr int64_t kColumnWidth = 288;

// Draws single ribbon tiles into an off-screen image and reads the results back from shared state:
// the hit area arrays for captions and boxes, the image for pixels. The tiles place themselves by
// RibbonCursorX and RibbonCursorY, which carry over from one Draw to the next, so successive draws
// stack downwards. A test that needs a tile at a known spot must reset the cursor first.
class TrxTilesTest : public RibbonTest {
 protected:
  // The base set-up comes first, then the image that every Draw needs. With the cursor at 0,0 and
  // no gap between items, tile positions are plain multiples of the row height.
  void SetUp() override {
    RibbonTest::SetUp();
    ALL_TranslateUiTexts();   // English captions
    ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 400, 900, 24, 0), kMainDisplayImage);
    RibbonCursorX = 0;
    RibbonCursorY = 0;
    RibbonItemGap = 0;
  }

  // The procedure's return value is dropped; tests look at the hit areas and pixels it leaves
  // behind.
  static void Draw(TileProc tile) { tile(kMainDisplayImage, 2, 0, 0, kColumnWidth, 900); }
};

TEST_F(TrxTilesTest, PulseLengthsAndInstrumentStatesGiveTheirTexts) {
  const std::string micro = MicroSign;
  struct Pulse {
    double seconds;
    std::string text;
  };
  // Only lengths close to a known setting get a text. Up to 70 us counts as continuous, 80 us and
  // 300 us are named, and values 10 % away (72, 88 and 330 us) already give an empty text.
  for (const Pulse& p : {Pulse{0.0, "Continuous"}, Pulse{0.00007, "Continuous"},
                         Pulse{0.000072, ""}, Pulse{0.00008, "Pulsed: 80 " + micro + "s"},
                         Pulse{0.000088, ""}, Pulse{0.0001, ""},
                         Pulse{0.0003, "Pulsed: 300 " + micro + "s"}, Pulse{0.00033, ""},
                         Pulse{0.5, ""}}) {
    EXPECT_EQ(TRX_PulseModeText(p.seconds), p.text) << p.seconds;
  }

  TRX_SampleRunNumber = 12;
  struct State {
    int64_t state;
    const char* text;
  };
  // States 0, 2 and 3 name the stored run, its number padded to four digits (12 gives 0012.csv).
  // States 4 and 10 show live data instead, and 1 and 11 give nothing.
  for (const State& s : {State{0, "0012.csv"}, State{1, ""}, State{2, "0012.csv"},
                         State{3, "0012.csv"}, State{4, "..live Data.."},
                         State{10, "..live Data.."}, State{11, ""}}) {
    EXPECT_EQ(TRX_RunFileTileText(s.state), s.text) << s.state;
  }
}

// Each tile fills the column's width, so the next one starts 72 pixels lower.
TEST_F(TrxTilesTest, TheColumnStacksTheTilesAndRegistersEveryBoxButTheBase) {
  TRX_GraphConfig.configName = "NPN";
  TRX_GraphConfig.configDetail = "Ic/Vce";
  testConfigTemplate = 100;
  collectorSupplyPulseLength = 0.0003;
  stepGeneratorSteps = 6;
  TRX_SupplyRangeText = "Max: 60 uA";
  ConnectionStatusText = "Disconnected";
  struct Tile {
    TileProc proc;
    int64_t base;
  };
  const Tile tiles[] = {{TRX_DrawRibbonTileTestType, kTrxTileTestType},
                        {TRX_DrawRibbonTileMaxVoltage, kTrxTileMaxVoltage},
                        {TRX_DrawRibbonTileMaxCurrent, kTrxTileMaxCurrent},
                        {TRX_DrawRibbonTileMaxPower, kTrxTileMaxPower},
                        {TRX_DrawRibbonTileStepSize, kTrxTileStepSize},
                        {TRX_DrawRibbonTileStepOffset, kTrxTileStepOffset},
                        {TRX_DrawRibbonTileStepPulse, kTrxTileStepPulse},
                        {TRX_DrawRibbonTileRunFile, kTrxTileRunFile}};
  int64_t top = 0;
  for (const Tile& t : tiles) {
    SCOPED_TRACE(t.base);
    Draw(t.proc);
    // The base id itself must stay without a box; the seven ids after it are the tile's boxes.
    EXPECT_EQ(HitAreaRight[t.base], 0);
    // Empty captions are clickable too.
    for (int64_t id = t.base + 1; id <= t.base + 7; ++id) EXPECT_GT(HitAreaRight[id], 0) << id;
    // Boxes begin one pixel inside the tile: 1 for the first, 73 for the second, 145 for the
    // third.
    EXPECT_EQ(HitAreaTop[t.base + 1], top + 1);
    top += 72;
  }
  // The status tile's texts come from the link and the live read-outs.
  Draw(TRX_DrawRibbonTileStatus);
  EXPECT_EQ(HitAreaText[kTrxTileStatus + 1], "Disconnected");
  // Eight tiles of 72 put the ninth at 576. The cursor still holds that tile's top, not its
  // bottom, after it is drawn.
  EXPECT_EQ(RibbonCursorY, top);

  EXPECT_EQ(HitAreaText[kTrxTileTestType + 3], "NPN");
  EXPECT_EQ(HitAreaText[kTrxTileTestType + 4], "Ic/Vce");
  EXPECT_EQ(HitAreaText[kTrxTileTestType + 5], "[100]");
  EXPECT_EQ(HitAreaText[kTrxTileMaxCurrent + 7], "#Pulsed: 300 " + MicroSign + "s");
  EXPECT_EQ(HitAreaText[kTrxTileStepPulse + 3], "6");
  EXPECT_EQ(HitAreaText[kTrxTileStepPulse + 6], "Max: 60 uA");
  // The step pulse has its own length: the 300 us set above for the collector supply does not show
  // here.
  EXPECT_EQ(HitAreaText[kTrxTileStepPulse + 7], "#Continuous");
}

// The shipped test configurations: the graph's axis titles take their second part as
// plain subscript text, the tile's axis lines carry the markup, and every row's texts
// fit the TEST / GRAPH TYPE tile in its largest font without one text over another.
TEST_F(TrxTilesTest, TheShippedTestConfigurationsFitTheTileAndGiveTrueSubscripts) {
  // The shipped file is copied to the path the loader reads, so the real rows are tested.
  testsupport::WriteAll(kTrxTestConfigFile,
                        testsupport::ReadAll(std::string(ZELO_ASSETS_DIR) + "/settings/TestConfigurations.csv"));
  TRX_LoadTestConfigurations();
  // (288 - 50) / 2 = 119 pixels.
  const int64_t c = (kColumnWidth - 50) / 2;   // a cell of the tile's top and bottom rows
  int64_t rows = 0;
  for (int64_t type = kTrxFirstGraphType; type <= kTrxLastGraphType; ++type) {
    // An empty first cell marks a graph type with no configuration.
    if (TRX_TestConfigs[type][0].empty()) continue;
    ++rows;
    SCOPED_TRACE(type);
    TRX_ApplyTestConfiguration(type);
    const TestConfigRow& g = TRX_GraphConfig;
    for (const std::string* plain : {&g.xLabel, &g.xLabelSub, &g.yLabel, &g.yLabelSub, &g.configName,
                                     &g.configDetail}) {
      EXPECT_EQ(plain->find_first_of("{}"), std::string::npos) << *plain;
    }
    // A label V with the second part CE must give "X axis: V{CE}": the braces are added only in
    // the title.
    EXPECT_EQ(g.xTitle, "X axis: " + g.xLabel + "{" + g.xLabelSub + "}");
    EXPECT_EQ(g.yTitle, "Y axis: " + g.yLabel + "{" + g.yLabelSub + "}");
    // TextWidth measures in the font set last, so each font is chosen before its check. The limit
    // here is 2 * 119 - 4 = 234 pixels.
    plat::SetDrawingFont(3);   // 20 pt bold: the value cell keeps its largest font
    EXPECT_LE(plat::TextWidth(g.configName), 2 * c - 4) << g.configName;
    plat::SetDrawingFont(1);   // the top row's captions, side by side
    EXPECT_LE(plat::TextWidth(" " + g.configDetail) + plat::TextWidth("[" + std::to_string(type) + "] "), 2 * c)
        << g.configDetail;
  }
  // Guards against a file that failed to load, where every type would be skipped and the loop
  // would check nothing.
  EXPECT_GE(rows, 10);
}

// A top-left caption too long for the row is cut before the top-right one: the right
// caption's pixels are the same as beside a short text.
TEST_F(TrxTilesTest, ALongCaptionStopsBeforeTheNextOne) {
  TRX_GraphConfig.configName = "NPN";
  testConfigTemplate = 100;
  // Collects the pixels under "[100] ", right-aligned in its box, from the position the latest
  // draw registered. It uses EXPECT_TRUE because a fatal ASSERT cannot be used in a function that
  // returns a value.
  const auto rightCaption = [] {
    plat::SetDrawingFont(1);
    const int64_t right = HitAreaRight[kTrxTileTestType + 5] - 1;
    const int64_t left = right - plat::TextWidth("[100] ");
    const int64_t top = HitAreaTop[kTrxTileTestType + 5];
    const int64_t h = HitAreaBottom[kTrxTileTestType + 5] - 1 - top;
    std::vector<int64_t> pixels;
    EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
    for (int64_t yy = top; yy < top + h; ++yy) {
      for (int64_t xx = left; xx < right; ++xx) pixels.push_back(plat::Point(static_cast<int>(xx), static_cast<int>(yy)));
    }
    plat::StopDrawing();
    return pixels;
  };
  TRX_GraphConfig.configDetail = "short";
  Draw(TRX_DrawRibbonTileTestType);
  const std::vector<int64_t> beside = rightCaption();
  TRX_GraphConfig.configDetail = std::string(200, 'W');
  // The cursor is not reset, so this tile lands one row below the first. The comparison still
  // holds because the lambda reads the refreshed hit area.
  Draw(TRX_DrawRibbonTileTestType);
  EXPECT_EQ(rightCaption(), beside);
}

TEST_F(TrxTilesTest, StepTilesFollowTheOutputModeAndTheBitStepMode) {
  TRX_AdcBitsTileText = "100 mV";
  TRX_AdcRangeText = "10 uA";
  TRX_RangeTile2Text = "0 V";
  TRX_RangeTileText = "0 A";
  TRX_OffsetRangeText = "0-20 uA";
  struct Case {
    const char* mode;
    int64_t bitStep, counts;
    const char* size, *bits, *sizeMode, *offset;
  };
  // The bits text needs both the bit step mode and a count other than zero; the third and fourth
  // cases each take one away.
  for (const Case& c :
       {Case{"V", 1, 5, "100 mV", "5 bits", "#Voltage Mode", "0 V"},
        Case{"I", 1, 5, "10 uA", "5 bits", "#Current Mode", "0 A"},
        Case{"V", 0, 5, "100 mV", "", "#Voltage Mode", "0 V"},
        Case{"V", 1, 0, "100 mV", "", "#Voltage Mode", "0 V"},
        // Any other mode leaves what the slots held.
        Case{"?", 1, 5, "kept", "kept", "kept", "kept"}}) {
    SCOPED_TRACE(std::string(c.mode) + std::to_string(c.bitStep) + std::to_string(c.counts));
    // Texts outlast a draw, so each slot is preset; otherwise an unwritten slot would show the
    // previous case's text.
    for (int64_t id : {kTrxTileStepSize + 3, kTrxTileStepSize + 5, kTrxTileStepSize + 7,
                       kTrxTileStepOffset + 3}) {
      HitAreaText[id] = "kept";
    }
    outputMode = c.mode;
    BitStepMode = c.bitStep;
    TRX_BitStepCounts = c.counts;
    RibbonCursorX = RibbonCursorY = 0;
    Draw(TRX_DrawRibbonTileStepSize);
    Draw(TRX_DrawRibbonTileStepOffset);
    EXPECT_EQ(HitAreaText[kTrxTileStepSize + 3], c.size);
    EXPECT_EQ(HitAreaText[kTrxTileStepSize + 5], c.bits);
    EXPECT_EQ(HitAreaText[kTrxTileStepSize + 7], c.sizeMode);
    EXPECT_EQ(HitAreaText[kTrxTileStepOffset + 3], c.offset);
  }
  EXPECT_EQ(HitAreaText[kTrxTileStepOffset + 7], "#Range: 0-20 uA");
}

TEST_F(TrxTilesTest, PowerTileTurnsRedOverTheLimitAndTilesTakeAFreshRow) {
  // Over the limit comes first, so the second pass also proves that the colour returns to yellow.
  for (int64_t over : {1, 0}) {
    TRX_PowerOverLimit = over;
    // Puts the tile's corner back on pixel 0,0, the one read below.
    RibbonCursorX = RibbonCursorY = 0;
    Draw(TRX_DrawRibbonTileMaxPower);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
    EXPECT_EQ(plat::Point(0, 0), over == 1 ? kTrxTileRed : kTrxTileYellow);
    plat::StopDrawing();
  }
  // A tile after a narrower item wraps to the column's left edge below it.
  RibbonCursorX = 100;
  // At X 100 a tile 288 wide no longer fits the column, so it moves down by the row height: 0 +
  // 72, plus the one-pixel inset, gives 73.
  RibbonCursorY = 0;
  RibbonRowHeight = 72;
  Draw(TRX_DrawRibbonTileRunFile);
  EXPECT_EQ(HitAreaLeft[kTrxTileRunFile + 1], 1);
  EXPECT_EQ(HitAreaTop[kTrxTileRunFile + 1], 73);
}

}  // namespace
