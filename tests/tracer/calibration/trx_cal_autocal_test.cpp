// The autocalibration's sequencer on a held clock: the dispatch of a range, the
// strict due time, a click lost to a dispatch, holds released by their handler or
// stopped at their limit, a failed handler, and the captures of the meter's reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sim/trx_sim.h"
#include "support/held_clock.h"
#include "tracer/calibration/trx_cal_autocal.h"
#include "tracer/calibration/trx_cal_factory_fixture.h"
#include "tracer/calibration/trx_cal_sequence.h"
#include "tracer/calibration/trx_cal_steps.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

class AutoCalTest : public FactoryTest {
 protected:
  // Script steps: the clock moved to `ms` (its pass runs the sequencer), then a check
  // of what that pass dispatched.
  void Advance(int64_t ms, int64_t expected) {
    At([this, ms] { clock_ = ms; });
    At([ms, expected] { EXPECT_EQ(TRX_CalStepDispatched, expected) << "clock " << ms; });
  }

  testsupport::HeldClock clock_;
};

TEST_F(AutoCalTest, RangeTwoToTwentyOnTheHeldClock) {
  FakeLink();
  plat::DeleteFile(CalibrationFileName);   // "Existing Values" would show a box
  meter_.SetReadingSource([](const std::string&, const std::string&) { return std::optional<double>(9.99876); });
  clock_.Hold(4000);
  Script([&](const TrxCalControls& c) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    At([&] {
      EXPECT_EQ(TRX_CalStepCount, 93);
      EXPECT_EQ(TRX_AutoCalSteps[1].action, c.defaultValues);
      EXPECT_EQ(TRX_AutoCalSteps[77].action, f.prep);
      EXPECT_EQ(TRX_AutoCalSteps[92].action, kTrxCalUploadButton);
      EXPECT_EQ(TRX_AutoCalSteps[48].resultField, c.valueField[30]);
      EXPECT_STREQ(TRX_AutoCalSteps[93].caption, "Disconnect fixture");
      EXPECT_EQ(TRX_AutoCalSteps[94].action, 0);
      clock_ = 4999;
    });
    ConnectBoth();
    plat::ScriptSelectGadgetItem(f.autoRange, 2);   // "Auto (2-20)"
    plat::ScriptClickGadget(f.go);
    At([&] {
      EXPECT_EQ(Text(f.go), "Stop!");
      EXPECT_EQ(TRX_CalStep, 2);
    });
    Advance(4999, 0);     // due time not passed
    Advance(5000, 2);     // "Fixture: BG->V", 1000 ms
    Advance(6000, 0);     // strictly after 5000 + 1000
    Advance(6001, 3);     // "+10V DAC", 10000 ms
    At([&] { EXPECT_EQ(Text(f.stepField), "4"); });
    Advance(16002, 4);    // "+10V DMM read"
    At([&] { clock_ = 16052; });   // the next readout refresh
    At([&] {
      EXPECT_EQ(Text(f.dmmStatus), "9.99876");
      EXPECT_EQ(meter_.Commands(), (std::vector<std::string>{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 10V", "READ?"}));
      EXPECT_EQ(Text(f.countdown), "1.95");
    });
    Advance(18003, 5);    // "+10V capture"
    At([&] { EXPECT_EQ(Text(c.valueField[0]), "9.999"); });
    // A click in the pass of a dispatch is lost; the same click in a quiet pass acts.
    At([&] {
      clock_ = 19004;
      plat::PostEvent(plat::kEventGadget, kTrxCalWindow, c.existingValues);
    });
    At([&] {
      EXPECT_EQ(TRX_CalStepDispatched, 6);
      EXPECT_TRUE(plat::ShownDialogs().empty());
      plat::PostEvent(plat::kEventGadget, kTrxCalWindow, c.existingValues);
    });
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_EQ(plat::ShownDialogs()[0].text, "cannot find calibration file");
      plat::ClearShownDialogs();
    });
    int64_t t = 19004;
    for (int64_t step = 7; step <= 20; ++step) {
      t += 20000;
      Advance(t, step);
    }
    At([&] {
      EXPECT_EQ(TRX_CalStep, 0);
      EXPECT_EQ(Text(f.stepField), "20");
      EXPECT_EQ(Text(f.go), "Go!");
      EXPECT_EQ(plat::GetGadgetState(f.go), 0);
      EXPECT_EQ(TRX_AutoCalSteps[21].action, kTrxFixtureAction + kFixtureBgToI);
    });
    Advance(t + 100000, 0);   // step 21 never goes
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  for (const auto& d : plat::ShownDialogs()) ADD_FAILURE() << d.title << ": " << d.text;
  EXPECT_EQ(fixture_.Commands(), (std::vector<std::string>{"#010A01\r", "#010B00\r"}));
}

TEST_F(AutoCalTest, HoldsEndByTheirHandlerOrStopTheRun) {
  FakeLink();
  testsupport::WriteAll(CalibrationFileName, sim::TrxSimCalibrationImage());
  TRX_LoadCalibrationFile(CalibrationFileName);
  TRX_ComputeCalibrationCoefficients();
  plat::DeleteFile("prep.txt");
  clock_.Hold(1000);
  Script([&](const TrxCalControls& c) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    ConnectBoth();
    plat::ScriptSelectGadgetItem(f.autoRange, 5);   // "Auto (77-89)"
    // A failed handler: without "prep.txt" the run stops at step 77.
    plat::ScriptClickGadget(f.go);
    Advance(1001, 77);
    At([&] {
      EXPECT_EQ(TRX_CalStep, 0);
      ASSERT_EQ(plat::ShownDialogs().size(), 2u);
      EXPECT_EQ(plat::ShownDialogs()[0].title, "prep.txt is missing");
      EXPECT_NE(plat::ShownDialogs()[1].text.find("step 77 (\"Test prep\")"), std::string::npos)
          << plat::ShownDialogs()[1].text;
      EXPECT_TRUE(fixture_.WaitForCommands(2, 5000));
      EXPECT_EQ(fixture_.Commands(), (std::vector<std::string>{"#010A00\r", "#010B00\r"}));
      EXPECT_EQ(TRX_HvOnOff, "Off");
      EXPECT_EQ(Text(f.go), "Go!");
      plat::ClearShownDialogs();
      fixture_.ClearCommands();
      testsupport::WriteAll("prep.txt", "500000\r\n10000\r\n1000\r\n100\r\n10\r\n");
    });
    plat::ScriptClickGadget(f.go);
    Advance(2001, 77);    // "Test prep": released by its handler at once
    At([&] {
      EXPECT_EQ(TRX_CalStepBusy, 0);
      EXPECT_EQ(Text(c.valueField[51]), "10000");
    });
    Advance(2202, 78);    // "Fixture: CE range 1"
    Advance(3203, 79);    // "CE R1 capture +": holds
    At([&] {
      EXPECT_TRUE(TRX_IcPointPending(0));
      EXPECT_EQ(TRX_CalStepBusy, 1);
      EXPECT_TRUE(fixture_.WaitForCommands(2, 5000));
      EXPECT_EQ(fixture_.Relays(), 0x10);
    });
    Advance(8203, 0);     // its wait has passed, the hold has not
    At([&] { EXPECT_EQ(Text(f.countdown), "Vc=0.0 (5s)"); });
    At([&] { TRX_LiveVC = 21.0; });   // the point's voltage: its handler releases the hold
    At([&] {
      EXPECT_FALSE(TRX_IcPointPending(0));
      EXPECT_EQ(TRX_CalStepBusy, 0);
      TRX_LiveVC = 0.0;
    });
    At([&] { EXPECT_EQ(TRX_CalStepDispatched, 80); });   // "CE R1 capture -" went at once
    Advance(8203 + 30000, 0);   // never released: held up to the limit
    At([&] { EXPECT_EQ(TRX_CalStep, 81); });
    Advance(8203 + 30001, 0);   // past it: the run stops
    At([&] {
      EXPECT_EQ(TRX_CalStep, 0);
      EXPECT_FALSE(TRX_IcPointPending(1));
      EXPECT_EQ(TRX_HvOnOff, "Off");
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("step 80 (\"CE R1 capture -\")"), std::string::npos)
          << plat::ShownDialogs()[0].text;
      EXPECT_TRUE(fixture_.WaitForCommands(4, 5000));
      EXPECT_EQ(fixture_.Commands(), (std::vector<std::string>{"#010A10\r", "#010B00\r", "#010A00\r", "#010B00\r"}));
      EXPECT_EQ(Text(f.go), "Go!");
      plat::ClearShownDialogs();
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(AutoCalTest, GoAndTheWindowsCloseStopARunSafely) {
  FakeLink();
  meter_.SetReadingSource([](const std::string&, const std::string&) { return std::optional<double>(1.0); });
  clock_.Hold(1000);
  Script([&](const TrxCalControls&) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    ConnectBoth();
    plat::ScriptSelectGadgetItem(f.autoRange, 2);   // "Auto (2-20)"
    plat::ScriptClickGadget(f.go);
    Advance(1001, 2);
    Advance(2002, 3);
    // The operator's stop in the middle of a wait: the output off, the fixture off, no
    // report.
    plat::ScriptClickGadget(f.go);
    At([&] {
      EXPECT_EQ(TRX_CalStep, 0);
      EXPECT_EQ(TRX_HvOnOff, "Off");
      EXPECT_TRUE(fixture_.WaitForCommands(4, 5000));
      EXPECT_EQ(fixture_.Relays(), 0);
      EXPECT_EQ(Text(f.go), "Go!");
      EXPECT_TRUE(plat::ShownDialogs().empty());
      fixture_.ClearCommands();
    });
    Advance(100000, 0);
    // Started again, then the window closes: the run does not outlive it.
    plat::ScriptClickGadget(f.go);
    Advance(100001, 2);
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_EQ(TRX_CalStep, 0);
  EXPECT_TRUE(fixture_.WaitForCommands(4, 5000));
  EXPECT_EQ(fixture_.Commands(),
            (std::vector<std::string>{"#010A01\r", "#010B00\r", "#010A00\r", "#010B00\r"}));
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

// The captures on their own: a record with a result field, the meter's last reading.
TEST_F(AutoCalTest, CapturesScaleTheReadingOrStopTheRun) {
  ASSERT_NE(plat::OpenWindow(kTrxCalWindow, 0, 0, 200, 100, "t", 0), 0);
  const int64_t field = plat::StringGadget(kTrxCalWindow, plat::kNewNumber, 0, 0, 100, 20, "before");
  clock_.Hold(1000);
  struct Case {
    double reading;
    int64_t valid;
    double scale;
    int64_t decimals;
    const char* text;   // nullptr: the run stops, the field keeps its text
  };
  const std::vector<Case> cases = {
      {0.0199873, 1, 1e3, 2, "19.99"},
      {199.873e-6, 1, 1e6, 1, "199.9"},
      {9.99876, 1, 1.0, 3, "9.999"},
      {-0.0000199873, 1, 1e6, 2, "-19.99"},
      {9.99876, 0, 1.0, 3, nullptr},                                  // the reading failed
      {std::numeric_limits<double>::quiet_NaN(), 1, 1.0, 3, nullptr},
      {1e308, 1, 1e6, 2, nullptr},                                    // not finite scaled
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reading);
    plat::SetGadgetText(field, "before");
    plat::ClearShownDialogs();
    TRX_AutoCalSteps[1] = AutoCalStep{4242, 1000, "capture", 0, field, k.scale, k.decimals};
    TRX_CalStepCount = 1;
    TRX_StartCalSequence(1);
    DmmReading = k.reading;
    DmmReadingValid = k.valid;
    clock_ += 1;
    const int64_t action = TRX_RunCalSequenceStep();
    EXPECT_EQ(TRX_CalStep, 0);
    if (k.text != nullptr) {
      EXPECT_EQ(action, 4242);
      EXPECT_EQ(Text(field), k.text);
      EXPECT_TRUE(plat::ShownDialogs().empty());
    } else {
      EXPECT_EQ(action, 0);
      EXPECT_EQ(Text(field), "before");
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("step 1 (\"capture\")"), std::string::npos);
    }
  }
  plat::CloseWindow(kTrxCalWindow);
}

}  // namespace
}  // namespace trxtest
