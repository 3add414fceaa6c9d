// Placeholders of the calibration window's factory panel and step sequencer until they
// are built: each logs "not built: NAME" once and does nothing.
#include <string>

#include "core/log.h"
#include "tracer/calibration/pending.h"

namespace {

void NotBuilt(bool& logged, const char* name) {
  if (logged) return;
  logged = true;
  ALL_WriteLog(std::string("not built: ") + name);
}

}  // namespace

int64_t TRX_RunCalSequenceStep() {
  static bool logged = false;
  NotBuilt(logged, "TRX_RunCalSequenceStep");
  return 0;
}

int64_t TRX_BuildFactoryPanel(int64_t, int) {
  static bool logged = false;
  NotBuilt(logged, "TRX_BuildFactoryPanel");
  return 0;
}

int64_t TRX_HandleFactoryPanel(int64_t) {
  static bool logged = false;
  NotBuilt(logged, "TRX_HandleFactoryPanel");
  return 0;
}
