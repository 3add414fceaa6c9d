// The calibration wizard's automatic sequence: step table, line fits and zeroing.
#include "signature/calibration/sgx_cal_sequence.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/family_ops.h"
#include "platform/numtext.h"
#include "signature/calibration/sgx_calibration.h"

namespace {

// Steps through a fixed table of 41 rows against a clock value that the caller hands in.
// SGX_SequenceToggle starts or stops a run, SGX_SequencePass hands out the action of a step that
// has come due, and SGX_RunSequenceAction carries out the store, calculate and zeroing actions on
// the wizard's codes. The run's state sits in one SgxSequence that the caller keeps between calls.
// The four store actions must come before a calculate, because the line fits use the stored pairs
// of reading and code.
constexpr int64_t kFirstStepDelayMs = 1000;
constexpr int64_t kZeroingWaitMs = 500;
constexpr int64_t kCountdownBeatMs = 10;   // the countdown shows hundredths of a second
constexpr const char* kIdleStatus = "0: idle";
constexpr const char* kGo = "Go!";
constexpr const char* kStop = "Stop!";
constexpr double kZeroingRange = 0.001;   // volts: -1/+1 within, -8/+8 up to twice it
// The codes go out in a 32-bit register.
constexpr double kLargestCode = std::numeric_limits<int32_t>::max();

// Steps 1..41. Steps 16 to 28 repeat 3 to 15 with longer waits, so that the second fit
// starts from outputs that have settled.
constexpr SgxSeqStep kSteps[kSgxSeqLastStep] = {
    {0, 1000, ": starting calibration"},                   // 1
    {kSgxCalLoadDefaults, 1000, ": load default values"},  // 2
    {kSgxCalSetPlus10, 1000, ": set to +10V"},             // 3
    {kSgxCalMeasure10V, 1000, ": read DMM"},               // 4
    {kSgxSeqStorePlus10, 1000, ": store +10V result"},     // 5
    {kSgxCalSetPlus1, 1000, ": set to +1V"},               // 6
    {kSgxCalMeasure10V, 1000, ": read DMM"},               // 7
    {kSgxSeqStorePlus1, 1000, ": store +1V result"},       // 8
    {kSgxCalSetMinus1, 1000, ": set to -1V"},              // 9
    {kSgxCalMeasure10V, 1000, ": read DMM"},               // 10
    {kSgxSeqStoreMinus1, 1000, ": store -1V result"},      // 11
    {kSgxCalSetMinus10, 1000, ": set to -10V"},            // 12
    {kSgxCalMeasure10V, 1000, ": read DMM"},               // 13
    {kSgxSeqStoreMinus10, 1000, ": store -10V result"},    // 14
    {kSgxSeqCalculate, 1000, ": calculate values "},       // 15
    {kSgxCalSetPlus10, 2000, ": set to +10V"},             // 16
    {kSgxCalMeasure10V, 2000, ": read DMM"},               // 17
    {kSgxSeqStorePlus10, 2000, ": store +10V result"},     // 18
    {kSgxCalSetPlus1, 2000, ": set to +1V"},               // 19
    {kSgxCalMeasure10V, 2000, ": read DMM"},               // 20
    {kSgxSeqStorePlus1, 2000, ": store +1V result"},       // 21
    {kSgxCalSetMinus1, 2000, ": set to -1V"},              // 22
    {kSgxCalMeasure10V, 2000, ": read DMM"},               // 23
    {kSgxSeqStoreMinus1, 2000, ": store -1V result"},      // 24
    {kSgxCalSetMinus10, 2000, ": set to -10V"},            // 25
    {kSgxCalMeasure10V, 2000, ": read DMM"},               // 26
    {kSgxSeqStoreMinus10, 2000, ": store -10V result"},    // 27
    {kSgxSeqCalculate, 2000, ": calculate values "},       // 28
    {kSgxCalSetZero, 2000, ": setup for zeroing the 0V"},  // 29
    {kSgxSeqZeroingPass, kZeroingWaitMs, ": zeroing in on 0V, pass:"},  // 30, repeated
    {kSgxCalSetPlus10, 2000, ": +10V cal, set"},           // 31
    {kSgxCalCalibratePlus10, 2000, ": +10V cal, store"},   // 32
    {kSgxCalSetPlus1, 2000, ": +1V cal, set"},             // 33
    {kSgxCalCalibratePlus1, 2000, ": +1V cal, store"},     // 34
    {kSgxCalSetZero, 2000, ": 0V cal, set"},               // 35
    {kSgxCalCalibrateZero, 2000, ": 0V cal, store"},       // 36
    {kSgxCalSetMinus1, 2000, ": -1V cal, set"},            // 37
    {kSgxCalCalibrateMinus1, 2000, ": -1V cal, store"},    // 38
    {kSgxCalSetMinus10, 2000, ": -10V cal, set"},          // 39
    {kSgxCalCalibrateMinus10, 2000, ": -10V cal, store"},  // 40
    {kSgxCalStore, 2000, ": store all values"},            // 41
};
static_assert(std::size(kSteps) == kSgxSeqLastStep);

// The value as a code, or nullopt when it is not finite or out of a register's range.
std::optional<int64_t> Code(double value) {
  // Tested before rounding, so no infinite or oversized value reaches the integer conversion. The
  // bound is symmetric: -2147483648 is refused although 32 bits could hold it.
  if (!std::isfinite(value) || std::fabs(value) > kLargestCode) return std::nullopt;
  return SGX_RoundNearest(value);
}

}  // namespace

const SgxSeqStep* SGX_SequenceStep(int64_t step) {
  if (step < 1 || step > kSgxSeqLastStep) return nullptr;
  return &kSteps[step - 1];
}

std::string SGX_SequenceToggle(SgxSequence* seq, int64_t nowMs, bool meterConnected) {
  // Stopping is tested before the meter, so a run can be stopped after the connection is gone. The
  // status turns to idle in the first pass after nextStepMs.
  if (seq->step != 0) {
    seq->step = 0;
    return kGo;
  }
  if (!meterConnected) return kGo;
  seq->step = 1;
  seq->lastStep = kSgxSeqLastStep;
  seq->nextStepMs = nowMs + kFirstStepDelayMs;
  seq->halted = false;
  return kStop;
}

int64_t SGX_SequenceDue(const SgxSequence& seq, int64_t nowMs) {
  if (seq.step == 0) return kNothingDue;
  // A step is due strictly after nextStepMs, hence the + 1. With nextStepMs 6000, a call at 5000
  // gives 5010 for the countdown and a call at 5995 gives 6001 for the step.
  return std::min(seq.nextStepMs + 1, nowMs + kCountdownBeatMs);
}

SgxSeqPass SGX_SequencePass(SgxSequence* seq, int64_t nowMs) {
  SgxSeqPass pass;
  const int64_t remaining = seq->nextStepMs - nowMs;
  if (remaining > 0 && seq->step != 0) {
    pass.countdown = plat::FormatFixed(static_cast<double>(remaining) / 1000.0, 2);
  }
  if (nowMs <= seq->nextStepMs) return pass;
  // Step 41 leaves step at 42; once its wait is over, this ends the run and the idle branch below
  // sets the status. The idle 0 is not above lastStep, so it raises no caption.
  if (seq->step > seq->lastStep) {
    seq->step = 0;
    pass.caption = kGo;
  }
  if (seq->step == 0) {
    if (!seq->halted) seq->status = kIdleStatus;
    return pass;
  }
  const SgxSeqStep& row = kSteps[seq->step - 1];
  pass.action = row.action;
  // Counted from now and not from the planned time, so a late pass delays the later steps instead
  // of bunching them together.
  seq->nextStepMs = nowMs + row.waitMs;
  seq->takenStep = seq->step;
  seq->status = std::to_string(seq->step) + row.text;
  // Set one step early, at 29, so that the zeroing step finds 50 passes. Its status counts from 50
  // down to 1, and the action of the pass showing 1 moves step on to 31.
  if (seq->step == kSgxSeqZeroingStep - 1) seq->passesLeft = kSgxSeqZeroingPasses;
  if (seq->step == kSgxSeqZeroingStep) {
    seq->status += std::to_string(seq->passesLeft);   // the zeroing pass moves the step on
  } else {
    ++seq->step;
  }
  return pass;
}

void SGX_SequenceHalt(SgxSequence* seq, std::string_view why) {
  seq->step = 0;
  seq->halted = true;
  // step has usually moved on by now, so the number comes from takenStep: a failed store in step 5
  // shows 5 although step was already 6.
  seq->status = std::to_string(seq->takenStep) + ": " + std::string(why);
}

bool SGX_CalculateCodes(const SgxSequence& s, SgxCalCodes* codes) {
  if (s.vPlus10 == s.vMinus10 || s.vPlus1 == s.vMinus1) return false;
  // Codes per volt, then the code at 0 V. Codes 28945 and -27015 read as 10.1 V and -9.9 V give
  // 55960 / 20 = 2798 and an offset of 685.2, so the new codes are 28665 and -27295.
  const double gainA = static_cast<double>(s.cPlus10 - s.cMinus10) / (s.vPlus10 - s.vMinus10);
  const double offsetA = static_cast<double>(s.cPlus10) - s.vPlus10 * gainA;
  const double gainB = static_cast<double>(s.cPlus1 - s.cMinus1) / (s.vPlus1 - s.vMinus1);
  const double offsetB = static_cast<double>(s.cPlus1) - s.vPlus1 * gainB;
  const auto plus10 = Code(10.0 * gainA + offsetA), minus10 = Code(-10.0 * gainA + offsetA);
  const auto plus1 = Code(gainB + offsetB), minus1 = Code(-gainB + offsetB), zero = Code(offsetB);
  // The five results are checked before the first is assigned, so a failure leaves no mix of old
  // and new codes.
  if (!plus10 || !minus10 || !plus1 || !minus1 || !zero) return false;
  codes->plus10 = *plus10;
  codes->minus10 = *minus10;
  codes->plus1 = *plus1;
  codes->minus1 = *minus1;
  codes->zero = *zero;
  return true;
}

// A positive reading lowers the code and a negative one raises it, in coarser steps further out:
// 0.0015 V gives -8, -0.0005 V gives +1. Exactly 0 gives -1, so the code keeps moving by single
// counts around zero.
int64_t SGX_ZeroingChange(double r) {
  if (r > 2 * kZeroingRange) return -32;
  if (r >= kZeroingRange) return -8;
  if (r >= 0) return -1;
  if (r > -kZeroingRange) return 1;
  if (r >= -2 * kZeroingRange) return 8;
  return 32;
}

SgxSeqOutcome SGX_RunSequenceAction(SgxSequence* seq, int64_t action, SgxCalCodes* codes,
                                    std::optional<double> lastReading, const SgxMeterRead& read) {
  struct Store {
    int64_t action;
    double SgxSequence::*volts;
    int64_t SgxSequence::*code;
    int64_t SgxCalCodes::*working;
  };
  static constexpr Store kStores[] = {
      {kSgxSeqStorePlus10, &SgxSequence::vPlus10, &SgxSequence::cPlus10, &SgxCalCodes::plus10},
      {kSgxSeqStorePlus1, &SgxSequence::vPlus1, &SgxSequence::cPlus1, &SgxCalCodes::plus1},
      {kSgxSeqStoreMinus1, &SgxSequence::vMinus1, &SgxSequence::cMinus1, &SgxCalCodes::minus1},
      {kSgxSeqStoreMinus10, &SgxSequence::vMinus10, &SgxSequence::cMinus10, &SgxCalCodes::minus10},
  };
  for (const Store& store : kStores) {
    if (store.action != action) continue;
    if (!lastReading || !std::isfinite(*lastReading)) {
      SGX_SequenceHalt(seq, "DMM no reply");
      return SgxSeqOutcome::Halted;
    }
    seq->*store.volts = *lastReading;
    // Pairs the reading with the code that produced it. The working code must not change between
    // the set step and this one, or the point would lie off the line.
    seq->*store.code = codes->*store.working;
    return SgxSeqOutcome::Done;
  }
  if (action == kSgxSeqCalculate) {
    if (SGX_CalculateCodes(*seq, codes)) return SgxSeqOutcome::Done;
    SGX_SequenceHalt(seq, "calculate failed");
    return SgxSeqOutcome::Halted;
  }
  if (action != kSgxSeqZeroingPass) return SgxSeqOutcome::Done;

  SgxSeqOutcome outcome = SgxSeqOutcome::Done;
  if (seq->passesLeft != 0) {
    --seq->passesLeft;
    const std::optional<double> volts = read ? read("100mV") : std::nullopt;
    if (!volts || !std::isfinite(*volts)) {
      SGX_SequenceHalt(seq, "DMM no reply");
      return SgxSeqOutcome::Halted;
    }
    codes->zero += SGX_ZeroingChange(*volts);
    outcome = SgxSeqOutcome::SendZeroCode;
  }
  // The zeroing step moves on here, after its last pass. With passesLeft already 0 the meter is
  // not read and the step still advances, so the run cannot stick at 30.
  if (seq->passesLeft <= 0) ++seq->step;
  return outcome;
}
