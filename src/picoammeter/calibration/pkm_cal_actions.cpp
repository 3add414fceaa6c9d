// The calibration window's actions.
#include "picoammeter/calibration/pkm_cal_actions.h"

#include <cmath>
#include <string>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "common/experiment_files.h"
#include "core/core_state.h"
#include "core/log.h"
#include "links/dmm_client.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_image.h"
#include "picoammeter/calibration/pkm_cal_refresh.h"
#include "picoammeter/calibration/pkm_cal_save.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "picoammeter/calibration/pkm_cal_upload.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

constexpr const char* kSourceMeterRange = "100V";
constexpr int64_t kCalAveraging = 10;
constexpr double kCalSampleRate = 0;   // 2 samples per second

// Exact text match: any other model name counts as one channel, both for the field check in Create
// and for the working file's name.
bool TwoChannels() { return activeInstrument == "PKM620"; }

void Fail(const std::string& text) { ALL_Report("Error", "Calibration", text); }

// A reading of the multimeter in `range`: true with the value when the meter answered
// with a finite number. A meter that is not connected has been reported already.
bool ReadMeter(const char* range, double* value) {
  // The result comes back through DmmReadingValid and DmmReading, so both are tested straight
  // after the call. On failure *value is left as it was, and callers must use it only when the
  // return is true.
  ALL_MeasureWithDmm(range);
  if (DmmReadingValid == 1 && std::isfinite(DmmReading)) {
    *value = DmmReading;
    return true;
  }
  if (DmmConnection != 0) {
    Fail("The multimeter gave no valid reading; the field keeps its text.");
  }
  return false;
}

// The field is written only after a good reading, so a failed one leaves the earlier text
// standing.
void ReadInto(const char* range, int64_t field) {
  double volts = 0;
  if (ReadMeter(range, &volts)) plat::SetGadgetText(field, PKM_CalTenPlaceText(volts));
}

// --- source DAC rows

bool SourceAction(int64_t gadget) {
  // Returns true whenever the gadget belongs to this group, even if the press changes nothing, so
  // that the event handler stops searching. Index c is 0 for channel 1 and 1 for channel 2.
  for (int64_t c = 0; c < 2; ++c) {
    for (const PkmCalDacRow& row : kPkmCalDacRows[c]) {
      if (gadget == row.code) {
        PKM_CalDacFocus = gadget;
        return true;
      }
      if (gadget == row.set) {
        PKM_CalDacFocus = gadget;
        // PKM_SendCalSettings takes no arguments, so the focus, the mode flag and the channel's
        // value must all be stored before the call.
        PKM_CalModeFlag = 1;
        (c == 0 ? PKM_CalValueA : PKM_CalValueB) = PKM_CalLeadingInteger(plat::GetGadgetText(row.code));
        PKM_SendCalSettings();
        return true;
      }
      if (gadget == row.read) {
        ReadInto(kSourceMeterRange, row.volts);
        return true;
      }
    }
    if (gadget == kPkmCalAutoAdjustButton[c]) {
      int64_t& step = c == 0 ? PKM_CalSourceStepCh1 : PKM_CalSourceStepCh2;
      // A run in progress swallows the press. The disabled button alone does not ensure this,
      // because ConnectMeter enables it again whatever the step is; without the test a second
      // press would put the step back to 1.
      if (step != 0) return true;
      step = 1;
      if (plat::GadgetExists(kPkmCalAutoAdjustTick[c])) plat::HideGadget(kPkmCalAutoAdjustTick[c], true);
      plat::DisableGadget(gadget, true);
      return true;
    }
  }
  // The six adjust buttons have consecutive ids, which index the step table: kPkmCalFirstAdjust +
  // 2 nudges by kPkmCalAdjustSteps[2].
  for (int64_t i = 0; i < 6; ++i) {
    if (gadget == kPkmCalFirstAdjust + i) {
      PKM_NudgeCalDacValue(kPkmCalAdjustSteps[i]);
      return true;
    }
  }
  return false;
}

// --- ADC range rows

void SetRange(int64_t channel, const PkmCalRangeFacts& facts) {
  (channel == 0 ? PKM_Ch1RangeIndex : PKM_Ch2RangeIndex) = facts.rangeIndex;
  (channel == 0 ? PKM_Ch1Averaging : PKM_Ch2Averaging) = kCalAveraging;
  // Range and averaging are kept per channel, but this rate is one value for both. All three are
  // set before the send, which reads no arguments.
  pkmSampleRate = kCalSampleRate;
  plat::SetGadgetText(kPkmCalStatusField[channel], facts.status);
  PKM_SendCalSettings();
}

void DivideVoltsByOhms(const PkmCalRangeRow& row, int64_t range, const PkmCalRangeFacts& facts) {
  const double volts = PKM_CalLeadingReal(plat::GetGadgetText(row.volts));
  const std::string ohmsText = plat::GetGadgetText(row.ohms);
  const double ohms = PKM_CalLeadingReal(ohmsText);
  // The field's number is multiplied by 1000 before dividing: 5 volts with 10 in the field gives 5
  // / 10000 = 0.0005, then times facts.k. A zero divisor yields infinity or NaN here, which the
  // next test catches before anything reaches the window.
  const double amps = volts / (ohms * 1000.0) * facts.k;
  if (ohms == 0.0 || !std::isfinite(ohms) || !std::isfinite(amps)) {
    Fail("R#" + std::to_string(range) + ": \"I=V/R\" needs a resistance other than 0 (the field holds \"" +
         ohmsText + "\"); the current was not changed.");
    return;
  }
  plat::SetGadgetText(row.amps, PKM_CalFivePlaceText(amps));
}

void TakeAdcCode(int64_t channel, const PkmCalRangeRow& row) {
  const double code = channel == 0 ? PKM_Ch1AveragedAdcCode.load() : PKM_Ch2AveragedAdcCode.load();
  // std::llround has no defined result for NaN or infinity, so those are refused first. A finite
  // code is rounded half away from zero: 1234.5 becomes 1235.
  if (!std::isfinite(code)) {
    Fail("The averaged ADC code is not a number; the ADC value was not changed.");
    return;
  }
  plat::SetGadgetText(row.adc, PKM_CalIntegerText(std::llround(code)));
}

// Searches 8 ranges by 2 channels by 2 signs, 32 rows in all. Ranges count from 1 while the facts
// table counts from 0, so range 1 uses entry 0.
bool RangeAction(int64_t gadget) {
  for (int64_t k = 1; k <= 8; ++k) {
    const PkmCalRangeFacts& facts = kPkmCalRangeFacts[k - 1];
    for (int64_t c = 0; c < 2; ++c) {
      for (int64_t sign = 0; sign < 2; ++sign) {
        const PkmCalRangeRow row = PKM_CalRangeRow(k, c, sign);
        if (gadget == row.set) {
          SetRange(c, facts);
        } else if (gadget == row.read) {
          ReadInto(facts.meterRange, row.volts);
        } else if (gadget == row.divide) {
          DivideVoltsByOhms(row, k, facts);
        } else if (gadget == row.calibrate) {
          TakeAdcCode(c, row);
        } else {
          // No button of this row matched; going on skips the return below, which is reached only
          // after an action ran.
          continue;
        }
        return true;
      }
    }
  }
  return false;
}

// --- file and device

void Load() {
  const std::string path = plat::OpenFileDialog("Please choose file to load", plat::WorkingFolder() + "PKM_cal.JSON",
                                                "JSON (*.JSON)|*.JSON|All files (*.*)|*.*");
  if (path.empty()) {
    plat::MessageBox("Information", "The requester was canceled.");
    return;
  }
  PKM_LoadCalibrationFile(path);
  PKM_RefreshCalibrationWindow();
}

void Create() {
  std::string refusal;
  // The check comes before any change, so a refusal leaves DeviceId, the window and the files
  // alone.
  if (!PKM_CheckCalibrationFields(plat::GetGadgetText, TwoChannels(), &refusal)) {
    Fail("No calibration file was written. " + refusal);
    return;
  }
  const std::string serial = plat::GetGadgetText(kPkmCalSerialField);
  DeviceId.SerialID = serial;
  DeviceId.DeviceID = plat::GetGadgetText(kPkmCalProductField);
  DeviceId.ProtocolID = plat::GetGadgetText(kPkmCalProtocolField);
  // Each creation gets a new certificate id. It must be set before saving, since the save receives
  // only a file name, and the same id goes into the second file's name.
  DeviceId.CalCertID = ALL_MakeRandomId8();
  plat::SetGadgetText(kPkmCalCertField, DeviceId.CalCertID);
  // The named copy is written only once the working file, which Store reads, has been saved.
  if (PKM_SaveCalibrationFile(PKM_CalWorkingFile()) != 1) return;
  // The typed serial becomes part of a file name: only safe characters pass.
  PKM_SaveCalibrationFile(activeInstrument + "_" + ALL_SanitiseFileNamePart(serial) + "_" + DeviceId.CalCertID +
                          "_cal.JSON");
}

void Erase() {
  if (status_USB != 1) {
    Fail("ERASE was not sent: no instrument is connected.");
    return;
  }
  PKM_EraseDeviceCalibration();
}

void Store() {
  const std::string file = PKM_CalWorkingFile();
  std::string text;
  // A size below 1 also refuses an empty file, before any parsing.
  if (plat::FileSize(file) < 1 || !plat::ReadFile(file, text)) {
    Fail("STORE refused: the calibration file " + file + " is missing or cannot be read. Press \"CREATE Cal. File\" "
         "first.");
    return;
  }
  if (status_USB != 1) {
    Fail("STORE was not started: no instrument is connected.");
    return;
  }
  // The image is built from what the file holds, whatever the service thread's
  // download loads meanwhile.
  PkmCalibrationRecord record = PKM_CopyCalibration();
  // Parsing works on local copies, so a file that is refused does not alter the live calibration
  // or DeviceId.
  DeviceIdentity identity = DeviceId;
  std::string refusal;
  if (!PKM_ParseCalibrationText(text, &record, &identity)) {
    Fail("STORE refused: the calibration file " + file + " is not valid JSON.");
    return;
  }
  if (!PKM_BuildCalImage(record, identity, PKM_CalUploadImage, &refusal)) {
    Fail("STORE refused: " + refusal + " Nothing was sent.");
    return;
  }
  // The live values are replaced only after the image was built, and the upload starts last; every
  // refusal above returns before either.
  PKM_LoadCalibrationFile(file);
  PKM_StartCalUpload(plat::ElapsedMs());
  plat::SetGadgetText(kPkmCalStoreButton, "Storing 0/500...");
}

// --- the multimeter

void ConnectMeter() {
  ALL_ConnectDmm(plat::GetGadgetText(kPkmCalDmmAddress));
  if (DmmConnection == 0) return;
  plat::SetGadgetText(kPkmCalDmmConnect, "Connected");
  // A window may lack one of the two buttons, so each is tested before it is enabled.
  for (const int64_t button : kPkmCalAutoAdjustButton) {
    if (plat::GadgetExists(button)) plat::DisableGadget(button, false);
  }
}

void Measure() {
  double value = 0;
  const std::string range = plat::GetGadgetText(kPkmCalDmmRange);
  if (ReadMeter(range.c_str(), &value)) plat::SetGadgetText(kPkmCalDmmReading, PKM_CalTenPlaceText(value));
}

}  // namespace

// A relative name: it resolves in the program's folder, which main makes the working folder at
// start. Create and Store must share it.
const char* PKM_CalWorkingFile() { return TwoChannels() ? "PKM620_cal.JSON" : "PKM600_cal.JSON"; }

int64_t PKM_HandleCalibrationWindowEvent(int64_t gadget) {
  // Id 0 is dropped here, so it is never compared with the row tables.
  if (gadget == 0) return 0;
  if (SourceAction(gadget) || RangeAction(gadget)) return 0;
  switch (gadget) {
    case kPkmCalLoadButton:
      Load();
      break;
    case kPkmCalCreateButton:
      Create();
      break;
    case kPkmCalEraseButton:
      Erase();
      break;
    case kPkmCalStoreButton:
      Store();
      break;
    case kPkmCalDmmConnect:
      ConnectMeter();
      break;
    case kPkmCalDmmMeasure:
      Measure();
      break;
    default:
      break;
  }
  return 0;
}
