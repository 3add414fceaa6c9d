// The calibration wizard's automatic sequence: 41 steps, one per 1 or 2 seconds (half a
// second while it trims the 0 V output), which drive the wizard through the codes of
// its own buttons and the sequence's actions. It sets the default codes, measures the
// outputs at +10, +1, -1 and -10 V, fits a line through each pair and recomputes the
// codes (twice), trims the 0 V code in 50 passes, captures every value and stores them.
// Everything here is pure: the wizard owns the clock, the meter and the registers.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Action codes of the sequence (no gadget of their own).
constexpr int64_t kSgxSeqStorePlus10 = 5662;
constexpr int64_t kSgxSeqStorePlus1 = 5663;
constexpr int64_t kSgxSeqStoreMinus1 = 5665;
constexpr int64_t kSgxSeqStoreMinus10 = 5666;
constexpr int64_t kSgxSeqCalculate = 5667;
constexpr int64_t kSgxSeqZeroingPass = 5668;
// The wizard's codes the sequence puts into a pass.
constexpr int64_t kSgxCalSetPlus10 = 5361, kSgxCalSetMinus10 = 5362, kSgxCalSetPlus1 = 5363,
                  kSgxCalSetMinus1 = 5364, kSgxCalSetZero = 5365;
constexpr int64_t kSgxCalCalibratePlus10 = 5416, kSgxCalCalibratePlus1 = 5417,
                  kSgxCalCalibrateZero = 5418, kSgxCalCalibrateMinus1 = 5419,
                  kSgxCalCalibrateMinus10 = 5420;
constexpr int64_t kSgxCalStore = 5421, kSgxCalLoadDefaults = 5422;
constexpr int64_t kSgxCalMeasure1000V = 5649;   // 5649 + index of the range
constexpr int64_t kSgxCalMeasure10V = 5651;

constexpr int64_t kSgxSeqLastStep = 41;
constexpr int64_t kSgxSeqZeroingStep = 30;
constexpr int64_t kSgxSeqZeroingPasses = 50;

// The wizard's working DAC codes.
struct SgxCalCodes {
  int64_t plus10 = 0, plus1 = 0, zero = 0, minus1 = 0, minus10 = 0;
  int64_t biasPlus10 = 0, biasMinus10 = 0;
  bool operator==(const SgxCalCodes&) const = default;
};

// The "Load Defaults" codes.
constexpr SgxCalCodes kSgxDefaultCodes{28945, 29550, 1110, -27575, -27015, 29198, 3367};

// One row of the step table.
struct SgxSeqStep {
  int64_t action;     // code put into the pass, 0 none
  int64_t waitMs;     // until the next step, counted from the moment this one is taken
  const char* text;   // status after the step number
};

// The row of step 1..41; nullptr outside. Pure.
const SgxSeqStep* SGX_SequenceStep(int64_t step);

// The sequence's state; lives while the wizard is open.
struct SgxSequence {
  int64_t step = 0;         // 0 idle; else the step to run next (42 after the last)
  int64_t lastStep = 0;     // 41 once "Go!" started a run
  int64_t nextStepMs = 0;   // a step runs in the first pass after this time
  int64_t passesLeft = 0;   // zeroing passes still to do
  int64_t takenStep = 0;    // the step whose action the current pass carries
  double vPlus10 = 0, vPlus1 = 0, vMinus1 = 0, vMinus10 = 0;   // readings, volts
  int64_t cPlus10 = 0, cPlus1 = 0, cMinus1 = 0, cMinus10 = 0;  // codes at those readings
  std::string status;       // shown in the status field
  bool halted = false;      // stopped by a failure: its status stays until the next "Go!"
};

// "Go!"/"Stop!": idle with a meter connected starts a run at step 1 a second from now;
// a running sequence stops (its changes stay). Returns the caption the button shows now.
std::string SGX_SequenceToggle(SgxSequence* seq, int64_t nowMs, bool meterConnected);

// When a running sequence next has work (ms of the clock): its next step, and until
// then the countdown's next hundredth of a second; kNothingDue when idle. Pure.
int64_t SGX_SequenceDue(const SgxSequence& seq, int64_t nowMs);

// The sequence's part of one wizard pass: the countdown text (seconds, two decimals;
// unchanged, nullopt, while idle or due), and the action code of the step due now (0
// none). Updates the status; after the last step the sequence falls idle ("Go!").
struct SgxSeqPass {
  int64_t action = 0;
  std::optional<std::string> countdown;
  std::optional<std::string> caption;   // "Go!" when the run has just ended
};
SgxSeqPass SGX_SequencePass(SgxSequence* seq, int64_t nowMs);

// Stops a run after a failure: caption "Go!" (the caller shows it), the status
// "<step>: " + why stays shown until the next "Go!".
void SGX_SequenceHalt(SgxSequence* seq, std::string_view why);

// Codes from the four stored readings: a line through (V+10, C+10) and (V-10, C-10)
// gives the +10 V and -10 V codes, one through the +1 V and -1 V points the +1, -1 and
// 0 V codes (nearest integer, halves away from zero). False, codes unchanged, when a
// pair of readings is equal or a result is not finite. Pure.
bool SGX_CalculateCodes(const SgxSequence& seq, SgxCalCodes* codes);

// Change of the 0 V code for a zeroing reading (volts): -32, -8, -1, +1, +8 or +32.
int64_t SGX_ZeroingChange(double volts);

// A reading of the meter: the value, or nullopt when it failed.
using SgxMeterRead = std::function<std::optional<double>(std::string_view range)>;

// What the wizard must do after a sequence action.
enum class SgxSeqOutcome { Done, SendZeroCode, Halted };

// Carries out one of the sequence's action codes 5662..5668 on the codes. The store
// actions take `lastReading` (nullopt: the last reading failed); the zeroing pass reads
// the meter in "100mV" through `read`. A failed reading or calculation halts the run
// with the status "<step>: DMM no reply" or "<step>: calculate failed", codes
// unchanged. SendZeroCode: the 0 V code changed and must go out (register 3, twice).
SgxSeqOutcome SGX_RunSequenceAction(SgxSequence* seq, int64_t action, SgxCalCodes* codes,
                                    std::optional<double> lastReading, const SgxMeterRead& read);
