// The PWX70's panels: readings, value table, big numbers, channel and tools panels.
// Texts are checked against the same text drawn by the test into a scratch image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/core_state.h"
#include "core/fonts.h"
#include "graph/graph_state.h"
#include "graph/hit_ids.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "power/pwx_commands.h"
#include "power/pwx_display.h"
#include "power/pwx_fixture.h"
#include "power/pwx_hit_ids.h"
#include "power/pwx_layout.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_protocol.h"
#include "support/program_folder.h"

namespace {

constexpr int64_t kDisplay = kMainDisplayImage;
constexpr int64_t kScratch = 44;
constexpr int kLineStep = 20;   // the readings' lines, closer than font 4's box is high

class PwxPanelTest : public pwxtest::PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    ASSERT_TRUE(plat::InitApplication());
    ALL_LoadFonts(0);
    activeInstrument = "PWX70";
    ASSERT_EQ(plat::CreateImage(kDisplay, 1400, 900, 24, 0), kDisplay);
    FillReadouts();
  }

  void TearDown() override {
    plat::StopDrawing();
    plat::FreeImage(kDisplay);
    plat::FreeImage(kScratch);
    PwxTest::TearDown();
  }

  // The buttons' pictures come from the program's graphics folder.
  testsupport::ProgramFolder assets_{true};

  // The readout table as the start-up fills it (without opening a screen).
  static void FillReadouts() {
    const char* rows[][4] = {
        {"0.000", "V", "Urms", "rms voltage"}, {"0.000", "A", "Irms", "rms current"},
        {"0.000", "W", "P", "active power"},   {"0.000", "VA", "S", "apparent power"},
        {"0.000", "VAr", "Q", "reactive power"}, {"0.000", "", "PF", "power factor"},
        {"0.000", "", "", ""},                 {"0.000", "Hz", "Freq", "frequency"},
        {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""},
        {"0.000", "V", "Upk", "U +peak"},      {"0.000", "V", "-Upk", "U -peak"},
        {"0.000", "A", "Ipk", "I +peak"},      {"0.000", "A", "-Ipk", "I -peak"}};
    for (int64_t i = 1; i <= 16; ++i) {
      PWX_ReadoutValue[i] = rows[i - 1][0];
      PWX_ReadoutUnit[i] = rows[i - 1][1];
      PWX_ReadoutSymbol[i] = rows[i - 1][2];
      PWX_ReadoutDescription[i] = rows[i - 1][3];
    }
  }

  static int64_t Pixel(int64_t image, int x, int y) {
    if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
    const int64_t c = plat::Point(x, y);
    plat::StopDrawing();
    return c;
  }

  // True when the display shows text drawn at (x, y) in font on paper in ink: every
  // pixel of the text's box (its top `rows` rows, where the next line overlaps the box)
  // equals a scratch rendering of the same text.
  static bool ShowsText(int x, int y, const std::string& text, int64_t font, int64_t ink,
                        int64_t paper, int rows = 1 << 20) {
    EXPECT_EQ(plat::CreateImage(kScratch, 1400, 900, 24, paper), kScratch);
    if (!plat::StartDrawing(plat::ImageTarget(kScratch))) return false;
    plat::SetDrawingFont(font);
    const int w = plat::TextWidth(text), h = std::min(plat::TextHeight(text), rows);
    plat::DrawText(x, y, text, ink, paper);
    plat::StopDrawing();
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) {
        if (Pixel(kScratch, xx, yy) != Pixel(kDisplay, xx, yy)) return false;
      }
    }
    return w > 0;
  }

  static int CountIn(int x, int y, int w, int h, int64_t colour) {
    int n = 0;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return 0;
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) n += plat::Point(xx, yy) == colour ? 1 : 0;
    }
    plat::StopDrawing();
    return n;
  }
};

TEST_F(PwxPanelTest, ReadingsPanelShowsTheReadoutsAndPlacesItsGainBoxes) {
  struct Place {
    int64_t x, y, w;
  };
  for (const Place p : {Place{1000, 80, 300}, Place{40, 10, 250}}) {
    SCOPED_TRACE(std::to_string(p.x));
    PWX_DrawReadingsPanel(kDisplay, p.x, p.y, p.w, 800);
    const int tx = static_cast<int>(p.x + 8);
    const int top = static_cast<int>(p.y + 16);
    EXPECT_TRUE(ShowsText(tx, top + 4, "Urms:  0.000 V", 4, colours.controlText,
                          colours.controlBackground, kLineStep));
    EXPECT_TRUE(ShowsText(tx, top + 104, "PF:    0.000", 4, colours.controlText,
                          colours.controlBackground, kLineStep));
    EXPECT_TRUE(ShowsText(tx, top + 124, "Freq:  0.000 Hz", 4, colours.controlText,
                          colours.controlBackground, kLineStep));
    // Below: 150 for the readouts, a heading, 90 for the peaks, a heading, two ADC
    // boxes of 58 and the gain heading.
    const int64_t gainCursor = p.y + 16 + 150 + 16 + 90 + 16 + 58 + 58 + 16;
    EXPECT_EQ(HitAreaLeft[kHitPwxVoltGain], p.x + 4);
    EXPECT_EQ(HitAreaRight[kHitPwxVoltGain], p.x + p.w - 4);
    EXPECT_EQ(HitAreaTop[kHitPwxVoltGain], gainCursor + 2);
    EXPECT_EQ(HitAreaBottom[kHitPwxVoltGain], gainCursor + 38);
    EXPECT_EQ(HitAreaTop[kHitPwxCurrentGain], gainCursor + 42 + 2);
    EXPECT_EQ(HitAreaBottom[kHitPwxCurrentGain], gainCursor + 42 + 38);
    EXPECT_EQ(HitAreaText[kHitPwxTimebase.value()], "100ms");
    EXPECT_EQ(HitAreaText[kHitPwxTimebase.aboveLeft()], "Timebase");
    EXPECT_EQ(HitAreaText[kHitPwxAcquisition.aboveLeft()], "Acquisition");
    EXPECT_GT(HitAreaRight[kHitPwxAcquisition.right()], 0);
  }
}

// The strip under the graph: (x 100, width 600) from the graph, top 414, 200 high.
class PwxValueTableTest : public PwxPanelTest {
 protected:
  void SetUp() override {
    PwxPanelTest::SetUp();
    GraphPlotRect = {100, 50, 600, 300};
    SubGraphLayout = {90, 400, 620, 216, 1};
  }
  static constexpr int kTop = 414, kHeight = 200, kX = 100, kWidth = 600;
  static constexpr int64_t kVrmsColour = 0x00C8FF;
};

TEST_F(PwxValueTableTest, FewBlocksShowTheFrameAndAZeroTitle) {
  PWX_BlockCount = 1;
  PWX_BlockVrms[0] = 230.0;
  PWX_DrawValueTable(kDisplay);
  EXPECT_EQ(Pixel(kDisplay, kX - 1, kTop - 1), 0x505050);
  EXPECT_EQ(CountIn(kX, kTop + 20, kWidth, kHeight - 20, kVrmsColour), 0);   // no line
  EXPECT_EQ(HitAreaLeft[kHitPwxValueTable], kX);
  EXPECT_EQ(HitAreaBottom[kHitPwxValueTable], kTop + 16);

  // The title is drawn without a paper of its own: compare against the background.
  EXPECT_EQ(plat::CreateImage(kScratch, 1400, 900, 24, colours.graphBackground), kScratch);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kScratch)));
  plat::SetDrawingFont(9);
  plat::SetDrawingMode(plat::kDrawTransparentText);
  const int w = plat::TextWidth("Vrms  0.000 V");
  plat::DrawText(kX + 4, kTop + 2, "Vrms  0.000 V", kVrmsColour);
  plat::StopDrawing();
  for (int x = kX + 4; x < kX + 4 + w; ++x) {
    ASSERT_EQ(Pixel(kScratch, x, kTop + 8), Pixel(kDisplay, x, kTop + 8)) << x;
  }
}

// Which blocks the strip spans: a constant series lies at mid-height; a dip one block
// before the window stays out of it, a dip in the window's first block does not.
TEST_F(PwxValueTableTest, TheTimebaseSetsTheBlocksShown) {
  struct Case {
    double timebase;
    int64_t dipFromEnd;   // blocks before the newest
    bool flat;
  };
  const Case cases[] = {{0.1, 21, true}, {0.1, 20, false}, {10.0, 1001, true}, {10.0, 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.timebase) + " / " + std::to_string(c.dipFromEnd));
    ASSERT_EQ(plat::CreateImage(kDisplay, 1400, 900, 24, 0), kDisplay);
    PWX_BlockCount = 3000;
    for (int64_t k = 0; k < 3000; ++k) PWX_BlockVrms[k] = 5.0;
    PWX_BlockVrms[3000 - c.dipFromEnd] = -1000.0;
    PWX_TimebaseSeconds = c.timebase;
    PWX_DrawValueTable(kDisplay);
    const int mid = kTop + kHeight / 2;   // 5 +- 1.2 puts 5 here
    const int onMid = CountIn(kX, mid, kWidth, 1, kVrmsColour);
    if (c.flat) {
      EXPECT_GE(onMid, kWidth - 1);
      EXPECT_EQ(CountIn(kX, kTop + 20, kWidth, 60, kVrmsColour), 0);
    } else {
      EXPECT_LT(onMid, kWidth / 2);
    }
  }
}

TEST_F(PwxValueTableTest, AStripTooLowDrawsNothing) {
  SubGraphLayout.Height = 25;
  PWX_BlockCount = 50;
  PWX_DrawValueTable(kDisplay);
  EXPECT_EQ(CountIn(0, 0, 1400, 900, 0), 1400 * 900);
  EXPECT_EQ(HitAreaRight[kHitPwxValueTable], 0);
}

TEST_F(PwxPanelTest, BigNumberRowsAlternateAndCarryTheirTexts) {
  DisplayWidth = 1400, ScreenHeight = 900;
  PWX_CalcLayout();
  PWX_ReadoutValue[1] = "229.874";
  PWX_ViewMode = 0;
  PWX_DrawAltView(kDisplay, 0, 0, 0, 0);
  EXPECT_EQ(CountIn(0, 0, 1400, 900, 0), 1400 * 900);   // only view 2 draws

  PWX_ViewMode = 2;
  PWX_DrawAltView(kDisplay, 0, 0, 0, 0);
  for (int64_t i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const int64_t* box = PWX_ReadoutBox[i];
    ASSERT_GT(box[4], 0);
    const int64_t fill = i % 2 == 1 ? colours.controlPaper : colours.controlPaperActive;
    EXPECT_EQ(Pixel(kDisplay, static_cast<int>(box[1] + 1), static_cast<int>(box[2] + 1)), fill);
    EXPECT_EQ(Pixel(kDisplay, static_cast<int>(box[6]), static_cast<int>(box[2] + 1)),
              colours.controlText);
    // The empty rows 9..12 hold only their fill and the line.
    const int filled = CountIn(static_cast<int>(box[1]), static_cast<int>(box[2]),
                               static_cast<int>(box[3]), static_cast<int>(box[4]), fill);
    const bool empty = i >= 9 && i <= 12;
    EXPECT_EQ(filled == box[3] * box[4] - box[4], empty);
  }
  const int64_t* first = PWX_ReadoutBox[1];
  plat::StartDrawing(plat::ImageTarget(kDisplay));
  plat::SetDrawingFont(6);
  const int64_t valueWidth = plat::TextWidth(" 229.874");
  const int64_t valueHeight = plat::TextHeight(" 229.874");
  plat::StopDrawing();
  EXPECT_TRUE(ShowsText(static_cast<int>(first[7] - valueWidth),
                        static_cast<int>(first[2] + first[4] / 2 - valueHeight / 2 + 1), " 229.874",
                        6, colours.controlText, colours.controlPaper));
}

TEST_F(PwxPanelTest, ChannelControlsShowRangesAndTraceSwitches) {
  PWX_DrawChannelPanel(kDisplay, 20, 700, 0, 0);
  EXPECT_EQ(HitAreaText[1326], "300 V");
  EXPECT_EQ(HitAreaText[1335], "10 A");
  EXPECT_EQ(HitAreaText[1327], " V1");
  EXPECT_EQ(HitAreaText[1329], "Auto range");
  EXPECT_EQ(HitAreaText[1344], "300 V");
  EXPECT_EQ(HitAreaText[1345], " V2");
  // [-], [+] and the field of V1; V2 one row lower in its own block; C3 bottom right.
  EXPECT_EQ(HitAreaLeft[1324], 21);
  EXPECT_EQ(HitAreaTop[1324], 700 + 18);
  EXPECT_EQ(HitAreaLeft[1325], 20 + 141 - 25);
  EXPECT_EQ(HitAreaLeft[1326], 45);
  EXPECT_EQ(HitAreaTop[1342], 774 + 18);
  EXPECT_EQ(HitAreaLeft[1369], 164 + 1);
  EXPECT_EQ(HitAreaTop[1369], 848 + 18);
  EXPECT_EQ(Pixel(kDisplay, 22, 701), 0x00FFFF);   // V1 yellow while its trace is on
  EXPECT_EQ(Pixel(kDisplay, 166, 701), 0x0000FF);  // C1 red

  // Trace off: dark grey; the label is still drawn in black on it.
  PWX_HandlePanelCommand(kHitPwxVoltageTrace);
  PWX_VoltageRange = 150;
  PWX_CurrentRange = 0.5;
  PWX_DrawChannelPanel(kDisplay, 20, 700, 0, 0);
  EXPECT_EQ(Pixel(kDisplay, 22, 701), 0x303030);
  EXPECT_GT(CountIn(45, 700, 60, 17, 0), 0);
  EXPECT_EQ(HitAreaText[1326], "150 V");
  EXPECT_EQ(HitAreaText[1335], "500 mA");
  PWX_HandlePanelCommand(kHitPwxVoltageTrace);
  PWX_DrawChannelPanel(kDisplay, 20, 700, 0, 0);
  EXPECT_EQ(Pixel(kDisplay, 22, 701), 0x00FFFF);

  // Every part of V2 to C3 is inert.
  const double v = PWX_VoltageRange, c = PWX_CurrentRange;
  for (int64_t id : {1342, 1343, 1344, 1345, 1351, 1352, 1353, 1360, 1361, 1362, 1369, 1370, 1371}) {
    EXPECT_EQ(PWX_HandlePanelCommand(id), 0) << id;
  }
  EXPECT_EQ(PWX_VoltageRange, v);
  EXPECT_EQ(PWX_CurrentRange, c);
  EXPECT_EQ(PWX_VoltageTraceOn, 1);
  EXPECT_EQ(PWX_ShowCurrentTrace, 1);
}

TEST_F(PwxPanelTest, ToolsPanelRegistersItsButtonsAndTheSessionTile) {
  // The shared buttons' looks, as the start-up builds them.
  for (RibbonButtonProcedure* button : {ALL_RibbonConnectButton, ALL_RibbonCommsButton,
                                        ALL_RibbonSettingsButton, ALL_RibbonHelpButton,
                                        ALL_RibbonAdvancedButton}) {
    button(0, kModeBuild, 0, 0, 0, 0);
  }
  PWX_DrawToolsPanel(kDisplay, 100, 120, 288, 600);
  for (int64_t id : {10, 496, 172, 127, 1, 2387, 2388, 2389}) {
    EXPECT_GT(HitAreaRight[id], 0) << id;
    EXPECT_GE(HitAreaLeft[id], 100) << id;
    EXPECT_GE(HitAreaTop[id], 120) << id;
  }
  EXPECT_LT(HitAreaTop[10], HitAreaTop[172]);
  EXPECT_LT(HitAreaTop[172], HitAreaTop[2389]);
  EXPECT_EQ(IsDrawingStarted, 0);
  EXPECT_EQ(RibbonItemGap, 0);
}

}  // namespace
