// The serial service thread and its start, orderly stop and end.
#include "links/service_thread.h"

#include <mutex>

#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "picoammeter/pkm_link.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "power/pwx_link.h"
#include "tracer/trx_state.h"
#include "tracer/tracer_link.h"

namespace {

// Takes CommsMutex for one pass. Gives up when the thread is told to end while it
// waits, so that a main thread that holds the lock and joins the thread (a connect
// that restarts it) is never stuck behind it.
bool LockCommsForPass() {
  while (!CommsMutex.try_lock()) {
    if (ServiceStopFlag != 0) return false;
    plat::SleepMs(kServicePassMs);
  }
  return true;
}

// Joins the thread when one was started; bounded (a thread that does not end in time
// is left to the process). True when no thread remains.
bool JoinServiceThread() {
  if (!UsbComThread.Started()) return !UsbComThread.IsRunning();
  return UsbComThread.JoinFor(kServiceJoinMs);
}

// Switches the connected family's output off: the same frames as its disconnect.
// Main thread, CommsMutex held.
void SendOutputOff(int64_t model) {
  switch (model) {
    case kLinkModelTrx803:
      TRX_HvOnOff = "Off";
      TRX_StartStopRequest = "Stop";
      TRX_SendSweepConfiguration(0);
      break;
    case kLinkModelPkm600:
    case kLinkModelPkm620:
      PKM_SourceOutputState = "Off";
      PKM_SendSettings();
      break;
    case kLinkModelPwx70:
      PWX_CommsState = "Off";
      PWX70_SendCommandRegisters();
      break;
    default:
      break;  // the other models have no output to switch off
  }
}

}  // namespace

int64_t ALL_StartUsbComService() {
  LinkModel = ALL_LinkModelCode(activeInstrument);
  if (UsbComThread.IsRunning()) {
    if (ServiceStopFlag == 0) return 1;
    // Told to end (watchdog, disconnect): it does so at its next pass. Join it, so
    // that the new thread is the only one.
    if (!JoinServiceThread()) return 0;
  }
  ServiceStopFlag = 0;
  // Start joins a thread that has already ended before it creates the new one.
  return UsbComThread.Start(ALL_UsbComServiceThread) ? 1 : 0;
}

int64_t ALL_StopUsbComService() {
  if (status_USB == 0) {
    if (ServiceStopFlag != 0) JoinServiceThread();
    return 0;
  }
  {
    // The model the port was opened for: its instrument is the one on the wire.
    std::lock_guard<std::mutex> hold(CommsMutex);
    SendOutputOff(LinkModel);
  }
  plat::SleepMs(kStopDrainMs);
  ServiceStopFlag = 1;
  JoinServiceThread();
  ALL_CloseComPort();
  return 0;
}

int64_t ALL_EndUsbComService() {
  ALL_StopUsbComService();
  ServiceStopFlag = 1;
  JoinServiceThread();
  return 0;
}

void ALL_UsbComServiceThread() {
  while (ServiceStopFlag == 0) {
    plat::SleepMs(kServicePassMs);
    const int64_t model = LinkModel;
    // The power analyser's lines are read outside the lock; its receive step owns
    // the values it fills (see pwx_link.h).
    if (model == kLinkModelPwx70) PWX70_ReadSerialJsonLines();

    if (!LockCommsForPass()) return;
    if (model == kLinkModelPwx70) ++PWX_ThreadIterations;
    ALL_PollInstrument(kPollIntervalMs);
    ALL_CheckPacketTimeout();
    if (model == kLinkModelTrx803) {
      ALL_ReadComPacket("TRX");
      if (PacketValidFlag == 1) TRX_DecodeStatusPacket();
    } else if (model == kLinkModelPkm600 || model == kLinkModelPkm620) {
      ALL_ReadComPacket("PKM");
      if (PacketValidFlag == 1) {
        PKM_DecodeStatusPacket();
        PKM_StepCalibrationDownload();
      }
    }
    CommsMutex.unlock();
  }
}
