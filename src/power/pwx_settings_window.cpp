// The events of the PWX700's window 2362.
#include "power/pwx_settings_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/cal_backup.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/pwx_state.h"
#include "power/pwx_tick.h"

namespace {

constexpr const char* kCalFile = "PWX_cal.txt";
constexpr int64_t kMainWindow = 26;
constexpr int kValueDecimals = 3;
constexpr const char* kLineEnd = "\r\n";

struct CalRow {
  double range;      // volts or amperes
  bool voltage;
  const char* label; // the file's label without sign: "300V=" .. "0.25A="
};

constexpr CalRow kCalRows[kPwxCalRows] = {
    {300, true, "300V="}, {150, true, "150V="}, {80, true, "80V="},  {40, true, "40V="},
    {20, true, "20V="},   {10, true, "10V="},   {10, false, "10A="}, {5, false, "5A="},
    {2, false, "2A="},    {1, false, "1A="},    {0.5, false, "0.5A="}, {0.25, false, "0.25A="},
};

constexpr double kAveragingSeconds[] = {0.015, 0.03, 0.05, 0.1, 1, 2, 5, 10};
constexpr const char* kSyncSources[] = {"U1", "I1", "Fixed"};
constexpr double kTriggerLevels[] = {1.5,  1.25, 1.0,  0.9,  0.8,  0.7,  0.6,  0.5,  0.4,
                                     0.3,  0.2,  0.1,  0.05, 0.0,  -0.05, -0.1, -0.2, -0.3,
                                     -0.4, -0.5, -0.6, -0.7, -0.8, -0.9, -1.0, -1.25, -1.5};
constexpr const char* kTriggerEdges[] = {"RISING", "FALLING"};

std::string Fixed3(double value) { return plat::FormatFixed(value, kValueDecimals); }

std::string Text(int64_t gadget) {
  return plat::GadgetExists(gadget) ? plat::GetGadgetText(gadget) : std::string();
}

void SetText(int64_t gadget, std::string_view text) {
  if (plat::GadgetExists(gadget)) plat::SetGadgetText(gadget, text);
}

// The chosen item of a combo box; -1 when none (or the control is missing).
int64_t Chosen(int64_t gadget) {
  return plat::GadgetExists(gadget) ? plat::GetGadgetState(gadget) : -1;
}

template <typename T, size_t N>
bool Pick(const T (&table)[N], int64_t item, T* out) {
  if (item < 0 || item >= static_cast<int64_t>(N)) return false;
  *out = table[item];
  return true;
}

// The row's range becomes the active one; the pass's range step sends it again.
void SelectRange(const CalRow& row) {
  if (row.voltage) {
    PWX_VoltageRange = row.range;
    PWX_LastVoltageRange = 0.0;
  } else {
    PWX_CurrentRange = row.range;
    PWX_LastCurrentRange = 0.0;
  }
}

// The first field that is not a number, as "the DMM field of V1/+300V", or "".
std::string FieldThatIsNoNumber() {
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    const CalRow& row = kCalRows[r];
    for (const bool negative : {false, true}) {
      for (const bool dmm : {true, false}) {
        const int64_t field = dmm ? PWX_CalDmmField(r, negative) : PWX_CalAdcField(r, negative);
        const std::string text = Text(field);
        if (PWX_CalFieldNumber(text)) continue;
        return std::string(dmm ? "DMM" : "ADC") + " field of " + (row.voltage ? "V1/" : "C1/") +
               (negative ? "-" : "+") + std::string(row.label, std::strlen(row.label) - 1) + " holds \"" + text +
               "\"";
      }
    }
  }
  return {};
}

void CreateCalFile() {
  // A file of points that are no numbers would give the instrument a calibration
  // nobody measured: nothing is written then.
  if (const std::string wrong = FieldThatIsNoNumber(); !wrong.empty()) {
    plat::MessageBox("Error - cannot create 'PWX_cal.txt' file",
                     "The " + wrong + ", which is not a number. Nothing was written.", plat::MessageIcon::Error);
    return;
  }
  if (plat::FileExists(kCalFile)) {
    ALL_BackupCalibrationFile("PWX70", DeviceId.SerialID, DeviceId.CalCertID, kCalFile);
  }
  const plat::DateTime now = plat::LocalNow();
  std::string text = plat::FormatDate("%dd/%mm/%yyyy", now) + " " +
                     plat::FormatDate("%hh:%ii:%ss", now) + kLineEnd;
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    const CalRow& row = kCalRows[r];
    const char* unit = row.voltage ? "V" : "A";
    for (const bool negative : {false, true}) {
      text += std::string(negative ? "-" : "") + row.label + Text(PWX_CalDmmField(r, negative)) +
              unit + "," + Text(PWX_CalAdcField(r, negative)) + kLineEnd;
    }
  }
  // Replaced whole: a write that fails keeps the old file.
  if (!plat::ReplaceFileAtomic(kCalFile, text)) {
    ALL_WriteLog("PWX_HandleSettingsWindow: cannot create PWX_cal.txt");
    plat::MessageBox("Error - cannot create 'PWX_cal.txt' file", "Ensure file is not currently open",
                     plat::MessageIcon::Error);
  }
}

void LoadCalFile() {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(kCalFile, lines)) {
    plat::MessageBox("Error - cannot open 'PWX_cal.txt' file", "Ensure file exists!",
                     plat::MessageIcon::Error);
    return;
  }
  size_t next = 1;   // the date line is skipped
  for (int64_t r = 0; r < kPwxCalRows; ++r) {
    for (const bool negative : {false, true}) {
      const std::string line = next < lines.size() ? lines[next] : std::string();
      ++next;
      std::string dmm, adc;
      PWX_SplitCalLine(line, kCalRows[r].voltage ? 'V' : 'A', &dmm, &adc);
      SetText(PWX_CalDmmField(r, negative), dmm);
      SetText(PWX_CalAdcField(r, negative), adc);
    }
  }
}

void ActOnControl(int64_t gadget) {
  // A row uses the first eight of its eleven numbers; the last row's spare numbers are the
  // trigger controls', so they must fall through to those.
  const int64_t offset = gadget - kPwxCalSelectFirst;
  if (offset >= 0 && offset < kPwxCalRowStep * kPwxCalRows && offset % kPwxCalRowStep <= 7) {
    const CalRow& row = kCalRows[offset / kPwxCalRowStep];
    const double mean = row.voltage ? PWX_BlkVoltageMean : PWX_BlkCurrentMean;
    switch (offset % kPwxCalRowStep) {
      case 0: SelectRange(row); break;
      case 4: SetText(gadget - 2, Fixed3(mean)); break;   // positive capture -> its ADC
      case 7: SetText(gadget - 2, Fixed3(mean)); break;   // negative capture -> its ADC
      default: break;
    }
    return;
  }
  switch (gadget) {
    case kPwxCreateCalFile: CreateCalFile(); break;
    case kPwxLoadCalFile: LoadCalFile(); break;
    case kPwxSaveCalToDevice:
      ALL_Report("Info", "Not Available",
                 "FTDI EEPROM write is no longer supported. Calibration data is stored in local "
                 "files.");
      break;
    // An item outside a table keeps the setting; the settings are saved either way.
    case kPwxAveraging:
      Pick(kAveragingSeconds, Chosen(gadget), &triggerAvg);
      ALL_SaveSystemSettings();
      break;
    case kPwxSyncSource: {
      const char* source = nullptr;
      if (Pick(kSyncSources, Chosen(gadget), &source)) syncSrc = source;
      ALL_SaveSystemSettings();
      break;
    }
    case kPwxTriggerLevel:
      Pick(kTriggerLevels, Chosen(gadget), &triggerLevel);
      ALL_SaveSystemSettings();
      break;
    case kPwxTriggerSlope: {
      const char* edge = nullptr;
      if (Pick(kTriggerEdges, Chosen(gadget), &edge)) triggerEdge = edge;
      ALL_SaveSystemSettings();
      break;
    }
    default: break;   // the trigger filter and the Force buttons do nothing
  }
}

void ShowLiveReadings() {
  if (activeInstrument != "PWX70") {
    if (PWX_BlkVoltageMean != PWX_LastValueA) {
      PWX_LastValueA = PWX_BlkVoltageMean;
      SetText(kPwxLiveVoltage, Fixed3(PWX_LastValueA));
    }
    if (PWX_BlkCurrentMean != PWX_LastValueB) {
      PWX_LastValueB = PWX_BlkCurrentMean;
      SetText(kPwxLiveCurrent, Fixed3(PWX_LastValueB));
    }
    return;
  }
  if (!plat::GadgetExists(kPwxVoltageAdcText) || !plat::GadgetExists(kPwxCurrentAdcText)) return;
  const auto whole = [](double v) {
    return std::to_string(std::isfinite(v) ? static_cast<int64_t>(std::trunc(v)) : 0);
  };
  const std::string v = "V ADC: " + whole(PWX_VoltageAdc);
  const std::string i = "I ADC: " + whole(PWX_CurrentAdcAverage);
  if (Text(kPwxVoltageAdcText) != v) SetText(kPwxVoltageAdcText, v);
  if (Text(kPwxCurrentAdcText) != i) SetText(kPwxCurrentAdcText, i);
}

}  // namespace

void PWX_SplitCalLine(std::string_view line, char unit, std::string* dmm, std::string* adc) {
  const size_t equals = line.find('=');
  const size_t comma = line.find(',');
  const size_t from = equals == std::string_view::npos ? 0 : equals + 1;
  if (comma == std::string_view::npos) {
    *dmm = std::string(line.substr(std::min(from, line.size())));
    adc->clear();
    return;
  }
  // The unit letter in front of the comma is the program's, not part of the reading.
  size_t end = comma;
  if (end > from && line[end - 1] == unit) --end;
  *dmm = end > from ? std::string(line.substr(from, end - from)) : std::string();
  *adc = std::string(line.substr(comma + 1));
}

int64_t PWX_HandleSettingsWindow() {
  if (WindowEvent == plat::kEventGadget && plat::EventWindow() == kPwxSettingsWindow) {
    ActOnControl(plat::EventGadget());
  }
  if (PWX_CloseWindowRequest == 1) {
    PWX_CloseWindowRequest = 0;
    plat::CloseWindow(kPwxSettingsWindow);
    plat::ActivateWindow(kMainWindow);
    MouseDownFlag = 0;
    MouseDownPreviousFlag = 0;
  }
  if (plat::WindowExists(kPwxSettingsWindow)) ShowLiveReadings();
  return 0;
}
