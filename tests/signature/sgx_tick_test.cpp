// The signature analysers' periodic procedure and automatic sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_state.h"
#include "platform/clock.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_main.h"
#include "signature/sgx_sequences.h"
#include "signature/sgx_state.h"
#include "signature/sgx_tick.h"
#include "signature/testplan/sgx_plan_table.h"
#include "sgx_display_helpers.h"
#include "sgx_fixture.h"

namespace sgxtest {
namespace {

class TickTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    local_ = {2026, 12, 17, 20, 0, 0, 0};
    // The time is read from the variable at every call, so a test moves the clock simply by
    // changing its fields.
    plat::SetLocalTimeSourceForTest([] { return local_; });
  }
  void TearDown() override {
    plat::SetLocalTimeSourceForTest(nullptr);
    SgxTest::TearDown();
  }
  // Static because the time source is a lambda without captures and can't reach a fixture object.
  // SetUp therefore has to reset it for each test.
  static inline plat::DateTime local_;
};

TEST_F(TickTest, FirstPassAppliesTheRecordAndRequestsASend) {
  MakePlan({{.amplitude = "400", .resistance = "100", .frequency = "20"}});
  // Records are addressed by their table row, and the first one is in row 2.
  SGX_RecordIndex = 2;
  SGX_Tick();
  EXPECT_EQ(SGX_AppliedAmplitude, 400.0f);
  EXPECT_EQ(SGX_AppliedSourceResistance, 100.0f);
  EXPECT_EQ(SGX_AppliedFrequency, 20.0f);
  EXPECT_EQ(SGX_SignatureScale, 100);
  EXPECT_EQ(SGX_SendSettingsRequest, 1);   // kept until a link is up
  EXPECT_EQ(SGX_LastPlanRecord, 2);
  // The record index hasn't changed, but the request must survive further passes as long as no
  // link can take it.
  SGX_Tick();
  EXPECT_EQ(SGX_SendSettingsRequest, 1);
}

TEST_F(TickTest, ARecordWithoutGeneratorValuesStillSetsTheChannels) {
  // An amplitude of 0 makes the generator part of the record unusable as a whole: resistance 100
  // is not taken over either, and 1000 and 10000 remain.
  MakePlan({{.amplitude = "0", .resistance = "100", .frequency = "50"}});
  SGX_SetPlanCell(2, 27, "3");
  SGX_SetPlanCell(2, 28, "x4");   // not a number: 0
  SGX_RecordIndex = 2;
  SGX_Tick();
  EXPECT_EQ(SGX_Amplitude, 1000.0f);
  EXPECT_EQ(SGX_SourceResistance, 10000.0f);
  EXPECT_EQ(SGX_SigNumber, 3);
  EXPECT_EQ(SGX_ComNumber, 0);
  // A record beyond the plan is pulled back to its last row.
  SGX_RecordIndex = 40;
  SGX_Tick();
  EXPECT_EQ(SGX_RecordIndex, 2);
}

TEST_F(TickTest, SignatureScaleFollowsTheModelsResistors) {
  struct Case {
    const char* model;
    float ohms;
    int64_t scale;
  };
  // A scale of 777 means that the value set before the pass was left alone: 200 ohms changes
  // nothing on the SGX400 but gives 200 on the SGX540B, and 300 ohms changes nothing on the
  // SGX540.
  const Case cases[] = {{"SGX400", 200, 777}, {"SGX400", 1000, 1000}, {"SGX540B", 200, 200},
                        {"SGX580", 5000, 5000}, {"SGX540", 300, 777}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ohms));
    activeInstrument = c.model;
    SGX_SignatureScale = 777;
    SGX_SourceResistance = c.ohms;
    // No case uses -1, so the resistance always counts as not yet applied when the pass begins.
    SGX_AppliedSourceResistance = -1;
    SGX_Tick();
    EXPECT_EQ(SGX_SignatureScale, c.scale);
  }
}

// Two resizes within one second of the clock: one layout in that second, one more in
// the next.
TEST_F(TickTest, PendingLayoutAtMostOncePerSecond) {
  SGX_Tick();
  SGX_ApplySettingsPending = 1;
  SGX_Tick();
  EXPECT_EQ(SGX_ApplySettingsPending, 0);
  SGX_ApplySettingsPending = 1;
  // Still second 0, in which a layout has already been done, so the request has to wait.
  local_.millisecond = 900;
  SGX_Tick();
  EXPECT_EQ(SGX_ApplySettingsPending, 1);
  // Only 100 ms after the previous pass, yet the layout is done: the limit goes by the clock's
  // second and not by the time elapsed.
  local_.second = 1;
  local_.millisecond = 0;
  SGX_Tick();
  EXPECT_EQ(SGX_ApplySettingsPending, 0);
}

TEST_F(TickTest, ConnectAndDisconnectAreLoggedWithTheModel) {
  PlugInstrument();
  ConnectRequestFlag = 1;
  SGX_Tick();
  // On failure the message boxes shown are printed, which tells why the connection was refused.
  ASSERT_EQ(status_USB.load(), 1) << ::testing::PrintToString(Boxes());
  EXPECT_TRUE(Logged("User pressed Connect (instrument=SGX540)"));
  EXPECT_EQ(SGX_CommsHold.load(), 1);
  // The same flag serves both directions: with the link up, the request disconnects.
  ConnectRequestFlag = 1;
  SGX_Tick();
  EXPECT_EQ(status_USB.load(), 0);
  EXPECT_TRUE(Logged("User pressed Disconnect (instrument=SGX540)"));
  EXPECT_EQ(SGX_CommsHold.load(), 0);
}

// A new signature gives a panel redraw, which ends its pass: the rates wait for a pass
// without one.
TEST_F(TickTest, RatesWaitForAPassWithoutAPanelRedraw) {
  SGX_Tick();
  SGX_Tick();
  RateTimerStart = Clock();
  // 2048 bytes over 1000 ms must give 2.0, so the rate counts units of 1024 bytes per second.
  RxByteCount = 2048;
  Advance(1000);
  NewPacketFlag = 1;
  SGX_Tick();
  EXPECT_EQ(NewPacketFlag.load(), 0);
  EXPECT_EQ(CommsRxRate, 0.0);
  SGX_Tick();
  EXPECT_EQ(CommsRxRate, 2.0);
}

// One pass of the sequences per row: the state before, the last check, and the state
// after.
struct SequenceCase {
  // The cases are filled by position, so a member added or moved here shifts the columns of the
  // whole table.
  const char* name;
  // Three of these go into globals with unlike names: autoStep into SGX_AutoRunMode, freezeStep
  // into SGX_StableCycleCount and capture into SGX_CaptureRequest.
  int64_t runState, autoStep, freezeStep, capture, record, sig;
  // Stability is 0 with the probe lifted, 1 for a steady signature and 2 for one that is still
  // changing.
  int64_t stability, stableCount;
  // The live curve lies this far (percent of full scale) above the golden segment of
  // row 3; the comparison makes it the difference.
  float livePercent;
  // Matched as one of the known texts and not parsed as a number, which is why "1.5%" counts as 0.
  const char* threshold;
  int64_t link;
  // after
  int64_t runStateAfter, autoStepAfter, freezeStepAfter, recordAfter;
  const char* statusAfter;   // of the record measured (row 3), "" when not checked
};

TEST_F(TickTest, SequenceStepsTable) {
  // Run state 1 is idle and 3 the automatic test. Its steps are 0 search for a record, 1 wait for
  // the lift, 2 wait for a steady signature and measure, 3 wait for the lift and move on. A
  // multiplexed record (signal 5) needs no lift and goes from 3 straight to 1 of the next. The
  // freeze steps alternate between a steady touch and a lift until 4, where a new touch returns to
  // 0.
  const SequenceCase cases[] = {
      {"10 cycles: nine steady checks are not enough", 3, 2, 0, 0, 3, 0, 1, 9, 0, "1.50%", 1,
       3, 2, 0, 3, "Untested"},
      {"10 cycles: the tenth measures", 3, 2, 0, 0, 3, 0, 1, 10, 0, "1.50%", 1, 3, 3, 0, 3, "Good"},
      {"unstable: no measurement", 3, 2, 0, 0, 3, 0, 2, 30, 0, "1.50%", 1, 3, 2, 0, 3, "Untested"},
      {"difference just within the threshold", 3, 2, 0, 0, 3, 0, 1, 10, 1.49f, "1.50%", 1, 3, 3, 0, 3, "Good"},
      {"difference just above the threshold", 3, 2, 0, 0, 3, 0, 1, 10, 1.51f, "1.50%", 1, 3, 3, 0, 3, "Bad"},
      {"an unknown threshold is 0", 3, 2, 0, 0, 3, 0, 1, 10, 0, "1.5%", 1, 3, 3, 0, 3, "Bad"},
      {"search finds the next untested record", 3, 0, 0, 0, 2, 0, 1, 0, 0, "1.50%", 1, 3, 1, 0, 3, ""},
      {"nothing qualifying from here on", 3, 0, 0, 0, 4, 0, 1, 0, 0, "1.50%", 1, 1, 0, 0, 4, ""},
      {"probe lifted", 3, 1, 0, 0, 3, 0, 0, 0, 0, "1.50%", 1, 3, 2, 0, 3, ""},
      {"multiplexed and open: skipped unmeasured", 3, 1, 0, 0, 3, 5, 0, 0, 0, "1.50%", 1, 3, 3, 0, 3,
       "Untested"},
      {"moves on once the probe is lifted", 3, 3, 0, 0, 3, 0, 0, 0, 0, "1.50%", 1, 3, 0, 0, 4, ""},
      {"multiplexed: straight to the next record", 3, 3, 0, 0, 3, 5, 1, 12, 0, "1.50%", 1, 3, 1, 0, 4, ""},
      {"multiplexed last record ends the run", 3, 3, 0, 0, 4, 5, 1, 12, 0, "1.50%", 1, 1, 1, 0, 5, ""},
      {"no step while disconnected", 3, 2, 0, 0, 3, 0, 1, 30, 0, "1.50%", 0, 3, 2, 0, 3, "Untested"},
      {"any other run state becomes idle", 2, 0, 0, 0, 3, 0, 1, 0, 0, "1.50%", 1, 1, 0, 0, 3, ""},
      {"freeze 0: lifting first changes nothing", 1, 0, 0, 1, 3, 0, 0, 0, 0, "1.50%", 1, 1, 0, 0, 3, ""},
      {"freeze 0: a steady signature is the golden", 1, 0, 0, 1, 3, 0, 1, 10, 0, "1.50%", 1, 1, 0, 1, 3, ""},
      {"freeze 1: waits for the lift", 1, 0, 1, 1, 3, 0, 2, 0, 0, "1.50%", 1, 1, 0, 1, 3, ""},
      {"freeze 1: lifted", 1, 0, 1, 1, 3, 0, 0, 0, 0, "1.50%", 1, 1, 0, 2, 3, ""},
      {"freeze 2: steady is the DUT", 1, 0, 2, 1, 3, 0, 1, 10, 0, "1.50%", 1, 1, 0, 3, 3, ""},
      {"freeze 3: lifted", 1, 0, 3, 1, 3, 0, 0, 0, 0, "1.50%", 1, 1, 0, 4, 3, ""},
      {"freeze 4: the next touch clears", 1, 0, 4, 1, 3, 0, 2, 0, 0, "1.50%", 1, 1, 0, 0, 3, ""},
      {"freeze off: nothing", 1, 0, 0, 0, 3, 0, 1, 10, 0, "1.50%", 1, 1, 0, 0, 3, ""},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows 2 and 3 untested with a golden signature, row 4 already judged. Row 3's
    // golden curve: 0 to 0.1 V at 0 A, full scale 1 V and 1 A.
    MakePlan({{.status = "Good"},
              {.amplitude = "1000", .resistance = "1", .status = "Untested", .goldenPoints = {{0.0f, 0.0f}, {0.1f, 0.0f}}},
              {.status = "Good"}});
    // The live points are used from index 1, so two points fill entries 1 and 2.
    SGX_PointCount = 2;
    SGX_LiveScaledX[1] = 0.0f;
    SGX_LiveScaledX[2] = 0.1f;
    // At a full scale of 1 A, 1.49 percent lifts the curve by 0.0149 A, which passes a threshold
    // of 1.50%, while 1.51 fails. A difference of 0 against a threshold of 0 is "Bad", so it must
    // lie strictly below the threshold.
    SGX_LiveScaledY[1] = SGX_LiveScaledY[2] = c.livePercent / 100.0f;
    SGX_SignatureCaptureDelay = "10 cycles";
    SGX_RunState = c.runState;
    // Equal to the current state, so that the change step reacts only to a change made by the pass
    // itself.
    SGX_LastRunState = c.runState;
    SGX_AutoRunMode = c.autoStep;
    SGX_StableCycleCount = c.freezeStep;
    SGX_CaptureRequest = c.capture;
    SGX_RecordIndex = c.record;
    SGX_SigNumber = c.sig;
    SGX_ComNumber = 0;
    SGX_SignatureStability = c.stability;
    SGX_StableCount = c.stableCount;
    SGX_Difference = 0.0f;
    SGX_GoldenVsLiveThreshold = c.threshold;
    status_USB = c.link;
    // Kept equal to the link state; otherwise the pass would see a link that has just returned and
    // discard the prepared stable count.
    SGX_SequenceLinkUp = c.link;
    std::fill(std::begin(SGX_LiveX), std::end(SGX_LiveX), 0.25f);
    std::fill(std::begin(SGX_FrozenGoldenX), std::end(SGX_FrozenGoldenX), 0.5f);
    SGX_RunStateStep();
    SGX_RunStateChangeStep();
    EXPECT_EQ(SGX_RunState, c.runStateAfter);
    EXPECT_EQ(SGX_AutoRunMode, c.autoStepAfter);
    EXPECT_EQ(SGX_StableCycleCount, c.freezeStepAfter);
    EXPECT_EQ(SGX_RecordIndex, c.recordAfter);
    if (c.statusAfter[0] != '\0') {
      // Column 9 holds the status. Row 3 is read even when the run has moved on to row 4.
      EXPECT_EQ(SGX_PlanCell(3, 9), c.statusAfter);
    }
    if (std::string_view(c.statusAfter) == "Good" || std::string_view(c.statusAfter) == "Bad") {
      EXPECT_NEAR(SGX_Difference, c.livePercent, 0.001f);
    }
  }
  status_USB = 0;
}

TEST_F(TickTest, FreezeCapturesAndClearsTheFrozenSignatures) {
  status_USB = 1;
  SGX_SequenceLinkUp = 1;
  SGX_CaptureRequest = 1;
  SGX_SignatureCaptureDelay = "2 cycles";
  // One check as the link would deliver it: the sequence sees only the stability and the count,
  // and then makes a single step.
  const auto check = [](int64_t stability, int64_t count) {
    SGX_SignatureStability = stability;
    SGX_StableCount = count;
    SGX_RunStateStep();
  };
  std::fill(std::begin(SGX_LiveX), std::end(SGX_LiveX), 0.25f);
  // A count of 2 meets the delay of "2 cycles", so the first steady touch is captured as the
  // golden signature.
  check(1, 2);
  EXPECT_EQ(SGX_FrozenGoldenX[7], 0.25f);
  EXPECT_EQ(SGX_PendingRedraws, 3);
  check(0, 0);
  // A curve unlike the first one, so the two captures can be told apart.
  std::fill(std::begin(SGX_LiveX), std::end(SGX_LiveX), -0.5f);
  check(1, 1);   // not yet steady
  EXPECT_EQ(SGX_FrozenX2[7], 0.0f);
  check(1, 2);
  EXPECT_EQ(SGX_FrozenX2[7], -0.5f);
  // The second capture must not touch the golden signature taken earlier.
  EXPECT_EQ(SGX_FrozenGoldenX[7], 0.25f);
  check(0, 0);
  check(2, 0);   // the next touch
  EXPECT_EQ(SGX_FrozenGoldenX[7], 0.0f);
  EXPECT_EQ(SGX_FrozenX2[7], 0.0f);
  EXPECT_EQ(SGX_StableCycleCount, 0);
  status_USB = 0;
}

// The link drops and comes back: the stable count starts afresh and the last check
// is not taken for a new one.
TEST_F(TickTest, ReturningLinkRestartsTheChecks) {
  MakePlan({{.status = "Untested"}});
  SGX_RecordIndex = 2;
  SGX_RunState = SGX_LastRunState = 3;
  SGX_AutoRunMode = 2;
  // The sequence remembers the link as down while status_USB says it is up, which is how a return
  // is recognised.
  SGX_SequenceLinkUp = 0;
  status_USB = 1;
  SGX_SignatureStability = 1;
  // Far more than any delay needs; without the restart, step 2 would judge the record from checks
  // made before the interruption.
  SGX_StableCount = 30;
  SGX_RunStateStep();
  EXPECT_EQ(SGX_StableCount, 0);
  EXPECT_EQ(SGX_SignatureStability, 2);
  EXPECT_EQ(SGX_AutoRunMode, 2);
  EXPECT_EQ(SGX_PlanCell(2, 9), "Untested");
  status_USB = 0;
}

TEST_F(TickTest, ToggleAndEnteringAutoTestRestartTheCount) {
  SGX_RunState = SGX_LastRunState = 1;
  // A leftover step from an earlier run, which the toggle must set to 0 so that the new run begins
  // with a search.
  SGX_AutoRunMode = 3;
  SGX_ToggleAutoRun();
  EXPECT_EQ(SGX_RunState, 3);
  EXPECT_EQ(SGX_AutoRunMode, 0);
  SGX_StableCount = 9;
  // The last state is still 1 and the current one 3, so this counts as entering the automatic test
  // and clears the count.
  SGX_RunStateChangeStep();
  EXPECT_EQ(SGX_StableCount, 0);
  EXPECT_EQ(SGX_LastRunState, 3);
  SGX_ToggleAutoRun();
  EXPECT_EQ(SGX_RunState, 1);
  // The toggle switches only between 1 and 3 and leaves any other state as it is.
  SGX_RunState = 7;
  SGX_ToggleAutoRun();
  EXPECT_EQ(SGX_RunState, 7);
  EXPECT_EQ(SGX_CaptureDelayChecks("15 cycles"), 15);
  // A text that isn't among the choices gives 5, not the number it contains.
  EXPECT_EQ(SGX_CaptureDelayChecks("7 cycles"), 5);
  // The expected value is the same float product, because 0.75f could differ from it in the last
  // bit and EXPECT_EQ allows no tolerance.
  EXPECT_EQ(SGX_ThresholdPercent("0.75%"), 0.0075f * 100.0f);
}

}  // namespace
}  // namespace sgxtest
