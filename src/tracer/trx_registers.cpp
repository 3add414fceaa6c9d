// The curve tracer's register configuration and its senders.
#include "tracer/trx_registers.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/settings.h"
#include "core/text.h"
#include "links/register_frames.h"
#include "tracer/trx_state.h"

namespace {

// One of the two fixed timing sets: the values of the timing registers.
struct TimingSet {
  // Apart from reg29, which is kept in TRX_TimingReg10Copy, each number names both the
  // TRX_TimingReg variable and the register it feeds. The two sets below are filled by position,
  // so a field added or moved here shifts their values.
  int64_t reg4, reg6, reg7, reg8, reg9, reg10, reg11, reg18, reg19, reg20, reg21, reg22, reg29;
};
constexpr TimingSet kTiming80us = {104, 100, 102, 92, 103, 103, 104, 103, 100, 100, 102, 98, 103};
constexpr TimingSet kTiming300us = {108, 100, 107, 92, 108, 103, 108, 108, 100, 100, 107, 98, 103};
// The two bounds lie 20 percent either side of 80 us: 64 us and 96 us.
constexpr double kShortPulseAbove = 6.4e-05;   // s; the 80 us set lies strictly between
constexpr double kShortPulseBelow = 9.6e-05;
constexpr double kTickSeconds = 4.26667e-05;   // one tick of the sample period
constexpr double kMinPeriodRateHz = 10.0;      // register 2 never runs slower
constexpr int64_t kBasePulseOffReg18 = 65535;
constexpr int64_t kBasePulseOffReg19 = 1;
constexpr int64_t kInt32Min = -2147483648LL;
constexpr int64_t kInt32Max = 2147483647LL;

// Idle configuration: the sample rate's bounds and the safe settings of step 0.
constexpr double kIdleMinRateHz = 10.0;
constexpr double kIdleMaxRateHz = 100.0;
constexpr double kIdleMaxVoltage = 30.0;        // V
constexpr double kIdleMaxCurrent = 0.01;        // A
constexpr double kIdleCollectorOhms = 27000.0;
constexpr double kIdleBaseOhms = 270000.0;
constexpr double kIdlePulse = 0.0003;           // s
constexpr double kStepFactor3 = 1.0;
constexpr double kStepFactor4 = 10.0;

// Pulse lengths of the pulse-length buttons, seconds.
constexpr double kPulse80us = 8e-05;
constexpr double kPulse300us = 0.0003;
// Each window is 10 percent either side of its nominal length, so a stored length that is not
// bit-for-bit equal to the constant is still recognised.
constexpr double kPulse80Low = 7.2e-05, kPulse80High = 8.8e-05;
constexpr double kPulse300Low = 2.7e-04, kPulse300High = 3.3e-04;

// Half away from zero; for values already known to be finite and in range.
double RoundHalfAway(double x) { return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

// Both 0 (continuous) and 300 us fall outside the window and therefore select the long timing set.
bool IsShortPulse(double seconds) { return seconds > kShortPulseAbove && seconds < kShortPulseBelow; }

// A collector-voltage limit code: limited, a negative one biased, then rounded.
int64_t VoltageLimitCode(double code) {
  // NaN has to go first: clamp would let it through, and converting it to an integer is undefined.
  if (std::isnan(code)) code = 0.0;
  code = std::clamp(code, static_cast<double>(-kTrxLimitCodeMax), static_cast<double>(kTrxLimitCodeMax));
  // The bias is added before rounding, while CurrentLimitCode rounds first. For -2.5 this gives
  // the bias minus 2, the other the bias minus 3, so the two functions are not interchangeable.
  if (code < 0) code += static_cast<double>(kTrxNegativeCodeBias);
  return static_cast<int64_t>(RoundHalfAway(code));
}

// A collector-current limit code: rounded, limited, a negative one biased.
int64_t CurrentLimitCode(double code) {
  return TRX_CodeSlot(std::clamp(TRX_RoundCode(code), -kTrxLimitCodeMax, kTrxLimitCodeMax));
}

// A linear calibration: code = value * gain + offset.
struct Pair {
  double gain, offset;
};

// Amperes -> collector-current ADC code of a collector range.
bool CollectorCurrentPair(int64_t range, Pair* out) {
  // An unknown range returns false and leaves *out untouched, which lets the caller keep its
  // previous limit codes.
  switch (range) {
    case 0: *out = {TRX_IcCodeRange0Gain, TRX_IcCodeRange0Offset}; return true;
    case 1: *out = {TRX_IcCodeRange1Gain, TRX_CalOffset2}; return true;
    case 2: *out = {TRX_CalCoefficient3, TRX_CalOffset3}; return true;
    case 3: *out = {TRX_CalCoefficient2, TRX_CalOffset4}; return true;
    default: return false;
  }
}

// Amperes -> Idle and Active DAC codes of a base current range (0..3).
Pair IdleCurrentPair(int64_t range) {
  // The default case stands for range 3 but would also catch any other number, so the caller
  // clamps the range first.
  switch (range) {
    case 0: return {TRX_CalIdleCurrent0Gain, TRX_CalIdleCurrent0Offset};
    case 1: return {TRX_CalIdleCurrent1Gain, TRX_CalIdleCurrent1Offset};
    case 2: return {TRX_CalIdleCurrent2Gain, TRX_CalIdleCurrent2Offset};
    default: return {TRX_CalIdleCurrent3Gain, TRX_CalIdleCurrent3Offset};
  }
}

Pair ActiveCurrentPair(int64_t range) {
  switch (range) {
    case 0: return {TRX_CalActiveCurrent0Gain, TRX_CalActiveCurrent0Offset};
    case 1: return {TRX_CalActiveCurrent1Gain, TRX_CalActiveCurrent1Offset};
    case 2: return {TRX_CalActiveCurrent2Gain, TRX_CalActiveCurrent2Offset};
    default: return {TRX_CalActiveCurrent3Gain, TRX_CalActiveCurrent3Offset};
  }
}

int64_t SetBit(int64_t word, int64_t bit, bool on) { return ALL_SetMaskBit(word, bit, on ? 1 : 0); }

// Only the first text is lowered; the second must already be in lower case or the comparison can
// never succeed.
bool Is(std::string_view text, std::string_view lowerWord) { return ALL_LowerCase(text) == lowerWord; }

// Bits 8, 9, 10 of the clamp mode; "forceon" and "forceoff" keep bit 10.
int64_t ClampBits(int64_t word, const std::string& mode) {
  const std::string m = ALL_LowerCase(mode);
  if (m == "forceon") return SetBit(SetBit(word, kTrxBitClamp0, true), kTrxBitClamp0 + 1, false);
  if (m == "forceoff") return SetBit(SetBit(word, kTrxBitClamp0, false), kTrxBitClamp0 + 1, true);
  // Every other mode, unknown texts included, releases both force bits, and bit 10 is set for
  // "ClampOnIdle" alone.
  word = SetBit(word, kTrxBitClamp0, false);
  word = SetBit(word, kTrxBitClamp0 + 1, false);
  return SetBit(word, kTrxBitClamp0 + 2, m == "clamponidle");
}

// The control word of register 1; consumes the requests it carries.
int64_t ControlWord(int64_t word, int64_t step) {
  // Bits that neither this function nor TRX_ApplyRequestBits touches carry over from the word
  // passed in.
  word = SetBit(word, 5, false);
  word = SetBit(word, 6, false);
  word = SetBit(word, kTrxBitBasePulsed, TRX_StepBaseGatePulseLength[step] != 0.0);
  word = ClampBits(word, TRX_StepBaseGateClampMode[step]);

  // This clears the pending requests, so the returned word must be sent; dropping it would lose
  // them.
  return TRX_ApplyRequestBits(word);
}

// Cycles `pulse` through continuous, 80 us, 300 us; a pulsed `partner` follows.
void CyclePulse(double& pulse, double& partner) {
  // A pulsed partner is kept at the same length because one timing set serves both pulses.
  // Starting from pulse 0 and partner 300 us, the presses give 80/80, then 300/300, then 0/300. A
  // continuous partner stays continuous.
  if (pulse < kPulse80Low) {
    pulse = kPulse80us;
    if (partner > kPulse300Low && partner < kPulse300High) partner = kPulse80us;
  } else if (pulse > kPulse80Low && pulse < kPulse80High) {
    pulse = kPulse300us;
    if (partner > kPulse80Low && partner < kPulse80High) partner = kPulse300us;
  } else {
    // Besides 300 us, this also takes any length outside the 80 us window, such as 100 us, back to
    // continuous.
    pulse = 0.0;
  }
}

}  // namespace

// Overwrites all timing variables, so adjustments for a particular step must come after this call
// and before TRX_PlaceTimingRegisters.
void TRX_UseTimingSet(bool shortSet) {
  const TimingSet& t = shortSet ? kTiming80us : kTiming300us;
  TRX_TimingReg4 = t.reg4;
  TRX_TimingReg6 = t.reg6;
  TRX_TimingReg7 = t.reg7;
  TRX_TimingReg8 = t.reg8;
  TRX_TimingReg9 = t.reg9;
  TRX_TimingReg10 = t.reg10;
  TRX_TimingReg11 = t.reg11;
  TRX_TimingReg18 = t.reg18;
  TRX_TimingReg19 = t.reg19;
  TRX_TimingReg20 = t.reg20;
  TRX_TimingReg21 = t.reg21;
  TRX_TimingReg22 = t.reg22;
  TRX_TimingReg10Copy = t.reg29;
  // These differences follow from the chosen set: registers 11 and 10 give 104 - 103 = 1 for the
  // 80 us set and 108 - 103 = 5 for the 300 us set. Registers 4 and 29 give the same 1 and 5
  // below.
  TRX_ReadoutDivisorB = TRX_TimingReg11 - TRX_TimingReg10;
  TRX_ReadoutDivisorC = 1;
  TRX_TimingReg11Minus10 = TRX_TimingReg11 - TRX_TimingReg10;
  TRX_ReadoutDivisorA = TRX_TimingReg4 - TRX_TimingReg10Copy;
}

// Only fills the register image; nothing is sent until TRX_WriteBlock.
void TRX_PlaceTimingRegisters() {
  int64_t* reg = RegisterImage;
  reg[4] = TRX_TimingReg4;
  reg[6] = TRX_TimingReg6;
  reg[7] = TRX_TimingReg7;
  reg[8] = TRX_TimingReg8;
  reg[9] = TRX_TimingReg9;
  reg[10] = TRX_TimingReg10;
  reg[11] = TRX_TimingReg11;
  reg[18] = TRX_TimingReg18;
  reg[19] = TRX_TimingReg19;
  reg[20] = TRX_TimingReg20;
  reg[21] = TRX_TimingReg21;
  reg[22] = TRX_TimingReg22;
  // Registers 27 and 28 are derived and so have no entry in the timing sets; both sets give 103 +
  // 1 = 104 and 92 + 4 = 96.
  reg[27] = TRX_TimingReg10 + 1;
  reg[28] = TRX_TimingReg8 + 4;
  reg[29] = TRX_TimingReg10Copy;
}

int64_t TRX_CodeSlot(int64_t code) { return code < 0 ? code + kTrxNegativeCodeBias : code; }

// Turns pending requests into control bits and clears each one it takes, so that a request goes
// out in one block only. Texts are compared without regard to case.
int64_t TRX_ApplyRequestBits(int64_t word) {
  const bool run = Is(TRX_RunStopRequest, "run");
  const bool stop = Is(TRX_RunStopRequest, "stop");
  word = SetBit(word, kTrxBitRun, run);
  word = SetBit(word, kTrxBitStop, stop);
  // A text that is neither "run" nor "stop" is left standing, with both bits off.
  if (run || stop) TRX_RunStopRequest.clear();

  // Start and stop exclude each other: setting one bit clears the other. Without a request both
  // bits keep their state.
  if (Is(TRX_StartStopRequest, "start")) {
    word = SetBit(SetBit(word, kTrxBitHvStart, true), kTrxBitHvStop, false);
    TRX_StartStopRequest.clear();
  } else if (Is(TRX_StartStopRequest, "stop")) {
    word = SetBit(SetBit(word, kTrxBitHvStop, true), kTrxBitHvStart, false);
    TRX_StartStopRequest.clear();
  }

  word = SetBit(word, kTrxBitRequest13, TRX_ControlBit13Request == 1);
  if (TRX_ControlBit13Request == 1) TRX_ControlBit13Request = 0;
  word = SetBit(word, kTrxBitCalErase, TRX_CalEraseRequest == 1);
  if (TRX_CalEraseRequest == 1) {
    TRX_CalEraseRequest = 0;
    // The guard value has to travel in the same block as the erase bit; TRX_WriteBlock takes it
    // out of the image again afterwards.
    RegisterImage[kTrxEraseGuardRegister] = trxCalEraseGuard;
  }
  word = SetBit(word, kTrxBitCalUpload, TRX_CalUploadFlag == 1);
  if (TRX_CalUploadFlag == 1) TRX_CalUploadFlag = 0;

  // This is a lasting state and not a one-time request: the text is not cleared, and any text
  // other than "on" or "off" leaves the bit as it was.
  if (Is(TRX_HvOnOff, "on")) word = SetBit(word, kTrxBitHvOn, true);
  if (Is(TRX_HvOnOff, "off")) word = SetBit(word, kTrxBitHvOn, false);
  return word;
}

void TRX_WriteBlock() {
  // The divisors and the range are recorded along with the block that carries them, so a later
  // change to the settings does not reach these copies before the next block.
  TRX_SampleSumCount1 = TRX_ReadoutDivisorB;
  TRX_SampleSumCount2 = TRX_ReadoutDivisorC;
  TRX_SampleSumCount3 = TRX_ReadoutDivisorA;
  TRX_CurrentSampleCount = TRX_TimingReg11Minus10;
  TRX_DecoderRange = TRX_CollectorRange;

  ALL_WriteRegisters(0, -kTrxRegisters, 1);

  int64_t* reg = RegisterImage;
  // These bits are commands. Left in the image, they would be repeated by the next block. The
  // erase and request-13 bits are absent because TRX_ApplyRequestBits rewrites both each time.
  for (int64_t bit : {kTrxBitRun, kTrxBitStop, kTrxBitHvStart, kTrxBitHvStop, kTrxBitCalUpload}) {
    reg[kTrxControlRegister] = SetBit(reg[kTrxControlRegister], bit, false);
  }
  if (reg[kTrxEraseGuardRegister] == trxCalEraseGuard) reg[kTrxEraseGuardRegister] = 0;
}

// Handles NaN and values beyond 32 bits before the cast, which would be undefined for them;
// infinities end at the limits. Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t TRX_RoundCode(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(kInt32Max)) return kInt32Max;
  if (x <= static_cast<double>(kInt32Min)) return kInt32Min;
  return static_cast<int64_t>(RoundHalfAway(x));
}

// Builds the whole register image for one step and sends it. The order matters: choose the timing
// set, adjust it for this step, place it, then form the control word, which uses up the requests,
// and write the block last.
int64_t TRX_SendSweepConfiguration(int64_t step) {
  step = std::clamp<int64_t>(step, 0, kTrxLastStep);
  int64_t* reg = RegisterImage;
  const double basePulse = TRX_StepBaseGatePulseLength[step];
  const double collectorPulse = TRX_StepCollectorPulseLength[step];

  // One short pulse is enough to select the 80 us set for both outputs.
  TRX_UseTimingSet(IsShortPulse(basePulse) || IsShortPulse(collectorPulse));
  // Must follow the timing set, which would overwrite it: a pulsed collector gets 103 + 1 = 104
  // here instead of the set's 98.
  if (collectorPulse != 0.0) TRX_TimingReg22 = TRX_TimingReg10 + 1;

  const double rate = TRX_SweepSampleRate;
  // The comparison is also false for NaN, so NaN, zero and negative rates all become 10 Hz and the
  // division below stays valid.
  const double periodRate = rate >= kMinPeriodRateHz ? rate : kMinPeriodRateHz;
  // Period in ticks: 10 Hz gives 0.1 / 4.26667e-05 = 2343.75, rounded to 2344.
  reg[2] = TRX_RoundCode(1.0 / periodRate / kTickSeconds);
  reg[3] = TRX_RoundCode(rate * TRX_StepExtra3[step]);
  reg[5] = TRX_RoundCode(rate * TRX_StepExtra4[step]);

  // The limits use the magnitude only, so +30 V and -30 V give the same two codes; the sign
  // travels separately in register 25.
  const double v = std::fabs(TRX_StepCollectorMaxVoltage[step]);
  reg[12] = VoltageLimitCode(-v * TRX_CalVcLimitGain + TRX_CalVcLimitOffset);
  reg[13] = VoltageLimitCode(v * TRX_CalVcLimitGain + TRX_CalVcLimitOffset);

  const double i = std::fabs(TRX_StepCollectorMaxCurrent[step]);
  Pair ic{};
  if (CollectorCurrentPair(TRX_CollectorRange, &ic)) {  // another range keeps the last codes
    TRX_DacCodeScratch = CurrentLimitCode(-i * ic.gain + ic.offset);
    TRX_CollectorCurrentLimitPosCode = CurrentLimitCode(i * ic.gain + ic.offset);
  }
  reg[14] = TRX_DacCodeScratch;
  reg[15] = TRX_CollectorCurrentLimitPosCode;

  // The match is exact: any mode text but "V" is sent as current drive.
  const bool voltageMode = TRX_StepBaseGateOutputMode[step] == "V";
  if (voltageMode) {
    reg[16] = TRX_RoundCode(TRX_StepBaseGateOffsetVoltage[step] * TRX_CalIdleVoltGain + TRX_CalIdleVoltOffset);
    reg[17] = TRX_RoundCode(TRX_StepBaseGateActiveVoltage[step] * TRX_CalActiveVoltGain + TRX_CalActiveVoltOffset);
  } else {
    const int64_t b = std::clamp<int64_t>(TRX_BaseCurrentRange, 0, kTrxBaseRanges - 1);
    const Pair idle = IdleCurrentPair(b);
    const Pair active = ActiveCurrentPair(b);
    reg[16] = TRX_RoundCode(TRX_StepBaseGateOffsetCurrent[step] * idle.gain + idle.offset);
    reg[17] = TRX_RoundCode(TRX_StepBaseGateActiveCurrent[step] * active.gain + active.offset);
  }

  // A base pulse length of 0 means no pulsing, so the set's values for registers 18 and 19 are
  // replaced. This has to happen before the registers are placed.
  if (basePulse == 0.0) {
    TRX_TimingReg18 = kBasePulseOffReg18;
    TRX_TimingReg19 = kBasePulseOffReg19;
  }
  TRX_PlaceTimingRegisters();
  reg[23] = TRX_CollectorRange;
  reg[24] = TRX_BaseCurrentRange;
  // A limit of exactly 0 V counts as positive.
  reg[25] = TRX_StepCollectorMaxVoltage[step] >= 0.0 ? 0 : 1;
  reg[26] = voltageMode ? 0 : 1;

  int64_t word = SetBit(reg[kTrxControlRegister], kTrxBitCollectorPulsed, collectorPulse != 0.0);
  reg[kTrxControlRegister] = ControlWord(word, step);

  TRX_WriteBlock();
  return 0;
}

// Works on the control word directly and leaves the pending request texts alone, so they remain
// for the next configuration.
int64_t TRX_SendLinkLostStop() {
  int64_t word = RegisterImage[kTrxControlRegister];
  for (int64_t bit : {kTrxBitRun, kTrxBitHvStart, kTrxBitStopCodeAck, kTrxBitRequest13, kTrxBitCalErase,
                      kTrxBitCalUpload, kTrxBitHvOn}) {
    word = SetBit(word, bit, false);
  }
  RegisterImage[kTrxControlRegister] = SetBit(SetBit(word, kTrxBitStop, true), kTrxBitHvStop, true);
  // A whole block, as every other: the instrument acts on the control word when the
  // block ends with register 0. The other registers go out as last sent.
  ALL_WriteRegisters(0, -kTrxRegisters, 1);
  // The image gets the word back without the two stop bits, so the next block does not repeat the
  // stop, while the run, start and on bits stay cleared.
  RegisterImage[kTrxControlRegister] = word;
  return 0;
}

int64_t TRX_SendIdleConfiguration() {
  // Written as a negated comparison so that NaN also ends at the lower bound.
  if (!(sampleRate >= kIdleMinRateHz)) sampleRate = kIdleMinRateHz;
  if (sampleRate > kIdleMaxRateHz) sampleRate = kIdleMaxRateHz;
  TRX_SweepSampleRate = sampleRate;

  // Overwrites the settings of step 0 in the shared step arrays, so a run needs
  // TRX_PrepareRunSteps again before it sends its own step 0.
  TRX_StepExtra3[0] = kStepFactor3;
  TRX_StepExtra4[0] = kStepFactor4;
  TRX_StepCollectorMaxVoltage[0] = kIdleMaxVoltage;
  TRX_StepCollectorMaxCurrent[0] = kIdleMaxCurrent;
  TRX_StepCollectorResistorOhms[0] = kIdleCollectorOhms;
  TRX_StepExtra1[0] = 0;
  TRX_StepCollectorPulseLength[0] = kIdlePulse;
  TRX_StepBaseGateOutputMode[0] = "I";
  TRX_StepBaseGateClampMode[0] = "ClampOnIdle";
  TRX_StepBaseGateResistorOhms[0] = kIdleBaseOhms;
  TRX_StepExtra2[0] = 0;
  TRX_StepBaseGatePulseLength[0] = kIdlePulse;
  TRX_StepBaseGateOffsetVoltage[0] = 0.0;
  TRX_StepBaseGateOffsetCurrent[0] = 0.0;
  TRX_StepBaseGateActiveVoltage[0] = 0.0;
  TRX_StepBaseGateActiveCurrent[0] = 0.0;

  // These are only set here; they become control bits inside TRX_SendSweepConfiguration, so they
  // must be in place before the call at the end.
  TRX_RunStopRequest = "Stop";
  TRX_StartStopRequest = "Stop";
  TRX_HvOnOff = "On";
  TRX_ControlBit13Request = 1;
  TRX_CalEraseRequest = 0;
  TRX_CalUploadFlag = 0;
  return TRX_SendSweepConfiguration(0);
}

// Changes the stored pulse lengths only; nothing is sent to the instrument from here.
int64_t TRX_ToggleCollectorPulse() {
  CyclePulse(collectorSupplyPulseLength, stepGeneratorPulseLength);
  return 0;
}

int64_t TRX_ToggleBasePulse() {
  // The same cycle with the roles swapped: the base pulse leads and a pulsed collector follows.
  CyclePulse(stepGeneratorPulseLength, collectorSupplyPulseLength);
  return 0;
}
