// The curve tracer's 32-byte status frame: a pure parser and scaler, and the decoder
// that stores one frame's results in the tracer's state.
//
//   Status frame (32 bytes, multi-byte fields most significant byte first):
//     bytes 0-1    status word
//                    bits 0-1  run state: 0 Idling, 1 Pre-ramp, 2 Ramping, 3 Stopping
//                    bit  2    high voltage on
//                    bits 4-7  stop code 0..15
//                    bit  15   calibration-block marker (first word of an image copy)
//                    bits 3, 8-14 not interpreted; kept in the stored sample status
//     bytes 2-3    calibration word: byte 3 the earlier image byte, byte 2 the later
//     bytes 4-7    collector-current sum (IC), signed 32 bits
//     bytes 8-11   collector-voltage sum (VC), signed 32 bits
//     bytes 12-15  VR sum, signed 32 bits
//     bytes 16-19  base/gate-voltage sum (VB), signed 32 bits
//     bytes 20-29  not used
//     bytes 30-31  check word (TRX_CheckStatusFrame, run by the serial link before
//                  decoding)
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kTrxFrameBytes = 32;
constexpr size_t kTrxStatusOffset = 0;
constexpr size_t kTrxCalWordOffset = 2;
constexpr size_t kTrxIcSumOffset = 4;
constexpr size_t kTrxVcSumOffset = 8;
constexpr size_t kTrxVrSumOffset = 12;
constexpr size_t kTrxVbSumOffset = 16;
constexpr size_t kTrxFrameCheckOffset = 30;
static_assert(kTrxVbSumOffset + 4 <= kTrxFrameCheckOffset, "the sums lie before the unused bytes");
static_assert(kTrxFrameCheckOffset + 2 == kTrxFrameBytes, "the check word closes the frame");

// The check word: (sum of the 15 big-endian words of bytes 0..29 + 0x5555) mod 65536.
constexpr uint16_t kTrxFrameCheckBias = 0x5555;

constexpr uint16_t kTrxRunStateMask = 0x0003;
constexpr uint16_t kTrxHvOnBit = 0x0004;
constexpr uint16_t kTrxStopCodeMask = 0x00F0;
constexpr int kTrxStopCodeShift = 4;
constexpr uint16_t kTrxCalMarkerBit = 0x8000;
constexpr uint16_t kTrxStoredStatusMask = 0x7FFF;

// Run states of status bits 0-1.
constexpr int64_t kTrxIdling = 0;
constexpr int64_t kTrxPreRamp = 1;
constexpr int64_t kTrxRamping = 2;
constexpr int64_t kTrxStopping = 3;

// The fields of one frame, as sent.
struct TrxStatusFrame {
  uint16_t status = 0;
  uint16_t calWord = 0;
  int32_t icSum = 0;
  int32_t vcSum = 0;
  int32_t vrSum = 0;
  int32_t vbSum = 0;
};

// What turns the sums into readings: ADC samples summed per reading (0 acts as 1),
// the voltage pairs and the collector-current pair of each range.
struct TrxScaling {
  int64_t vcCount = 1, vrCount = 1, vbCount = 1, icCount = 1;
  double vGain = 0.0, vOffset = 0.0;     // VC and VR
  double vbGain = 0.0, vbOffset = 0.0;
  int64_t range = 0;                     // collector range whose current pair applies
  double icGain[4] = {};
  double icOffset[4] = {};
};

// Readings of one frame: volts and amperes. icValid is false when the range is not
// 0..3 (the collector current is then not known from this frame).
struct TrxReadings {
  double vc = 0.0, vr = 0.0, vb = 0.0, ic = 0.0;
  bool icValid = false;
};

// The check of one whole status frame of kTrxFrameBytes (the link profile's packet
// check). Pure.
bool TRX_CheckStatusFrame(const uint8_t* p);

// Reads the fields of a status frame from p[0..n-1]. False (out untouched) when n is
// not 32 or p is null; the check word is not tested here. Pure.
bool TRX_ParseStatusFrame(const uint8_t* p, size_t n, TrxStatusFrame* out);

// The four readings of a frame: each sum divided (as a real) by its count, times the
// gain, plus the offset. Pure.
TrxReadings TRX_ScaleReadings(const TrxStatusFrame& frame, const TrxScaling& scaling);

// Text of a run state 0..3: "Idling", "Pre-ramp", "Ramping", "Stopping". Pure.
const char* TRX_RunStateText(int64_t runState);

// Decodes the frame in PacketBytes into the tracer's state: live readings, HV flag,
// stop code, run state, and while the instrument ramps one sample into the receive
// arrays at [ramp][entry] (a sample beyond the arrays is dropped and the run marked
// truncated); hands the calibration word to the download; sets TRX_NewPacketFlag and
// notes what the frame brings the periodic procedure (TRX_NoteDecodedFrame).
// Clears PacketValidFlag first. Service thread, CommsMutex held. Returns 0.
int64_t TRX_DecodeStatusPacket();

// The same for a frame given as bytes (the decoder's body; also the benchmark's and
// the fuzz target's entry). False when the bytes are not a frame; nothing changes then.
// Service thread, CommsMutex held.
bool TRX_DecodeStatusFrame(const uint8_t* p, size_t n);
