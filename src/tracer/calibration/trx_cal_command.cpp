// The calibration window's command sender.
#include "tracer/calibration/trx_cal_command.h"

#include <cstddef>
#include <mutex>
#include <string>

#include "links/links_state.h"
#include "links/register_frames.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"

namespace {

// Turns the calibration globals into the tracer's register image and writes it as one block.
// TRX_SendCalibrationCommand holds CommsMutex from the first register to the write, so no other
// holder of the lock sees a half-built image. It chooses the timing set first, then overrides
// single timing registers, and places them only after the control word is complete. The control
// word starts from its former value, so bits that no group or request touches survive.
constexpr double kTickSeconds = 0.0000426667;
constexpr int64_t kBitDriveActive = 5, kBitDriveIdle = 6, kBitDrivePulsed = 7;
constexpr int64_t kBitClampOn = 8, kBitClampOff = 9, kBitClampOnIdle = 10;
constexpr int64_t kContinuousReg18 = 65535, kContinuousReg19 = 1;

// One text of a three-bit group: the bit it sets (-1 for the text that sets none).
struct BitChoice {
  const char* text;
  int64_t bit;
};
constexpr BitChoice kDriveChoices[] = {
    {"Continuous", -1}, {"ForceActive", kBitDriveActive}, {"ForceIdle", kBitDriveIdle}, {"Pulsed", kBitDrivePulsed}};
constexpr BitChoice kClampChoices[] = {
    {"ClampOff", -1}, {"ForceOn", kBitClampOn}, {"ForceOff", kBitClampOff}, {"ClampOnIdle", kBitClampOnIdle}};

// Sets the group's bits for `text` (compared exactly); a text outside the list keeps
// the word.
template <size_t N>
int64_t GroupBits(int64_t word, const std::string& text, const BitChoice (&choices)[N]) {
  for (const BitChoice& c : choices) {
    if (text != c.text) continue;
    // Every bit of the group is rewritten, so the choices exclude each other: from ForceActive to
    // Pulsed, bit 5 is cleared and bit 7 set. Continuous has bit -1, matches none and clears all
    // three.
    for (const BitChoice& other : choices) {
      if (other.bit >= 0) word = ALL_SetMaskBit(word, other.bit, other.bit == c.bit ? 1 : 0);
    }
    return word;
  }
  return word;
}

}  // namespace

// At 50 Hz the period of 0.02 s divided by the tick gives 468.75, rounded to 469. The rate is a
// divisor and must not be 0.
int64_t TRX_CalPeriodTicks(double rateHz) { return TRX_RoundCode((1.0 / rateHz) / kTickSeconds); }

int64_t TRX_SendCalibrationCommand() {
  std::lock_guard<std::mutex> hold(CommsMutex);
  int64_t* reg = RegisterImage;
  reg[2] = TRX_CalPeriodTicks(TRX_CalRate);

  TRX_UseTimingSet(false);   // the 300 us set, the window's only pulse length
  if (TRX_CalBaseDriveMode == "Continuous") {
    TRX_TimingReg19 = kContinuousReg19;
    TRX_TimingReg18 = kContinuousReg18;
  }
  // Another text in outputMode leaves register 26 at its last value.
  if (outputMode == "V") reg[26] = 0;
  if (outputMode == "I") reg[26] = 1;
  reg[24] = TRX_BaseCurrentRange;

  int64_t word = reg[kTrxControlRegister];
  word = GroupBits(word, TRX_CalClampMode, kClampChoices);
  word = GroupBits(word, TRX_CalBaseDriveMode, kDriveChoices);
  if (collectorSupplyPolarity == "Positive") reg[25] = 0;
  if (collectorSupplyPolarity == "Negative") reg[25] = 1;
  if (TRX_CalPulseMode == "Pulsed") {
    word = ALL_SetMaskBit(word, kTrxBitCollectorPulsed, 1);
    TRX_TimingReg22 = TRX_TimingReg10 + 1;
  } else if (TRX_CalPulseMode == "Continuous") {
    word = ALL_SetMaskBit(word, kTrxBitCollectorPulsed, 0);
  }
  reg[kTrxControlRegister] = TRX_ApplyRequestBits(word);

  reg[3] = TRX_CalPeriodCount;
  reg[5] = TRX_CalPeriodCountB;
  reg[12] = TRX_CodeSlot(TRX_CalDacCode);
  reg[13] = TRX_CodeSlot(TRX_CalLimitCode);
  reg[14] = TRX_CodeSlot(TRX_DacCodeScratch);
  reg[15] = TRX_CodeSlot(TRX_CollectorCurrentLimitPosCode);
  reg[16] = TRX_CalDacCode2;
  reg[17] = TRX_CalDacCode1;
  reg[23] = TRX_CollectorRange;
  TRX_PlaceTimingRegisters();

  TRX_WriteBlock();
  return 0;
}
