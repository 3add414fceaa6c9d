// The automatic sequence: its steps in time, the line fits, the zeroing and the stops.
#include "signature/calibration/sgx_cal_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/family_ops.h"

namespace {

using Texts = std::vector<std::string>;

SgxSequence Readings(double vPlus10, double vMinus10, double vPlus1, double vMinus1) {
  SgxSequence s;
  s.vPlus10 = vPlus10;
  s.vMinus10 = vMinus10;
  s.vPlus1 = vPlus1;
  s.vMinus1 = vMinus1;
  s.cPlus10 = 28945;
  s.cMinus10 = -27015;
  s.cPlus1 = 29550;
  s.cMinus1 = -27575;
  return s;
}

TEST(SgxCalSequence, LineFitsGiveTheCodesOrFailWithCodesUnchanged) {
  SgxCalCodes codes = kSgxDefaultCodes;
  ASSERT_TRUE(SGX_CalculateCodes(Readings(10.05, -9.95, 1.0, -1.0), &codes));
  EXPECT_EQ(codes.plus10, 28805);    // gain 2798 codes/V, offset 825.1
  EXPECT_EQ(codes.minus10, -27155);
  EXPECT_EQ(codes.plus1, 29550);     // the +-1 V line, 28562.5 codes/V through 987.5
  EXPECT_EQ(codes.minus1, -27575);
  EXPECT_EQ(codes.zero, 988);        // 987.5: halves away from zero
  EXPECT_EQ(codes.biasPlus10, kSgxDefaultCodes.biasPlus10);

  struct Case {
    const char* what;
    SgxSequence seq;
  } failures[] = {
      {"equal +-10 V readings", Readings(5.0, 5.0, 1.0, -1.0)},
      {"equal +-1 V readings", Readings(10.0, -10.0, 0.0, 0.0)},
      {"a code out of a register's range", Readings(10.0, -10.0, 1e-12, -1e-12)},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    SgxCalCodes unchanged = kSgxDefaultCodes;
    EXPECT_FALSE(SGX_CalculateCodes(c.seq, &unchanged));
    EXPECT_EQ(unchanged, kSgxDefaultCodes);
  }
}

TEST(SgxCalSequence, ZeroingBandsMoveTheZeroCode) {
  struct Case {
    double volts;
    int64_t change;
  } cases[] = {{0.0025, -32}, {0.002, -8}, {0.0015, -8}, {0.001, -8}, {0.0005, -1}, {0.0, -1},
               {-0.0005, 1},  {-0.001, 8}, {-0.002, 8},  {-0.0025, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    EXPECT_EQ(SGX_ZeroingChange(c.volts), c.change);
  }

  // One pass reads in "100mV", moves the code and asks for it to be sent.
  SgxSequence seq;
  seq.step = kSgxSeqZeroingStep;
  seq.passesLeft = 2;
  SgxCalCodes codes = kSgxDefaultCodes;
  Texts ranges;
  const SgxMeterRead read = [&](std::string_view range) -> std::optional<double> {
    ranges.emplace_back(range);
    return 0.0015;
  };
  EXPECT_EQ(SGX_RunSequenceAction(&seq, kSgxSeqZeroingPass, &codes, std::nullopt, read),
            SgxSeqOutcome::SendZeroCode);
  EXPECT_EQ(codes.zero, 1110 - 8);
  EXPECT_EQ(seq.step, kSgxSeqZeroingStep);
  EXPECT_EQ(SGX_RunSequenceAction(&seq, kSgxSeqZeroingPass, &codes, std::nullopt, read),
            SgxSeqOutcome::SendZeroCode);
  EXPECT_EQ(seq.step, kSgxSeqZeroingStep + 1);   // the last pass moves on
  EXPECT_EQ(ranges, (Texts{"100mV", "100mV"}));
}

// A reading for the step that takes it, given the working codes; nullopt: it failed.
using Meter = std::function<std::optional<double>(int64_t step, const SgxCalCodes& codes)>;

// Runs the sequence from "Go!" with a pass every 100 ms (and "Stop!" at stopAtMs), or
// with `atDue` a pass only when SGX_SequenceDue says the sequence has work. Records
// the statuses in the order they changed, the actions taken, and for each action how
// late it came after its step was due.
struct SequenceRun {
  Texts statuses;
  std::vector<int64_t> actions;
  std::vector<int64_t> lateMs;
  int64_t passes = 0;
  SgxCalCodes codes = {};
  std::string caption;
  SgxSequence seq;
};
SequenceRun RunSequence(const Meter& meter, int64_t stopAtMs = -1, bool atDue = false) {
  SequenceRun run;
  int64_t now = 0;
  run.caption = SGX_SequenceToggle(&run.seq, now, true);
  std::optional<double> last;
  for (; now < 200000; now = atDue ? std::max(now, SGX_SequenceDue(run.seq, now)) : now + 100) {
    if (now == stopAtMs) run.caption = SGX_SequenceToggle(&run.seq, now, true);
    ++run.passes;
    const int64_t dueSince = run.seq.nextStepMs + 1;
    const SgxSeqPass pass = SGX_SequencePass(&run.seq, now);
    if (pass.caption) run.caption = *pass.caption;
    if (pass.action != 0) {
      run.actions.push_back(pass.action);
      run.lateMs.push_back(now - dueSince);
      if (pass.action == kSgxCalLoadDefaults) run.codes = kSgxDefaultCodes;
      if (pass.action == kSgxCalMeasure10V) last = meter(run.seq.takenStep, run.codes);
      const SgxMeterRead read = [&](std::string_view) { return meter(run.seq.takenStep, run.codes); };
      if (SGX_RunSequenceAction(&run.seq, pass.action, &run.codes, last, read) == SgxSeqOutcome::Halted) {
        run.caption = "Go!";
      }
    }
    if (!run.seq.status.empty() && (run.statuses.empty() || run.statuses.back() != run.seq.status)) {
      run.statuses.push_back(run.seq.status);
    }
    if (run.seq.step == 0) break;
  }
  return run;
}

// An output whose volts follow the code on two straight lines: 2798 codes/V through
// 825.1 on the high range, 28562.5 codes/V through 987.5 on the low one.
std::optional<double> IdealOutput(int64_t step, const SgxCalCodes& c) {
  const auto high = [](int64_t code) { return (static_cast<double>(code) - 825.1) / 2798.0; };
  const auto low = [](int64_t code) { return (static_cast<double>(code) - 987.5) / 28562.5; };
  switch (step) {
    case 4: case 17: return high(c.plus10);
    case 7: case 20: return low(c.plus1);
    case 10: case 23: return low(c.minus1);
    case 13: case 26: return high(c.minus10);
    default: return low(c.zero);
  }
}

TEST(SgxCalSequence, FullRunTakesEveryStepInOrderAndEndsIdle) {
  const SequenceRun run = RunSequence(IdealOutput);
  ASSERT_EQ(run.statuses.size(), 29u + 50u + 11u + 1u);
  EXPECT_EQ(run.statuses[0], "1: starting calibration");
  EXPECT_EQ(run.statuses[2], "3: set to +10V");
  EXPECT_EQ(run.statuses[14], "15: calculate values ");
  EXPECT_EQ(run.statuses[15], "16: set to +10V");
  EXPECT_EQ(run.statuses[28], "29: setup for zeroing the 0V");
  EXPECT_EQ(run.statuses[29], "30: zeroing in on 0V, pass:50");
  EXPECT_EQ(run.statuses[78], "30: zeroing in on 0V, pass:1");
  EXPECT_EQ(run.statuses[79], "31: +10V cal, set");
  EXPECT_EQ(run.statuses[89], "41: store all values");
  EXPECT_EQ(run.statuses[90], "0: idle");
  EXPECT_EQ(run.caption, "Go!");
  EXPECT_EQ(run.actions.size(), 28u + 50u + 11u);   // step 1 has no action
  EXPECT_EQ(run.actions.back(), kSgxCalStore);
  EXPECT_EQ(run.codes.plus10, 28805);
  EXPECT_EQ(run.codes.minus10, -27155);
  EXPECT_EQ(run.codes.plus1, 29550);
  EXPECT_EQ(run.codes.minus1, -27575);
  EXPECT_NEAR(static_cast<double>(run.codes.zero), 987.5, 1.0);
}

TEST(SgxCalSequence, FailedReadingOrCalculationHaltsWithItsStatus) {
  struct Case {
    const char* what;
    Meter meter;
    std::string status;
  } cases[] = {
      {"no reply at +1 V",
       [](int64_t step, const SgxCalCodes& c) { return step == 7 ? std::nullopt : IdealOutput(step, c); },
       "8: DMM no reply"},
      {"equal readings", [](int64_t, const SgxCalCodes&) -> std::optional<double> { return 1.0; },
       "15: calculate failed"},
      {"no reply while zeroing",
       [](int64_t step, const SgxCalCodes& c) {
         return step == kSgxSeqZeroingStep ? std::nullopt : IdealOutput(step, c);
       },
       "30: DMM no reply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SequenceRun run = RunSequence(c.meter);
    EXPECT_EQ(run.statuses.back(), c.status);   // not overwritten by the idle status
    EXPECT_EQ(run.seq.step, 0);
    EXPECT_EQ(run.caption, "Go!");
  }
}

TEST(SgxCalSequence, StopDuringZeroingAndGoAgainStartsOver) {
  // With a pass every 100 ms step 29 comes at 44.9 s and the zeroing passes every 0.6 s
  // from 47 s: stop after about ten of them.
  const SequenceRun run = RunSequence(IdealOutput, 53000);
  EXPECT_EQ(run.caption, "Go!");
  EXPECT_EQ(run.seq.step, 0);
  EXPECT_GT(run.seq.passesLeft, 0);
  EXPECT_LT(run.seq.passesLeft, kSgxSeqZeroingPasses);

  SgxSequence seq = run.seq;
  EXPECT_EQ(SGX_SequenceToggle(&seq, 0, false), "Go!");   // no meter: inert
  EXPECT_EQ(seq.step, 0);
  EXPECT_EQ(SGX_SequenceToggle(&seq, 0, true), "Stop!");
  EXPECT_EQ(seq.step, 1);
  EXPECT_EQ(SGX_SequencePass(&seq, 500).countdown, "0.50");
}

// The window's loop sleeps until SGX_SequenceDue: passes only then take the same
// steps as a pass every 100 ms, each in the first millisecond it is due, and the
// countdown (hundredths of a second) still gets a pass for each of its texts.
TEST(SgxCalSequence, PassesOnlyWhenDueTakeEveryStepOnTime) {
  const SequenceRun paced = RunSequence(IdealOutput);
  const SequenceRun due = RunSequence(IdealOutput, -1, true);
  EXPECT_EQ(due.statuses, paced.statuses);
  EXPECT_EQ(due.actions, paced.actions);
  EXPECT_EQ(due.codes.zero, paced.codes.zero);
  EXPECT_EQ(due.lateMs, std::vector<int64_t>(due.lateMs.size(), 0));
  EXPECT_EQ(due.seq.step, 0);
  EXPECT_EQ(SGX_SequenceDue(due.seq, 123), kNothingDue);   // idle: nothing timed

  SgxSequence seq;
  SGX_SequenceToggle(&seq, 1000, true);   // step 1 a second from now
  EXPECT_EQ(SGX_SequenceDue(seq, 1000), 1010);   // the countdown's next hundredth
  EXPECT_EQ(SGX_SequenceDue(seq, 1995), 2001);   // the step itself
}

}  // namespace
