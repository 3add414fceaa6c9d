// The PWX700's window 2362: what its settings and calibration contents hold and which
// choices open preselected.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/settings.h"
#include "platform/ui.h"
#include "power/calibration/pwx_cal_windows.h"
#include "power/pwx_fixture.h"
#include "power/pwx_settings_window.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

using pwxtest::PwxTest;

// Opens the PWX700's window 2362 with its calibration or settings content and checks the geometry,
// texts and item counts of the controls. Both contents share one window and many control numbers,
// so opening one replaces the other and loses typed text. The choices come from global settings at
// the moment of opening, so these must be set first.
std::array<int, 4> Rect(int64_t g) {
  std::array<int, 4> r{-1, -1, -1, -1};
  plat::GadgetGeometry(g, &r[0], &r[1], &r[2], &r[3]);
  return r;
}

TEST_F(PwxTest, Pwx700ContentsHoldTheirControls) {
  activeInstrument = "PWX700";
  PWX700_OpenCalibrationWindow();
  ASSERT_TRUE(plat::WindowExists(kPwxSettingsWindow));
  EXPECT_EQ(plat::WindowTitle(kPwxSettingsWindow), "Settings");
  EXPECT_EQ(Rect(kPwxLoadCalFile), (std::array<int, 4>{10, 63, 300, 40}));
  EXPECT_EQ(Rect(kPwxCreateCalFile), (std::array<int, 4>{10, 763, 300, 40}));
  EXPECT_EQ(Rect(kPwxSaveCalToDevice), (std::array<int, 4>{10, 813, 300, 40}));
  // In the settings content the same button sits 125 lower, at 263, and the create button moves by
  // the same amount, from 763 to 888.
  EXPECT_EQ(Rect(222), (std::array<int, 4>{510, 138, 100, 40}));
  EXPECT_EQ(Rect(PWX_CalAdcField(6, false)), (std::array<int, 4>{610, 138 + 25 * 13, 100, 20}))
      << "the current rows after one empty row";
  EXPECT_EQ(Rect(kPwxLiveCurrent), (std::array<int, 4>{110, 138 + 25 * 13, 100, 290}));
  EXPECT_FALSE(plat::GadgetExists(kPwxAveraging));
  EXPECT_FALSE(plat::GadgetExists(221)) << "no Force column";
  EXPECT_EQ(plat::GetGadgetText(226), "Cal +300V");
  EXPECT_EQ(plat::GetGadgetText(350), "Cal -0.25A");
  EXPECT_EQ(plat::GetGadgetText(349), "-0.250");
  EXPECT_EQ(plat::GetGadgetText(236), "150.000");
  EXPECT_EQ(plat::GetGadgetText(224), "0.000");
  EXPECT_EQ(plat::GetGadgetText(kPwxLiveVoltage), "V1 Value ");

  // The settings content replaces it, every field from its first text again.
  plat::SetGadgetText(224, "typed");
  PWX700_OpenSettingsWindow();
  EXPECT_EQ(plat::GetGadgetText(224), "0.000");
  EXPECT_FALSE(plat::GadgetExists(kPwxLoadCalFile));
  EXPECT_EQ(Rect(222), (std::array<int, 4>{510, 263, 100, 40}));
  EXPECT_EQ(Rect(kPwxCreateCalFile), (std::array<int, 4>{10, 888, 300, 40}));
  EXPECT_EQ(Rect(kPwxTriggerLevel), (std::array<int, 4>{110, 60 + 50, 190, 20}));
  const int64_t counts[][2] = {{kPwxAveraging, 8}, {kPwxSyncSource, 3}, {kPwxTriggerLevel, 27},
                               {kPwxTriggerSlope, 2}, {kPwxTriggerFilter, 2}};
  for (const auto& c : counts) EXPECT_EQ(plat::CountGadgetItems(c[0]), c[1]) << c[0];
  // These numbers belong to the Force column, which exists only in the settings content.
  for (const int64_t force : {221, 230, 241, 329, 340}) {
    EXPECT_EQ(plat::GetGadgetText(force), "Gain=1/Offset=0") << force;
  }
  plat::CloseWindow(kPwxSettingsWindow);
}

TEST_F(PwxTest, Pwx700SettingsOpenOnTheStoredChoices) {
  activeInstrument = "PWX700";
  struct Case {
    double avg;
    const char* sync;
    double level;
    const char* edge;
    int64_t avgItem, syncItem, levelItem, edgeItem;
    const char* levelText;
  };
  // The sync source must match in case, so "u1" selects nothing, while the edge matches in any
  // case. A level is accepted near a listed one: 0.005 opens on 0%, but 0.02 is too far off and
  // leaves -1 with an empty text. Item 13 is the middle of the 27 levels.
  const Case cases[] = {
      {0.05, "Fixed", -1.25, "RISING", 2, 2, 25, 0, "-125%"},
      {0.1, "I1", 0.3, "Falling", 3, 1, 9, 1, "30%"},
      {0.02, "u1", 0.005, "up", -1, -1, 13, -1, "0% (default)"},
      {0.0152, "U1", 0.02, "falling", -1, 0, -1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.avg);
    triggerAvg = c.avg;
    syncSrc = c.sync;
    triggerLevel = c.level;
    triggerEdge = c.edge;
    // The window stays open between rows; each call rebuilds the content from the globals just
    // set.
    PWX700_OpenSettingsWindow();
    EXPECT_EQ(plat::GetGadgetState(kPwxAveraging), c.avgItem);
    EXPECT_EQ(plat::GetGadgetState(kPwxSyncSource), c.syncItem);
    EXPECT_EQ(plat::GetGadgetState(kPwxTriggerLevel), c.levelItem);
    EXPECT_EQ(plat::GetGadgetText(kPwxTriggerLevel), c.levelText);
    EXPECT_EQ(plat::GetGadgetState(kPwxTriggerSlope), c.edgeItem);
    // No stored setting in the table preselects the filter.
    EXPECT_EQ(plat::GetGadgetState(kPwxTriggerFilter), -1);
  }
  // Averaging also has a narrow tolerance: 0.01486 still finds item 0, while 0.0152 above finds
  // none.
  EXPECT_EQ(PWX700_AveragingItem(0.01486), 0);
  EXPECT_EQ(PWX700_TriggerLevelItem(1.4986), 0);
  EXPECT_EQ(PWX700_TriggerLevelItem(-0.00999), 13);
  plat::CloseWindow(kPwxSettingsWindow);
}

}  // namespace
