// Frames painted only where their drawing changed: on the displays of every family,
// after each change of state the frame the program paints (in the changed tiles only,
// where it can) has the very pixels of the same state painted in full, and the screen
// shows that frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/core_state.h"
#include "core/fonts.h"
#include "core/settings.h"
#include "common/common_state.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "picoammeter/pkm_state.h"
#include "platform/draw.h"
#include "platform/draw_testing.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_state.h"
#include "support/held_clock.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_state.h"

namespace {

constexpr int64_t kCopy = 9001;     // a copy of the composed display
constexpr int64_t kShown = 9002;    // what the screen shows

struct Step {
  const char* what;
  std::function<void()> change;
};

// The pixels of an image, row by row; empty when it does not exist.
struct Pixels {
  int width = 0, height = 0;
  std::vector<int64_t> colour;
};

class DisplayDamageTest : public apptest::AppTest {
 protected:
  void TearDown() override {
    clock_.Release();
    plat::FreeImage(kCopy);
    plat::FreeImage(kShown);
    AppTest::TearDown();
  }

  void Start(const std::string& model) {
    StoreModel(model);
    ASSERT_EQ(ALL_StartProgram(), 1);
    ALL_DrainWindowEvents();
    ASSERT_EQ(ScreenOpenFlag, 1);
    // Nothing on the display may move with the clock between two compositions.
    clock_.Hold(plat::ElapsedMs());
  }

  // The pixels of an image read from a copy (reading the display itself would open a
  // pass on it, which makes its next frame a full one).
  static Pixels Read(int64_t image, int width = -1, int height = -1) {
    Pixels p;
    if (width < 0) width = plat::ImageWidth(image), height = plat::ImageHeight(image);
    if (plat::GrabImage(image, kCopy, 0, 0, width, height) != kCopy) return p;
    p.width = plat::ImageWidth(kCopy), p.height = plat::ImageHeight(kCopy);
    p.colour.reserve(static_cast<size_t>(p.width) * p.height);
    if (!plat::StartDrawing(plat::ImageTarget(kCopy))) return Pixels{};
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) p.colour.push_back(plat::Point(x, y));
    }
    plat::StopDrawing();
    return p;
  }

  // Empty when the same; else where the first pixel differs.
  static std::string Difference(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height) {
      return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
             std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (size_t i = 0; i < a.colour.size(); ++i) {
      if (a.colour[i] == b.colour[i]) continue;
      size_t count = 0;
      for (size_t j = i; j < a.colour.size(); ++j) count += a.colour[j] != b.colour[j] ? 1 : 0;
      const auto x = static_cast<int>(i % static_cast<size_t>(a.width));
      const auto y = static_cast<int>(i / static_cast<size_t>(a.width));
      char text[160];
      std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%d, %d): %06llx and %06llx", count, x, y,
                    static_cast<unsigned long long>(a.colour[i]), static_cast<unsigned long long>(b.colour[i]));
      return text;
    }
    return "";
  }

  // The screen shows the composed display (over the display's size).
  static void ExpectScreenShowsTheDisplay() {
    ASSERT_EQ(plat::GrabShownScreenForTest(kShown), kShown);
    EXPECT_EQ(Difference(Read(kShown, plat::ImageWidth(kMainDisplayImage), plat::ImageHeight(kMainDisplayImage)),
                         Read(kMainDisplayImage)),
              "")
        << "the screen against the display";
  }

  // Redraws as the main loop does after a change (at least once) until a frame comes
  // out unchanged; the screen shows every frame painted.
  static void RedrawUntilSettled() {
    for (int i = 0; i < 6; ++i) {
      ALL_RedrawDisplay(false);
      ExpectScreenShowsTheDisplay();
      if (ALL_DisplaySettled()) return;
    }
    ADD_FAILURE() << "the display keeps changing";
  }

  // After each step: the frame as the program painted it equals the same state painted
  // in full. Returns the number of frames painted in part.
  static uint64_t Walk(const std::vector<Step>& steps) {
    const uint64_t before = plat::DamagedRepaintsForTest();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      RedrawUntilSettled();
      const Pixels painted = Read(kMainDisplayImage);
      // A mark drawn on the display from outside makes the next frame a full one.
      EXPECT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
      plat::Plot(0, 0, 0x123456);
      plat::StopDrawing();
      const uint64_t repaints = plat::DamagedRepaintsForTest();
      ALL_RedrawDisplay(false);
      EXPECT_EQ(plat::DamagedRepaintsForTest(), repaints) << "painted in full";
      EXPECT_EQ(Difference(painted, Read(kMainDisplayImage)), "") << "painted in part against in full";
      ExpectScreenShowsTheDisplay();
      RedrawUntilSettled();   // the next step starts from a settled frame
    }
    return plat::DamagedRepaintsForTest() - before;
  }

  // The changes every display takes: a button's look, colours, a font reload and a
  // resize of the drawing screen (and back).
  static std::vector<Step> CommonSteps() {
    return {
        {"the PNG button's busy look", [] { ALL_StartRibbonBusy(kBusyPng); }},
        {"the Advanced button", [] { AdvancedFlag = AdvancedFlag == 1 ? 0 : 1; }},
        {"the control text colour", [] { colours.controlText = 0x3080F0; }},
        {"the graph's background colour", [] { colours.graphBackground = 0x202838; }},
        {"the fonts loaded again", [] { ALL_LoadFonts(0); }},
        {"the display made smaller", [] { ScreenHeight -= 40; }},
        {"the size back", [] { ScreenHeight += 40; }},
    };
  }

  testsupport::HeldClock clock_;
};

// Samples streaming into a picoammeter's record, as its recorder stores them.
void AddPkmSamples(int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const int64_t n = SessionSampleCount;
    PKM_SampleCh1[n] = 1e-9 * (1.5 + std::sin(0.3 * static_cast<double>(n)));
    PKM_SampleCh2[n] = 2e-9 * std::cos(0.2 * static_cast<double>(n));
    PKM_SampleRangeCh1[n] = PKM_SampleRangeCh2[n] = 2e-8;
    PKM_SampleTimeMs[n] = 50 * n;
    SessionSampleCount = n + 1;
  }
  PKM_Ch1PeakPositive = 2.5e-9 + 1e-12 * static_cast<double>(SessionSampleCount);
}

// A sweep's worth of steps in the curve tracer's run: the redraw makes them traces.
void FillTrxRun(int64_t traces, int64_t points, double scale) {
  for (const char* code : {"vr", "vb", "vc", "tvb", "ir", "ib", "ic", "tib"}) {
    auto* values = const_cast<TrxRunArray*>(TRX_RunArrayOf(code));
    if (values == nullptr) continue;
    for (int64_t t = 0; t < traces; ++t) {
      for (int64_t i = 0; i <= points; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(points);
        (*values)[t][i] = code[0] == 'i' ? scale * 0.01 * (1 - std::exp(-6 * f)) * static_cast<double>(t + 1) / traces
                                         : 10 * f + 0.001 * static_cast<double>(t);
      }
    }
  }
  for (int64_t t = 0; t < traces; ++t) {
    TRX_RunCount[t] = points;
    for (int64_t i = 0; i <= points; ++i) TRX_RunStatus[t][i] = 0;
  }
}

TEST_F(DisplayDamageTest, PicoammeterStreaming) {
  Start("PKM600");
  std::vector<Step> steps = {
      {"the first frames", [] {}},
      {"samples stream in", [] { AddPkmSamples(60); }},
      {"one more packet", [] { AddPkmSamples(1); }},
      {"another packet", [] { AddPkmSamples(1); }},
  };
  for (Step& step : CommonSteps()) steps.push_back(step);
  steps.push_back({"a packet after all that", [] { AddPkmSamples(1); }});
  EXPECT_GT(Walk(steps), 0u);
}

TEST_F(DisplayDamageTest, CurveTracerWithTracesAndCursors) {
  Start("TRX803");
  std::vector<Step> steps = {
      {"the first frames", [] {}},
      {"a sweep's traces", [] { FillTrxRun(8, 300, 1.0); }},
      {"the traces change", [] { FillTrxRun(8, 300, 0.8); }},
      {"cursor measurements", [] {
         CursorMeasurements = 1;
         CursorXA.Enabled = CursorXB.Enabled = 1;
         CursorXA.Value = 2.0;
         CursorXB.Value = 7.5;
       }},
      {"a cursor moves", [] { CursorXA.Value = 3.0; }},
  };
  for (Step& step : CommonSteps()) steps.push_back(step);
  EXPECT_GT(Walk(steps), 0u);
}

TEST_F(DisplayDamageTest, PowerAnalyser) {
  Start("PWX70");
  std::vector<Step> steps = {{"the first frames", [] {}}};
  for (Step& step : CommonSteps()) steps.push_back(step);
  EXPECT_GT(Walk(steps), 0u);
}

TEST_F(DisplayDamageTest, SignatureAnalyser) {
  Start("SGX500");
  std::vector<Step> steps = {
      {"the first frames", [] {}},
      {"the Advanced mode", [] { SGX_Mode = "Advanced"; }},
  };
  for (Step& step : CommonSteps()) steps.push_back(step);
  EXPECT_GT(Walk(steps), 0u);
}

}  // namespace
