// The per-model set-up of the user interface.
#include "core/setup_instrument.h"

#include <initializer_list>
#include <string_view>

#include "common/pipeline.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/developer_mode.h"
#include "core/images.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "graph/traces.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/pkm_controls.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_state.h"
#include "signature/sgx_main.h"
#include "signature/sgx_ribbon.h"
#include "signature/sgx_state.h"
#include "tracer/control_values.h"
#include "tracer/trx_data_files.h"
#include "tracer/trx_ribbon.h"

std::string CalibrationFileName;

namespace {

using ButtonProcedure = RibbonButtonProcedure*;

constexpr int64_t kBuildImages = 1;   // button mode that builds the images
constexpr int64_t kNoId = -1;         // a button whose effect is not a shown flag

// What a shared button's row sets after its images are built.
enum class Effect { kShown, kKeyOrderOff, kGraphKeysOn, kCursorMeasurementsOn };

struct SharedButton {
  ButtonProcedure procedure;
  int64_t id;      // customisation id in RibbonShown, kNoId for none
  Effect effect;
  int64_t shown;   // for Effect::kShown and kGraphKeysOn
};

constexpr SharedButton kSharedButtons[] = {
    {ALL_RibbonConnectButton, 10, Effect::kShown, 1},
    {ALL_RibbonPngButton, 154, Effect::kShown, 1},
    {ALL_RibbonCsvButton, 28, Effect::kShown, 1},
    {ALL_RibbonSaveSetupButton, 46, Effect::kShown, 1},
    {ALL_RibbonLoadSetupButton, 64, Effect::kShown, 1},
    {ALL_RibbonCursorXButton, 82, Effect::kShown, 1},
    {ALL_RibbonCursorYButton, 100, Effect::kShown, 1},
    {ALL_RibbonCursorSlopeButton, 118, Effect::kShown, 1},
    {ALL_RibbonKeyXButton, 586, Effect::kShown, 0},
    {ALL_RibbonKeyYButton, 604, Effect::kShown, 0},
    {ALL_RibbonKeyLargeButton, 622, Effect::kShown, 0},
    {ALL_RibbonKeyOrderButton, kNoId, Effect::kKeyOrderOff, 0},
    {ALL_RibbonGraphKeysButton, 649, Effect::kGraphKeysOn, 1},
    {ALL_RibbonCursorMeasButton, kNoId, Effect::kCursorMeasurementsOn, 0},
    {ALL_RibbonBitStepButton, 532, Effect::kShown, 0},
    {ALL_RibbonHfeGmButton, 550, Effect::kShown, 0},
    {ALL_RibbonEarlyButton, 568, Effect::kShown, 0},
    {ALL_RibbonInfoButton, 793, Effect::kShown, 1},
    {ALL_RibbonCommsButton, 496, Effect::kShown, 1},
    {ALL_RibbonSettingsButton, 172, Effect::kShown, 1},
    {ALL_RibbonHelpButton, 127, Effect::kShown, 1},
    {ALL_RibbonAdvancedButton, 1, Effect::kShown, 1},
    {ALL_RibbonLogoButton, 190, Effect::kShown, 1},
};

// A model's button: built in mode 1, then given its shown flag.
struct ModelButton {
  ButtonProcedure procedure;
  int64_t id;
  int64_t shown;
};

constexpr int64_t kHvButtonId = 136;
constexpr int64_t kCommsButtonId = 496;
constexpr int64_t kRetiredSgxId = 514;   // no button of its own; kept in setup files
// The sixteen device-type buttons, ids 208, 226, ... 478.
constexpr int64_t kFirstDeviceTypeId = 208;
constexpr int64_t kDeviceTypeIdStep = 18;
constexpr int64_t kDeviceTypeCount = 16;

constexpr ModelButton kRunStop = {ALL_RibbonRunStopButton, 163, 1};
constexpr ModelButton kPause = {ALL_RibbonPauseButton, 181, 1};

constexpr ModelButton kTracerButtons[] = {
    kRunStop,
    {ALL_RibbonHvButton, kHvButtonId, 1},
    {TRX_RibbonNpnButton, 208, 1},
    {TRX_RibbonPnpButton, 226, 1},
    {TRX_RibbonNenhButton, 244, 1},
    {TRX_RibbonPenhButton, 262, 1},
    {TRX_RibbonNdeplButton, 280, 0},
    {TRX_RibbonPdeplButton, 298, 0},
    {TRX_RibbonNjfetButton, 316, 1},
    {TRX_RibbonPjfetButton, 334, 1},
    {TRX_RibbonDiodeButton, 352, 1},
    {TRX_RibbonZenerButton, 370, 0},
    {TRX_RibbonScrButton, 388, 0},
    {TRX_RibbonTriacQ1Button, 406, 0},
    {TRX_RibbonTriacQ2Button, 424, 0},
    {TRX_RibbonTriacQ3Button, 442, 0},
    {TRX_RibbonTriacQ4Button, 460, 0},
    {TRX_RibbonOptoButton, 478, 0},
};

// Ids hidden by the power analyser PWX70: PNG, CSV, the setup, cursor and key buttons
// and Bit Step.
constexpr int64_t kPwx70HiddenIds[] = {154, 28, 46, 64, 82, 100, 118, 586, 604, 622, 532};
// Ids hidden by the signature analysers: the cursor and key buttons and Bit Step.
constexpr int64_t kSgxHiddenIds[] = {82, 100, 118, 586, 604, 622, 532};

// The graph's watermark: grey shade RGB(100, 100, 100), dark blue accent
// RGB(0, 40, 120), 42 x 42 pixels.
constexpr int64_t kWatermarkShade = 0x646464;
constexpr int64_t kWatermarkAccent = 0x782800;
constexpr int64_t kWatermarkSize = 42;

constexpr std::string_view kSignatureModels[] = {"SGX400", "SGX401A", "SGX500", "SGX540", "SGX580"};

void Build(ButtonProcedure procedure) { procedure(0, kBuildImages, 0, 0, 0, 0); }

void BuildButtons(std::initializer_list<ModelButton> buttons) {
  for (const ModelButton& b : buttons) {
    Build(b.procedure);
    RibbonShown[b.id] = b.shown;
  }
}

// Hides the high-voltage and all device-type buttons (models without a curve tracer).
void HideTracerButtons() {
  RibbonShown[kHvButtonId] = 0;
  for (int64_t k = 0; k < kDeviceTypeCount; ++k) {
    RibbonShown[kFirstDeviceTypeId + k * kDeviceTypeIdStep] = 0;
  }
}

bool IsSignatureModel(std::string_view model) {
  for (std::string_view name : kSignatureModels) {
    if (model == name) return true;
  }
  return false;
}

void SetCalibrationFileName(const std::string& model) {
  if (model == "TRX803") {
    CalibrationFileName = "settings/TRX803_cal.txt";
  } else if (model == "PKM600") {
    CalibrationFileName = "settings/PKM600_cal.txt";
  } else if (model == "PKM620") {
    CalibrationFileName = "settings/PKM620_cal.txt";
  } else if (IsSignatureModel(model)) {
    CalibrationFileName = "settings/SGX_cal.txt";
  }
}

void LoadModelData(const std::string& model) {
  if (model == "TRX803") {
    TRX_LoadCalibrationFile(CalibrationFileName);
    TRX_ComputeCalibrationCoefficients();
    TRX_LoadTestConfigurations();
    TRX_OpenSampleRun();
    TRX_ApplyControlValues();
  } else if (model == "PKM600") {
    PKM_LoadCalibrationFile("settings/PKM600_cal.JSON");
    PKM_UpdateControls();
  } else if (model == "PKM620") {
    PKM_LoadCalibrationFile("settings/PKM620_cal.JSON");
    PKM_UpdateControls();
  }
}

void BuildSharedButtons() {
  for (const SharedButton& b : kSharedButtons) {
    Build(b.procedure);
    switch (b.effect) {
      case Effect::kShown:
        RibbonShown[b.id] = b.shown;
        break;
      case Effect::kKeyOrderOff:
        KeyOrder = 0;
        break;
      case Effect::kGraphKeysOn:
        RibbonShown[b.id] = b.shown;
        GraphKeysFlag = 1;
        break;
      case Effect::kCursorMeasurementsOn:
        CursorMeasurements = 1;
        break;
    }
  }
}

// The model's own ribbon; models without a row (PWX700, TCX210, PZT300, PKM700,
// PKM810, unknown names) get nothing and keep their model-specific flags.
void BuildModelButtons(const std::string& model) {
  if (model == "TRX803") {
    for (const ModelButton& b : kTracerButtons) {
      Build(b.procedure);
      RibbonShown[b.id] = b.shown;
    }
  } else if (model == "PKM600") {
    BuildButtons({kRunStop, kPause});
    HideTracerButtons();
  } else if (model == "PKM620") {
    BuildButtons({kRunStop, kPause, {PKM_RibbonGangRangeButton, 757, 1},
                  {PKM_RibbonGangSourceButton, 775, 1}});
    HideTracerButtons();
  } else if (model == "PWX70") {
    BuildButtons({kRunStop, kPause});
    HideTracerButtons();
    for (int64_t id : kPwx70HiddenIds) RibbonShown[id] = 0;
    RibbonShown[kCommsButtonId] = 1;
  } else if (IsSignatureModel(model)) {
    BuildButtons({kRunStop, kPause});
    RibbonShown[kRetiredSgxId] = 0;
    HideTracerButtons();
    RibbonShown[kCommsButtonId] = 1;
    for (int64_t id : kSgxHiddenIds) RibbonShown[id] = 0;
    Build(SGX_RibbonOpenButton);
    SGX_ScopeRedrawFlag = 1;
    SGX_PanelRedrawFlag = 1;
  }
}

}  // namespace

int64_t ALL_SetupInstrument() {
  // Every model test here compares the model name exactly.
  ALL_CheckDeveloperMode();
  ALL_TranslateUiTexts();
  ALL_SetDefaultTraceColours();
  // Open at whatever size is known, then close (which records the window's actual
  // inner size) and open again at that size.
  ALL_OpenDrawingScreen();
  ALL_CloseDrawingScreen();
  ALL_OpenDrawingScreen();
  ALL_PipelineInit();

  const std::string model = activeInstrument;
  SetCalibrationFileName(model);
  LoadModelData(model);
  // Captions that the model data set are translated too.
  ALL_TranslateUiTexts();

  BuildSharedButtons();
  ALL_MakeWatermark(kWatermarkImage, "graphics/1x/watermark.ico", colours.graphPaper,
                    kWatermarkShade, kWatermarkAccent, kWatermarkSize);
  BuildModelButtons(model);
  return 0;
}
