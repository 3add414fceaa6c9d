// The picoammeter calibration record: per channel the source DAC points and, per input
// range, the two-point line that turns ADC codes into amperes; and the identity the
// service thread works with while it downloads the instrument's calibration.
//
// Threads: PkmCalibration is replaced whole under CommsMutex (the main thread's load
// takes the lock; the download's loads run on the service thread, which holds it). The
// decoder reads it under CommsMutex; main-thread readers hold the lock or take a
// copy (PKM_CopyCalibration). DeviceId (common state) stays main-thread only: the
// service thread works on PKM_LinkIdentity, which the periodic procedure hands back.
#pragma once
#include <atomic>
#include <cstdint>

#include "common/common_state.h"

constexpr int64_t kPkmCalChannels = 2;
constexpr int64_t kPkmCalRanges = 8;   // "Range1" (2 mA) .. "Range8" (200 pA)
constexpr int64_t kPkmCalImageSlots = 511;   // slots of an image copy: byte offsets 0 .. 510

// One range block: the two calibration points of a conversion line.
struct PkmRangeCal {
  int32_t PlusAdc = 0;    // "+ADC": code at the positive reference current
  int32_t MinusAdc = 0;   // "-ADC"
  double PlusI = 0.0;     // "+I": positive reference current, A
  double MinusI = 0.0;    // "-I"
  double PlusV = 0.0;     // "+V", "-V", "+R", "-R": how the window got the currents;
  double MinusV = 0.0;    // shown by the calibration window only
  double PlusR = 0.0;
  double MinusR = 0.0;
};

// The source block of a channel: DAC codes of +40 V and -40 V.
struct PkmSourceCal {
  int64_t PlusDac = 20000;   // "+DAC"
  int64_t MinusDac = 10000;  // "-DAC"
  double PlusV = 0.0;        // "+V", "-V": measured outputs, shown by the window only
  double MinusV = 0.0;
};

struct PkmChannelCal {
  PkmSourceCal Source;
  PkmRangeCal Range[kPkmCalRanges];  // [0] = "Range1" .. [7] = "Range8"
};

struct PkmCalibrationRecord {
  PkmChannelCal Ch[kPkmCalChannels];  // [0] = "Ch1", [1] = "Ch2"
};

// The range block that converts codes measured on range index 0..7 (7 = 2 mA uses
// "Range1"); any other index is held to 0..7. Pure.
int64_t PKM_CalRangeEntry(int64_t rangeIndex);

// The active calibration record (see the thread rules above).
extern PkmCalibrationRecord PkmCalibration;

// The record's source DAC codes, for PKM_SendSettings, which runs with or without
// CommsMutex: set whenever the record is replaced, read by the main thread.
extern std::atomic<int64_t> PKM_CalCh1SourcePlusDac;
extern std::atomic<int64_t> PKM_Ch1CalMinusDac;
extern std::atomic<int64_t> PKM_CalCh2SourcePlusDac;
extern std::atomic<int64_t> PKM_Ch2CalMinusDac;

// The identity as the service thread sees it (CommsMutex held): copied from DeviceId
// at every connect and main-thread load; the download's save and load change it and
// raise PKM_LinkIdentityChanged, and the periodic procedure then copies it into
// DeviceId and clears the flag.
extern DeviceIdentity PKM_LinkIdentity;
extern int64_t PKM_LinkIdentityChanged;

// 1 while a calibration read for the connected instrument is in effect (its file
// loaded at connect, or the download's reload); 0 from each connect until then, and at
// start-up. Until then the currents and source codes come from a calibration that may
// belong to no instrument: auto-range waits. Written by the main thread (connect) and
// the service thread (the download's loads); read by the main thread.
extern std::atomic<int64_t> PKM_CalInEffect;
// 1 when a load on the service thread put a calibration in effect since the settings
// went out last: the periodic procedure sends them again (the source codes come from
// the calibration) and clears it.
extern std::atomic<int64_t> PKM_CalResendPending;

// --- the calibration window (main thread only)

// The upload of the calibration image into the instrument: 1 while it runs; the byte
// offset of the next word pair (0 .. 500, 504 when done); the clock (ms) of its start
// or last step.
extern int64_t PKM_CalWritePending;
extern int64_t PKM_CalStoreProgress;
extern int64_t PKM_CalUploadStartTime;
// The image being stored: one 16-bit word in each even slot 0 .. 510.
extern int64_t PKM_CalUploadImage[kPkmCalImageSlots];
// The source-DAC code field or Set button that produced the last event (3016, 3017,
// 3021, 3022, 3026, 3027, 3031, 3032), 0 before the first; the adjust buttons move
// that row. Kept while the program runs.
extern int64_t PKM_CalDacFocus;
// Step of each channel's source auto-adjustment, 0 idle, 1 .. 14 running.
extern int64_t PKM_CalSourceStepCh1;
extern int64_t PKM_CalSourceStepCh2;

// Replaces the record and its DAC mirrors. CommsMutex held (any thread).
void PKM_StoreCalibration(const PkmCalibrationRecord& record);

// A copy of the record taken under CommsMutex. Main thread, CommsMutex not held.
PkmCalibrationRecord PKM_CopyCalibration();

// Start-up values: the record's defaults, the mirrors, an empty link identity, the
// calibration window's state idle.
// Main thread, with no service thread running.
void PKM_ResetCalibrationState();
