// Storage of the picoammeter calibration record and its mirrors.
#include "picoammeter/calibration/pkm_cal_state.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "links/links_state.h"

// Assign this through PKM_StoreCalibration only. Writing to it directly would leave the four
// atomic DAC codes below at the old calibration, and code that reads them without the lock would
// use stale values.
PkmCalibrationRecord PkmCalibration;
std::atomic<int64_t> PKM_CalCh1SourcePlusDac;
std::atomic<int64_t> PKM_Ch1CalMinusDac;
std::atomic<int64_t> PKM_CalCh2SourcePlusDac;
std::atomic<int64_t> PKM_Ch2CalMinusDac;
DeviceIdentity PKM_LinkIdentity;
int64_t PKM_LinkIdentityChanged;
std::atomic<int64_t> PKM_CalInEffect;
std::atomic<int64_t> PKM_CalResendPending;
int64_t PKM_CalWritePending;
int64_t PKM_CalStoreProgress;
int64_t PKM_CalUploadStartTime;
int64_t PKM_CalUploadImage[kPkmCalImageSlots];
int64_t PKM_CalDacFocus;
int64_t PKM_CalSourceStepCh1;
int64_t PKM_CalSourceStepCh2;

// The two numberings run in opposite directions: index 7 gives entry 0 ("Range1") and index 0
// gives entry 7 ("Range8"). Clamping first keeps the result a valid array index, so 9 also gives
// 0.
int64_t PKM_CalRangeEntry(int64_t rangeIndex) {
  return kPkmCalRanges - 1 - std::clamp<int64_t>(rangeIndex, 0, kPkmCalRanges - 1);
}

void PKM_StoreCalibration(const PkmCalibrationRecord& record) {
  PkmCalibration = record;
  PKM_CalCh1SourcePlusDac = record.Ch[0].Source.PlusDac;
  PKM_Ch1CalMinusDac = record.Ch[0].Source.MinusDac;
  PKM_CalCh2SourcePlusDac = record.Ch[1].Source.PlusDac;
  PKM_Ch2CalMinusDac = record.Ch[1].Source.MinusDac;
}

PkmCalibrationRecord PKM_CopyCalibration() {
  // The return value is copied before the guard unlocks, so the copy can't mix two records. The
  // mutex is not recursive, so a thread that holds it must not call this.
  std::lock_guard<std::mutex> hold(CommsMutex);
  return PkmCalibration;
}

void PKM_ResetCalibrationState() {
  // Goes through the store so that the mirrors get the record's default codes, 20000 and 10000,
  // instead of zero.
  PKM_StoreCalibration(PkmCalibrationRecord{});
  PKM_LinkIdentity = DeviceIdentity{};
  PKM_LinkIdentityChanged = 0;
  PKM_CalInEffect = 0;
  PKM_CalResendPending = 0;
  PKM_CalWritePending = 0;
  PKM_CalStoreProgress = 0;
  PKM_CalUploadStartTime = 0;
  std::fill(std::begin(PKM_CalUploadImage), std::end(PKM_CalUploadImage), 0);
  PKM_CalDacFocus = 0;
  PKM_CalSourceStepCh1 = 0;
  PKM_CalSourceStepCh2 = 0;
}
