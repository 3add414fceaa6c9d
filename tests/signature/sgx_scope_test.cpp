// The signature analysers' view layouts, the scope picture and the traces on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graph/graph_state.h"
#include "links/links_state.h"
#include "signature/sgx_layout.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/sgx_traces.h"
#include "signature/testplan/sgx_plan_table.h"
#include "sgx_display_helpers.h"
#include "sgx_fixture.h"

namespace sgxtest {
namespace {

using ScopeTest = SgxTest;

struct Rect {
  int64_t x, y, w, h;
  // Lets a whole box be compared in a single check.
  bool operator==(const Rect&) const = default;
};

struct LayoutCase {
  const char* mode;
  const char* view;
  int64_t areaWidth;
  Rect pane;
  int64_t scopeWidth;   // of the scope image
  int64_t miniScopes;
  int64_t slot;         // slot checked, -1: none
  Rect slotBox;
  int64_t pcbShown;
  Rect pcb;
};

TEST_F(ScopeTest, ViewLayoutsOfTheArea) {
  // The origin is not 0, so a layout that forgets to add the area's position fails.
  constexpr int64_t x = 10, y = 20;
  // At a width of 1000 the scope gets half less a 2-pixel gap, 498. The right half has a column
  // pitch of 500 / 3 = 166 and a row pitch of 600 / 3 = 200, and each slot is inset by 2 pixels on
  // every side: the middle one of nine starts at 500 + 166 + 2 and measures 162 x 196. A width of
  // 4 counts as 10, giving a pane of 5 - 2 = 3.
  const LayoutCase cases[] = {
      {"Advanced", "9miniscopes", 1000, {x, y, 498, 600}, 498, 9, 4,
       {x + 500 + 168, y + 202, 162, 196}, 0, {}},
      {"Advanced", "PCB", 1000, {x, y, 498, 600}, 498, 0, -1, {}, 1, {x + 500, y, 500, 600}},
      {"Advanced", "6miniscopes+TestTree", 1000, {x, y, 498, 600}, 498, 6, 5,
       {x + 500 + 168, y + 402, 162, 196}, 0, {}},
      {"Advanced", "3miniscopes+TestTree+BadTree", 1000, {x, y, 498, 600}, 498, 3, 2,
       {x + 502, y + 402, 496, 196}, 0, {}},
      {"Advanced", "2miniscopes+PCB+TestTree", 1000, {x, y, 498, 600}, 498, 2, 1,
       {x + 668, y + 2, 162, 196}, 1, {x + 500, y + 200, 500, 400}},
      {"Advanced", "miniscope+PCB+TestTree+BadTree", 1000, {x, y, 498, 600}, 498, 1, 0,
       {x + 502, y + 2, 496, 196}, 1, {x + 500, y + 200, 500, 400}},
      // A hand-edited view name: nine mini-scopes.
      {"Advanced", "12miniscopes", 1000, {x, y, 498, 600}, 498, 9, 8,
       {x + 500 + 334, y + 402, 162, 196}, 0, {}},
      // Basic and Basic-Auto: the scope takes the whole area, whatever the view.
      {"Basic", "PCB", 1000, {x, y, 1000, 600}, 1000, 0, -1, {}, 0, {}},
      {"Basic-Auto", "9miniscopes", 1000, {x, y, 1000, 600}, 1000, 0, -1, {}, 0, {}},
      // A narrow area counts as 10 pixels; the image keeps its 100-pixel minimum.
      {"Advanced", "9miniscopes", 4, {x, y, 3, 600}, 100, 9, -1, {}, 0, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.view + " " + std::to_string(c.areaWidth));
    SGX_Mode = c.mode;
    SGX_DisplayView = c.view;
    GraphLayout = {x, y, c.areaWidth, 600, 1};
    SGX_ComputeViewLayout();
    EXPECT_EQ((Rect{SGX_ScopePaneX, SGX_ScopePaneY, SGX_ScopePaneWidth, SGX_ScopePaneHeight}), c.pane);
    // Going by their use, SGX_ScopeOrigin is the width of the scope image and SGX_ScopeSize its
    // height.
    EXPECT_EQ(SGX_ScopeOrigin, c.scopeWidth);
    EXPECT_EQ(SGX_ScopeSize, 600);
    EXPECT_EQ(SGX_MiniScopeCount, c.miniScopes);
    if (c.slot >= 0) {
      const auto j = c.slot;
      EXPECT_EQ((Rect{SGX_MiniScopeX[j], SGX_MiniScopeY[j], SGX_MiniScopeWidth[j], SGX_MiniScopeHeight[j]}),
                c.slotBox);
    }
    // Without mini-scopes slot 0 is checked, otherwise slot 9, just past the largest layout. The
    // first PCB case follows one with nine slots, so it shows that old slots are emptied.
    EXPECT_EQ(SGX_MiniScopeWidth[c.miniScopes == 0 ? 0 : 9], 0);   // unused slots stay empty
    EXPECT_EQ(SGX_PcbPaneShown, c.pcbShown);
    if (c.pcbShown == 1) {
      EXPECT_EQ((Rect{SGX_PcbPaneX, SGX_PcbPaneY, SGX_PcbPaneWidth, SGX_PcbPaneHeight}), c.pcb);
    }
  }
}

// The panel sizing and the layout agree on the scope image, so a redraw asks for new
// scope pictures only when the area or the mode changed.
TEST_F(ScopeTest, PanelSizesRequestRedrawsOnlyWhenTheAreaOrModeChanges) {
  SGX_Mode = "Advanced";
  SGX_DisplayView = "9miniscopes";
  GraphLayout = {288, 72, 1000, 600, 1};
  // This first call sets the sizes that the later calls are compared with; its own redraw request
  // is not checked.
  SGX_ComputePanelSizes();
  // The panel image takes a third of what the scope leaves, 502 / 3 = 167, one pixel more than the
  // layout's column pitch of 166.
  EXPECT_EQ(SGX_MiniPanelSize[0].width, (1000 - 498) / 3);
  EXPECT_EQ(SGX_MiniPanelSize[8].height, 200);
  for (int pass = 0; pass < 3; ++pass) {
    // The layout writes the scope size too. If it differed from the panel sizing by even one
    // pixel, every redraw would ask for another and the pictures would never settle.
    SGX_ComputeViewLayout();   // inside the composition
    SGX_ScopeRedrawFlag = 0;
    SGX_PanelRedrawFlag = 0;
    SGX_ComputePanelSizes();   // the next redraw
    EXPECT_EQ(SGX_ScopeRedrawFlag, 0);
    EXPECT_EQ(SGX_PanelRedrawFlag.load(), 0);
  }
  GraphLayout.Width = 900;
  SGX_ComputePanelSizes();
  EXPECT_EQ(SGX_ScopeRedrawFlag, 1);
  // Cleared so that the next request can come from the change of mode alone, with the area still
  // 900 wide.
  SGX_ScopeRedrawFlag = 0;
  SGX_Mode = "Basic";
  SGX_ComputePanelSizes();
  EXPECT_EQ(SGX_ScopeRedrawFlag, 1);
  // In Basic mode the scope takes the whole area and leaves no width for mini panels, so they
  // stand at 100 pixels.
  EXPECT_EQ(SGX_MiniPanelSize[4].width, 100);
}

struct LabelCase {
  float amplitude, ohms, hz;
  const char* currentTop;
  const char* currentBottom;
  const char* voltageLeft;
  const char* voltageRight;
  const char* summary;
};

TEST_F(ScopeTest, LabelsFollowTheAppliedGenerator) {
  // The current labels are amplitude over resistance: 400 mV / 100 ohms is 4 mA, and 200 mV /
  // 10000 ohms is 0.02 mA, written as 20uA. Both currents and voltages change unit by their own
  // size.
  const LabelCase cases[] = {
      {400, 100, 50, "+4mA", "-4mA", "-400mV", "+400mV", "Vpk=400mV, Z=100ohms, f=50Hz"},
      {200, 10000, 50, "+20uA", "-20uA", "-200mV", "+200mV", "Vpk=200mV, Z=10kohms, f=50Hz"},
      {2000, 1000, 1000, "+2mA", "-2mA", "-2V", "+2V", "Vpk=2V, Z=1kohms, f=1kHz"},
      // No resistance: no current scale, so no current labels.
      {200, 0, 50, "", "", "-200mV", "+200mV", "Vpk=200mV, Z=0ohms, f=50Hz"},
  };
  // The tests call the drawing without a layout pass, so the image size has to be set by hand.
  SGX_ScopeOrigin = SGX_ScopeSize = 200;
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.summary);
    SGX_AppliedAmplitude = c.amplitude;
    SGX_AppliedSourceResistance = c.ohms;
    SGX_AppliedFrequency = c.hz;
    SGX_DrawScope();
    EXPECT_EQ(SGX_ScopeLabels[1], c.currentTop);
    EXPECT_EQ(SGX_ScopeLabels[3], c.currentBottom);
    EXPECT_EQ(SGX_ScopeLabels[4], c.voltageLeft);
    EXPECT_EQ(SGX_ScopeLabels[6], c.voltageRight);
    EXPECT_EQ(SGX_ScopeLabels[5], c.summary);
    for (const int empty : {2, 7, 8, 9, 12}) EXPECT_EQ(SGX_ScopeLabels[empty], "");
    // The mask is the same in all four cases, even in the one where the current labels are empty.
    EXPECT_EQ(SGX_ScopeElementMask, "111111111001");
  }
}

TEST_F(ScopeTest, TitleAndCounterOfTheCurrentRecordInAdvancedOnly) {
  // The literal is split after the pound sign because a hex escape takes in every hex digit that
  // follows, and "C3" would become part of it. The sign stands for a comma within a name.
  MakePlan({{.name = "R12\xC2\xA3" "C3", .userText = "bias"}, {.name = "C4"}});
  SGX_AppliedAmplitude = 200;
  SGX_AppliedSourceResistance = 10000;
  SGX_TestPlanFileName = "testplans\\board.ept";
  struct Case {
    const char* mode;
    int64_t record;
    const char* title;
    const char* counter;
  };
  // The counter shows the table row over the last row, with the plan row included, so two records
  // give "2/3" for the first. It still counts beyond the table, where the title is already empty.
  const Case cases[] = {
      {"Advanced", 2, "R12,C3, bias", "2/3"},
      {"Advanced", 3, "C4", "3/3"},
      {"Advanced", 1, "testplans\\board.ept", "1/3"},
      {"Advanced", 9, "", "9/3"},   // beyond the last row: no title
      {"Basic", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.record));
    SGX_Mode = c.mode;
    SGX_RecordIndex = c.record;
    SGX_DrawScope();
    EXPECT_EQ(SGX_ScopeLabels[11], c.title);
    EXPECT_EQ(SGX_ScopeLabels[10], c.counter);
  }
}

// A 300 x 300 scope with the margin 50: the plotting box runs from 25 to 275.
class ScopePixels : public SgxTest {
 protected:
  // Each element has its own pure colour, so a single pixel tells which of them was drawn there.
  static constexpr int64_t kFrame = 0x0000FF;
  static constexpr int64_t kCross = 0x00FF00;
  static constexpr int64_t kGrid = 0xFF0000;
  void SetUp() override {
    SgxTest::SetUp();
    SGX_ScopeOrigin = SGX_ScopeSize = 300;
    SGX_ColourScope1Background = 0;
    SGX_ColourScope1Outline = kFrame;
    SGX_ColourScopeXCrosshair = kCross;
    SGX_ColourScope1Graticule = kGrid;
    SGX_AppliedAmplitude = 200;
    SGX_AppliedSourceResistance = 10000;
    SGX_AppliedFrequency = 50;
    // Basic mode keeps the title and counter of a record off the picture, so they cannot cover a
    // tested pixel.
    SGX_Mode = "Basic";
  }
};

TEST_F(ScopePixels, FrameCrosshairAndGraticuleByMode) {
  struct Case {
    const char* crosshair;
    const char* graticule;
    int64_t frameAt100x25;    // top edge, away from every mark
    int64_t centreAt150x100;  // vertical centre line, inside the box
    int64_t tickAt150x40;     // classic's top tick runs 25..41
  };
  // The centre line is probed at y = 100 and y = 40 because Classic draws just a short tick at the
  // top: it colours the second point but not the first. Classic also leaves out the frame.
  const Case cases[] = {
      {"On", "Off", kFrame, kCross, kCross},
      {"Off", "Off", kFrame, 0, 0},
      {"Classic", "Off", 0, 0, kCross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.crosshair) + " " + c.graticule);
    SGX_Scope1CrosshairMode = c.crosshair;
    SGX_Scope1GraticuleMode = c.graticule;
    SGX_DrawScope();
    // The coordinates below hold for a 300-pixel picture, so a wrong size ends the test here.
    ASSERT_EQ(plat::ImageWidth(kSgxScopeImage), 300);
    EXPECT_EQ(PixelAt(kSgxScopeImage, 100, 25), c.frameAt100x25);
    EXPECT_EQ(PixelAt(kSgxScopeImage, 150, 100), c.centreAt150x100);
    EXPECT_EQ(PixelAt(kSgxScopeImage, 150, 40), c.tickAt150x40);
  }
  // The graticule: dashes on the division lines (every 25 pixels from the centre), none
  // on the frame edges.
  SGX_Scope1CrosshairMode = "Off";
  SGX_Scope1GraticuleMode = "On";
  SGX_DrawScope();
  // Division lines lie at 150 plus or minus multiples of 25, so row 100 is one and row 99 is not.
  // The strip from x = 51 to 74 keeps clear of the vertical lines.
  const auto grid = [](int64_t c) { return c == kGrid; };
  // Between the vertical lines at x = 50 and 75: row 100 is a division, row 99 none.
  EXPECT_GT(CountPixels(kSgxScopeImage, 51, 100, 24, 1, grid), 5);
  EXPECT_EQ(CountPixels(kSgxScopeImage, 51, 99, 24, 1, grid), 0);
  EXPECT_EQ(CountPixels(kSgxScopeImage, 30, 25, 240, 1, grid), 0);
}

TEST_F(ScopePixels, StatusLineStartsAtItsCorner) {
  ASSERT_NE(plat::CreateImage(kSgxScopeOverlayImage, 300, 300, 24, 0), 0);
  SGX_DrawScopeStatusText(300, 300, 50, kSgxScopeOverlayImage, 0x123456, "Stable, Count: 1");
  const auto lit = [](int64_t c) { return c != 0; };
  // The text may light pixels from (170, 255) on; the two strips checked next, to the left and
  // above, must stay black.
  EXPECT_GT(CountPixels(kSgxScopeOverlayImage, 170, 255, 130, 20, lit), 0);
  EXPECT_EQ(CountPixels(kSgxScopeOverlayImage, 0, 0, 170, 300, lit), 0);
  EXPECT_EQ(CountPixels(kSgxScopeOverlayImage, 0, 0, 300, 255, lit), 0);
}

TEST_F(ScopePixels, TracePointsBeyondFullScaleLandOnTheBoxEdge) {
  ASSERT_NE(plat::CreateImage(kSgxScopeOverlayImage, 300, 300, 24, 0), 0);
  // With every point at 0 the trace rests on the centre (150, 150), so the two points set below
  // are the only ones that leave it.
  std::fill(std::begin(SGX_LiveScaledX), std::end(SGX_LiveScaledX), 0.0f);
  std::fill(std::begin(SGX_LiveScaledY), std::end(SGX_LiveScaledY), 0.0f);
  // Half the box is 125 pixels, so twice the full scale would reach 150 + 250 = 400 and is held to
  // 275. Negative Y runs upwards, to 150 - 250 = -100, held to 25.
  SGX_LiveScaledX[2] = 2.0f;   // twice the full scale of 1 V, to the right
  SGX_LiveScaledY[3] = -2.0f;  // twice the full scale, up
  constexpr int64_t kInk = 0x00FFFF;
  SGX_DrawClippedLine(300, 300, 50, kSgxScopeOverlayImage, kInk, 0, 1.0f, 1.0f);
  EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 275, 150), kInk);
  EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 276, 150), 0);
  EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 150, 25), kInk);
  EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 150, 24), 0);
  // The first point is held to the image only.
  SGX_LiveScaledX[1] = 2.0f;
  // Index 1 is where the trace starts. Its 400 is held to the last image column, 299, and not to
  // the box edge at 275.
  SGX_DrawClippedLine(300, 300, 50, kSgxScopeOverlayImage, kInk, 0, 1.0f, 1.0f);
  EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 299, 150), kInk);
  // A full scale of 0 draws nothing.
  ASSERT_NE(plat::CreateImage(kSgxScopeOverlayImage, 300, 300, 24, 0), 0);
  SGX_DrawClippedLine(300, 300, 50, kSgxScopeOverlayImage, kInk, 0, 0.0f, 1.0f);
  EXPECT_EQ(CountPixels(kSgxScopeOverlayImage, 0, 0, 300, 300, [](int64_t c) { return c != 0; }), 0);
}

// After a freeze three panel redraws draw on black; the fourth has the scope again.
TEST_F(ScopePixels, FreezeGivesThreeRedrawsOnBlack) {
  SGX_Scope1CrosshairMode = "Off";
  SGX_Scope1GraticuleMode = "Off";
  // Supplies the scope picture whose frame pixel at (100, 25) tells whether a redraw started from
  // the scope or from black.
  SGX_DrawScope();
  SGX_PendingRedraws = 3;
  for (int redraw = 1; redraw <= 4; ++redraw) {
    SCOPED_TRACE(redraw);
    SGX_RunPanelRedraw();
    EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 100, 25), redraw <= 3 ? 0 : kFrame);
  }
  // The fourth redraw finds the count at 0 and must not take it below.
  EXPECT_EQ(SGX_PendingRedraws, 0);
}

TEST_F(ScopePixels, AdvancedShowsTheStoredDutSignatureOfJudgedRecordsOnly) {
  SGX_Mode = "Advanced";
  SGX_Scope1CrosshairMode = "Off";
  SGX_Scope1GraticuleMode = "Off";
  SGX_ColourScopeXTraceGoldenSig = 0x00A5FF;
  SGX_ColourScopeXTraceDUTSig = 0xFF00FF;
  SGX_SignatureScale = 10000;
  // 0.2 V is the full scale at an amplitude of 200 mV, so all 64 points fall on the right edge at
  // (275, 150), well away from the golden signature at the centre.
  const std::vector<std::pair<float, float>> dut(64, {0.2f, 0.0f});   // right edge
  // Both records carry the same points and differ in status alone, so the status must decide
  // whether the curve appears.
  MakePlan({{.status = "Good", .dutPoints = dut}, {.status = "Untested", .dutPoints = dut}});
  for (const auto& [record, shown] : {std::pair{2, true}, std::pair{3, false}}) {
    SCOPED_TRACE(record);
    SGX_RecordIndex = record;
    SGX_DrawScope();
    // The stored signatures are checked on the overlay, which the panel redraw composes from the
    // scope picture drawn just before.
    SGX_RunPanelRedraw();
    EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 275, 150) == 0xFF00FF, shown);
    EXPECT_EQ(PixelAt(kSgxScopeOverlayImage, 150, 150), 0x00A5FF);   // the golden, all at 0
  }
}

TEST_F(ScopeTest, StoredSignatureCountsAreHeldToTheBuffersAndTheTable) {
  struct Case {
    const char* count;
    int64_t lastColumn;
    int64_t expected;
  };
  // A count is held to the 128 points of a buffer and to the columns there are: with the last
  // column at 100, 69 columns follow the count in column 31, enough for 34 whole pairs. Text that
  // is no number and negative counts give 0, and 1e30 must not overflow on its way to an integer.
  const Case cases[] = {{"64", 576, 64},  {"500", 576, 128}, {"1e30", 576, 128}, {"-3", 576, 0},
                        {"abc", 576, 0},  {"64", 100, 34},   {"7", 31, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count) + " " + std::to_string(c.lastColumn));
    SGX_ResetPlanTable(2, c.lastColumn);
    if (c.lastColumn >= 31) SGX_SetPlanCell(2, 31, c.count);
    // The buffers have exactly the size the reader may fill, so a larger count taken from a plan
    // must not make it write past them.
    float x[kSignaturePoints] = {};
    float y[kSignaturePoints] = {};
    EXPECT_EQ(SGX_ReadPlanSignature(2, kGoldenCountColumn, x, y), c.expected);
  }
}

}  // namespace
}  // namespace sgxtest
