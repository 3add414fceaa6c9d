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
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

namespace {

// Plugs the curve tracer into the shared framework through two constant tables of functions and
// settings, a full one and a shorter hosted one. Most members point straight at functions of other
// modules. Redraw alone has a sequence of its own: it passes data through global graph state, from
// the run's extremes to the axis scales, the pixel positions and at last the composed display, so
// its calls cannot be reordered freely.
void StartUserInterface() { ALL_SetupInstrument(); }

// A full scale is read at the moment of each call: the scaling calls before it may
// change it.
void Redraw() {
  // Comes first because it sets the four extremes scaled below and each step's point count, which
  // TRX_ComputeGraphScale uses to decide how many points to convert.
  TRX_ComputeLiveGraphExtents(CursorXA.Value, CursorXB.Value);
  TRX_FormatRunSettingsSummary();
  ALL_ComputeNiceScale(GraphXMin, GraphXMax, "X");
  ALL_ComputeNiceScale(GraphYMin, GraphYMax, "Y");
  TRX_InitTraceStyles();
  // Both axes start at 0, so pixels per unit is the plot size over the full scale: 500 pixels over
  // 10 units gives 50. A full scale of 0 gives 1 instead of a division by zero.
  TRX_ComputeGraphScale(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_SelectAxisPrefix();
  ALL_SetGraphRange(0, ALL_GraphXFullScale(), 0, ALL_GraphYFullScale());
  ALL_ComposeMainDisplay();
}

void ApplyControls() { TRX_ApplyControlValues(); }

// The curve tracer's own members of the "trx803" section, each run in the file's place.
const SettingMember kProbeSettings[] = {
    SettingText("trx803", "hvAutoOff", &hvAutoOff, "Off"),
    SettingText("trx803", "baseGateClampMode", &baseGateClampMode, "ClampOnIdle"),
    SettingNumber("trx803", "smallCurrentOffset", &smallCurrentOffset, 0.0),
    SettingNumber("trx803", "slopeOffsetMeasuredVoltage", &slopeOffsetMeasuredVoltage, 0.0),
    SettingNumber("trx803", "slopeOffsetMeasuredCurrent", &slopeOffsetMeasuredCurrent, 0.0),
};
const SettingMember kSaveSettings[] = {
    SettingText("trx803", "autoSave", &trxAutoSave, "Yes"),
    SettingText("trx803", "useName", &useName, "Yes"),
};
const SettingMember kSetupSettings[] = {
    SettingText("trx803", "defaultTestSetupOnStart", &defaultTestSetupOnStart, "Yes"),
    SettingText("trx803", "fileTestSetup", &fileTestSetup, "default.tsu"),
};
// The second range, in milliseconds, runs from one second to ten minutes; the first leaves out
// zero.
const SettingMember kCalibrationSettings[] = {
    SettingRanged(SettingInteger("trx803", "calEraseGuard", &trxCalEraseGuard, kDefaultTrxCalEraseGuard), 1,
                  0xFFFF),
    SettingRanged(SettingInteger("trx803", "icPointTimeoutMs", &icPointTimeoutMs, kDefaultIcPointTimeoutMs),
                  1000, 600000),
};
// Both tables below use this one array, so a member added to one of the four lists reaches the
// full and the hosted table alike.
const SettingsBlock kSettingsBlocks[] = {
    {"trx803.fixtureIPAddress", kProbeSettings},
    {"trx803.liveReadings", kSaveSettings},
    {"trx803.sampleRate", kSetupSettings},
    {"trx803.saveSetupPrefix", kCalibrationSettings},
};

}  // namespace

const FamilyOps kTrxFamilyOps = {
    .startup = StartUserInterface,
    .periodic = TRX803_Tick,
    .nextPassDue = TRX_NextPassDue,
    .redraw = Redraw,
    .loadModelData = TRX_LoadModelData,
    .buildRibbon = TRX_BuildModelRibbon,
    .applyRestoredSetup = ApplyControls,
    .buildRunExportTable = TRX_BuildRunExportTable,
    .calibrationWindow = TRX_CalibrationWindow,
    .settingsPage = TRX_SettingsPageSpecific,
    .writeReadableCalibration = TRX_WriteHumanCalibration,
    .settings = kSettingsBlocks,
};

// Members not named here keep their default initial values.
const FamilyOps kTrxHostedFamilyOps = {
    .startup = StartUserInterface,
    .periodic = TRX803_Tick,
    .nextPassDue = TRX_NextPassDue,
    .applyRestoredSetup = ApplyControls,
    .settings = kSettingsBlocks,
};
