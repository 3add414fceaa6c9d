// Fuzz target: the picoammeters' session loader (both row layouts, both models) over
// the shared session reader; a file it takes leaves a record of 1 .. 1,000,000
// samples with its segments inside it.
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "fuzz_support.h"
#include "picoammeter/pkm_session_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  fuzzsupport::ClearScratchFolder();
  const std::string path = "sessions/pkm.json";
  fuzzsupport::WriteInputFile(path, data, size);
  for (const char* model : {"PKM600", "PKM620"}) {
    activeInstrument = model;
    IsRecording = 0;
    RecordingPaused = 0;
    if (PKM_LoadSessionJson(path) != 1) continue;
    if (SessionSampleCount < 1 || SessionSampleCount > kSessionSamplesMax) __builtin_trap();
    if (SegmentIndex < 0 || SegmentIndex >= kSegmentSlots) __builtin_trap();
    for (int64_t k = 0; k <= SegmentIndex; ++k) {
      if (SegmentStart[k] < 0 || SegmentEnd[k] >= SessionSampleCount) __builtin_trap();
    }
  }
  return 0;
}
