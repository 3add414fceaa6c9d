// The picoammeter calibration JSON files ("settings/PKM600_cal.JSON",
// "settings/PKM620_cal.JSON" and the calibration window's files): reading one into the
// calibration record and the instrument identity.
//
//   Root: "File": {"SerialID", "DeviceID", "ProtocolID", "CalCertID"} (window form)
//         and/or the same four strings at the root (instrument form; they win);
//         "Ch1", "Ch2": {"Source": {"+DAC", "-DAC", "+V", "-V"},
//                        "Range1" .. "Range8": {"+ADC", "-ADC", "+I", "-I",
//                                               "+V", "-V", "+R", "-R"}}
//   Members are found by exact name; order and whitespace carry no meaning.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/common_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"

// Reads calibration JSON text onto a record and an identity. A block or identity
// member that the text lacks keeps its value; inside a present block a missing or
// non-number member reads as 0 (integers truncated toward zero, "+ADC"/"-ADC" held to
// 32 bits). False, with nothing changed, when the text is not valid JSON. Pure.
bool PKM_ParseCalibrationText(std::string_view text, PkmCalibrationRecord* record,
                              DeviceIdentity* identity);

// Loads a calibration file into PkmCalibration and DeviceId (and the link identity).
// A missing, unreadable or malformed file changes nothing and reports nothing.
// Main thread, CommsMutex not held (it is taken for the swap). Returns 0.
int64_t PKM_LoadCalibrationFile(std::string_view file);

// The same for the connect and the calibration download: loads into PkmCalibration
// and PKM_LinkIdentity and raises PKM_LinkIdentityChanged; a file that was read puts
// its calibration in effect (PKM_CalInEffect) and asks for the settings to go out
// again (PKM_CalResendPending). Any thread with CommsMutex held. Returns 0.
int64_t PKM_LoadCalibrationFileLocked(std::string_view file);
