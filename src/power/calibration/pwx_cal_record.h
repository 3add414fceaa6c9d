// The PWX70's device calibration record and its transfer into the instrument.
//
//   256 16-bit words, word w at byte offset 2w; values of two or four words least
//   significant word first:
//     word 12(r-1) + 0    2   "Voltage" Range r "+ADC" (signed 32-bit), r = 1..6
//                  + 2    2             "-ADC"
//                  + 4    4             "+V" (IEEE 754 double)
//                  + 8    4             "-V"
//     72 + 12(r-1)   12   "Current" Range r: "+ADC", "-ADC", "+I", "-I" the same way
//     144 .. 199     56   0
//     200 .. 255     56   identity text "DevID:..,SerID:..,ProtID:..,CalID:..", at most
//                         110 bytes, the first of a pair in the low byte, then 0
//   A store step writes register 30 := byte offset k (0, 4 .. 508), register 31 :=
//   word k/2 + 65536 x word k/2 + 1, then register 1 with bit 15 and register 2; after
//   the last pair, the commit: register 1 with bit 13. An erase: register 30 := the
//   erase guard (setting calEraseGuard), register 1 with bit 14.
#pragma once
#include <cstdint>

#include "common/common_state.h"
#include "power/calibration/pwx_cal_state.h"

constexpr int64_t kPwxRecordRangeWords = 12;
constexpr int64_t kPwxRecordCurrentWord = 72;
constexpr int64_t kPwxRecordTextWord = 200;
constexpr int64_t kPwxRecordTextMaxChars = 110;
constexpr int64_t kPwxRecordBytes = 2 * kPwxRecordWords;   // 512: a whole store
constexpr int64_t kPwxStoreStepBytes = 4;
constexpr int64_t kPwxStoreStepMs = 125;    // a step is due when more than this has passed
constexpr int64_t kPwxEraseSettleMs = 500;
static_assert(kPwxRecordCurrentWord == kPwxCalRanges * kPwxRecordRangeWords, "current block follows voltage");
static_assert(2 * kPwxRecordCurrentWord <= kPwxRecordTextWord, "the blocks end before the text");
static_assert(kPwxRecordTextWord + (kPwxRecordTextMaxChars + 1) / 2 < kPwxRecordWords,
              "the last word stays 0 after the longest text");

// Builds the record of a calibration and an identity into slots 0..255 (slots
// 256..512 set to 0). Codes are taken as their low 32 bits. Pure.
void PWX70_BuildRecord(const Pwx70CalRecord& record, const DeviceIdentity& identity, int64_t* slots);

// The record of Pwx70Calibration and DeviceId into PWX70_CalRecordImage. Main thread.
// Returns 0.
int64_t PWX70_BuildDeviceIdRecord();

// PWX70_SendCommandRegisters holding CommsMutex, so that the calibration's frames and
// the service thread's never mix. Main thread, CommsMutex not held.
void PWX70_SendCalCommand();

// Starts a store of PWX70_CalRecordImage from offset 0 at the clock `now`. Main thread.
void PWX70_StartCalStore(int64_t now);

// When a store runs and `now` is more than 125 ms past its last step: sends the next
// pair (the progress advances by 4) and, after the last one, the commit (the store
// ends). Main thread. 1 when a step was taken, else 0.
int64_t PWX70_CalStoreStep(int64_t now);

// When the next store step is due (ms of the clock); kNothingDue when no store runs.
// Main thread.
int64_t PWX70_CalStoreStepDue();

// Ends a store where it stands, without a commit. Main thread.
void PWX70_AbandonCalStore();

// Sends the erase request once and waits 500 ms. Main thread. Returns 0.
int64_t PWX70_EraseDeviceCalibration();
