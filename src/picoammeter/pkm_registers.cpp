// Sending the picoammeter's settings.
#include "picoammeter/pkm_registers.h"

#include <cmath>
#include <cstring>

#include "core/settings.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_state.h"

namespace {

// Turns the control state into the register image and sends it. PKM_SendSettings picks range and
// rate codes from tables, computes the source DAC codes, consumes the one-shot erase and store
// requests, passes the settings to the decoder and only then writes the frames. Afterwards it
// takes the requests out of the image, because later sends start from that same image.
// PKM_SendLinkLostStop changes nothing but the flag word before it sends.
struct RangeCode {
  int64_t rl;
  int64_t pga;
};
// Indexed by range index: index 2 gives RL 2 with PGA 8. An index outside the table gets
// kOtherRange, the same codes as index 1.
constexpr RangeCode kRangeCodes[8] = {{3, 8}, {3, 1}, {2, 8}, {2, 1}, {1, 8}, {1, 1}, {0, 8}, {0, 1}};
constexpr RangeCode kOtherRange = {3, 1};

struct RateCode {
  int64_t period;  // 10 µs units
  int64_t adcMode;
};
// Indexed by rate index; 50000 units of 10 µs make 0.5 s, 10000 make 0.1 s and 5000 make 0.05 s.
constexpr RateCode kRateCodes[3] = {{50000, 18}, {10000, 16}, {5000, kPkmAdcModeFast}};
constexpr RateCode kOtherRate = {10000, 16};

RangeCode RangeCodeOf(int64_t index) {
  return (index >= 0 && index <= kPkmMaxRangeIndex) ? kRangeCodes[index] : kOtherRange;
}

// Register 6 or 14: 1 or 0 from the short flag; any other flag value leaves it.
void SetShort(int64_t reg, int64_t shortOn) {
  if (shortOn == 1 || shortOn == 0) RegisterImage[reg] = shortOn;
}

}  // namespace

int64_t PKM_SendLinkLostStop() {
  // A flag word of 0x18000 (run and store) becomes 0; bits outside the mask survive.
  RegisterImage[kPkmRegFlags] &= ~(kPkmRunBit | kPkmEraseBit | kPkmStoreBit | kPkmReservedBits);
  ALL_WriteRegisters(0, -kPkmRegisterCount, 1);
  return 0;
}

int64_t PKM_SourceDacCode(float volts, const char* polarity, const char* onOff, int64_t plusDac,
                          int64_t minusDac) {
  // Off means 0 V, not code 0. With plusDac 40000 and minusDac 20000, Off gives the midpoint
  // 30000, 40 V Positive gives 40000 and 40 V Negative gives 20000.
  const float v = std::strcmp(onOff, "Off") == 0 ? 0.0f : volts;
  float s = 0.0f;
  if (std::strcmp(polarity, "Positive") == 0) s = 1.0f;
  if (std::strcmp(polarity, "Negative") == 0) s = -1.0f;
  const float code = v * s * static_cast<float>(plusDac - minusDac) / 80.0f +
                     static_cast<float>(plusDac + minusDac) / 2.0f;
  // Rounding a NaN or infinity has no defined integer result, so such a code becomes 0.
  return std::isfinite(code) ? std::llround(code) : 0;
}

int64_t PKM_SendSettings() {
  if (PKM_CalModeFlag == 0) {
    RegisterImage[kPkmRegCh1Dac] =
        PKM_SourceDacCode(PKM_SourceVoltageCh1, PKM_Ch1SourcePolarity.c_str(), PKM_SourceOnOffCh1.c_str(),
                          PKM_CalCh1SourcePlusDac, PKM_Ch1CalMinusDac);
    RegisterImage[kPkmRegCh2Dac] =
        PKM_SourceDacCode(PKM_SourceVoltageCh2, PKM_Ch2SourcePolarity.c_str(), PKM_Ch2SourceOnOff.c_str(),
                          PKM_CalCh2SourcePlusDac, PKM_Ch2CalMinusDac);
  } else {
    // In calibration mode the two values go out as they are, without voltage, polarity or on/off
    // state.
    RegisterImage[kPkmRegCh1Dac] = PKM_CalValueA;
    RegisterImage[kPkmRegCh2Dac] = PKM_CalValueB;
  }
  SetShort(kPkmRegCh1Short, PKM_Ch1ShortOn);
  SetShort(kPkmRegCh2Short, PKM_Ch2ShortOn);

  const int64_t rateIndex = PKM_RateIndexOf(pkmSampleRate);
  const RateCode rate = (rateIndex >= 0 && rateIndex <= kPkmMaxRateIndex) ? kRateCodes[rateIndex] : kOtherRate;
  RegisterImage[kPkmRegPeriod] = rate.period;
  RegisterImage[kPkmRegAdcMode] = rate.adcMode;

  const RangeCode ch1 = RangeCodeOf(PKM_Ch1RangeIndex);
  const RangeCode ch2 = RangeCodeOf(PKM_Ch2RangeIndex);
  RegisterImage[kPkmRegCh1Rl] = ch1.rl;
  RegisterImage[kPkmRegCh1Pga] = ch1.pga;
  RegisterImage[kPkmRegCh2Rl] = ch2.rl;
  RegisterImage[kPkmRegCh2Pga] = ch2.pga;

  // Starts from the last flag word, so bits not handled here are carried over.
  int64_t flags = RegisterImage[kPkmRegFlags] & ~kPkmReservedBits;
  if (PKM_EraseCalRequest == 1) {
    // Lowered before sending, so one request gives one erase.
    PKM_EraseCalRequest = 0;
    RegisterImage[kPkmRegCalAddress] = calEraseGuard;
    flags |= kPkmEraseBit;
  } else {
    flags &= ~kPkmEraseBit;
  }
  if (PKM_CommandRequest == 1) {
    PKM_CommandRequest = 0;
    flags |= kPkmStoreBit;
  } else {
    flags &= ~kPkmStoreBit;
  }
  flags = PKM_SourceOutputState == "On" ? (flags | kPkmRunBit) : (flags & ~kPkmRunBit);
  RegisterImage[kPkmRegFlags] = flags;

  // The decoder converts with the ADC mode just built, whatever reaches the wire.
  PKM_DecoderInputs.adcMode = RegisterImage[kPkmRegAdcMode];
  PKM_DecoderInputs.ch1Range = PKM_Ch1RangeIndex;
  PKM_DecoderInputs.ch2Range = PKM_Ch2RangeIndex;
  PKM_DecoderInputs.ch1Averaging = PKM_Ch1Averaging;
  PKM_DecoderInputs.ch2Averaging = PKM_Ch2Averaging;

  ALL_WriteRegisters(0, -kPkmRegisterCount, 1);

  // The erase bit is rebuilt on the next call, but the store bit and the guard must go now; an
  // address other than the guard is kept.
  RegisterImage[kPkmRegFlags] &= ~kPkmStoreBit;
  if (RegisterImage[kPkmRegCalAddress] == calEraseGuard) RegisterImage[kPkmRegCalAddress] = 0;
  return 0;
}
