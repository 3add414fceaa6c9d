// The power analysers' calibration state: the PWX70 calibration record (two points per
// gain of each channel), the per-range coefficient store that both models fill, the
// host copy of the PWX70's device record and the store into the instrument.
// Everything here is main-thread only (start-up, the periodic procedure, the
// calibration windows); PWX_ResetCalibrationState gives the start values.
#pragma once
#include <cstdint>

constexpr int64_t kPwxCalRanges = 6;        // range index 0..5: gain x1 .. x32
constexpr int64_t kPwxCalRangeSlots = 7;    // element 6 is never used

// One channel of the PWX70 record: per range index the ADC codes at the positive and
// the negative reference and the two references (V or A; NaN = not calibrated).
struct Pwx70CalChannel {
  int64_t PlusAdc[kPwxCalRangeSlots];
  int64_t MinusAdc[kPwxCalRangeSlots];
  double Plus[kPwxCalRangeSlots];
  double Minus[kPwxCalRangeSlots];
};

struct Pwx70CalRecord {
  Pwx70CalChannel Voltage;   // "Voltage": "+V", "-V"
  Pwx70CalChannel Current;   // "Current": "+I", "-I"
};

// The PWX70 calibration, all 0 at start; its arrays under their own names.
extern Pwx70CalRecord Pwx70Calibration;
extern int64_t (&PWX70_VoltagePlusAdc)[kPwxCalRangeSlots];
extern int64_t (&PWX70_VoltageMinusAdc)[kPwxCalRangeSlots];
extern double (&PWX70_VoltagePlusV)[kPwxCalRangeSlots];
extern double (&PWX70_VoltageMinusV)[kPwxCalRangeSlots];
extern int64_t (&PWX70_CurrentPlusAdc)[kPwxCalRangeSlots];
extern int64_t (&PWX70_CurrentMinusAdc)[kPwxCalRangeSlots];
extern double (&PWX70_CurrentPlusI)[kPwxCalRangeSlots];
extern double (&PWX70_CurrentMinusI)[kPwxCalRangeSlots];

// The coefficient store: gain and offset per range index (value = gain x code +
// offset), 0 at start; written by the PWX70 coefficients and the PWX700 loader, read
// when a range is applied. Each value also under its own name:
//   index  voltage gain / offset                      current gain / offset
//   0      PWX_Cal300VCoefA / PWX_Cal300VCoefB        PWX_CalGainI10A / PWX_CurrentX1Offset
//   1      PWX_Cal150VCoefA / PWX_Cal150VCoefB        PWX_Cal5ACoefA / PWX_CurrentX2Offset
//   2      PWX_CalGainV80V / PWX_VoltageX4Offset      PWX_CalGainI2A / PWX_CurrentX4Offset
//   3      PWX_Cal40VCoefA / PWX_Cal40VCoefB          PWX_CalGainI1A / PWX_CurrentX8Offset
//   4      PWX_VoltageX16Gain / PWX_Cal20VCoefA       PWX_CalGainI500mA / PWX_CalOffsetI500mA
//   5      PWX_CalGainV10V / PWX_VoltageX32Offset     PWX_CurrentX32Gain / PWX_CurrentX32Offset
extern double PWX_CalVoltageGain[kPwxCalRangeSlots];
extern double PWX_CalVoltageOffset[kPwxCalRangeSlots];
extern double PWX_CalCurrentGain[kPwxCalRangeSlots];
extern double PWX_CalCurrentOffset[kPwxCalRangeSlots];
extern double& PWX_Cal300VCoefA;
extern double& PWX_Cal300VCoefB;
extern double& PWX_Cal150VCoefA;
extern double& PWX_Cal150VCoefB;
extern double& PWX_CalGainV80V;
extern double& PWX_VoltageX4Offset;
extern double& PWX_Cal40VCoefA;
extern double& PWX_Cal40VCoefB;
extern double& PWX_VoltageX16Gain;
extern double& PWX_Cal20VCoefA;
extern double& PWX_CalGainV10V;
extern double& PWX_VoltageX32Offset;
extern double& PWX_CalGainI10A;
extern double& PWX_CurrentX1Offset;
extern double& PWX_Cal5ACoefA;
extern double& PWX_CurrentX2Offset;
extern double& PWX_CalGainI2A;
extern double& PWX_CurrentX4Offset;
extern double& PWX_CalGainI1A;
extern double& PWX_CurrentX8Offset;
extern double& PWX_CalGainI500mA;
extern double& PWX_CalOffsetI500mA;
extern double& PWX_CurrentX32Gain;
extern double& PWX_CurrentX32Offset;

// The host copy of the PWX70's 256-word device record, slot w = word w (0..65535);
// slots 256..512 stay 0.
constexpr int64_t kPwxRecordWords = 256;
constexpr int64_t kPwxRecordSlots = 513;
extern int64_t PWX70_CalRecordImage[kPwxRecordSlots];

// The store of the record into the instrument: 1 while it runs (CalWritePending, in
// the power state, also makes the command send write registers 30 and 31); the byte
// offset of the next pair (0, 4 .. 508; 512 when all went out); the clock (ms) of its
// start or last step.
extern int64_t CalStoreProgress;
extern int64_t CalUploadStartTime;
// Clock (ms) of the last erase request while its caption shows; 0 when none does.
extern int64_t PWX70_CalStepTime;

// Start values of everything above. Main thread, no service thread running.
void PWX_ResetCalibrationState();
