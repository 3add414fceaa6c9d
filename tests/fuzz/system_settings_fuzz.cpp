// The system settings file: any bytes as "settings/system_settings.json", loaded (with
// the channel nicknames of the active model) and saved again, which reads the old
// file once more for the other models' nicknames. Seeds: the program's own files.
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "common/channels.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "picoammeter/pkm_state.h"
#include "platform/files.h"
#include "platform/secret.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzsupport::EnterScratchFolder();
    plat::EnableScripting(true);  // message boxes are recorded, never shown
    return ALL_InitialiseGlobals();
  }();
  if (!ready) std::abort();
  fuzzsupport::ClearScratchFolder();
  plat::ClearShownDialogs();
  // The token is protected with a key of the scratch folder, never the user's own.
  plat::SetSecretKeyFileForTest(plat::WorkingFolder() + "secret.key");
  ALL_ResetSettings();
  fuzzsupport::WriteInputFile(kSystemSettingsFile, data, size);

  ALL_LoadSystemSettings();
  ALL_InstallChannelTable(activeInstrument);
  ALL_SaveSystemSettings();
  // Whatever the file held, the settings with a range are within it.
  if (decimalPlaces < 3 || decimalPlaces > 5 || ribbonGap < 1 || ribbonGap > 4) std::abort();
  if (!(upThreshold >= 50.0 && upThreshold <= 200.0)) std::abort();
  // And what was saved loads again.
  if (ALL_LoadSystemSettings() != 1) std::abort();
  return 0;
}
