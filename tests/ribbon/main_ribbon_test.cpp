// The main ribbon: which buttons it draws where, and the look each takes from the
// program's state.
#include <gtest/gtest.h>

#include <vector>

#include "common/common_state.h"
#include "links/links_state.h"
#include "picoammeter/pkm_panel_ids.h"
#include "picoammeter/pkm_ribbon.h"
#include "platform/clock.h"
#include "ribbon/compose.h"
#include "ribbon/main_ribbon.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

class MainRibbonTest : public RibbonTest {
 protected:
  // The left edges of the buttons' main-ribbon hit areas after a composition; -1 for a
  // button that registered nothing.
  static std::vector<int64_t> Lefts(const std::vector<int64_t>& ids) {
    ALL_ComposeMainDisplay();
    std::vector<int64_t> lefts;
    for (int64_t id : ids) lefts.push_back(HitAreaRight[id] != 0 ? HitAreaLeft[id] : -1);
    return lefts;
  }
};

TEST_F(MainRibbonTest, ShownButtonsFollowEachOtherAndThreeArePinnedRight) {
  BuildButtons();  // the shared buttons with the set-up's shown flags
  InstrumentState = 0;
  const std::vector<int64_t> ids = {
      kRibbonHitConnect, kRibbonHitComms, kRibbonHitAdvanced, kRibbonHitPng, kRibbonHitCsv,
      kRibbonHitSaveSetup, kRibbonHitInfo, kRibbonHitBitStep, kRibbonHitSettings,
      kRibbonHitHelp, kRibbonHitLogo};
  EXPECT_EQ(Lefts(ids),
            (std::vector<int64_t>{0, 72, 144, 216, 288, 360, 720, -1, 1112, 1184, 1256}));
  EXPECT_EQ(Hit(kRibbonHitLogo), (std::array<int64_t, 4>{1256, 0, 1400, 70}));

  // A hidden button takes no room, but a hidden Settings button leaves its place empty.
  RibbonShown[kRibbonIdCsv] = 0;
  RibbonShown[kRibbonIdSettings] = 0;
  RibbonShown[kRibbonIdBitStep] = 1;
  EXPECT_EQ(Lefts(ids),
            (std::vector<int64_t>{0, 72, 144, 216, -1, 288, 648, 720, -1, 1184, 1256}));
  RibbonShown[kRibbonIdHelp] = 0;
  EXPECT_EQ(Lefts({kRibbonHitLogo}), (std::vector<int64_t>{1256}));
}

TEST_F(MainRibbonTest, ALongLeftGroupWrapsBelowTheRibbon) {
  BuildButtons();
  for (int64_t id : {kRibbonIdBitStep, kRibbonIdHfeGm, kRibbonIdEarly}) RibbonShown[id] = 1;
  DisplayWidth = 800;
  ALL_ComposeMainDisplay();
  // Eleven 72-pixel buttons fill 792 pixels; the twelfth goes a row lower, and the
  // right-hand group follows on that row.
  EXPECT_EQ(Hit(kRibbonHitHfeGm)[0], 720);
  EXPECT_EQ(Hit(kRibbonHitHfeGm)[1], 0);
  EXPECT_EQ(Hit(kRibbonHitEarly)[0], 0);
  EXPECT_EQ(Hit(kRibbonHitEarly)[1], 72);
  EXPECT_EQ(Hit(kRibbonHitInfo)[0], 72);
  EXPECT_EQ(Hit(kRibbonHitSettings)[0], 512);
  EXPECT_EQ(Hit(kRibbonHitSettings)[1], 72);
}

TEST_F(MainRibbonTest, RunStopAndPauseLooksFollowTheState) {
  struct Case {
    const char* name;
    const char* model;
    int64_t state, recording, paused, haltTime;
    int64_t runStop, pause;
  };
  const Case cases[] = {
      {"disconnected", "TRX803", 0, 0, 0, 0, 2, 2},
      {"connecting", "PKM600", 11, 1, 0, 0, 2, 2},
      {"curve tracer connected, high voltage off", "TRX803", 2, 0, 0, 0, 2, 2},
      {"picoammeter in state 2 may run", "PKM600", 2, 0, 0, 0, 3, 2},
      {"ready", "PKM620", 1, 0, 0, 0, 3, 2},
      {"recording", "PKM600", 1, 1, 0, 0, 4, 4},
      {"paused", "PWX70", 1, 1, 1, 0, 5, 3},
      {"just halted, even while recording", "TRX803", 5, 1, 0, 100001, 6, 4},
      {"the halt has passed", "TRX803", 3, 0, 0, 100000, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activeInstrument = c.model;
    InstrumentState = c.state;
    IsRecording = c.recording;
    RecordingPaused = c.paused;
    TRX_HaltTime = c.haltTime;
    EXPECT_EQ(ALL_RunStopLook(), c.runStop);
    EXPECT_EQ(ALL_PauseLook(), c.pause);
  }
}

TEST_F(MainRibbonTest, RunStopShowsItsLookAndTheHaltEndsOnce) {
  BuildButtons();
  ALL_RibbonRunStopButton(0, kModeBuild, 0, 0, 0, 0);
  RibbonShown[kRibbonIdRunStop] = 1;
  InstrumentState = 5;
  IsRecording = 1;
  TRX_HaltTime = now_ + 50;
  ALL_ComposeMainDisplay();
  const int64_t x = HitAreaLeft[kRibbonHitRunStop];
  // The stop icon in red ink while halted.
  EXPECT_GT(CountOf(kMainDisplayImage, x, 0, 72, 48, kInkRed), 0);
  EXPECT_EQ(CountOf(kMainDisplayImage, x, 0, 72, 48, kInkGreen), 0);
  EXPECT_EQ(TRX_HaltTime, now_ + 50);

  now_ += 50;  // the halt ends: running again, in green, and the halt time is cleared
  ALL_ComposeMainDisplay();
  EXPECT_EQ(CountOf(kMainDisplayImage, x, 0, 72, 48, kInkRed), 0);
  EXPECT_GT(CountOf(kMainDisplayImage, x, 0, 72, 48, kInkGreen), 0);
  EXPECT_EQ(TRX_HaltTime, 0);
}

TEST_F(MainRibbonTest, BusyLookLastsUntilTheDeadlineHasPassed) {
  BuildButtons();
  RibbonButtonState[kBusyPng] = now_;
  ALL_ComposeMainDisplay();
  const int64_t x = HitAreaLeft[kRibbonHitPng];
  // The busy look is the inverted image: text-coloured paper.
  EXPECT_GT(CountOf(kMainDisplayImage, x + 1, 0, 70, 48, ribbontest::kText), 70 * 48 / 2);
  now_ += 1;
  ALL_ComposeMainDisplay();
  EXPECT_LT(CountOf(kMainDisplayImage, x + 1, 0, 70, 48, ribbontest::kText), 70 * 48 / 2);
}

TEST_F(MainRibbonTest, GangButtonsBelongToTheDualPicoammeterOnly) {
  BuildButtons();
  PKM_RibbonGangRangeButton(0, kModeBuild, 0, 0, 0, 0);
  PKM_RibbonGangSourceButton(0, kModeBuild, 0, 0, 0, 0);
  for (const char* model : {"PKM600", "PKM620", "TRX803", "PWX70"}) {
    SCOPED_TRACE(model);
    activeInstrument = model;
    RibbonShown[kRibbonIdGangRange] = RibbonShown[kRibbonIdGangSource] = 1;
    ALL_ComposeMainDisplay();
    const bool dual = std::string(model) == "PKM620";
    EXPECT_EQ(HitAreaRight[kRibbonHitGangRange] != 0, dual);
    EXPECT_EQ(HitAreaRight[kRibbonHitGangSource] != 0, dual);
  }
}

}  // namespace
