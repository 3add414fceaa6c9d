// The curve tracer's operation tables.
#include "tracer/trx_family_ops.h"

#include "core/core_state.h"
#include "graph/axis_scale.h"
#include "graph/graph_state.h"
#include "ribbon/compose.h"
#include "ribbon/setup_instrument.h"
#include "tracer/calibration/trx_cal_window.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_human_cal.h"
#include "tracer/trx_model_setup.h"
#include "tracer/trx_readouts.h"
#include "tracer/trx_record.h"
#include "tracer/trx_settings_page.h"
#include "tracer/trx_tick.h"

namespace {

void StartUserInterface() { ALL_SetupInstrument(); }

// A full scale is read at the moment of each call: the scaling calls before it may
// change it.
void Redraw() {
  TRX_ComputeLiveGraphExtents(CursorXA.Value, CursorXB.Value);
  TRX_FormatRunSettingsSummary();
  ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  TRX_InitTraceStyles();
  TRX_ComputeGraphScale(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_SelectAxisPrefix();
  ALL_SetGraphRange(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_ComposeMainDisplay();
}

void ApplyControls() { TRX_ApplyControlValues(); }

}  // namespace

const FamilyOps kTrxFamilyOps = {
    .startup = StartUserInterface,
    .periodic = TRX803_Tick,
    .redraw = Redraw,
    .loadModelData = TRX_LoadModelData,
    .buildRibbon = TRX_BuildModelRibbon,
    .applyRestoredSetup = ApplyControls,
    .buildRunExportTable = TRX_BuildRunExportTable,
    .calibrationWindow = TRX_CalibrationWindow,
    .settingsPage = TRX_SettingsPageSpecific,
    .writeReadableCalibration = TRX_WriteHumanCalibration,
};

const FamilyOps kTrxHostedFamilyOps = {
    .startup = StartUserInterface,
    .periodic = TRX803_Tick,
    .applyRestoredSetup = ApplyControls,
};
