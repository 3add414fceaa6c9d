// Windows, their events and the event wait.
#include <chrono>

#include "platform/ui.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

TEST_F(UiTest, WindowNumbersTitlesAndSizes) {
  EXPECT_GT(plat::DesktopWidth(), 0);
  EXPECT_GT(plat::DesktopHeight(), 0);

  const int64_t a = Open(plat::kNewNumber, 320, 200, "First");
  const int64_t b = Open(plat::kNewNumber, 330, 210, "Second");
  EXPECT_EQ(a, plat::kFirstDynamicNumber);
  EXPECT_EQ(b, plat::kFirstDynamicNumber + 1);
  ASSERT_EQ(Open(26, 400, 300, "Main"), 26);
  EXPECT_EQ(plat::WindowTitle(a), "First");
  EXPECT_EQ(plat::WindowTitle(26), "Main");
  plat::SetWindowTitle(26, "ZELO 26.006 \xc2\xb5"
                           "A");   // UTF-8 survives the round trip
  EXPECT_EQ(plat::WindowTitle(26), "ZELO 26.006 \xc2\xb5"
                                   "A");
  EXPECT_EQ(plat::WindowInnerWidth(b), 330);
  EXPECT_EQ(plat::WindowInnerHeight(b), 210);

  // A freed number is handed out again; an open one is replaced.
  plat::CloseWindow(a);
  EXPECT_FALSE(plat::WindowExists(a));
  EXPECT_EQ(plat::WindowTitle(a), "");
  EXPECT_EQ(plat::WindowInnerWidth(a), 0);
  EXPECT_EQ(Open(plat::kNewNumber, 100, 100), a);
  ASSERT_EQ(Open(26, 500, 350, "Main again"), 26);
  EXPECT_EQ(plat::WindowTitle(26), "Main again");
  EXPECT_EQ(plat::WindowInnerWidth(26), 500);

  // The program's own size changes queue no size event.
  plat::SetWindowMinimumSize(26, 600, 400);
  EXPECT_EQ(plat::WindowInnerWidth(26), 600);
  EXPECT_EQ(plat::WindowInnerHeight(26), 400);
  plat::ResizeWindow(26, 100, 100);   // held at the minimum
  EXPECT_EQ(plat::WindowInnerWidth(26), 600);
  EXPECT_EQ(plat::WindowInnerHeight(26), 400);
  plat::ResizeWindow(26, 700, 450);
  EXPECT_EQ(plat::WindowInnerWidth(26), 700);
  const int64_t fixed = Open(plat::kNewNumber, 200, 100, "Fixed", plat::kWinTitleBar);
  plat::ResizeWindow(fixed, 250, 120);
  EXPECT_EQ(plat::WindowInnerWidth(fixed), 250);
  EXPECT_EQ(Next(50), 0);
}

TEST_F(UiTest, ChildAndInvisibleWindows) {
  const int64_t parent = Open(plat::kNewNumber, 300, 200);
  const int64_t child = plat::OpenWindow(plat::kNewNumber, 0, 0, 100, 80, "Child",
                                         plat::kWinTitleBar | plat::kWinCentred, parent);
  ASSERT_NE(child, 0);
  const int64_t hidden = Open(plat::kNewNumber, 120, 90, "Hidden",
                              plat::kWinTitleBar | plat::kWinInvisible);
  EXPECT_TRUE(plat::WindowExists(hidden));
  // The user cannot close what is not shown.
  plat::ScriptCloseWindow(hidden);
  EXPECT_EQ(Next(30), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
  plat::HideWindow(hidden, false);
  plat::ScriptCloseWindow(hidden);
  EXPECT_EQ(Next(), plat::kEventClose);
  EXPECT_EQ(plat::EventWindow(), hidden);

  plat::CloseWindow(parent);
  EXPECT_FALSE(plat::WindowExists(child));
}

TEST_F(UiTest, ActiveWindowFollowsActivation) {
  const int64_t a = Open(plat::kNewNumber, 200, 100);
  const int64_t b = Open(plat::kNewNumber, 200, 100);
  Next(30);   // let the window system's activation arrive
  EXPECT_EQ(plat::ActiveWindow(), b);
  plat::ActivateWindow(a);
  bool bLostFocus = false;
  for (int i = 0; i < 20; ++i) {
    if (plat::WaitEvent(2) == plat::kEventDeactivate && plat::EventWindow() == b) {
      bLostFocus = true;
    }
  }
  EXPECT_TRUE(bLostFocus);
  EXPECT_EQ(plat::ActiveWindow(), a);
  plat::CloseWindow(a);
  plat::CloseWindow(b);
  Next(30);
  EXPECT_EQ(plat::ActiveWindow(), 0);
}

TEST_F(UiTest, CloseBoxOnlyQueuesCloseEvent) {
  const int64_t w = Open(plat::kNewNumber, 200, 100);
  plat::ScriptCloseWindow(w);
  plat::ScriptCloseWindow(w);
  EXPECT_EQ(Next(), plat::kEventClose);
  EXPECT_EQ(plat::EventWindow(), w);
  // The program decides: the window is still there and shown, the user can click again.
  EXPECT_EQ(Next(), plat::kEventClose);
  EXPECT_TRUE(plat::WindowExists(w));
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);

  // Closing a window drops its pending events: a second click on the close box must
  // not reach the next event loop as a fresh close.
  plat::PostEvent(plat::kEventClose, w);
  plat::PostEvent(plat::kEventClose, w);
  const int64_t other = Open(plat::kNewNumber, 100, 100);
  plat::PostEvent(plat::kEventSize, other);
  EXPECT_EQ(Next(), plat::kEventClose);
  plat::CloseWindow(w);
  EXPECT_EQ(Next(), plat::kEventSize);
  EXPECT_EQ(plat::EventWindow(), other);
  EXPECT_EQ(Next(30), 0);
}

TEST_F(UiTest, MinimiseRestoreAndUserResize) {
  const int64_t w = Open(plat::kNewNumber, 300, 200);
  plat::ScriptMinimiseWindow(w);
  plat::ScriptRestoreWindow(w);
  plat::ScriptResizeWindow(w, 420, 260);
  EXPECT_EQ(Next(), plat::kEventMinimise);
  EXPECT_EQ(plat::EventWindow(), w);
  EXPECT_TRUE(plat::WindowMinimised(w));
  EXPECT_EQ(Next(), plat::kEventRestore);
  EXPECT_FALSE(plat::WindowMinimised(w));
  EXPECT_EQ(Next(), plat::kEventSize);
  EXPECT_EQ(plat::EventWindow(), w);
  EXPECT_EQ(plat::WindowInnerWidth(w), 420);
  EXPECT_EQ(plat::WindowInnerHeight(w), 260);
  EXPECT_EQ(Next(30), 0);

  // A fixed-size window cannot be resized by the user.
  const int64_t fixed = Open(plat::kNewNumber, 200, 100, "Fixed", plat::kWinTitleBar);
  plat::ScriptResizeWindow(fixed, 300, 300);
  EXPECT_EQ(Next(30), 0);
  EXPECT_EQ(plat::WindowInnerWidth(fixed), 200);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 1u);
}

TEST_F(UiTest, RawMouseMessages) {
  const int64_t w = Open(plat::kNewNumber, 300, 200);
  const int64_t button = plat::ButtonGadget(w, plat::kNewNumber, 200, 150, 80, 30, "OK");
  // Off: nothing reported.
  plat::ScriptMouseAt(w, plat::kEventLeftButtonDown, 10, 10);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonUp, 10, 10);
  EXPECT_EQ(Next(30), 0);

  plat::EnableRawMouse(w, true);
  const int64_t doubleClick[] = {plat::kEventLeftButtonDown, plat::kEventLeftButtonUp,
                                 plat::kEventLeftDoubleClick, plat::kEventLeftButtonUp};
  for (int64_t code : doubleClick) plat::ScriptMouseAt(w, code, 20, 30);
  plat::ScriptMouse(w, plat::kEventLeftButtonDown);   // where the mouse was last
  // A second press without its release (a dialog opened by the first press took it):
  // the release comes first, so that the program sees the second press as a press.
  plat::ScriptMouse(w, plat::kEventLeftButtonDown);
  for (int64_t code : doubleClick) {
    EXPECT_EQ(Next(), code);
    EXPECT_EQ(plat::EventWindow(), w);
  }
  EXPECT_EQ(Next(), plat::kEventLeftButtonDown);
  EXPECT_EQ(Next(), plat::kEventLeftButtonUp);
  EXPECT_EQ(Next(), plat::kEventLeftButtonDown);
  plat::ScriptMouse(w, plat::kEventLeftButtonUp);
  EXPECT_EQ(Next(), plat::kEventLeftButtonUp);

  // A press and release on a gadget belong to the gadget: a click, no raw message.
  plat::ScriptMouseAt(w, plat::kEventLeftButtonDown, 210, 160);
  plat::ScriptMouseAt(w, plat::kEventLeftButtonUp, 210, 160);
  EXPECT_EQ(Next(), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), button);
  EXPECT_EQ(Next(30), 0);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(UiTest, WaitEventSleepsAndReturnsQueuedEventsAtOnce) {
  Open(plat::kNewNumber, 100, 100);
  Drain();
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  EXPECT_EQ(plat::WaitEvent(1), 0);
  auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::microseconds(500));
  EXPECT_LT(took, std::chrono::seconds(1));

  start = Clock::now();
  EXPECT_EQ(plat::WaitEvent(30), 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(25));

  // Queued events come back in order, without waiting.
  plat::PostEvent(plat::kEventMenu, 26, 7);
  plat::PostEvent(plat::kEventGadget, 26, 5, plat::kEventTypeChange);
  start = Clock::now();
  EXPECT_EQ(plat::WaitEvent(10000), plat::kEventMenu);
  EXPECT_EQ(plat::EventMenu(), 7);
  EXPECT_EQ(plat::EventWindow(), 26);
  EXPECT_EQ(plat::WaitEvent(10000), plat::kEventGadget);
  EXPECT_EQ(plat::EventGadget(), 5);
  EXPECT_EQ(plat::EventType(), plat::kEventTypeChange);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(plat::WaitEvent(0), 0);
  EXPECT_EQ(plat::EventWindow(), 0);   // a time-out carries no window
}

}  // namespace
