// The per-model set-up of the user interface.
#include "ribbon/setup_instrument.h"

#include "common/channels.h"
#include "common/pipeline.h"
#include "common/ui_text.h"
#include "core/core_state.h"
#include "core/developer_mode.h"
#include "core/images.h"
#include "core/model_row.h"
#include "graph/screen.h"
#include "graph/traces.h"
#include "ribbon/ribbon_setup.h"

namespace {

// The graph's watermark: grey shade RGB(100, 100, 100), dark blue accent
// RGB(0, 40, 120), 42 x 42 pixels.
constexpr int64_t kWatermarkShade = 0x646464;
constexpr int64_t kWatermarkAccent = 0x782800;
constexpr int64_t kWatermarkSize = 42;

}  // namespace

int64_t ALL_SetupInstrument() {
  ALL_CheckDeveloperMode();
  ALL_TranslateUiTexts();
  ALL_SetDefaultTraceColours();
  // Open at whatever size is known, then close (which records the window's actual
  // inner size) and open again at that size.
  ALL_OpenDrawingScreen();
  ALL_CloseDrawingScreen();
  ALL_OpenDrawingScreen();
  ALL_PipelineInit();

  // The row of the model named exactly: a name without one gets no model data and no
  // buttons of its own, and keeps the calibration file name it had.
  const ModelRow* row = ALL_FindModelRowExact(activeInstrument);
  if (row != nullptr && row->calibrationFile != nullptr) CalibrationFileName = row->calibrationFile;
  if (row != nullptr && row->Ops().loadModelData != nullptr) row->Ops().loadModelData();
  // Captions that the model data set are translated too.
  ALL_TranslateUiTexts();
  ALL_InstrumentHook(activeInstrument, ProgramVersion);

  ALL_BuildSharedRibbon();
  ALL_MakeWatermark(kWatermarkImage, "graphics/1x/watermark.ico", colours.graphPaper,
                    kWatermarkShade, kWatermarkAccent, kWatermarkSize);
  if (row != nullptr && row->Ops().buildRibbon != nullptr) row->Ops().buildRibbon();
  return 0;
}
