// The signature analysers' mini-scopes, their graph area and the PCB view.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "graph/graph_state.h"
#include "signature/sgx_layout.h"
#include "signature/sgx_miniscopes.h"
#include "signature/sgx_pcb.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/sgx_traces.h"
#include "sgx_display_helpers.h"
#include "sgx_fixture.h"

namespace sgxtest {
namespace {

constexpr int64_t kGolden = 0x00FF00;
constexpr int64_t kDut = 0xFF0000;
constexpr int64_t kText = 0xFFFFFF;

class MiniScopeTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    SGX_BackgroundDrawColour = 0;
    SGX_ScopeTextColour = kText;
    SGX_ColourScopeXTraceGoldenSig = kGolden;
    SGX_ColourScopeXTraceDUTSig = kDut;
    SGX_ScopeXCrosshairMode = "Off";
  }
  static int Lit(int x, int y, int w, int h) {
    return CountPixels(kSgxMiniImage, x, y, w, h, [](int64_t c) { return c != 0; });
  }
  static int Coloured(int64_t image, int x, int y, int w, int h, int64_t colour) {
    return CountPixels(image, x, y, w, h, [&](int64_t c) { return c == colour; });
  }
};

TEST_F(MiniScopeTest, SmallSizesAreBlackAndNothingMore) {
  MakePlan({{.name = "R1"}});
  for (const auto& [w, h, ew, eh] : {std::tuple{59, 80, 59, 80}, std::tuple{80, 59, 80, 59},
                                     std::tuple{0, -5, 1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SGX_DrawMiniScope(w, h, 2, 2);
    ASSERT_EQ(plat::ImageWidth(kSgxMiniImage), ew);
    ASSERT_EQ(plat::ImageHeight(kSgxMiniImage), eh);
    EXPECT_EQ(Lit(0, 0, ew, eh), 0);
  }
}

// Row 1 shows only the plan's file name (in the middle), n + 1 only "END" (top right),
// rows outside the plan the background alone.
TEST_F(MiniScopeTest, WhatEachRecordPositionShows) {
  MakePlan({{.name = "R1"}, {.name = "R2"}});
  SGX_TestPlanFileName = "testplans\\board.ept";
  struct Case {
    int64_t record;
    bool topRight, middle, bottom;
  };
  const Case cases[] = {{1, false, true, false}, {2, true, true, true}, {4, true, false, false},
                        {0, false, false, false}, {5, false, false, false}, {-3, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SGX_DrawMiniScope(200, 160, c.record, 3);
    EXPECT_EQ(Lit(150, 0, 50, 16) > 0, c.topRight);
    EXPECT_EQ(Lit(0, 80, 200, 18) > 0, c.middle);
    EXPECT_EQ(Lit(0, 140, 200, 20) > 0, c.bottom);
  }
}

TEST_F(MiniScopeTest, CaptionsOfTheRecord) {
  struct Case {
    int64_t a, r, f;
    const char* caption;
  };
  const Case cases[] = {{200, 0, 50, "Vpk=200mV, Z=0ohms, f=50Hz"},
                        {2000, 10000, 1000, "Vpk=2V, Z=10kohms, f=1kHz"},
                        {999, 999, 999, "Vpk=999mV, Z=999ohms, f=999Hz"}};
  for (const Case& c : cases) EXPECT_EQ(SGX_MiniScopeCaption(c.a, c.r, c.f), c.caption);
  EXPECT_EQ(SGX_UnescapeComma("R12\xC2\xA3" "C3"), "R12,C3");
  EXPECT_EQ(SGX_UnescapeComma("R12\xA3" "C3"), "R12,C3");
  EXPECT_EQ(SGX_UnescapeComma("\xC3\xA3"), "\xC3\xA3");   // "ã" stays itself
}

// Curves are scaled by the record's own amplitude and resistance (0 ohms counts as
// 10000 for the scale); beyond full scale they land on the box edge; the DUT curve
// only for judged records; an amplitude of 0 draws no curve at all.
TEST_F(MiniScopeTest, CurvesOfTheRecord) {
  SGX_ScopeTextColour = 0;   // texts out of the way
  const std::vector<std::pair<float, float>> rightEdge(64, {2.0f, 0.0f});   // 10 x full scale
  const std::vector<std::pair<float, float>> topEdge(64, {0.0f, -0.0004f});  // 20 uA x 20
  MakePlan({{.amplitude = "200", .resistance = "0", .status = "Untested", .goldenPoints = topEdge,
             .dutPoints = rightEdge},
            {.amplitude = "200", .resistance = "10000", .status = "Bad", .goldenPoints = topEdge,
             .dutPoints = rightEdge},
            {.amplitude = "0", .status = "Good", .goldenPoints = topEdge, .dutPoints = rightEdge}});
  // 200 x 160: box from (25, 25) to (175, 135), centre (100, 80).
  struct Case {
    int64_t record;
    int goldenOnTop, dutOnRight;
  };
  const Case cases[] = {{2, 1, 0}, {3, 1, 1}, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SGX_DrawMiniScope(200, 160, c.record, 4);
    EXPECT_EQ(Coloured(kSgxMiniImage, 100, 25, 1, 1, kGolden), c.goldenOnTop);
    EXPECT_EQ(Coloured(kSgxMiniImage, 175, 80, 1, 1, kDut), c.dutOnRight);
    EXPECT_EQ(Coloured(kSgxMiniImage, 176, 0, 24, 160, kDut), 0);
  }
}

// Each slot shows its own record: slot i of k shows current - (k - 1) / 2 + i.
TEST_F(MiniScopeTest, EachSlotShowsItsOwnRecord) {
  SGX_Mode = "Advanced";
  SGX_DisplayView = "3miniscopes+TestTree";
  SGX_ColourScope1Text = 0;
  SGX_ColourScope1Background = 0;
  const std::vector<std::pair<float, float>> rightEdge(64, {2.0f, 0.0f});
  std::vector<PlanRecord> records(6);
  for (PlanRecord& r : records) r.status = "Untested";
  records[2].status = "Bad";   // row 4: the one slot with a DUT curve
  for (PlanRecord& r : records) r.dutPoints = rightEdge;
  MakePlan(records);
  GraphLayout = {0, 0, 1200, 600, 1};
  SGX_ComputePanelSizes();
  SGX_ComputeViewLayout();
  SGX_RecordIndex = 5;
  SGX_RunScopeRedraw();
  for (int64_t d = -4; d <= 4; ++d) EXPECT_TRUE(plat::ImageExists(kSgxKeptMiniImage + 4 + d)) << d;
  ASSERT_NE(plat::CreateImage(kMainDisplayImage, 1200, 600, 24, 0), 0);
  SGX_DrawMiniScopes(kMainDisplayImage);
  ASSERT_EQ(SGX_MiniScopeCount, 3);
  const auto bluish = [](int64_t c) { return (c & 0xFF0000) > 0x800000 && (c & 0x00FFFF) < 0x004040; };
  for (int64_t slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const int n = CountPixels(kMainDisplayImage, static_cast<int>(SGX_MiniScopeX[slot]),
                              static_cast<int>(SGX_MiniScopeY[slot]), static_cast<int>(SGX_MiniScopeWidth[slot]),
                              static_cast<int>(SGX_MiniScopeHeight[slot]), bluish);
    EXPECT_EQ(n > 0, slot == 0) << "slot 0 shows record 4";
  }
}

TEST_F(MiniScopeTest, GraphAreaWithoutScopeDataStillDrawsSlotsAndCaption) {
  SGX_Mode = "Advanced";
  SGX_DisplayView = "9miniscopes";
  plat::FreeImage(kSgxScopeOverlayImage);
  SGX_AppliedAmplitude = 2000;
  SGX_AppliedSourceResistance = 100;
  SGX_AppliedFrequency = 50;
  GraphLayout = {0, 0, 1000, 600, 1};
  ASSERT_NE(plat::CreateImage(kMainDisplayImage, 1000, 600, 24, 0x404040), 0);
  SGX_DrawMiniScopes(kMainDisplayImage);
  const auto green = [](int64_t c) { return ((c >> 8) & 0xFF) > 0x30 && (c & 0xFF00FF) == 0; };
  const auto yellow = [](int64_t c) { return (c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && (c >> 16) < 0x40; };
  EXPECT_GT(CountPixels(kMainDisplayImage, 20, 20, 200, 24, green), 0);   // "SGX - No Scope Data"
  EXPECT_EQ(PixelAt(kMainDisplayImage, 100, 300), 0);                     // the pane in black
  EXPECT_EQ(PixelAt(kMainDisplayImage, static_cast<int>(SGX_MiniScopeX[0]),
                    static_cast<int>(SGX_MiniScopeY[0])), 0x003C00);      // a slot's frame
  EXPECT_GT(CountPixels(kMainDisplayImage, 4, 582, 300, 18, yellow), 0);   // the caption
}

class PcbTest : public MiniScopeTest {
 protected:
  static constexpr int64_t kPhoto = 0x202020;
  void SetUp() override {
    MiniScopeTest::SetUp();
    ASSERT_NE(plat::CreateImage(kSgxPcbImage, 100, 100, 24, kPhoto), 0);
    SGX_PcbImageLoaded = "board.png";
    ASSERT_NE(plat::CreateImage(kMainDisplayImage, 400, 200, 24, 0x777777), 0);
  }
};

// The panel maps the 100 x 100 photograph onto 200 x 200 pixels at (0, 0).
TEST_F(PcbTest, MarkersByPinStatusAndPosition) {
  MakePlan({
      {.status = "Good", .golden = "Yes", .pin = "1", .pinX = "50", .pinY = "50"},    // square
      {.status = "Good", .golden = "", .pin = "10", .pinX = "25", .pinY = "75"},      // round, no golden
      {.status = "Bad", .golden = "Yes", .pin = "1A", .pinX = "0", .pinY = "0"},      // no position
      {.status = "Bad", .golden = "Yes", .pin = "2", .pinX = "80", .pinY = "20", .number = "delete"},
      {.status = "Bad", .golden = "Yes", .pin = "2", .pinX = "150", .pinY = "50"},    // beyond the photo
  });
  SGX_RecordIndex = 3;   // crosshair through (50, 150)
  EXPECT_EQ(SGX_DrawPcbPanel(kMainDisplayImage, 0, 0, 200, 200), 0);
  EXPECT_EQ(PixelAt(kMainDisplayImage, 96, 96), SGX_ColourGood);      // a square's corner
  EXPECT_EQ(PixelAt(kMainDisplayImage, 94, 94), 0);                   // its dark outline
  EXPECT_EQ(PixelAt(kMainDisplayImage, 52, 152), SGX_ColourPcbMarker);
  EXPECT_EQ(PixelAt(kMainDisplayImage, 45, 145), kPhoto);             // round: no corner
  EXPECT_EQ(PixelAt(kMainDisplayImage, 2, 2), kPhoto);                // no marker at 0, 0
  EXPECT_EQ(PixelAt(kMainDisplayImage, 160, 40), kPhoto);             // deleted record
  EXPECT_EQ(PixelAt(kMainDisplayImage, 300, 100), 0x777777);          // outside the panel
  EXPECT_EQ(PixelAt(kMainDisplayImage, 10, 150), SGX_ForegroundColour);   // crosshair
  EXPECT_EQ(PixelAt(kMainDisplayImage, 50, 10), SGX_ForegroundColour);
}

TEST_F(PcbTest, SmallPanelsAndMissingPhotographs) {
  MakePlan({{.pin = "1", .pinX = "50", .pinY = "50"}});
  EXPECT_EQ(SGX_DrawPcbPanel(kMainDisplayImage, 0, 0, 19, 200), 1);
  EXPECT_EQ(SGX_DrawPcbPanel(kMainDisplayImage, 0, 0, 200, 19), 1);
  EXPECT_EQ(PixelAt(kMainDisplayImage, 5, 5), 0x777777);   // not even the black
  SGX_PcbImageLoaded.clear();
  EXPECT_EQ(SGX_DrawPcbPanel(kMainDisplayImage, 0, 0, 200, 200), 0);
  EXPECT_EQ(PixelAt(kMainDisplayImage, 100, 100), 0);       // black, no photograph, no pin
  EXPECT_GT(CountPixels(kMainDisplayImage, 4, 4, 120, 16, [](int64_t c) { return c != 0; }), 0);
}

}  // namespace
}  // namespace sgxtest
