// Setup files: any bytes as a setup chosen by the user (loaded member by member) and
// as the model's "lastsave.json" (restored at start-up), then saved again. Seeds:
// setups written by the program.
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "common/setups.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzsupport::EnterScratchFolder();
    plat::EnableScripting(true);  // the refusal boxes are recorded, never shown
    return ALL_InitialiseGlobals();
  }();
  if (!ready) std::abort();
  fuzzsupport::ClearScratchFolder();
  plat::ClearShownDialogs();
  // The input names its own model when it has one; "TRX803" otherwise.
  activeInstrument = "TRX803";
  saveSetupFileLocation = "setups\\";

  const std::string chosen = "chosen.json";
  fuzzsupport::WriteInputFile(chosen, data, size);
  ALL_LoadSetupJson(chosen);

  fuzzsupport::WriteInputFile(plat::NativePath(ALL_GetSetupsFolder()) + kLastSaveFileName, data, size);
  ALL_RestoreLastSetup();

  // Whatever was applied saves as a setup that loads again.
  if (ALL_SaveSetupJson(chosen) != 0) std::abort();
  if (ALL_LoadSetupJson(chosen) != 1) std::abort();
  return 0;
}
