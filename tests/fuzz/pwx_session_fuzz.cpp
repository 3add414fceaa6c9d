// Fuzz target: a PWX70 session file loaded for display. A file is taken whole or not
// at all, and what is taken stays inside the recording's arrays. Seeds: sessions the
// program writes and damaged ones.
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "common/common_state.h"
#include "core/core_state.h"
#include "fuzz_support.h"
#include "platform/ui.h"
#include "power/pwx_session_files.h"
#include "power/pwx_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzsupport::EnterScratchFolder();
    plat::EnableScripting(true);  // the refusal boxes are recorded, never shown
    return ALL_InitialiseGlobals();
  }();
  if (!ready) std::abort();
  fuzzsupport::ClearScratchFolder();
  plat::ClearShownDialogs();
  activeInstrument = "PWX70";
  SessionSampleCount = 2;
  SegmentIndex = 0;
  ChainSequence = 5;
  const std::string path = "sessions/PWX70/chosen.json";
  fuzzsupport::WriteInputFile(path, data, size);
  if (PWX70_LoadSessionJson(path) == 1) {
    if (SessionSampleCount < 1 || SessionSampleCount > kSessionSamplesMax) std::abort();
    if (SegmentIndex < 0 || SegmentIndex >= kSegmentSlots) std::abort();
    if (SessionLoadedFlag != 1 || !plat::ShownDialogs().empty()) std::abort();
  } else if (SessionSampleCount != 2 || ChainSequence != 5 || plat::ShownDialogs().size() != 1) {
    std::abort();   // a refusal changes nothing and says why once
  }
  return 0;
}
