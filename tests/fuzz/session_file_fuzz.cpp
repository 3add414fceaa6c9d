// Fuzz target: the session file reader (the signature analysers' loader over the
// shared skeleton and the piecewise JSON reader) and the rewrite that links a chain
// part to the next one.
#include <string>

#include "common/experiment_files.h"
#include "fuzz_support.h"
#include "platform/json.h"
#include "signature/sgx_session_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  fuzzsupport::ClearScratchFolder();
  const std::string path = "sessions/part.json";
  fuzzsupport::WriteInputFile(path, data, size);
  ALL_LoadSessionJson(path);
  // A rewrite either keeps the file or leaves valid JSON with the new member.
  if (ALL_SetSessionContinuedIn(path, "sessions/next_part2.json") == 1) {
    plat::Json doc;
    if (!plat::LoadJsonFile(path, doc) || !doc.is_object() ||
        doc.value("continued_in", std::string()) != "next_part2.json") {
      __builtin_trap();
    }
  }
  return 0;
}
