// The PWX70's device calibration record, its store and its erase.
#include "power/calibration/pwx_cal_record.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "common/cal_words.h"
#include "core/family_ops.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "power/pwx_link.h"
#include "power/pwx_registers.h"
#include "power/pwx_state.h"

namespace {

// Packs the calibration and identity into 16-bit words, one per int64_t slot, and moves that image
// into the instrument in timed steps. PWX70_BuildDeviceIdRecord has to fill PWX70_CalRecordImage
// before PWX70_StartCalStore arms the transfer; repeated PWX70_CalStoreStep calls then send two
// words each and finish with the commit. CalWritePending marks a running store, and a request is
// set and sent under one hold of CommsMutex.
template <size_t N>
void PutWords(int64_t* slots, int64_t word, const std::array<uint16_t, N>& words) {
  for (size_t k = 0; k < N; ++k) slots[word + static_cast<int64_t>(k)] = words[k];
}

void PutChannel(const Pwx70CalChannel& points, int64_t first, int64_t* slots) {
  for (int64_t i = 0; i < kPwxCalRanges; ++i) {
    const int64_t w = first + kPwxRecordRangeWords * i;
    PutWords(slots, w, ALL_CalInt32Words(static_cast<int32_t>(static_cast<uint32_t>(points.PlusAdc[i]))));
    PutWords(slots, w + 2, ALL_CalInt32Words(static_cast<int32_t>(static_cast<uint32_t>(points.MinusAdc[i]))));
    PutWords(slots, w + 4, ALL_CalDoubleWords(points.Plus[i]));
    PutWords(slots, w + 8, ALL_CalDoubleWords(points.Minus[i]));
  }
}

}  // namespace

void PWX70_BuildRecord(const Pwx70CalRecord& record, const DeviceIdentity& identity, int64_t* slots) {
  std::fill(slots, slots + kPwxRecordSlots, 0);
  PutChannel(record.Voltage, 0, slots);
  PutChannel(record.Current, kPwxRecordCurrentWord, slots);
  const std::string bytes = ALL_CalIdentityBytes(identity, kPwxRecordTextMaxChars);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int64_t s = kPwxRecordTextWord + static_cast<int64_t>(i / 2);
    // The OR relies on the zero fill above. Bytes 0x44 and 0x65 give 0x6544; the uint8_t cast
    // keeps a negative char from sign-extending over its neighbour.
    slots[s] |= static_cast<int64_t>(static_cast<uint8_t>(bytes[i])) << (i % 2 == 0 ? 0 : 8);
  }
}

int64_t PWX70_BuildDeviceIdRecord() {
  PWX70_BuildRecord(Pwx70Calibration, DeviceId, PWX70_CalRecordImage);
  return 0;
}

void PWX70_SendCalCommand() {
  std::lock_guard<std::mutex> hold(CommsMutex);
  PWX70_SendCommandRegisters();
}

void PWX70_StartCalStore(int64_t now) {
  CalStoreProgress = 0;
  CalWritePending = 1;
  // The first pair also waits out the step time, counted from here.
  CalUploadStartTime = now;
}

int64_t PWX70_CalStoreStep(int64_t now) {
  if (CalWritePending != 1 || now - CalUploadStartTime <= kPwxStoreStepMs) return 0;
  const int64_t k = CalStoreProgress;
  // Offset 508 is the last that passes, since 508 + 4 = 512.
  if (k < 0 || k + kPwxStoreStepBytes > kPwxRecordBytes) return 0;
  CalUploadStartTime = now;
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    RegisterImage[kPwxCalAddressRegister] = k;
    // Offset k = 4 takes slots 2 and 3; words 0x1234 and 0x5678 become 0x56781234.
    RegisterImage[kPwxCalDataRegister] =
        (PWX70_CalRecordImage[k / 2] & 0xFFFF) | ((PWX70_CalRecordImage[k / 2 + 1] & 0xFFFF) << 16);
    PWX_CalUploadRequest = 1;
    PWX70_SendCommandRegisters();
  }
  CalStoreProgress = k + kPwxStoreStepBytes;
  if (CalStoreProgress >= kPwxRecordBytes) {
    // The whole record went out: only now may the instrument keep it.
    std::lock_guard<std::mutex> hold(CommsMutex);
    // Cleared before the send, because a pending write would make the commit carry registers 30
    // and 31 again.
    CalWritePending = 0;
    PWX_StoreCalRequest = 1;
    PWX70_SendCommandRegisters();
  }
  return 1;
}

int64_t PWX70_CalStoreStepDue() {
  return CalWritePending == 1 ? CalUploadStartTime + kPwxStoreStepMs + 1 : kNothingDue;
}

void PWX70_AbandonCalStore() { CalWritePending = 0; }

int64_t PWX70_EraseDeviceCalibration() {
  {
    std::lock_guard<std::mutex> hold(CommsMutex);
    PWX_EraseCalRequest = 1;
    PWX70_SendCommandRegisters();
  }
  // The wait runs after the lock is released, so other users of CommsMutex are not held up.
  plat::SleepMs(kPwxEraseSettleMs);
  return 0;
}
