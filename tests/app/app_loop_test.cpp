// The main loop of the started program: the event drain, redraw pacing, minimise and
// restore, and the quit path.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app_fixture.h"
#include "common/help.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/draw_testing.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "power/pwx_state.h"
#include "ribbon/compose.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

TEST(LoopWaitTest, SleepsUntilTheEarliestDeadline) {
  constexpr int64_t kNow = 10000;
  struct Case {
    const char* what;
    LoopTimers timers;
    int64_t wait;
  };
  auto at = [](int64_t familyDue, int64_t streamDue, bool open, bool stale, int64_t lastRedraw) {
    return LoopTimers{kNow, familyDue, streamDue, open, stale, lastRedraw};
  };
  const Case cases[] = {
      {"nothing due: the heartbeat", at(kNothingDue, kNothingDue, true, false, kNow - 500), kLongestLoopWaitMs},
      {"stale display, frame long ago", at(kNothingDue, kNothingDue, true, true, kNow - 500), 0},
      {"stale display, frame 5 ms ago", at(kNothingDue, kNothingDue, true, true, kNow - 5), 12},
      {"stale display, screen closed", at(kNothingDue, kNothingDue, false, true, kNow - 5), kLongestLoopWaitMs},
      {"family's poll in 250 ms", at(kNow + 250, kNothingDue, true, false, kNow - 5), 250},
      {"family's deadline passed", at(kNow - 3, kNothingDue, true, false, kNow - 5), 0},
      {"family's deadline beyond the heartbeat", at(kNow + 5000, kNothingDue, true, false, kNow), kLongestLoopWaitMs},
      {"family busy, pass every ms", at(kNow + 1, kNothingDue, true, true, kNow - 5), 1},
      {"stream flush before the family", at(kNow + 250, kNow + 40, true, false, kNow), 40},
      {"family before the frame", at(kNow + 3, kNothingDue, true, true, kNow - 5), 3},
      {"frame before the family", at(kNow + 100, kNothingDue, true, true, kNow - 10), 7},
  };
  for (const Case& c : cases) EXPECT_EQ(ALL_ChooseLoopWait(c.timers), c.wait) << c.what;
}

TEST(LoopWaitTest, OnlyAPassThatNothingReachedIsQuiet) {
  constexpr int64_t kNow = 10000;
  PassFacts quiet;
  quiet.timers = LoopTimers{kNow - 300, kNow + 250, kNow + 40, true, false, kNow - 300, kNow + 100};
  quiet.now = kNow;
  EXPECT_TRUE(ALL_PassIsQuiet(quiet));
  const struct {
    const char* what;
    void (*change)(PassFacts&);
  } cases[] = {
      {"a window event", [](PassFacts& f) { f.tookEvent = true; }},
      {"a worker's hand-over", [](PassFacts& f) { f.wokenByWorker = true; }},
      {"a button held", [](PassFacts& f) { f.buttonHeld = true; }},
      {"a full redraw asked for", [](PassFacts& f) { f.fullRedraw = true; }},
      {"a resize pending", [](PassFacts& f) { f.resizePending = true; }},
      {"the family's timed work due", [](PassFacts& f) { f.timers.familyDue = f.now; }},
      {"the family busy every ms", [](PassFacts& f) { f.timers.familyDue = f.timers.now + 1; }},
      {"the stream's flush due", [](PassFacts& f) { f.timers.streamDue = f.now - 5; }},
      {"a look of the display ending", [](PassFacts& f) { f.timers.displayDue = f.now; }},
  };
  for (const auto& c : cases) {
    PassFacts f = quiet;
    c.change(f);
    EXPECT_FALSE(ALL_PassIsQuiet(f)) << c.what;
  }
  // The end of a look is a deadline of the wait too.
  quiet.timers.now = kNow;
  EXPECT_EQ(ALL_ChooseLoopWait(quiet.timers), 40);
  quiet.timers.displayDue = kNow + 7;
  EXPECT_EQ(ALL_ChooseLoopWait(quiet.timers), 7);
  // Ended already, but the last frame was 5 ms ago: the next frame, not a spin.
  quiet.timers.displayDue = kNow - 2;
  quiet.timers.lastRedraw = kNow - 5;
  EXPECT_EQ(ALL_ChooseLoopWait(quiet.timers), 12);
}

class AppLoopTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(ALL_StartProgram(), 1);
    // Whatever the window system queued while the window opened.
    ALL_DrainWindowEvents();
    MouseDownFlag = MouseDoubleClickFlag = ResizePendingFlag = 0;
  }

  // Runs passes until `count` more redraws have happened (bounded); their clock values.
  static std::vector<int64_t> RedrawTimes(int count) {
    std::vector<int64_t> times;
    int64_t seen = LastRedrawTime;
    RunPassesUntil(
        [&] {
          if (LastRedrawTime != seen) times.push_back(seen = LastRedrawTime);
          return static_cast<int>(times.size()) == count;
        },
        10000);
    return times;
  }
};

TEST_F(AppLoopTest, ClosingTheMainWindowSavesTheLastSetupAndEndsTheLoop) {
  ASSERT_FALSE(plat::FileExists("setups/TRX803/lastsave.json"));
  plat::ScriptCloseWindow(26);
  ASSERT_TRUE(RunPassesUntil([] { return QuitFlag == 1; }));
  EXPECT_EQ(ReadJson("setups/TRX803/lastsave.json")["instrument"], "TRX803");
  // The first redraw of the run saved the settings and took the language.
  EXPECT_EQ(PreviousLanguage, "English");
  EXPECT_TRUE(plat::FileExists("settings/system_settings.json"));
}

TEST_F(AppLoopTest, CloseWhilePowerSettingsWindowIsOpenOnlyAsksToCloseIt) {
  activeInstrument = "PWX700";  // the model whose settings window this is
  ASSERT_NE(OpenExtraWindow(2362), 0);
  plat::PostEvent(plat::kEventClose, 26);
  EXPECT_EQ(ALL_RunMainLoopPass(), 0);
  EXPECT_EQ(QuitFlag, 0);
  // The family's pass of the same loop pass takes the request and closes its window.
  EXPECT_EQ(PWX_CloseWindowRequest, 0);
  EXPECT_FALSE(plat::WindowExists(2362));
  EXPECT_FALSE(plat::FileExists("setups/PWX700/lastsave.json"));
}

TEST_F(AppLoopTest, HelpWindowEventsStayWithTheHelpWindow) {
  ASSERT_NE(OpenExtraWindow(2410), 0);
  IsHelpOpen = 1;
  plat::PostEvent(plat::kEventSize, 2410);
  plat::PostEvent(plat::kEventClose, 2410);
  EXPECT_EQ(ALL_RunMainLoopPass(), 0);
  EXPECT_EQ(ResizePendingFlag, 0);
  EXPECT_EQ(QuitFlag, 0);

  // Without the help viewer open, the same events are the main window's.
  IsHelpOpen = 0;
  plat::PostEvent(plat::kEventSize, 2410);
  ALL_DrainWindowEvents();
  EXPECT_EQ(ResizePendingFlag, 1);
}

TEST_F(AppLoopTest, DrainSetsMouseFlagsAndResizeRequest) {
  // Each button message ends a drain: the periodic procedure sees every state the
  // button went through, in order, however close together the messages came.
  struct Flags {
    int64_t down, doubleClick;
  };
  struct Case {
    std::vector<int64_t> events;
    std::vector<Flags> afterEachDrain;
  };
  const Case cases[] = {
      {{513}, {{1, 0}}},
      {{513, 514}, {{1, 0}, {0, 0}}},   // a click whose press and release came together
      {{513, 514, 515, 514}, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},   // a double click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events.size());
    MouseDownFlag = MouseDoubleClickFlag = 0;
    for (int64_t e : c.events) plat::PostEvent(e, 26);
    for (const Flags& f : c.afterEachDrain) {
      ALL_DrainWindowEvents();
      EXPECT_EQ(WindowEvent, 0);
      EXPECT_EQ(MouseDownFlag, f.down);
      EXPECT_EQ(MouseDoubleClickFlag, f.doubleClick);
    }
    EXPECT_EQ(plat::WaitEvent(0), 0);   // nothing left over
  }

  plat::ScriptResizeWindow(26, 1500, 950);
  ASSERT_TRUE(testsupport::StepUntil([] { return ResizePendingFlag == 1; }, [] { ALL_DrainWindowEvents(); }));
  // The screen keeps its size until the model's periodic procedure reopens it.
  EXPECT_EQ(DisplayWidth, 1400);
  ALL_RunMainLoopPass();
  EXPECT_EQ(ResizePendingFlag, 0);
  EXPECT_EQ(DisplayWidth, 1500);

  // A menu event of a model without a menu, and gadget events of other windows, do
  // nothing and do not stop the drain.
  plat::PostEvent(plat::kEventMenu, 26, 7);
  plat::PostEvent(plat::kEventGadget, 26, 5);
  plat::PostEvent(plat::kEventLeftButtonDown, 26);
  ALL_DrainWindowEvents();
  EXPECT_EQ(WindowEvent, 0);
  EXPECT_EQ(MouseDownFlag, 1);
}

TEST_F(AppLoopTest, DrainLeavesPowerSettingsGadgetEventsForThePeriodicProcedure) {
  activeInstrument = "PWX700";  // the model whose settings window this is
  ASSERT_NE(OpenExtraWindow(2362), 0);
  MouseDownFlag = 0;
  plat::PostEvent(plat::kEventGadget, 2362, 9);
  plat::PostEvent(plat::kEventLeftButtonDown, 26);
  ALL_DrainWindowEvents();
  EXPECT_EQ(WindowEvent, plat::kEventGadget);
  EXPECT_EQ(plat::EventWindow(), 2362);
  EXPECT_EQ(plat::EventGadget(), 9);
  EXPECT_EQ(MouseDownFlag, 0);   // still queued

  ALL_DrainWindowEvents();   // the next pass takes the rest
  EXPECT_EQ(WindowEvent, 0);
  EXPECT_EQ(MouseDownFlag, 1);
}

TEST_F(AppLoopTest, MinimiseClosesTheScreenAndRestoreReopensIt) {
  ASSERT_TRUE(plat::ScreenOpen());
  plat::ScriptMinimiseWindow(26);
  ASSERT_TRUE(RunPassesUntil([] { return ScreenOpenFlag == 0; }));
  EXPECT_FALSE(plat::ScreenOpen());
  EXPECT_EQ(DisplayWidth, 1400);   // the minimised window's size is not taken

  // No redraw while minimised, however long.
  const int64_t lastRedraw = LastRedrawTime;
  const int64_t until = plat::ElapsedMs() + 60;
  while (plat::ElapsedMs() < until) ALL_RunMainLoopPass();
  EXPECT_EQ(LastRedrawTime, lastRedraw);

  plat::ScriptRestoreWindow(26);
  ASSERT_TRUE(RunPassesUntil([] { return ScreenOpenFlag == 1; }));
  EXPECT_TRUE(plat::ScreenOpen());
  EXPECT_EQ(plat::ScreenWidth(), 1400);
  EXPECT_EQ(plat::ScreenHeight(), 900);
  ASSERT_TRUE(RunPassesUntil([&] { return LastRedrawTime > lastRedraw; }));
}

// The colour of the screen's back buffer at (x, y); -1 without a screen.
int64_t BackBufferPixel(int x, int y) {
  if (!plat::StartDrawing(plat::ScreenTarget())) return -1;
  const int64_t c = plat::Point(x, y);
  plat::StopDrawing();
  return c;
}

// The colour of an image at (x, y); -1 when it cannot be read.
int64_t ImagePixel(int64_t image, int x, int y) {
  if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
  const int64_t c = plat::Point(x, y);
  plat::StopDrawing();
  return c;
}

// The colour the open screen shows at (x, y).
int64_t ShownPixel(int x, int y) {
  if (plat::GrabShownScreenForTest(9000) != 9000) return -1;
  const int64_t c = ImagePixel(9000, x, y);
  plat::FreeImage(9000);
  return c;
}

TEST_F(AppLoopTest, ShowsTheComposedDisplayOnceUntilItChanges) {
  // An idle display settles within a few frames (the graph places its plot from the
  // frame before): redraw until one leaves the composed image as it was.
  uint64_t generation = 0;
  for (int frames = 0; frames < 10; ++frames) {
    generation = plat::ImageGeneration(kMainDisplayImage);
    ASSERT_EQ(RedrawTimes(1).size(), 1u);
    if (frames > 0 && plat::ImageGeneration(kMainDisplayImage) == generation) break;
  }
  ASSERT_EQ(plat::ImageGeneration(kMainDisplayImage), generation);
  // The screen shows the composed display: the gap left of the graph is the canvas.
  ASSERT_NE(colours.masterCanvas, colours.graphBackground);
  EXPECT_EQ(ShownPixel(289, 400), colours.masterCanvas);

  // Unchanged frames are neither copied to the screen nor flipped: a mark in the back
  // buffer stays there.
  constexpr int64_t kMark = 0x0000FF;
  ASSERT_TRUE(plat::StartDrawing(plat::ScreenTarget()));
  plat::Box(289, 400, 1, 1, kMark);
  plat::StopDrawing();
  ASSERT_EQ(RedrawTimes(3).size(), 3u);
  EXPECT_EQ(BackBufferPixel(289, 400), kMark);

  // A change of the picture is shown at the next redraw (here it comes with a
  // worker's hand-over).
  colours.masterCanvas = 0x102030;
  plat::WakeMainLoop();
  ASSERT_EQ(RedrawTimes(1).size(), 1u);
  EXPECT_EQ(ShownPixel(289, 400), 0x102030);
  // (Reading the display's pixels opens a pass on it, which counts as a change: last.)
  EXPECT_EQ(ShownPixel(700, 400), ImagePixel(kMainDisplayImage, 700, 400));
}

TEST_F(AppLoopTest, IdleLoopSleepsUntilAWorkerWakesIt) {
  // The curve tracer without a link has nothing timed: a pass sleeps until an event or
  // a worker's hand-over, not a millisecond.
  for (int i = 0; i < 3; ++i) ALL_RunMainLoopPass();   // the display settles
  std::thread worker([] {
    plat::SleepMs(300);
    plat::WakeMainLoop();
  });
  const int64_t start = plat::ElapsedMs();
  int passes = 0;
  while (!plat::WokenByWorker() && plat::ElapsedMs() - start < 5 * kLongestLoopWaitMs) {
    ALL_RunMainLoopPass();
    ++passes;
  }
  worker.join();
  EXPECT_TRUE(plat::WokenByWorker());
  // A few passes: the last frames and the heartbeat, not one per millisecond.
  EXPECT_LT(passes, 20);

  // A window event ends the wait as well.
  plat::PostEvent(plat::kEventLeftButtonDown, 26);
  ALL_RunMainLoopPass();
  EXPECT_EQ(MouseDownFlag, 1);
}

TEST_F(AppLoopTest, RedrawsAtMostEvery16Milliseconds) {
  const std::vector<int64_t> times = RedrawTimes(5);
  ASSERT_EQ(times.size(), 5u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 16) << i;
}

// After a frame found unchanged, the redraws of quiet passes compose nothing; every kind
// of change the display follows has the next redraw compose (and show) it again.
TEST_F(AppLoopTest, RedrawComposesAgainAfterEveryKindOfChangeOnly) {
  auto settle = [] {
    for (int i = 0; i < 10 && !ALL_DisplaySettled(); ++i) ALL_RedrawDisplay(false);
    return ALL_DisplaySettled();
  };
  ASSERT_TRUE(settle());
  EXPECT_EQ(ALL_RedrawDisplay(true), 0);
  // A change no pass was told of stays off the display while the passes stay quiet.
  const int64_t canvas = colours.masterCanvas;
  colours.masterCanvas = 0x102030;
  EXPECT_EQ(ALL_RedrawDisplay(true), 0);
  EXPECT_EQ(ShownPixel(289, 400), canvas);

  const struct {
    const char* what;
    std::function<void()> change;
    bool quietPass;
  } cases[] = {
      {"a pass that was not quiet", [] {}, false},
      {"a mark drawn on the composed display",
       [] {
         ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
         plat::Box(289, 400, 1, 1, 0x0000FF);
         plat::StopDrawing();
       },
       true},
      {"the drawing screen's size", [] { ScreenHeight -= 20; }, true},
      {"the size back", [] { ScreenHeight += 20; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(ALL_RedrawDisplay(c.quietPass), 1);
    EXPECT_EQ(ShownPixel(289, 400), 0x102030);   // the frame as the state is now
    ASSERT_TRUE(settle());
    EXPECT_EQ(ALL_RedrawDisplay(true), 0);
  }

  // A look that ends by itself (the PNG button busy after a click) names the time at
  // which the frame changes again: the loop wakes then, and that pass is not quiet.
  ALL_StartRibbonBusy(kBusyPng);
  ALL_RedrawDisplay(false);
  EXPECT_EQ(ALL_NextDisplayChange(), RibbonButtonState[kBusyPng] + 1);
  ASSERT_TRUE(testsupport::WaitFor([] { return !ALL_RibbonBusy(kBusyPng); }));
  ALL_RedrawDisplay(false);
  EXPECT_EQ(ALL_NextDisplayChange(), kNothingDue);
  colours.masterCanvas = canvas;
}

}  // namespace
