// The ribbon buttons: the nine-id protocol in the customisation panel (mode 8 ids,
// mode 9 toggle, mode 7 act) and what each button's action changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graph/graph_state.h"
#include "picoammeter/pkm_ribbon.h"
#include "picoammeter/pkm_state.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_graph_buttons.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

class ButtonsTest : public RibbonTest {
 protected:
  // Calls a button in a mode that does not draw, as the dispatcher does.
  static void Act(RibbonButtonProcedure* button) { button(0, kModeAct, 0, 0, 0, 0); }
  static void Toggle(RibbonButtonProcedure* button) { button(0, kModeToggleShown, 0, 0, 0, 0); }

  // Draws the button in the customisation panel at (10, 100), in a pass held open by
  // the caller as a tools panel does.
  static void DrawInPanel(RibbonButtonProcedure* button) {
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
    IsDrawingStarted = 1;
    RibbonCursorX = 10;
    RibbonCursorY = 100;
    RibbonItemGap = 1;
    button(kMainDisplayImage, kModePanel, 10, 100, 294, 600);
    IsDrawingStarted = 0;
    plat::StopDrawing();
  }
};

TEST_F(ButtonsTest, PanelButtonAnswersWithItsIdAndItsDotWithTheIdBelow) {
  BuildButtons();
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 400, 400, 24, kBlack), kMainDisplayImage);
  RibbonShown[kRibbonIdPng] = 1;
  DrawInPanel(ALL_RibbonPngButton);
  EXPECT_EQ(Hit(kRibbonIdPng), (std::array<int64_t, 4>{10, 100, 82, 170}));
  EXPECT_EQ(RibbonCursorX, 83);   // the next item, one pixel of gap on
  // The dot is tested first: a click on it toggles, a click beside it acts.
  EXPECT_EQ(ALL_FindHitArea(15, 105), kRibbonIdPng - 9);
  EXPECT_EQ(ALL_FindHitArea(50, 130), kRibbonIdPng);

  Toggle(ALL_RibbonPngButton);
  EXPECT_EQ(RibbonShown[kRibbonIdPng], 0);
  Toggle(ALL_RibbonPngButton);
  EXPECT_EQ(RibbonShown[kRibbonIdPng], 1);

  // Buttons that cannot be hidden have no dot and ignore mode 9.
  ALL_ClearHitAreas();
  DrawInPanel(ALL_RibbonSettingsButton);
  EXPECT_EQ(ALL_FindHitArea(15, 105), kRibbonIdSettings);
  RibbonShown[kRibbonIdSettings] = 1;
  Toggle(ALL_RibbonSettingsButton);
  EXPECT_EQ(RibbonShown[kRibbonIdSettings], 1);
}

TEST_F(ButtonsTest, SelfDrawnButtonIsClickableWithoutItsImage) {
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 400, 400, 24, kBlack), kMainDisplayImage);
  DrawInPanel(ALL_RibbonKeyOrderButton);   // images never built
  EXPECT_EQ(Hit(kRibbonIdKeyOrder), (std::array<int64_t, 4>{10, 100, 82, 170}));
  EXPECT_EQ(RibbonNextY, 100);
  EXPECT_GT(CountOf(kMainDisplayImage, 10, 148, 72, 22, ribbontest::kPaper), 72 * 22 / 2);
}

TEST_F(ButtonsTest, ActionsChangeTheirFlagsAndModes) {
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<std::vector<int64_t>()> state;
    std::vector<std::vector<int64_t>> after;   // the state after each of the clicks
  };
  auto cursorsX = [] {
    return std::vector<int64_t>{CursorXMode.Mode, CursorXA.Enabled, CursorXB.Enabled,
                                CursorXLink.Linked};
  };
  const std::vector<Step> steps = {
      {"Cursor X cycles 3, 0, 1, 2 from the set-up's 2",
       [] { Act(ALL_RibbonCursorXButton); }, cursorsX,
       {{3, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}}},
      {"Info runs through the corners, off, and back",
       [] { Act(ALL_RibbonInfoButton); }, [] { return std::vector<int64_t>{MetadataOverlayMode}; },
       {{1}, {2}, {3}, {4}, {0}}},
      {"Advanced opens and closes the customisation column",
       [] { Act(ALL_RibbonAdvancedButton); },
       [] { return std::vector<int64_t>{AdvancedFlag, SmorgasbordLayout.Shown}; },
       {{1, 1}, {0, 0}}},
      {"Graph Keys keeps its setup entry equal to the option",
       [] { Act(ALL_RibbonGraphKeysButton); },
       [] { return std::vector<int64_t>{GraphKeysFlag, RibbonShown[kRibbonIdGraphKeys]}; },
       {{0, 0}, {1, 1}}},
      {"Key L flips its entry and drops the cursor table's layout either way",
       [] { CursorTableCache = 7; Act(ALL_RibbonKeyLargeButton); },
       [] { return std::vector<int64_t>{RibbonShown[kRibbonIdKeyLarge], CursorTableCache}; },
       {{1, -1}, {0, -1}}},
      {"a flag that holds 2 flips to 0",
       [] { Act(ALL_RibbonCursorMeasButton); }, [] { return std::vector<int64_t>{CursorMeasurements}; },
       {{0}, {1}}},
      {"hFE/gm, Early and Bit Step toggle their modes",
       [] { Act(ALL_RibbonHfeGmButton); Act(ALL_RibbonEarlyButton); Act(ALL_RibbonBitStepButton); },
       [] { return std::vector<int64_t>{TRX_HfeGmOn, TRX_EarlyOn, BitStepMode}; },
       {{1, 1, 1}, {0, 0, 0}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(ALL_InitialiseGlobals());
    BuildButtons();   // mode 1 of every shared button: the cursors start as pairs
    CursorMeasurements = 2;
    for (size_t i = 0; i < s.after.size(); ++i) {
      s.act();
      EXPECT_EQ(s.state(), s.after[i]) << "after click " << i + 1;
    }
  }
}

TEST_F(ButtonsTest, SlopeActsOnlyWithTwoCursorsOnEachAxis) {
  CursorXMode.Mode = 1;
  CursorYMode.Mode = 2;
  CursorMeasurements = 0;
  Act(ALL_RibbonCursorSlopeButton);
  EXPECT_EQ(CursorSlopeActive, 0);

  CursorXMode.Mode = 3;
  Act(ALL_RibbonCursorSlopeButton);
  EXPECT_EQ(CursorSlopeActive, 1);
  EXPECT_EQ(CursorMeasurements, 1);   // the slope shows in the measurement table
  CursorMeasurements = 0;
  Act(ALL_RibbonCursorSlopeButton);
  EXPECT_EQ(CursorSlopeActive, 0);
  EXPECT_EQ(CursorMeasurements, 0);

  // A cursor mode below 2 leaves the slope as it was.
  CursorSlopeActive = 1;
  CursorYMode.Mode = 0;
  Act(ALL_RibbonCursorSlopeButton);
  EXPECT_EQ(CursorSlopeActive, 1);
}

TEST_F(ButtonsTest, GangButtonsCopyChannelOneWhenSwitchedOn) {
  PKM_Ch1RangeIndex = 3;
  modeChanOne = 0;
  PKM_Ch2RangeIndex = 6;
  modeChanTwo = 1;
  Act(PKM_RibbonGangRangeButton);
  EXPECT_EQ(PKM_GangRange, 1);
  EXPECT_EQ(PKM_Ch2RangeIndex, 3);
  EXPECT_EQ(modeChanTwo, 0);
  PKM_Ch1RangeIndex = 5;
  Act(PKM_RibbonGangRangeButton);   // off: channel 2 stays
  EXPECT_EQ(PKM_GangRange, 0);
  EXPECT_EQ(PKM_Ch2RangeIndex, 3);

  PKM_SourceVoltageCh1 = 12.5f;
  PKM_Ch1SourcePolarity = "Negative";
  PKM_SourceOnOffCh1 = "On";
  Act(PKM_RibbonGangSourceButton);
  EXPECT_EQ(PKM_GangSourceFlag, 1);
  EXPECT_EQ(PKM_SourceVoltageCh2, 12.5f);
  EXPECT_EQ(PKM_Ch2SourcePolarity, "Negative");
  EXPECT_EQ(PKM_Ch2SourceOnOff, "On");
}

}  // namespace
