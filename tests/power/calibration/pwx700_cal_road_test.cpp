// The PWX700 calibrated from its calibration content, step by step as the periodic
// procedure runs it: the synthetic feed at known levels gives the block means, each
// point is selected, captured with Cal and given a typed multimeter reading, the file
// is created, and the connect sequence's load turns it into the gains computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/core_state.h"
#include "links/links_state.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_acquire.h"
#include "power/pwx_commands.h"
#include "power/pwx_fixture.h"
#include "power/pwx_hit_ids.h"
#include "power/pwx_ranges.h"
#include "power/pwx_registers.h"
#include "power/pwx_settings_window.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

using pwxtest::PwxTest;

class Pwx700RoadTest : public PwxTest {
 protected:
  void SetUp() override {
    PwxTest::SetUp();
    activeInstrument = "PWX700";
    HoldClock(1000);
    // One voltage and one current component of offset only: every sample is the level.
    PWX_SynthColumn1[1] = 1;
    PWX_SynthColumn1[2] = 2;
    PWX_SynthColumn1[3] = 0;
    PWX_RecordRequest = 1;
    PWX_SynthStartTime = 1000;
  }
  void TearDown() override {
    plat::CloseWindow(kPwxSettingsWindow);
    PwxTest::TearDown();
  }

  // The periodic procedure's steps for the PWX700, on the next event and 101 ms later.
  void Pass() {
    now_ += 101;
    WindowEvent = plat::WaitEvent(0);
    PWX_RunConnectSequence();
    PWX_HandleSettingsWindow();
    PWX_ApplyRanges();
    PWX_FeedSyntheticBlock();
    PWX_RunBlockPath();
  }

  // Both levels applied; passes until the block means show them.
  void Levels(double volts, double amps) {
    PWX_SynthColumn6[1] = volts;
    PWX_SynthColumn6[2] = amps;
    for (int n = 0; n < 20 && (PWX_BlkVoltageMean != volts || PWX_BlkCurrentMean != amps); ++n) Pass();
    ASSERT_EQ(PWX_BlkVoltageMean, volts);
    ASSERT_EQ(PWX_BlkCurrentMean, amps);
  }

  void Click(int64_t gadget) {
    plat::ScriptClickGadget(gadget);
    Pass();
  }
  void Type(int64_t gadget, const std::string& text) {
    plat::ScriptSetGadgetText(gadget, text);
    Pass();
  }
};

TEST_F(Pwx700RoadTest, CalibrationContentToTheLoadedGains) {
  ASSERT_EQ(PWX_HandlePanelCommand(kHitPwxCalibration), 1);
  ASSERT_TRUE(plat::WindowExists(kPwxSettingsWindow));
  double gains[kPwxCalRows], offsets[kPwxCalRows];
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    SCOPED_TRACE(r);
    const bool voltage = r < 6;
    Click(kPwxCalSelectFirst + kPwxCalRowStep * r);
    double readings[2], references[2];
    for (const bool negative : {false, true}) {
      // Readings at multiples of 1/8 (exact means), references typed with four places.
      const double reading = (negative ? -1.0 : 1.0) * (2.0 + 0.125 * static_cast<double>(r));
      const double reference = reading * 1.01 + 0.0025;
      Levels(voltage ? reading : 0.0, voltage ? 0.0 : reading);
      Click(PWX_CalAdcField(r, negative) + 2);
      EXPECT_EQ(plat::GetGadgetText(PWX_CalAdcField(r, negative)), plat::FormatFixed(reading, 3));
      Type(PWX_CalDmmField(r, negative), plat::FormatFixed(reference, 4));
      readings[negative ? 1 : 0] = reading;
      references[negative ? 1 : 0] = std::stod(plat::FormatFixed(reference, 4));
    }
    gains[r] = (references[1] - references[0]) / (readings[1] - readings[0]);
    offsets[r] = references[1] - gains[r] * readings[1];
  }
  EXPECT_EQ(PWX_CurrentRange, 0.25);
  EXPECT_EQ(PWX_VoltageRange, 10.0);
  Click(kPwxCreateCalFile);
  EXPECT_TRUE(Boxes().empty());

  // The connect sequence's load: step 2 of a connection, then on to comms.
  PWX_ConnectStep = 2;
  PWX_RunConnectSequence();
  EXPECT_EQ(PWX_ConnectStep, 10);
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    SCOPED_TRACE(r);
    const double gain = r < 6 ? PWX_CalVoltageGain[r] : PWX_CalCurrentGain[r - 6];
    const double offset = r < 6 ? PWX_CalVoltageOffset[r] : PWX_CalCurrentOffset[r - 6];
    EXPECT_NEAR(gain, gains[r], 1e-12);
    EXPECT_NEAR(offset, offsets[r], 1e-12);
  }
}

}  // namespace
