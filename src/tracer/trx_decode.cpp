// The curve tracer's status-frame parser, scaler and decoder.
#include "tracer/trx_decode.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/text.h"
#include "links/byte_order.h"
#include "links/links_state.h"
#include "tracer/calibration/trx_cal_download.h"
#include "tracer/trx_state.h"
#include "tracer/trx_wake.h"

namespace {

// Turns one status frame into live readings and, during a ramp, a stored sample. The packet entry
// copies the shared packet bytes and passes them to the frame decoder, which parses the fields,
// scales the sums with the calibration globals, publishes the results and then stores the sample.
// Parsing and scaling touch no globals; the steps around them do. The order inside the decoder
// matters, because storing a sample reads the run state and current just published.
static_assert(kTrxFrameBytes < static_cast<size_t>(kPacketByteSlots), "PacketBytes holds a frame");

constexpr const char* kRunStateTexts[] = {"Idling", "Pre-ramp", "Ramping", "Stopping"};

int32_t ReadSigned32(const uint8_t* p) {
  // Two's complement: a sum of 2^31 or more stands for sum - 2^32.
  return static_cast<int32_t>(ALL_ReadBe32(p));
}

// A divisor of the scaling set; 0 stands for 1 and the global keeps the 1.
int64_t& FixCount(int64_t& count) {
  if (count == 0) count = 1;
  return count;
}

// Gathers the globals into one value so that the scaler can stay free of them. It also writes to
// them: a sample count of 0 is changed to 1.
TrxScaling ScalingFromGlobals() {
  TrxScaling s;
  s.vcCount = FixCount(TRX_SampleSumCount1);
  s.vrCount = FixCount(TRX_SampleSumCount2);
  s.vbCount = FixCount(TRX_SampleSumCount3);
  s.icCount = FixCount(TRX_CurrentSampleCount);
  s.vGain = TRX_DecoderVGain;
  s.vOffset = TRX_DecoderVOffset;
  s.vbGain = TRX_DecoderVbGain;
  s.vbOffset = TRX_DecoderVbOffset;
  s.range = TRX_DecoderRange;
  for (int64_t r = 0; r < kTrxCollectorRanges; ++r) {
    s.icGain[r] = TRX_DecoderIcGain[r];
    s.icOffset[r] = TRX_DecoderIcOffset[r];
  }
  return s;
}

// Run-state texts are compared without regard to case.
bool SameText(std::string_view a, std::string_view b) {
  // The sizes must match too, otherwise a text that merely begins with the other would pass.
  return a.size() == b.size() && ALL_FindNoCase(a, b) == 0;
}

// Counts ramps and entries, and stores the sample of a "Ramping" frame.
void StoreSample(uint16_t status, const TrxReadings& r) {
  const bool ramping = SameText(TRX_DeviceRunState, kRunStateTexts[kTrxRamping]);
  if (ramping) {
    // Only the change from pre-ramp to ramping opens a new ramp. Starting at step -1, the states
    // Pre-ramp, Ramping, Ramping store entries [0][0] and [0][1].
    if (SameText(TRX_PrevDeviceRunState, kRunStateTexts[kTrxPreRamp])) {
      ++TRX_RxStep;
      TRX_RxEntry = 0;
    } else {
      ++TRX_RxEntry;
    }
  }
  // Updated for every frame, before the early return, so that a pre-ramp frame is remembered when
  // the first ramping one arrives.
  TRX_PrevDeviceRunState = TRX_DeviceRunState;
  if (!ramping) return;

  // A ramp or an entry beyond the arrays is dropped, not written over the last slot:
  // the run keeps what it has and says that it is incomplete.
  if (TRX_RxStep > kTrxLastStep || TRX_RxEntry > kTrxLastRxEntry) {
    TRX_RunTruncated = 1;
    return;
  }
  const int64_t s = std::max<int64_t>(TRX_RxStep, 0);   // -1 before the first ramp
  const int64_t e = std::max<int64_t>(TRX_RxEntry, 0);
  // Drops the calibration marker, which says nothing about the sample: 0x8006 is stored as 0x0006.
  TRX_RxStatus[s][e] = status & kTrxStoredStatusMask;
  TRX_RxVC[s][e] = r.vc;
  TRX_RxVR[s][e] = r.vr;
  TRX_RxVB[s][e] = r.vb;
  // Taken from the live value and not from r, whose current stays 0 when the range is unknown; the
  // live one then holds the last known current.
  TRX_RxIC[s][e] = TRX_LiveIC;
  TRX_RxIR[s][e] = 0.0;
  TRX_RxIB[s][e] = 0.0;
  TRX_RxTIB[s][e] = TRX_StepBaseGateActiveCurrent[s];
  TRX_RxTVB[s][e] = TRX_StepBaseGateActiveVoltage[s];
  // Holds the index of the last entry, not how many there are: after three samples it is 2.
  TRX_RxCount[s] = e;
}

}  // namespace

bool TRX_CheckStatusFrame(const uint8_t* p) {
  // Fifteen words and the bias cannot overflow 32 bits, so cutting the sum to 16 bits at the end
  // gives the modulo. A word sum of 0x1B000 becomes 0x20555 and must match 0x0555.
  uint32_t sum = kTrxFrameCheckBias;
  for (size_t i = 0; i < kTrxFrameCheckOffset; i += 2) sum += ALL_ReadBe16(p + i);
  return static_cast<uint16_t>(sum) == ALL_ReadBe16(p + kTrxFrameCheckOffset);
}

bool TRX_ParseStatusFrame(const uint8_t* p, size_t n, TrxStatusFrame* out) {
  if (p == nullptr || out == nullptr || n != kTrxFrameBytes) return false;
  out->status = ALL_ReadBe16(p + kTrxStatusOffset);
  out->calWord = ALL_ReadBe16(p + kTrxCalWordOffset);
  out->icSum = ReadSigned32(p + kTrxIcSumOffset);
  out->vcSum = ReadSigned32(p + kTrxVcSumOffset);
  out->vrSum = ReadSigned32(p + kTrxVrSumOffset);
  out->vbSum = ReadSigned32(p + kTrxVbSumOffset);
  return true;
}

TrxReadings TRX_ScaleReadings(const TrxStatusFrame& frame, const TrxScaling& s) {
  // A sum of 1000 over 8 samples with gain 0.5 and offset -2 reads 125 * 0.5 - 2 = 60.5. The zero
  // test covers scalings that were not built from the globals.
  auto per = [](int32_t sum, int64_t count) {
    return static_cast<double>(sum) / static_cast<double>(count == 0 ? 1 : count);
  };
  TrxReadings r;
  r.vc = per(frame.vcSum, s.vcCount) * s.vGain + s.vOffset;
  r.vr = per(frame.vrSum, s.vrCount) * s.vGain + s.vOffset;
  r.vb = per(frame.vbSum, s.vbCount) * s.vbGain + s.vbOffset;
  if (s.range >= 0 && s.range < kTrxCollectorRanges) {
    r.ic = per(frame.icSum, s.icCount) * s.icGain[s.range] + s.icOffset[s.range];
    r.icValid = true;
  }
  return r;
}

const char* TRX_RunStateText(int64_t runState) {
  // The mask keeps the index inside the four texts whatever is passed, so 6 gives "Ramping".
  return kRunStateTexts[runState & kTrxRunStateMask];
}

bool TRX_DecodeStatusFrame(const uint8_t* p, size_t n) {
  TrxStatusFrame frame;
  if (!TRX_ParseStatusFrame(p, n, &frame)) return false;
  const TrxReadings r = TRX_ScaleReadings(frame, ScalingFromGlobals());
  TRX_LiveVC = r.vc;
  TRX_LiveSumVC = frame.vcSum;
  TRX_LiveSumVR = frame.vrSum;
  TRX_LiveSumIC = frame.icSum;
  TRX_LiveSumVB = frame.vbSum;
  TRX_LiveVR = r.vr;
  TRX_LiveVB = r.vb;
  if (r.icValid) TRX_LiveIC = r.ic;  // an unknown range keeps the last current
  TRX_HvOn = (frame.status & kTrxHvOnBit) != 0 ? 1 : 0;
  // For example, status 0x0056 means stop code 5, high voltage on and run state 2.
  TRX_StopCode = (frame.status & kTrxStopCodeMask) >> kTrxStopCodeShift;
  TRX_DeviceRunState = TRX_RunStateText(frame.status & kTrxRunStateMask);
  // Has to follow the updates of the live current and the run state, as it reads both globals.
  StoreSample(frame.status, r);
  TRX_ReceiveCalibrationWord((frame.status & kTrxCalMarkerBit) != 0 ? 1 : 0, frame.calWord);
  TRX_NewPacketFlag = 1;
  // Comes after the calibration word is handed over, so the status code noted is the one in force
  // after this frame.
  TRX_NoteDecodedFrame({frame.status, {frame.icSum, frame.vcSum, frame.vrSum, frame.vbSum}, TRX_CalStatusCode});
  return true;
}

int64_t TRX_DecodeStatusPacket() {
  PacketValidFlag = 0;
  std::array<uint8_t, kTrxFrameBytes> bytes;
  for (size_t i = 0; i < kTrxFrameBytes; ++i) bytes[i] = static_cast<uint8_t>(PacketBytes[i]);
  // The buffer has exactly the frame's length, so the length test cannot fail and the result is
  // not needed.
  TRX_DecodeStatusFrame(bytes.data(), bytes.size());
  return 0;
}
