// The housekeeping every family's periodic procedure runs: a pending resize through the
// family's relayout or a new screen, presses held back while a family window takes the
// input, and the data rates once per interval.
#include "ribbon/tick_housekeeping.h"

#include <gtest/gtest.h>

#include "graph/mouse.h"
#include "links/links_state.h"
#include "ribbon/dispatch.h"
#include "ribbon/ribbon_fixture.h"
#include "ribbon/ribbon_state.h"

namespace ribbontest {
namespace {

int64_t gRelayouts = 0;
int64_t gPresses = 0;
bool gHeld = false;

void CountRelayout() { ++gRelayouts; }
bool Held() { return gHeld; }
int64_t CountPress() {
  ++gPresses;
  return 0;
}

class HousekeepingTest : public RibbonTest {
 protected:
  void SetUp() override {
    RibbonTest::SetUp();
    gRelayouts = gPresses = 0;
    gHeld = false;
    ALL_RegisterHitAreaClick(CountPress);
  }
  void TearDown() override {
    ALL_RegisterHitAreaClick(ALL_HandleHitAreaClick);
    RibbonTest::TearDown();
  }
  // A press the mouse handling has not seen yet.
  static void NewPress() {
    MouseDownFlag = 1;
    MouseDownPreviousFlag = 0;
  }
};

TEST_F(HousekeepingTest, ResizeGoesThroughTheFamilysRelayoutOnce) {
  const TickHousekeeping withRelayout{.relayout = CountRelayout};
  ResizePendingFlag = 1;
  ALL_RunTickHousekeeping(withRelayout);
  ALL_RunTickHousekeeping(withRelayout);
  EXPECT_EQ(gRelayouts, 1);
  EXPECT_EQ(ResizePendingFlag, 0);

  // Without one, the screen is opened again at the window's size.
  ScreenOpenFlag = 0;
  ResizePendingFlag = 1;
  ALL_RunTickHousekeeping();
  EXPECT_EQ(ResizePendingFlag, 0);
  EXPECT_EQ(gRelayouts, 1);
}

TEST_F(HousekeepingTest, PressesWaitWhileAFamilyWindowTakesTheInput) {
  const TickHousekeeping held{.mouseHeld = Held};
  gHeld = true;
  NewPress();
  ALL_RunTickHousekeeping(held);
  EXPECT_EQ(gPresses, 0);
  gHeld = false;
  ALL_RunTickHousekeeping(held);
  EXPECT_EQ(gPresses, 1);
  NewPress();
  ALL_RunTickHousekeeping();
  EXPECT_EQ(gPresses, 2);
}

TEST_F(HousekeepingTest, RatesAreTheCountsOfEachFullInterval) {
  RateTimerStart = now_;
  TxByteCount = 2048;
  RxByteCount = 512;
  now_ += kDataRateIntervalMs - 1;
  ALL_RunTickHousekeeping();
  EXPECT_EQ(CommsTxRate, 0.0);
  now_ += 1;
  ALL_RunTickHousekeeping();
  EXPECT_EQ(CommsTxRate, 2.0);
  EXPECT_EQ(CommsRxRate, 0.5);
  EXPECT_EQ(TxByteCount.load(), 0);
  EXPECT_EQ(RateTimerStart, now_);
}

}  // namespace
}  // namespace ribbontest
