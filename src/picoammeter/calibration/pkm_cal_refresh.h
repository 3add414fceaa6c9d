// The calibration window's fields filled from the calibration record, and the adjust
// buttons that nudge the source DAC code of the row last used.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"

// The field texts that show a record and an identity, in the order channel 1 source,
// channel 2 source, channel 1 ranges 1 .. 8, channel 2 ranges 1 .. 8, identity: the
// DAC codes as integers, the source volts and the currents (in the range's unit) as
// ten-place texts, the range volts and resistances (in the range's unit) as
// five-place texts only when not zero (nor NaN), the ADC codes as integers, and the
// four identity texts as they are. Pure.
std::vector<std::pair<int64_t, std::string>> PKM_CalRefreshTexts(const PkmCalibrationRecord& record,
                                                                 const DeviceIdentity& identity);

// Writes those texts of PkmCalibration (a copy taken under CommsMutex) and DeviceId
// into the fields of window 3000 that exist. Main thread. Returns 0.
int64_t PKM_RefreshCalibrationWindow();

// The code a nudge writes: the leading integer of `text` plus `step`, held to 0 .. 6398.
// Pure.
int64_t PKM_NudgedDacCode(const std::string& text, int64_t step);

// Moves the code field of the DAC row that PKM_CalDacFocus names by `step` (held to
// 0 .. 6398) and presses that row's Set button through the window's handler; nothing
// when the focus names no row. Main thread. Returns 0.
int64_t PKM_NudgeCalDacValue(int64_t step);
