// Storage and initial values of the curve tracer's run-record state.
#include "tracer/trx_run_state.h"

#include <algorithm>

// Gives the run-record globals their storage and puts them back to their starting values in one
// call. The plan arrays hold one slot per sweep step; the run reader splits each record line into
// CsvFields and copies the plan cells into the slot of that line's step. None of the definitions
// has an initialiser, so numbers start at 0 and texts empty, and TRX_EntryFactor becomes 1 only
// once TRX_ResetRunState has run.
double TRX_PlanCollectorMaxVoltage[kTrxSteps];
double TRX_PlanCollectorResistorOhms[kTrxSteps];
double TRX_PlanCollectorMaxCurrent[kTrxSteps];
std::string TRX_PlanBaseGateOutputMode[kTrxSteps];
double TRX_PlanBaseGateResistorOhms[kTrxSteps];
double TRX_PlanBaseGateOffsetCurrent[kTrxSteps];
double TRX_PlanBaseGateActiveCurrent[kTrxSteps];
double TRX_PlanBaseGateOffsetVoltage[kTrxSteps];
double TRX_PlanBaseGateActiveVoltage[kTrxSteps];
double TRX_PlanCollectorPulseLength[kTrxSteps];
double TRX_PlanBaseGatePulseLength[kTrxSteps];
std::string TRX_PlanBaseGateClampMode[kTrxSteps];
double TRX_PlanSampleRate[kTrxSteps];
int64_t TRX_PlanExtra1[kTrxSteps];
int64_t TRX_PlanExtra2[kTrxSteps];

int64_t TRX_RunGraphType;
std::string TRX_RunGraphTitle;
std::string TRX_StepSource;
std::string TRX_RunNotes;
std::string TRX_RunDate;
std::string TRX_RunTime;
std::string TRX_RunModelId;
std::string TRX_RunFirmwareId;
std::string TRX_RunCalibrationDate;
int64_t TRX_CursorTableLastRow;

std::string CsvFields[kTrxCsvFieldSlots];

std::string TRX_EntryPrefix;
double TRX_EntryFactor;

void TRX_ResetRunState() {
  // Decaying to double* loses the array length, so the fill below relies on each listed array
  // having exactly kTrxSteps elements.
  for (double* plan : {TRX_PlanCollectorMaxVoltage, TRX_PlanCollectorResistorOhms,
                       TRX_PlanCollectorMaxCurrent, TRX_PlanBaseGateResistorOhms,
                       TRX_PlanBaseGateOffsetCurrent, TRX_PlanBaseGateActiveCurrent,
                       TRX_PlanBaseGateOffsetVoltage, TRX_PlanBaseGateActiveVoltage,
                       TRX_PlanCollectorPulseLength, TRX_PlanBaseGatePulseLength,
                       TRX_PlanSampleRate}) {
    std::fill(plan, plan + kTrxSteps, 0.0);
  }
  for (std::string& text : TRX_PlanBaseGateOutputMode) text.clear();
  for (std::string& text : TRX_PlanBaseGateClampMode) text.clear();
  std::ranges::fill(TRX_PlanExtra1, 0);
  std::ranges::fill(TRX_PlanExtra2, 0);
  TRX_RunGraphType = 0;
  // The list holds addresses because a list of strings would clear copies. TRX_RunSerialId belongs
  // to the same metadata but is cleared with the sweep state in trx_state.cpp.
  for (std::string* text : {&TRX_RunGraphTitle, &TRX_StepSource, &TRX_RunNotes, &TRX_RunDate,
                            &TRX_RunTime, &TRX_RunModelId, &TRX_RunFirmwareId,
                            &TRX_RunCalibrationDate}) {
    text->clear();
  }
  TRX_CursorTableLastRow = 0;
  for (std::string& cell : CsvFields) cell.clear();
  TRX_EntryPrefix.clear();
  // The factor starts at 1 (not 0), so that a first value of 0 shows as 0, not 0 / 0.
  TRX_EntryFactor = 1.0;
}
