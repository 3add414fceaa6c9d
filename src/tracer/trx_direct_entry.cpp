// The Direct Entry window of the curve tracer.
#include "tracer/trx_direct_entry.h"

#include <array>
#include <cmath>
#include <string>

#include "common/number_text.h"
#include "common/translate.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/dialog_wait.h"
#include "core/log.h"
#include "core/text.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

constexpr int kWindowWidth = 456, kWindowHeight = 216;
constexpr int kLabelX = 24, kLabelWidth = 144, kFieldX = 168, kFieldWidth = 120;
constexpr int kUnitX = 288, kUnitWidth = 48, kBoxX = 360, kBoxWidth = 96, kRowHeight = 20;
constexpr int kHeadingWidth = 408;
constexpr int64_t kCloseSettleMs = 500;

struct Unit {
  const char* text;
  double factor;
};
constexpr std::array<Unit, 5> kVoltUnits{{{"V", 1.0}, {"mV", 1e-3}, {"uV", 1e-6}, {"nV", 1e-9}, {"pV", 1e-12}}};
constexpr std::array<Unit, 6> kAmpUnits{
    {{"A", 1.0}, {"mA", 1e-3}, {"uA", 1e-6}, {"nA", 1e-9}, {"pA", 1e-12}, {"fA", 1e-15}}};

// The prefix table: values at or above `from` (and below the row before) take the
// prefix; positive values first, then negative ones.
struct PrefixRow {
  double from;
  const char* prefix;
  double factor;
};
constexpr PrefixRow kPositive[] = {{1.0, "", 1.0},        {1e-3, "m", 1e-3},   {1e-6, "u", 1e-6},
                                   {1e-9, "n", 1e-9},     {1e-12, "p", 1e-12}, {1e-15, "f", 1e-15},
                                   {1e-18, "a", 1e-18}};
// Negative values: x <= `upTo` (and above the next row's bound) take the prefix.
constexpr PrefixRow kNegative[] = {{-1e12, "T", 1e12}, {-1e9, "G", 1e9},     {-1e6, "M", 1e6},
                                   {-1e3, "k", 1e3},   {-1.0, "", 1.0},      {-1e-3, "m", 1e-3},
                                   {-1e-6, "u", 1e-6}, {-1e-9, "n", 1e-9},   {-1e-12, "p", 1e-12},
                                   {-1e-15, "f", 1e-15}, {-1e-18, "a", 1e-18}};

// One row of the window: its gadgets and the flag its field and box set.
struct EntryRow {
  int y;
  const std::string* caption;
  int64_t field, box, unit;
  int64_t* flag;
};

// The unit of the chooser list for a value shown with the current prefix. A prefix the
// list lacks (kilo and more, atto, pico for volts) would leave the chooser empty and
// the value unreadable: such a value is shown in the family's base unit when it is
// large, in its smallest unit when it is small.
std::string ShownUnit(bool volts, double value, double* factor) {
  const std::string wanted = TRX_EntryPrefix + (volts ? "V" : "A");
  bool isVolts = false;
  const double f = TRX_EntryUnitFactor(wanted, &isVolts);
  if (f > 0.0 && isVolts == volts) {
    *factor = f;
    return wanted;
  }
  if (std::fabs(value) >= 1.0 || value == 0.0) {
    *factor = 1.0;
    return volts ? "V" : "A";
  }
  const Unit smallest = volts ? kVoltUnits.back() : kAmpUnits.back();
  *factor = smallest.factor;
  return smallest.text;
}

// Shows a value in its row: field text, chooser list and selected unit.
void ShowRow(const EntryRow& row, double value, bool volts) {
  TRX_SelectEntryRange(value);
  double factor = 1.0;
  const std::string unit = ShownUnit(volts, value, &factor);
  TRX_FillUnitChooser(row.unit, unit);
  plat::SetGadgetText(row.field, ALL_FormatCellReal(value / factor));
}

void BuildHeading(int y, std::string_view english) {
  plat::TextGadget(kTrxDirectEntryWindow, plat::kNewNumber, kLabelX, y, kHeadingWidth, kRowHeight,
                   ALL_Translate(english));
}

void BuildRow(const EntryRow& row) {
  plat::TextGadget(kTrxDirectEntryWindow, plat::kNewNumber, kLabelX, row.y + 3, kLabelWidth, kRowHeight,
                   *row.caption + " ---> ", plat::kTextRight);
  plat::StringGadget(kTrxDirectEntryWindow, row.field, kFieldX, row.y, kFieldWidth, kRowHeight, "--");
  plat::EnableFocusEvents(row.field, true);
  plat::ComboBoxGadget(kTrxDirectEntryWindow, row.unit, kUnitX, row.y, kUnitWidth, kRowHeight);
  plat::CheckBoxGadget(kTrxDirectEntryWindow, row.box, kBoxX, row.y, kBoxWidth, kRowHeight, UiText.UseDirect);
}

// The number typed in a field: a decimal number in the C locale; anything else, and a
// number that is not finite, reads as 0.
double FieldNumber(int64_t field) {
  const std::optional<double> number = plat::ParseDouble(plat::GetGadgetText(field));
  return number && std::isfinite(*number) ? *number : 0.0;
}

// Reads a step row back: a volts unit sets the voltage value, an amperes unit the
// current value; a chooser without a unit changes neither.
void ReadStepRow(const EntryRow& row, double* voltage, double* current) {
  bool volts = false;
  const double factor = TRX_EntryUnitFactor(plat::GetGadgetText(row.unit), &volts);
  if (factor == 0.0) return;
  (volts ? *voltage : *current) = FieldNumber(row.field) * factor;
}

void FillEmptyValues() {
  if (maxVoltage == 0.0) maxVoltage = TRX_MaxVoltage;
  if (maxCurrent == 0.0) maxCurrent = TRX_MaxCurrent;
  if (outputMode == "V" && stepSizeVoltage == 0.0) stepSizeVoltage = TRX_VoltageStepSize;
  if (outputMode == "I" && stepSizeCurrent == 0.0) stepSizeCurrent = TRX_CurrentStepSize;
  if (outputMode == "V" && offsetLevelVoltage == 0.0) offsetLevelVoltage = TRX_OffsetVoltageValue;
  if (outputMode == "I" && offsetLevelCurrent == 0.0) offsetLevelCurrent = TRX_OffsetCurrentValue;
}

}  // namespace

double TRX_EntryUnitFactor(std::string_view unit, bool* volts) {
  const std::string lower = ALL_LowerCase(unit);
  for (const Unit& u : kVoltUnits) {
    if (ALL_LowerCase(u.text) == lower) {
      *volts = true;
      return u.factor;
    }
  }
  for (const Unit& u : kAmpUnits) {
    if (ALL_LowerCase(u.text) == lower) {
      *volts = false;
      return u.factor;
    }
  }
  return 0.0;
}

int64_t TRX_SelectEntryRange(double x) {
  const PrefixRow* found = nullptr;
  if (x >= 1e-18) {
    for (const PrefixRow& row : kPositive) {
      if (x >= row.from) {
        found = &row;
        break;
      }
    }
  } else if (x <= -1e-18) {
    // Rows from the most negative bound up: the first bound the value reaches.
    for (const PrefixRow& row : kNegative) {
      if (x <= row.from) {
        found = &row;
        break;
      }
    }
  }
  if (found != nullptr) {
    TRX_EntryPrefix = found->prefix;
    TRX_EntryFactor = found->factor;
  }
  return 0;
}

int64_t TRX_FillUnitChooser(int64_t chooser, std::string_view unit) {
  if (!plat::GadgetExists(chooser)) return 0;
  bool volts = false;
  if (TRX_EntryUnitFactor(unit, &volts) == 0.0) return 0;
  const std::string lower = ALL_LowerCase(unit);
  auto add = [&](const auto& units) {
    for (const Unit& u : units) {
      plat::AddGadgetItem(chooser, u.text);
      if (ALL_LowerCase(u.text) == lower) plat::SetGadgetState(chooser, plat::CountGadgetItems(chooser) - 1);
    }
  };
  if (volts) {
    add(kVoltUnits);
  } else {
    add(kAmpUnits);
  }
  return 0;
}

int64_t TRX803_DirectEntry_Window() {
  if (plat::OpenWindow(kTrxDirectEntryWindow, 0, 0, kWindowWidth, kWindowHeight,
                       ALL_Translate("Direct Entry"),
                       plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinCentred) == 0) {
    ALL_Report("Error", "", "TRX803_DirectEntry_Window won't start");
    return 0;
  }
  FillEmptyValues();
  ALL_LoadLanguageFile(ALL_LanguageFilePath(language));

  const EntryRow rows[] = {
      {48, &UiText.MaximumVoltage, kTrxEntryMaxVoltageField, kTrxEntryMaxVoltageBox, kTrxEntryMaxVoltageUnit,
       &TRX_MaxVoltageDirect},
      {72, &UiText.MaximumCurrent, kTrxEntryMaxCurrentField, kTrxEntryMaxCurrentBox, kTrxEntryMaxCurrentUnit,
       &TRX_MaxCurrentDirect},
      {144, &UiText.StepSize, kTrxEntryStepSizeField, kTrxEntryStepSizeBox, kTrxEntryStepSizeUnit,
       &TRX_StepSizeDirect},
      {168, &UiText.OffsetLevel, kTrxEntryOffsetField, kTrxEntryOffsetBox, kTrxEntryOffsetUnit,
       &TRX_OffsetDirect},
  };
  const bool currentSteps = outputMode == "I";
  const bool voltageSteps = outputMode == "V";
  BuildHeading(27, "Direct Entry for COLLECTOR SUPPLY");
  BuildRow(rows[0]);
  ShowRow(rows[0], maxVoltage, true);
  BuildRow(rows[1]);
  ShowRow(rows[1], maxCurrent, false);
  BuildHeading(123, "Direct Entry for STEP GENERATOR");
  BuildRow(rows[2]);
  if (currentSteps || voltageSteps) ShowRow(rows[2], currentSteps ? stepSizeCurrent : stepSizeVoltage, voltageSteps);
  BuildRow(rows[3]);
  if (currentSteps || voltageSteps) {
    ShowRow(rows[3], currentSteps ? offsetLevelCurrent : offsetLevelVoltage, voltageSteps);
  }
  for (const EntryRow& row : rows) plat::SetGadgetState(row.box, *row.flag);

  for (bool open = true; open;) {
    const int64_t event = plat::WaitEvent(kLongestDialogWaitMs);
    if (event == plat::kEventGadget) {
      for (const EntryRow& row : rows) {
        if (plat::EventGadget() == row.field) *row.flag = 1;
        if (plat::EventGadget() == row.box) *row.flag = *row.flag == 1 ? 0 : 1;
      }
    } else if (event == plat::kEventDeactivate && plat::EventWindow() == kTrxDirectEntryWindow &&
               plat::ActiveWindow() != kTrxDirectEntryWindow) {
      open = false;   // a click elsewhere ends the dialog
    } else if (event == plat::kEventClose) {
      open = false;
      // The close box of another window ends the dialog and is then still acted on.
      if (plat::EventWindow() != kTrxDirectEntryWindow) plat::PostEvent(plat::kEventClose, plat::EventWindow());
    }
    for (const EntryRow& row : rows) plat::SetGadgetState(row.box, *row.flag);
  }

  bool volts = false;
  const double voltageFactor = TRX_EntryUnitFactor(plat::GetGadgetText(kTrxEntryMaxVoltageUnit), &volts);
  maxVoltage = FieldNumber(kTrxEntryMaxVoltageField) * (voltageFactor > 0.0 && volts ? voltageFactor : 1.0);
  const double currentFactor = TRX_EntryUnitFactor(plat::GetGadgetText(kTrxEntryMaxCurrentUnit), &volts);
  // A chooser without an amperes unit reads the number as milliamperes.
  maxCurrent = FieldNumber(kTrxEntryMaxCurrentField) * (currentFactor > 0.0 && !volts ? currentFactor : 1e-3);
  if ((maxVoltage > 0.0 && maxCurrent < 0.0) || (maxVoltage < 0.0 && maxCurrent > 0.0)) maxCurrent = -maxCurrent;
  ReadStepRow(rows[2], &stepSizeVoltage, &stepSizeCurrent);
  ReadStepRow(rows[3], &offsetLevelVoltage, &offsetLevelCurrent);

  plat::SleepMs(kCloseSettleMs);
  plat::CloseWindow(kTrxDirectEntryWindow);
  plat::ActivateWindow(kMainWindow);
  MouseDownFlag = 0;
  MouseDownPreviousFlag = 0;
  return 0;
}
