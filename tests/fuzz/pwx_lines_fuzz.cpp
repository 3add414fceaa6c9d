// Fuzz target: the PWX70's received bytes through line assembly, JSON parsing and the
// result and sample handlers (Base64, resampling into the ring).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "power/pwx_messages.h"
#include "power/pwx_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    PWX_ResetState();
    return true;
  }();
  (void)ready;
  PWX_RxLineBuffer.clear();
  PWX_ReceiveBytes(data, size);
  // The line being assembled never passes its limit, and the ring indexes stay in it.
  if (PWX_RxLineBuffer.size() > 8192) std::abort();
  if (SampleBuffer < 0 || SampleBuffer >= kPwxRingBlocks) std::abort();
  return 0;
}
