// A stored run record as the run browser finds it: the line splitter and the reader
// (steps and entries out of range, unclosed quotes, wide lines), then the graph-title
// rewrite of the same file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "platform/files.h"
#include "tracer/trx_graph_title.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_runs.h"

namespace {

// One scratch file per process, removed at exit (the name outlives every destructor).
char gScratch[] = "/tmp/trx_run_record_fuzz_XXXXXX";

const char* ScratchFile() {
  static const bool made = [] {
    const int fd = mkstemp(gScratch);
    if (fd >= 0) close(fd);
    std::atexit([] { unlink(gScratch); });
    return fd >= 0;
  }();
  return made ? gScratch : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = ALL_InitialiseGlobals();
  if (!ready) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!plat::WriteFile(ScratchFile(), bytes)) return 0;
  TRX_ReadSampleRunCsv(ScratchFile());
  TRX_AdaptStepSource(CsvFields[0], CsvFields[1]);
  TRX_RewriteRunGraphTitle(ScratchFile(), "GraphTitle", 1, "fuzz, \"title\"");
  TRX_ReadSampleRunCsv(ScratchFile());
  return 0;
}
