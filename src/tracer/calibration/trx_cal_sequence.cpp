// The calibration step sequencer's arming and release.
#include "tracer/calibration/trx_cal_sequence.h"

#include "platform/clock.h"
#include "tracer/trx_state.h"

// Arms, releases and fails the sequencer's shared TRX_Cal state: a start clears earlier waits and
// failures, and a failure is recorded before the wait is released.
int64_t TRX_StartCalSequence(int64_t lastStep) {
  TRX_CalStep = 1;
  TRX_CalLastStep = lastStep;
  TRX_CalStepBusy = 0;
  TRX_CalStepStartTime = 0;
  TRX_CalSequenceTime = plat::ElapsedMs();
  TRX_CalStepDispatched = 0;
  TRX_CalStepFailed = 0;
  return 0;
}

int64_t TRX_ClearCalSequenceWait() {
  TRX_CalStepBusy = 0;
  TRX_CalStepStartTime = 0;
  return 0;
}

int64_t TRX_FailCalSequenceWait() {
  if (TRX_CalStepBusy == 1 || TRX_CalStepDispatched != 0) {
    // With nothing dispatched in this pass, TRX_CalStep already points past the waiting step: 5
    // means step 4, 0 means the last.
    const int64_t step = TRX_CalStepDispatched != 0 ? TRX_CalStepDispatched
                                                    : (TRX_CalStep == 0 ? TRX_CalLastStep : TRX_CalStep - 1);
    if (TRX_CalStepFailed == 0) TRX_CalStepFailed = step;
  }
  return TRX_ClearCalSequenceWait();
}
