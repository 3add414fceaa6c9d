// The power analysers' calibration state.
#include "power/calibration/pwx_cal_state.h"

#include <algorithm>

// Holds the storage behind the calibration state: the PWX70 record, the coefficient arrays, the
// device record image and the progress and clocks of a store. The named references are bound to
// these arrays and their elements, so a write through one name is seen through the other without
// copying. PWX_ResetCalibrationState overwrites the same storage in place, which keeps those
// bindings valid.
Pwx70CalRecord Pwx70Calibration;
// References to whole arrays rather than pointers, so their type still carries the extent of
// seven.
int64_t (&PWX70_VoltagePlusAdc)[kPwxCalRangeSlots] = Pwx70Calibration.Voltage.PlusAdc;
int64_t (&PWX70_VoltageMinusAdc)[kPwxCalRangeSlots] = Pwx70Calibration.Voltage.MinusAdc;
double (&PWX70_VoltagePlusV)[kPwxCalRangeSlots] = Pwx70Calibration.Voltage.Plus;
double (&PWX70_VoltageMinusV)[kPwxCalRangeSlots] = Pwx70Calibration.Voltage.Minus;
int64_t (&PWX70_CurrentPlusAdc)[kPwxCalRangeSlots] = Pwx70Calibration.Current.PlusAdc;
int64_t (&PWX70_CurrentMinusAdc)[kPwxCalRangeSlots] = Pwx70Calibration.Current.MinusAdc;
double (&PWX70_CurrentPlusI)[kPwxCalRangeSlots] = Pwx70Calibration.Current.Plus;
double (&PWX70_CurrentMinusI)[kPwxCalRangeSlots] = Pwx70Calibration.Current.Minus;

double PWX_CalVoltageGain[kPwxCalRangeSlots];
double PWX_CalVoltageOffset[kPwxCalRangeSlots];
double PWX_CalCurrentGain[kPwxCalRangeSlots];
double PWX_CalCurrentOffset[kPwxCalRangeSlots];
double& PWX_Cal300VCoefA = PWX_CalVoltageGain[0];
double& PWX_Cal300VCoefB = PWX_CalVoltageOffset[0];
double& PWX_Cal150VCoefA = PWX_CalVoltageGain[1];
double& PWX_Cal150VCoefB = PWX_CalVoltageOffset[1];
double& PWX_CalGainV80V = PWX_CalVoltageGain[2];
double& PWX_VoltageX4Offset = PWX_CalVoltageOffset[2];
double& PWX_Cal40VCoefA = PWX_CalVoltageGain[3];
double& PWX_Cal40VCoefB = PWX_CalVoltageOffset[3];
double& PWX_VoltageX16Gain = PWX_CalVoltageGain[4];
// Despite its ending this is the offset of index 4, paired with PWX_VoltageX16Gain; in the 300 V,
// 150 V and 40 V pairs CoefA is the gain.
double& PWX_Cal20VCoefA = PWX_CalVoltageOffset[4];
double& PWX_CalGainV10V = PWX_CalVoltageGain[5];
double& PWX_VoltageX32Offset = PWX_CalVoltageOffset[5];
double& PWX_CalGainI10A = PWX_CalCurrentGain[0];
double& PWX_CurrentX1Offset = PWX_CalCurrentOffset[0];
double& PWX_Cal5ACoefA = PWX_CalCurrentGain[1];
double& PWX_CurrentX2Offset = PWX_CalCurrentOffset[1];
double& PWX_CalGainI2A = PWX_CalCurrentGain[2];
double& PWX_CurrentX4Offset = PWX_CalCurrentOffset[2];
double& PWX_CalGainI1A = PWX_CalCurrentGain[3];
double& PWX_CurrentX8Offset = PWX_CalCurrentOffset[3];
double& PWX_CalGainI500mA = PWX_CalCurrentGain[4];
double& PWX_CalOffsetI500mA = PWX_CalCurrentOffset[4];
double& PWX_CurrentX32Gain = PWX_CalCurrentGain[5];
double& PWX_CurrentX32Offset = PWX_CalCurrentOffset[5];

int64_t PWX70_CalRecordImage[kPwxRecordSlots];
int64_t CalStoreProgress;
int64_t CalUploadStartTime;
int64_t PWX70_CalStepTime;

void PWX_ResetCalibrationState() {
  // References become 0 here, not NaN, so a reset point does not read as uncalibrated.
  Pwx70Calibration = Pwx70CalRecord{};
  for (double* store : {PWX_CalVoltageGain, PWX_CalVoltageOffset, PWX_CalCurrentGain, PWX_CalCurrentOffset}) {
    // Gain 0 with offset 0 maps every finite code to 0 until coefficients are written.
    std::fill(store, store + kPwxCalRangeSlots, 0.0);
  }
  std::ranges::fill(PWX70_CalRecordImage, 0);
  // CalWritePending belongs to the power state and is not touched here.
  CalStoreProgress = 0;
  CalUploadStartTime = 0;
  PWX70_CalStepTime = 0;
}
