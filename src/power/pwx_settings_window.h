// The events of window 2362 (the PWX700's settings or calibration content), handled
// by the periodic procedure rather than an event loop of the window's own: range
// selection and capture into the calibration table, "PWX_cal.txt" created and loaded,
// the trigger settings, the close request and the live readings. Main thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Control numbers of window 2362.
constexpr int64_t kPwxLiveVoltage = 219;
constexpr int64_t kPwxLiveCurrent = 220;
constexpr int64_t kPwxCalSelectFirst = 222;   // row r: select 222 + 11r, then +2 .. +7
constexpr int64_t kPwxCalRowStep = 11;
constexpr int64_t kPwxCalRows = 12;
constexpr int64_t kPwxAveraging = 351;
constexpr int64_t kPwxSyncSource = 352;
constexpr int64_t kPwxTriggerLevel = 353;
constexpr int64_t kPwxTriggerSlope = 354;
constexpr int64_t kPwxTriggerFilter = 355;
constexpr int64_t kPwxLoadCalFile = 356;
constexpr int64_t kPwxCreateCalFile = 357;
constexpr int64_t kPwxSaveCalToDevice = 358;
constexpr int64_t kPwxVoltageAdcText = 2000;
constexpr int64_t kPwxCurrentAdcText = 2001;

// Control numbers of row r's points (r 0..11; rows 0..5 voltage, 6..11 current).
constexpr int64_t PWX_CalAdcField(int64_t row, bool negative) {
  return kPwxCalSelectFirst + kPwxCalRowStep * row + (negative ? 5 : 2);
}
constexpr int64_t PWX_CalDmmField(int64_t row, bool negative) {
  return PWX_CalAdcField(row, negative) + 1;
}

// One point line of "PWX_cal.txt" taken apart by position: the DMM text runs from
// after the first "=" to the first ",", without the character in front of the comma
// when that is the row's unit letter ("V" or "A"); the ADC text from after the first
// ","; a line without "," has its DMM text after the "=" and no ADC text. Pure.
void PWX_SplitCalLine(std::string_view line, char unit, std::string* dmm, std::string* adc);

// The pass's share of window 2362: the control event left in WindowEvent (when it is
// the window's), then the close request, then the live readings while the window is
// open. Returns 0.
int64_t PWX_HandleSettingsWindow();
