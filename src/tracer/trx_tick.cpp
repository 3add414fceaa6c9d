// The curve tracer's periodic procedure and its sweep state machine.
#include "tracer/trx_tick.h"

#include <mutex>
#include <string>

#include "common/common_state.h"
#include "common/translate.h"
#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/log.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "graph/mouse.h"
#include "graph/screen.h"
#include "links/links_state.h"
#include "links/register_frames.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tick_housekeeping.h"
#include "tracer/trx_controls.h"
#include "tracer/calibration/trx_cal_download.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_readouts.h"
#include "tracer/trx_record.h"
#include "tracer/trx_state.h"
#include "tracer/trx_test_configs.h"
#include "tracer/trx_wake.h"

namespace {

// Sweep states (InstrumentState).
constexpr int64_t kDisconnected = 0;
constexpr int64_t kIdleHvOff = 2;
constexpr int64_t kIdleHvOn = 3;
constexpr int64_t kRunRequested = 4;
constexpr int64_t kStartSweep = 5;
constexpr int64_t kSweeping = 6;
constexpr int64_t kStopCodeFound = 7;
constexpr int64_t kTestComplete = 8;
constexpr int64_t kRemoteHalt = 9;
constexpr int64_t kManualHalt = 10;

constexpr int64_t kRemoteStopCode = 1;
constexpr int64_t kBaud = 115200;

// Why a step ended, by stop code 1..15 (0 means the sweep goes on).
constexpr const char* kStopReasons[16] = {
    "",
    "REMOTE/MANUAL REQUEST",
    "MAX RUN LENGTH EXCEEDED",
    "RAMP -V EXCEEDED",
    "RAMP +V EXCEEDED",
    "RAMP -I EXCEEDED",
    "RAMP +I EXCEEDED",
    "NON-PULSE COLLECTOR -I EXCEEDED",
    "NON-PULSE COLLECTOR +I EXCEEDED",
    "CODE#09",
    "CODE#10",
    "CODE#11",
    "CODE#12",
    "CODE#13",
    "USB VOLTAGE (min) EXCEEDED",
    "USB VOLTAGE (min) EXCEEDED",
};

void SetStatus(const char* english) { ConnectionStatusText = ALL_Translate(english); }

// Sets a scaling value the decoder reads; notes whether it changed (a value that stays
// not a number does not).
template <typename T, typename V>
void SetScaling(T& target, V value, bool* changed) {
  const T v = static_cast<T>(value);
  if (!(target == v || (target != target && v != v))) *changed = true;
  target = v;
}

// The decoder's copy of the timing set's divisors and the reading pairs.
void RefreshDecoderScaling() {
  std::lock_guard<std::mutex> hold(CommsMutex);
  bool changed = false;
  SetScaling(TRX_SampleSumCount1, TRX_ReadoutDivisorB, &changed);
  SetScaling(TRX_SampleSumCount2, TRX_ReadoutDivisorC, &changed);
  SetScaling(TRX_SampleSumCount3, TRX_ReadoutDivisorA, &changed);
  SetScaling(TRX_CurrentSampleCount, TRX_TimingReg11Minus10, &changed);
  SetScaling(TRX_DecoderVGain, TRX_CalCoefficient1, &changed);
  SetScaling(TRX_DecoderVOffset, TRX_CalOffset1, &changed);
  SetScaling(TRX_DecoderVbGain, TRX_CalBaseAdcGain, &changed);
  SetScaling(TRX_DecoderVbOffset, TRX_CalBaseAdcOffset, &changed);
  SetScaling(TRX_DecoderRange, TRX_CollectorRange, &changed);
  const double gains[] = {TRX_CalIcRange0Gain, TRX_CalIcRange1Gain, TRX_CalIcRange2Gain, TRX_CalIcRange3Gain};
  const double offsets[] = {TRX_CalIcRange0Offset, TRX_CalIcRange1Offset, TRX_CalIcRange2Offset,
                            TRX_CalIcRange3Offset};
  for (int64_t r = 0; r < kTrxCollectorRanges; ++r) {
    SetScaling(TRX_DecoderIcGain[r], gains[r], &changed);
    SetScaling(TRX_DecoderIcOffset[r], offsets[r], &changed);
  }
  // The read-outs follow the new scaling at the next frame, even one that repeats the
  // last sums (a steady reading after a calibration download or a range change).
  if (changed) TRX_ForgetDecodedFrames();
}

// The stop-code acknowledge: bit 4 of register 1 sent alone, then cleared again.
void PulseStopCodeAck() {
  RegisterImage[kTrxControlRegister] = ALL_SetMaskBit(RegisterImage[kTrxControlRegister], kTrxBitStopCodeAck, 1);
  ALL_WriteRegisters(kTrxControlRegister, 1, 1);
  RegisterImage[kTrxControlRegister] = ALL_SetMaskBit(RegisterImage[kTrxControlRegister], kTrxBitStopCodeAck, 0);
}

void Connect() {
  if (ALL_StartUsbComService() == 0) return;
  if (ALL_OpenComPort(trx803ComPort, kBaud) != 1) return;  // reported by the port routine
  TRX_SendIdleConfiguration();
  LastPollTime = plat::ElapsedMs();
  InstrumentState = kIdleHvOff;
  TRX_ForgetDecodedFrames();   // the new link's first frame brings the read-outs
}

// High voltage off and the sweep stopped, then the port closed. Lets go of the lock
// for the 50 ms in which the frames leave the port.
void Disconnect(std::unique_lock<std::mutex>& lock) {
  TRX_HvOnOff = "Off";
  TRX_StartStopRequest = "Stop";
  TRX_SendSweepConfiguration(0);
  lock.unlock();
  plat::SleepMs(kTrxDisconnectDrainMs);
  lock.lock();
  ALL_CloseComPort();
  ServiceStopFlag = 1;
  InstrumentState = kDisconnected;
  TRX_HvOn = 0;
}

void StartRun() {
  IsRecording = 1;
  TRX_StopReasonText = ALL_Translate("");
  TRX_ApplyControlValues();
  TRX_PrepareRunSteps();
  for (int64_t s = 0; s < kTrxSteps; ++s) {
    TRX_RxCount[s] = 0;
    TRX_RunCount[s] = 0;
  }
  TRX_SweepStep = 0;
  TRX_RxStep = -1;
  TRX_RxEntry = -1;
  TRX_RunTruncated = 0;
  InstrumentState = kRunRequested;
  TRX_NewPacketFlag = 0;
  plat::InterruptSerialWait(kComPortObject);   // from now on each frame is read as it comes
}

// The end of a run (complete or halted): recording off, the Run button's stop look.
void EndRun() {
  IsRecording = 0;
  TRX_HaltTime = plat::ElapsedMs() + kTrxHaltShowMs;
  if (TRX_RunTruncated == 1) {
    ALL_WriteLog("TRX803_Tick - the run had more samples than the receive arrays hold; "
                 "the samples beyond them were dropped");
  }
}

// A halt or a lost link in states 4, 5 and 6.
bool HaltedOrLost() {
  if (TRX_ManualHalt == 1) {
    InstrumentState = kManualHalt;
    return true;
  }
  if (status_USB == 0) {
    InstrumentState = kDisconnected;
    TRX_HvOn = 0;
    return true;
  }
  return false;
}

// InstrumentState when the last pass began: the status text shown is that state's.
// Main thread.
int64_t gPassState = kDisconnected;

void RunStatePart(std::unique_lock<std::mutex>& lock) {
  gPassState = InstrumentState;
  switch (InstrumentState.load()) {
    case kDisconnected:
      SetStatus("Disconnected");
      if (ConnectRequestFlag == 1) Connect();
      break;
    case kIdleHvOff:
      SetStatus("Idling, HV is OFF");
      if (TRX_HvStartRequest == 1) {
        TRX_HvOnOff = "On";
        TRX_StartStopRequest = "Start";
        TRX_SendSweepConfiguration(0);
        LastPollTime = plat::ElapsedMs();
      }
      if (TRX_HvOn == 1) InstrumentState = kIdleHvOn;
      if (ConnectRequestFlag == 1) Disconnect(lock);
      break;
    case kIdleHvOn:
      SetStatus("Idling, HV is ON");
      if (TRX_HvStartRequest == 1) {
        TRX_HvOnOff = "On";
        TRX_StartStopRequest = "Stop";
        TRX_SendSweepConfiguration(0);
      }
      if (TRX_HvOn == 0) InstrumentState = kIdleHvOff;
      if (ConnectRequestFlag == 1) {
        Disconnect(lock);
      } else if (RunRequestFlag == 1 && InstrumentState == kIdleHvOn) {
        StartRun();
      }
      break;
    case kRunRequested:
      SetStatus("Run requested");
      if (TRX_NewPacketFlag == 1) {
        TRX_NewPacketFlag = 0;
        if (TRX_StopCode != 0) {
          PulseStopCodeAck();
        } else {
          InstrumentState = kStartSweep;
        }
      }
      HaltedOrLost();
      TRX_CopyNewSamplesToRun();
      break;
    case kStartSweep:
      SetStatus("Start sweep");
      if (status_USB == 1) {
        TRX_RunStopRequest = "Run";
        TRX_SendSweepConfiguration(TRX_SweepStep);
        InstrumentState = kSweeping;
      } else {
        InstrumentState = kDisconnected;
        TRX_HvOn = 0;
      }
      TRX_CopyNewSamplesToRun();
      break;
    case kSweeping:
      ConnectionStatusText = TRX_DeviceRunState + " " + std::to_string(TRX_RxStep) + "/" +
                             std::to_string(TRX_RxEntry);
      if (TRX_NewPacketFlag == 1) {
        TRX_NewPacketFlag = 0;
        const int64_t code = TRX_StopCode & 0xF;
        if (code != 0) {
          TRX_StopReasonText = ALL_Translate(kStopReasons[code]);
          InstrumentState = code == kRemoteStopCode ? kRemoteHalt : kStopCodeFound;
        }
      }
      HaltedOrLost();
      TRX_CopyNewSamplesToRun();
      break;
    case kStopCodeFound:
      SetStatus("Sweep stop code found");
      ++TRX_SweepStep;
      InstrumentState = TRX_SweepStep <= TRX_RunTotalSteps ? kRunRequested : kTestComplete;
      TRX_CopyNewSamplesToRun();
      break;
    case kTestComplete:
      SetStatus("Test complete");
      EndRun();
      InstrumentState = kIdleHvOn;
      TRX_CopyNewSamplesToRun();
      TRX_SavePending = 1;  // saved once the lock is released
      break;
    case kRemoteHalt:
      SetStatus("REMOTE HALT");
      EndRun();
      InstrumentState = kIdleHvOn;
      TRX_CopyNewSamplesToRun();
      break;
    case kManualHalt:
      EndRun();
      TRX_StopReasonText = ALL_Translate("MANUAL HALT REQUEST");
      TRX_RunStopRequest = "Stop";
      TRX_StartStopRequest = "Stop";
      TRX_SendSweepConfiguration(0);
      InstrumentState = kIdleHvOff;
      TRX_CopyNewSamplesToRun();
      break;
    default:
      break;  // states of the other families
  }
}

// The Y cursors follow the mode of the Cursor Y button: 0 none, 1 YA, 2 both, 3 both
// moving together. Other modes change nothing.
void ApplyYCursorMode() {
  switch (CursorYMode.Mode) {
    case 0:
      CursorYA.Enabled = CursorYB.Enabled = 0;
      CursorYLink.Linked = 0;
      break;
    case 1:
      CursorYA.Enabled = 1;
      CursorYB.Enabled = 0;
      break;
    case 2:
    case 3:
      CursorYA.Enabled = CursorYB.Enabled = 1;
      CursorYLink.Linked = CursorYMode.Mode == 3 ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace

int64_t TRX_CopyNewSamplesToRun() {
  for (int64_t i = 0; i < kTrxSteps; ++i) {
    if (TRX_RunCount[i] >= TRX_RxCount[i]) continue;
    for (int64_t j = TRX_RunCount[i]; j <= TRX_RxCount[i]; ++j) {
      TRX_RunCount[i] = j;
      TRX_RunStatus[i][j] = TRX_RxStatus[i][j];
      TRX_RunVC_V[i][j] = TRX_RxVC[i][j];
      TRX_RunVR_V[i][j] = TRX_RxVR[i][j];
      TRX_RunVB_V[i][j] = TRX_RxVB[i][j];
      TRX_RunIC_A[i][j] = TRX_RxIC[i][j];
      TRX_RunIR_A[i][j] = TRX_RxIR[i][j];
      TRX_RunIB_A[i][j] = TRX_RxIB[i][j];
      TRX_RunTIB_A[i][j] = TRX_RxTIB[i][j];
      TRX_RunTVB_V[i][j] = TRX_RxTVB[i][j];
    }
  }
  return 0;
}

int64_t TRX_NextPassDue(int64_t now) {
  TrxPassFacts f;
  f.now = now;
  f.state = InstrumentState;
  f.passState = gPassState;
  f.request = ConnectRequestFlag != 0 || TRX_HvStartRequest != 0 || RunRequestFlag != 0 || TRX_ManualHalt != 0;
  f.linkUp = status_USB == 1;
  f.rateTimerStart = RateTimerStart;
  f.readoutsDue = TRX_LiveReadoutsDue();
  return TRX_ChoosePassDue(f);
}

int64_t TRX803_Tick() {
  RefreshDecoderScaling();
  TRX_UpdateLiveReadouts();
  ALL_RunTickHousekeeping();
  ApplyYCursorMode();
  if (testConfigTemplate != TRX_AppliedTestTemplate) {
    TRX_AppliedTestTemplate = testConfigTemplate;
    TRX_ApplyTestConfiguration(testConfigTemplate);
    TRX_ApplyControlValues();
  }
  {
    std::unique_lock<std::mutex> lock(CommsMutex);
    RunStatePart(lock);
  }
  if (TRX_SavePending == 1) {
    TRX_SavePending = 0;
    TRX_SaveSampleRun();
  }
  RunRequestFlag = 0;
  TRX_ManualHalt = 0;
  ConnectRequestFlag = 0;
  TRX_HvStartRequest = 0;
  TRX_SaveDownloadedCalibration();
  // A download finished in this pass scales the frames from the next one on: they are
  // news for the read-outs, with no pass to wait for.
  RefreshDecoderScaling();
  return 0;
}
