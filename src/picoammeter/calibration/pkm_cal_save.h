// The calibration window's file: the window form of the picoammeter calibration file,
// written from the window's fields (see pkm_cal_file.h for the layout).
//
//   "File": {"ProtocolID" 3009, "DeviceID" 3007, "SerialID" 3006, "CalCertID" 3008}
//   "Ch1" (and "Ch2" on the PKM620): "Source" {"+DAC", "-DAC", "+V", "-V"} from the
//   source DAC rows; "Range1" .. "Range8" {"+V", "+R", "+I", "+ADC" from the range's +
//   row, "-V", "-R", "-I", "-ADC" from its - row}. Resistances and currents are typed
//   in the range's units and saved in ohms and amperes (pkm_cal_ids.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The text of a window field by its gadget number.
using PkmCalFieldText = std::function<std::string(int64_t gadget)>;

// The window form from the fields: integer members by the leading integer of their
// field, the others by its leading real times the range's factor (0 without a number;
// not finite: null). `twoChannels` adds "Ch2". Pure apart from `field`.
std::string PKM_WindowCalibrationJson(const PkmCalFieldText& field, bool twoChannels);

// True when every number field the save reads holds one finite number (integers for
// the code fields); otherwise false with `refusal` naming the first field that does
// not, by its row and column. Pure apart from `field`.
bool PKM_CheckCalibrationFields(const PkmCalFieldText& field, bool twoChannels, std::string* refusal);

// Writes the window form from window 3000's fields to `file` (replaced atomically),
// "Ch2" when the active model is the PKM620, then backs it up under the active model,
// DeviceId's serial and certificate id. A failed write is reported ("Error",
// "Calibration") and makes no backup; the old file stays. Main thread. 1 written, 0 not.
int64_t PKM_SaveCalibrationFile(std::string_view file);
