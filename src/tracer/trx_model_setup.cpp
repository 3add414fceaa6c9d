// The curve tracer's part of the per-model set-up.
#include "tracer/trx_model_setup.h"

#include "core/core_state.h"
#include "ribbon/ribbon_setup.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_controls.h"
#include "tracer/trx_device_buttons.h"
#include "tracer/trx_runs.h"
#include "tracer/trx_test_configs.h"

namespace {

// Sets up the curve tracer when it becomes the model in use: one function brings in its data and
// applies the controls, the other hands this table to the shared ribbon builder. Each row pairs a
// button's function with its ribbon id and initial shown flag. Seven of the sixteen device types
// start shown, from NPN to diode; the other nine start hidden.
constexpr RibbonButtonRow kTracerButtons[] = {
    kRibbonRunStopRow,
    {ALL_RibbonHvButton, kRibbonIdHv, 1},
    {TRX_RibbonNpnButton, kRibbonIdNpn, 1},
    {TRX_RibbonPnpButton, kRibbonIdPnp, 1},
    {TRX_RibbonNenhButton, kRibbonIdNenh, 1},
    {TRX_RibbonPenhButton, kRibbonIdPenh, 1},
    {TRX_RibbonNdeplButton, kRibbonIdNdepl, 0},
    {TRX_RibbonPdeplButton, kRibbonIdPdepl, 0},
    {TRX_RibbonNjfetButton, kRibbonIdNjfet, 1},
    {TRX_RibbonPjfetButton, kRibbonIdPjfet, 1},
    {TRX_RibbonDiodeButton, kRibbonIdDiode, 1},
    {TRX_RibbonZenerButton, kRibbonIdZener, 0},
    {TRX_RibbonScrButton, kRibbonIdScr, 0},
    {TRX_RibbonTriacQ1Button, kRibbonIdTriacQ1, 0},
    {TRX_RibbonTriacQ2Button, kRibbonIdTriacQ2, 0},
    {TRX_RibbonTriacQ3Button, kRibbonIdTriacQ3, 0},
    {TRX_RibbonTriacQ4Button, kRibbonIdTriacQ4, 0},
    {TRX_RibbonOptoButton, kRibbonIdOpto, 0},
};

}  // namespace

// The order matters: the coefficients are worked out from the calibration just loaded, and the
// control values are applied last, once the configurations and the sample run are in place.
void TRX_LoadModelData() {
  TRX_LoadCalibrationFile(CalibrationFileName);
  TRX_ComputeCalibrationCoefficients();
  TRX_LoadTestConfigurations();
  TRX_OpenSampleRun();
  TRX_ApplyControlValues();
}

void TRX_BuildModelRibbon() { ALL_BuildRibbonButtons(kTracerButtons); }
