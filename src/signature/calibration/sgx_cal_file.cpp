// The wizard's calibration file and its copy into the instrument.
#include "signature/calibration/sgx_cal_file.h"

#include <cmath>
#include <vector>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "core/kvstore.h"
#include "core/log.h"
#include "links/eeprom.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "signature/calibration/sgx_calibration.h"
#include "signature/sgx_state.h"

namespace {

// Turns the wizard's value texts into a calibration file, reads such a file back, and stores it in
// the instrument. Both directions share this key table, whose order is that of SgxCalTexts. Values
// pass through IntegerOrNone on the way in and out, so a text is either a plain integer or
// kSgxNoValue. SGX_StoreCalibration writes the file first and then copies that same file to the
// EEPROM.
constexpr const char* kValueKeys[kCalValueCount] = {
    "DAC@10V",  "DAC@1V",  "DAC@0V",    "DAC@-1V",    "DAC@-10V",    "ADC0@10V", "ADC0@0V",
    "ADC0@-10V", "ADC1@10V", "ADC1@0V", "ADC1@-10V", "DCBIAS@10V", "DCBIAS@-10V"};
// Splits the table: the values before this index are written for every model, those from it on
// only for models with DC bias.
constexpr size_t kFirstBiasValue = kCalBiasPlus10;

struct ResistorLine {
  const char* key;
  const float* ohms;
};
// Holds addresses, not values, so each file text gets the resistances as they are when it is made.
const ResistorLine kResistorLines[] = {
    {"50ohm", &SGX_Resistor50ohm},   {"100ohm", &SGX_Resistor100ohm}, {"200ohm", &SGX_CalResistor200},
    {"500ohm", &SGX_Resistor500ohm}, {"1Kohm", &SGX_CalResistor1k},   {"2Kohm", &SGX_Resistor2Kohm},
    {"5Kohm", &SGX_Resistor5Kohm},   {"10Kohm", &SGX_CalResistor10k}};

constexpr const char* kDcBiasModels[] = {"SGX500", "SGX540", "SGX540B", "SGX580"};
constexpr const char* kLineEnd = "\r\n";

// The leading integer of a text in decimal, or "--" when it starts with none.
std::string IntegerOrNone(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // At least one digit must follow the blanks and the sign: "-" and "" give kSgxNoValue, while "
  // +12abc" gives "12".
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return kSgxNoValue;
  return std::to_string(plat::LeadingInt(text));
}

std::string Two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

const char* SGX_CalValueKey(size_t value) { return value < kCalValueCount ? kValueKeys[value] : ""; }

bool SGX_ModelHasDcBias(std::string_view model) {
  for (const char* m : kDcBiasModels) {
    // The whole name must match, which is why "SGX540" and "SGX540B" each have an entry.
    if (model == m) return true;
  }
  return false;
}

SgxCalTexts SGX_ReadCalibrationValues(std::string_view text) {
  const std::vector<std::string> lines = plat::SplitLines(text);
  SgxCalTexts values;
  std::string value;
  for (size_t v = 0; v < kCalValueCount; ++v) {
    values[v] = kSgxNoValue;
    for (const std::string& line : lines) {
      // There is no break, so the last matching line wins; if that one has no integer, the value
      // goes back to kSgxNoValue even after an earlier good line.
      if (ALL_MatchSettingsLineLoose(line, kValueKeys[v], value)) values[v] = IntegerOrNone(value);
    }
  }
  return values;
}

std::string SGX_CalibrationFileText(std::string_view model, const SgxCalTexts& fields,
                                    const SgxCalTexts& kept, const plat::DateTime& when) {
  std::string text = "Calibration date=" + Two(when.day) + "/" + plat::MonthAbbrev(when.month) + "/" +
                     std::to_string(when.year) + "@" + Two(when.hour) + ":" + Two(when.minute) + ":" +
                     Two(when.second) + kLineEnd;
  auto valueLine = [&](size_t v) {
    std::string value = IntegerOrNone(fields[v]);
    // An entry without an integer falls back to the kept value. When that has none either, the
    // line is still written, with kSgxNoValue, and reads back as such.
    if (value == kSgxNoValue) value = IntegerOrNone(kept[v]);
    text += std::string(kValueKeys[v]) + "=" + value + kLineEnd;
  };
  for (size_t v = 0; v < kFirstBiasValue; ++v) valueLine(v);
  for (const ResistorLine& r : kResistorLines) {
    text += std::string(r.key) + "=" + std::to_string(SGX_RoundNearest(*r.ohms)) + kLineEnd;
  }
  if (SGX_ModelHasDcBias(model)) {
    for (size_t v = kFirstBiasValue; v < kCalValueCount; ++v) valueLine(v);
  }
  return text;
}

int64_t SGX_StoreCalibration(std::string_view model, const SgxCalTexts& fields, const SgxCalTexts& kept) {
  const std::string text = SGX_CalibrationFileText(model, fields, kept, plat::LocalNow());
  // Nothing is sent to the instrument until the file is in place, so a failed write leaves the
  // EEPROM as it was.
  if (!plat::ReplaceFileAtomic(kSgxCalibrationFile, text)) {
    ALL_Report("Error", "SGX Calibration",
               std::string("Cannot write ") + kSgxCalibrationFile +
                   ". The calibration was not stored; the instrument keeps its old one.");
    return 0;
  }
  // Comes before the USB check, so the backup is also requested when the instrument cannot be
  // reached.
  ALL_BackupCalibrationFile(model, DeviceId.SerialID, DeviceId.CalCertID, kSgxCalibrationFile);
  if (status_USB != 1) {
    ALL_Report("Error", "SGX Calibration",
               std::string("No USB connection: the calibration was written to ") + kSgxCalibrationFile +
                   " but not stored in the instrument.");
    return 0;
  }
  if (SGX_WriteFileToEeprom(kSgxCalibrationFile) != 0) return 0;   // reported there
  ALL_WriteLog(std::string("SGX calibration stored: ") + kSgxCalibrationFile + " and EEPROM");
  // Reached only when both the file and the EEPROM were written; a 0 can still mean that the file
  // on disk is already the new one.
  return 1;
}
