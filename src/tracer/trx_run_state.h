// State of the curve tracer's run records: the settings of each step as planned for
// the run shown (a live run, or one read back from "sampleruns_TRX/"), the run's
// variables and metadata texts, the reader's line cells and the direct-entry window's
// display prefix. Every global here is given its initial value by
// TRX_ResetRunState (called by TRX_ResetState). All of it is written and read on the
// main thread only; no lock.
#pragma once
#include <cstdint>
#include <string>

#include "tracer/trx_state.h"

// --- the plan set: the per-step settings of the run shown, index = step
extern double TRX_PlanCollectorMaxVoltage[kTrxSteps];    // V
extern double TRX_PlanCollectorResistorOhms[kTrxSteps];  // ohms
extern double TRX_PlanCollectorMaxCurrent[kTrxSteps];    // A
extern std::string TRX_PlanBaseGateOutputMode[kTrxSteps];  // "I" or "V"
extern double TRX_PlanBaseGateResistorOhms[kTrxSteps];   // ohms
extern double TRX_PlanBaseGateOffsetCurrent[kTrxSteps];  // A
extern double TRX_PlanBaseGateActiveCurrent[kTrxSteps];  // A
extern double TRX_PlanBaseGateOffsetVoltage[kTrxSteps];  // V
extern double TRX_PlanBaseGateActiveVoltage[kTrxSteps];  // V
extern double TRX_PlanCollectorPulseLength[kTrxSteps];   // s; 0 = continuous
extern double TRX_PlanBaseGatePulseLength[kTrxSteps];    // s; 0 = continuous
extern std::string TRX_PlanBaseGateClampMode[kTrxSteps];
extern double TRX_PlanSampleRate[kTrxSteps];             // Hz
extern int64_t TRX_PlanExtra1[kTrxSteps];                // collector range of the step
extern int64_t TRX_PlanExtra2[kTrxSteps];                // base current range of the step

// --- the run's variables (a live run's from its start, a stored run's as read)
extern int64_t TRX_RunGraphType;             // graph type (test configuration) of the run
extern std::string TRX_RunGraphTitle;
// Quantity code stepped by the generator in the run shown ("tib", "tvb", ...).
extern std::string TRX_StepSource;
extern std::string TRX_RunNotes;             // "Notes here" for a live run
extern std::string TRX_RunDate;              // "%dd/%mm/%yyyy" text
extern std::string TRX_RunTime;              // "%hh:%ii:%ss" text
extern std::string TRX_RunModelId;
extern std::string TRX_RunFirmwareId;
extern std::string TRX_RunCalibrationDate;
// Last row of the cursor read-out table for the run shown: the step before the first
// step whose last entry is 0; -1 when every step is empty; 24 when none is.
extern int64_t TRX_CursorTableLastRow;

// --- the run reader's cells of the line split last (TRX_SplitCsvLine)
constexpr int64_t kTrxCsvFieldSlots = 101;   // cells 0..100
extern std::string CsvFields[kTrxCsvFieldSlots];

// --- the direct-entry window's display prefix (TRX_SelectEntryRange)
extern std::string TRX_EntryPrefix;          // SI prefix letter; "" for none
extern double TRX_EntryFactor;               // factor of that prefix; shown = value / factor

// Gives every global above its initial value (empty texts, zeros; TRX_EntryFactor
// 1.0). Main thread, from TRX_ResetState.
void TRX_ResetRunState();
