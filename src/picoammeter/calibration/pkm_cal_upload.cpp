// The calibration image's store steps and the erase.
#include "picoammeter/calibration/pkm_cal_upload.h"

#include <mutex>

#include "core/family_ops.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"

// Writes the calibration image to the instrument as a paced series of register blocks, and sends
// the erase request. Starting an upload sets the pending flag and zeroes the progress; the owner's
// loop then repeats the step until the done test holds and must end the upload itself, since no
// step clears the flag.
static_assert(kPkmUploadLastOffset + 2 < kPkmCalImageSlots, "the last pair lies within the image");

void PKM_SendCalSettings() {
  std::lock_guard<std::mutex> hold(CommsMutex);
  PKM_SendSettings();
}

void PKM_StartCalUpload(int64_t now) {
  PKM_CalStoreProgress = 0;
  PKM_CalWritePending = 1;
  PKM_CalUploadStartTime = now;
}

int64_t PKM_CalUploadStepDue() {
  // The extra 1 matches the strict comparison in the step: with a start time of 1000 the step is
  // refused at 1125 and taken at 1126.
  return PKM_CalWritePending == 1 ? PKM_CalUploadStartTime + kPkmUploadStepMs + 1 : kNothingDue;
}

int64_t PKM_CalUploadStep(int64_t now) {
  if (PKM_CalWritePending != 1 || now - PKM_CalUploadStartTime <= kPkmUploadStepMs) return 0;
  if (PKM_CalStoreProgress < 0 || PKM_CalStoreProgress > kPkmUploadLastOffset) return 0;
  // The next interval counts from this step's actual time, so a late step delays the following
  // ones instead of causing a burst.
  PKM_CalUploadStartTime = now;
  const int64_t k = PKM_CalStoreProgress;
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    RegisterImage[kPkmRegCalAddress] = k;
    RegisterImage[kPkmRegCalWords] = (PKM_CalUploadImage[k] & 0xFFFF) | ((PKM_CalUploadImage[k + 2] & 0xFFFF) << 16);
    PKM_CommandRequest = 1;
    PKM_SendSettings();
  }
  PKM_CalStoreProgress = k + 4;
  return 1;
}

bool PKM_CalUploadDone() { return PKM_CalStoreProgress >= kPkmUploadEnd; }

void PKM_EndCalUpload() { PKM_CalWritePending = 0; }

int64_t PKM_EraseDeviceCalibration() {
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    PKM_EraseCalRequest = 1;
    PKM_SendSettings();
  }
  plat::SleepMs(kPkmEraseSettleMs);
  return 0;
}
