// The curve tracer's control values.
#include "tracer/trx_controls.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "common/units.h"
#include "core/settings.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_state.h"

namespace {

// Turns the user's choices, polarities and typed values into the physical settings and tile texts
// of the next sweep, all kept in globals that the steps share. The supply comes first because the
// automatic collector range divides its voltage by its current. Step sizes and offset follow, and
// the base range comes last because it is chosen from their sum. In bit-step mode the current step
// size itself depends on the base range, so it uses the range left by the previous call.
constexpr double kMaxVoltageLimit = 100.0;   // V
constexpr double kMaxCurrentLimit = 3.0;     // A
constexpr double kMinPowerLimit = 0.001;     // W
constexpr double kMaxPowerLimit = 300.0;     // W
constexpr double kContinuousBelow = 7.2e-05; // s: a shorter pulse length is continuous
// Automatic collector range: z = 2 |V / I| below kAutoRangeBelow[r - 1] (95 % of the
// resistor of range r - 1) selects range r or a higher one.
constexpr double kAutoRangeBelow[] = {25650.0, 2422.5, 256.5};

// Writes the clamped index back through the reference, so the caller can use the same id on a
// parallel list afterwards, as ApplyStepSizes does with the count lists. An index of 40 into the
// 12 voltages becomes 11 and yields 100 V.
template <typename T, size_t N>
const T& Choice(const T (&list)[N], int64_t& id) {
  id = std::clamp<int64_t>(id, 0, static_cast<int64_t>(N) - 1);
  return list[id];
}

// Any text other than exactly "Negative" counts as positive.
double SignOf(const std::string& polarity) { return polarity == "Negative" ? -1.0 : 1.0; }

// NaN would pass std::clamp unchanged.
double Limit(double v, double lo, double hi) { return std::isnan(v) ? 0.0 : std::clamp(v, lo, hi); }

void ApplyCollectorSupply() {
  double v = Choice(kTrxMaxVoltageChoices, maxVoltageID) * SignOf(collectorSupplyPolarity);
  // A typed voltage replaces the preset and brings its own sign; the polarity is not applied to
  // it. The preset is looked up even then, which keeps maxVoltageID inside its list.
  if (TRX_MaxVoltageDirect == 1) v = maxVoltage;
  TRX_MaxVoltage = Limit(v, -kMaxVoltageLimit, kMaxVoltageLimit);
  TRX_MaxVoltageText = ALL_FormatValueWithUnit(TRX_MaxVoltage, "volts", 3, 1);

  double i = Choice(kTrxMaxCurrentChoices, maxCurrentID) * SignOf(collectorSupplyPolarity);
  if (TRX_MaxCurrentDirect == 1) i = maxCurrent;
  TRX_MaxCurrent = Limit(i, -kMaxCurrentLimit, kMaxCurrentLimit);
  TRX_CollectorTileText = ALL_FormatValueWithUnit(TRX_MaxCurrent, "amps", 3, 1);

  double p = Choice(kTrxPowerLimitChoices, maxPowerLimitID);
  if (TRX_PowerLimitUserFlag == 1) p = TRX_TypedPowerLimit;
  TRX_PowerLimit = Limit(p, kMinPowerLimit, kMaxPowerLimit);
  TRX_ModeTileText = ALL_FormatPower(TRX_PowerLimit);

  const double peak = std::fabs(TRX_MaxVoltage) * std::fabs(TRX_MaxCurrent);
  // Magnitudes are used because either value can be negative. With 20 V, 2 A, a pulse length of
  // 0.001 and a sampleRate of 100, the 40 W peak times 0.1 gives 4 W.
  TRX_RangeValue = collectorSupplyPulseLength < kContinuousBelow
                       ? peak
                       : peak * collectorSupplyPulseLength * sampleRate;  // the duty cycle
  TRX_PowerText = ALL_FormatPower(TRX_RangeValue);
  TRX_PowerOverLimit = TRX_RangeValue > TRX_PowerLimit ? 1 : 0;
}

void ApplyCollectorRange() {
  if (resistorMode >= 4 && resistorMode <= 98) resistorMode = kTrxResistorAuto;
  // After this line only 0..3 and 99 are left, so the table lookups stay in range: 50 has become
  // automatic, while 120 and -1 become 0.
  if (resistorMode > kTrxResistorAuto || resistorMode < 0) resistorMode = 0;
  if (resistorMode != kTrxResistorAuto) {
    TRX_CollectorRange = resistorMode;
    TRX_SourceResistorText = kTrxCollectorRangeTable[resistorMode].text;
  } else {
    // The limits fall, so the number of limits above z is the range itself. 20 V and 0.1 A give z
    // = 400, which is below 25650 and 2422.5 but not 256.5: range 2, 270 R. Zero current with a
    // voltage gives infinity and range 0; zero voltage with a current gives range 3.
    const double z = 2.0 * std::fabs(TRX_MaxVoltage / TRX_MaxCurrent);
    int64_t range = 0;  // also for a load that is not a number (0 V over 0 A)
    for (double below : kAutoRangeBelow) {
      if (z < below) ++range;
    }
    TRX_CollectorRange = range;
    TRX_SourceResistorText = std::string("Auto Z=") + kTrxCollectorRangeTable[range].text;
  }
  TRX_RangeDerivedValue = kTrxCollectorRangeTable[TRX_CollectorRange].ohms;
}

double ActiveCurrentGain(int64_t baseRange) {
  switch (baseRange) {
    case 0: return TRX_CalActiveCurrent0Gain;
    case 1: return TRX_CalActiveCurrent1Gain;
    case 2: return TRX_CalActiveCurrent2Gain;
    default: return TRX_CalActiveCurrent3Gain;
  }
}

// Step size from DAC counts: counts / |codes per unit|, 0 when the gain is 0.
double CountsToSize(int64_t counts, double gain) {
  // The gain's sign is dropped because the caller applies the polarity: 10 counts at a gain of
  // -1000 give 0.01.
  return gain == 0.0 ? 0.0 : static_cast<double>(counts) / std::fabs(gain);
}

void ApplyStepSizes() {
  const bool bitStep = BitStepMode == 1;
  const int digits = bitStep ? 0 : 1;   // strip zeros of preset values only
  const double sign = SignOf(stepGeneratorPolarity);

  const double presetV = Choice(kTrxVoltageStepChoices, voltageStepSizeID);
  const int64_t countsV = kTrxVoltageStepCounts[voltageStepSizeID];
  TRX_BitStepCounts = bitStep ? countsV : 0;
  TRX_VoltageStepSize = (bitStep ? CountsToSize(countsV, TRX_CalActiveVoltGain) : presetV) * sign;
  // A typed size wins over both the preset and the bit-step size, and its sign is kept as typed.
  if (TRX_StepSizeDirect == 1) TRX_VoltageStepSize = stepSizeVoltage;
  TRX_AdcBitsTileText = ALL_FormatValueWithUnit(TRX_VoltageStepSize, "volts", 3, digits);

  // The base range of the previous call: the range follows from the step size below.
  const double presetI = Choice(kTrxCurrentStepChoices, currentStepSizeID);
  const int64_t countsI = kTrxCurrentStepCounts[currentStepSizeID];
  TRX_BitStepCounts = bitStep ? countsI : 0;
  // After a change of base range, a bit-step size takes up the new range's gain only on the next
  // call.
  TRX_CurrentStepSize =
      (bitStep ? CountsToSize(countsI, ActiveCurrentGain(TRX_BaseCurrentRange)) : presetI) * sign;
  if (TRX_StepSizeDirect == 1) TRX_CurrentStepSize = stepSizeCurrent;
  TRX_AdcRangeText = ALL_FormatValueWithUnit(TRX_CurrentStepSize, "amps", 3, digits);

  // The current counts have just overwritten the voltage counts, so voltage mode puts its own
  // back. Outside bit-step mode the value stays 0.
  if (bitStep && outputMode == "V") TRX_BitStepCounts = countsV;
}

void ApplyOffset() {
  // The limit is picked before the range index is corrected: an index outside the list gets the
  // 20-step limit and then falls back to range 0, not to the nearest range.
  const int64_t maxSteps = offsetRangeID == kTrxWideOffsetRange ? kTrxWideOffsetSteps : kTrxOffsetSteps;
  offsetStep = std::clamp<int64_t>(offsetStep, 0, maxSteps);
  if (offsetRangeID < 0 || offsetRangeID >= static_cast<int64_t>(std::size(kTrxOffsetRanges))) {
    offsetRangeID = 0;
  }
  // A polarity that is neither of the two texts leaves the sign at 0 and so switches the stepped
  // offset off.
  double sign = 0.0;
  if (offsetPolarity == "Positive") sign = 1.0;
  if (offsetPolarity == "Negative") sign = -1.0;
  const double u = sign * static_cast<double>(offsetStep);
  const TrxOffsetRangeInfo& range = kTrxOffsetRanges[offsetRangeID];
  // Only the offset of the active mode is written; the other keeps its earlier value. In range 3,
  // seven positive steps give 7 * 1e-05 A = 70 uA. A typed level replaces this, sign included.
  if (outputMode == "I") {
    TRX_OffsetRangeText = range.currentText;
    TRX_OffsetCurrentValue = u * range.ampsPerStep;
    TRX_RangeTileText = ALL_FormatValueWithUnit(TRX_OffsetCurrentValue, range.currentQuantity, 3, 1);
    if (TRX_OffsetDirect == 1) {
      TRX_OffsetCurrentValue = offsetLevelCurrent;
      TRX_RangeTileText = ALL_FormatValueWithUnit(TRX_OffsetCurrentValue, "mA", 3, 1);
    }
  } else {
    TRX_OffsetRangeText = range.voltageText;
    TRX_OffsetVoltageValue = u * range.voltsPerStep;
    if (TRX_OffsetDirect == 1) TRX_OffsetVoltageValue = offsetLevelVoltage;
    TRX_RangeTile2Text = ALL_FormatValueWithUnit(TRX_OffsetVoltageValue, "volts", 3, 1);
  }
}

void ApplyBaseRange() {
  stepGeneratorSteps = std::clamp<int64_t>(stepGeneratorSteps, 1, kTrxLastStep);
  const double steps = static_cast<double>(stepGeneratorSteps);
  if (outputMode == "I") {
    const double top = TRX_OffsetCurrentValue + TRX_CurrentStepSize * steps;
    // The staircase is linear, so its largest magnitude lies at one of its ends. Offset 0 with 10
    // steps of 1e-05 A reaches 1e-04 A, above 3e-05 but not 0.0003: range 1. A value equal to a
    // range top stays in that range.
    const double m = std::max(std::fabs(TRX_OffsetCurrentValue), std::fabs(top));
    int64_t range = 0;
    for (double rangeTop : kTrxBaseRangeTop) {
      if (m > rangeTop) ++range;
    }
    TRX_BaseCurrentRange = range;
  } else if (outputMode == "V") {
    TRX_BaseCurrentRange = kTrxBaseRanges - 1;
  }
  // An output mode other than "I" or "V" keeps the previous range, so the clamp protects the
  // resistor lookup below.
  TRX_BaseCurrentRange = std::clamp<int64_t>(TRX_BaseCurrentRange, 0, kTrxBaseRanges - 1);
  TRX_BaseGateResistorOhms = kTrxBaseResistorOhms[TRX_BaseCurrentRange];

  const bool current = outputMode == "I";
  // The tile shows the signed level at the last step, not the magnitude used to choose the range.
  const double top = current ? TRX_OffsetCurrentValue + TRX_CurrentStepSize * steps
                             : TRX_OffsetVoltageValue + TRX_VoltageStepSize * steps;
  TRX_SupplyRangeText = "Max: " + ALL_FormatValueWithUnit(top, current ? "amps" : "volts", 3, 1);
}

}  // namespace

int64_t TRX_ApplyControlValues() {
  ApplyCollectorSupply();
  ApplyCollectorRange();
  ApplyStepSizes();
  ApplyOffset();
  ApplyBaseRange();
  return 0;
}
