// The serial service thread and its start, orderly stop and end.
#include "links/service_thread.h"

#include <algorithm>
#include <mutex>

#include "core/family_ops.h"
#include "core/log.h"
#include "core/model_row.h"
#include "links/link_profile.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/ui.h"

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

// Joins the thread, also one detached by an earlier join that timed out; bounded (a
// thread that does not end in time is left to the process). True when no thread
// remains.
bool JoinServiceThread() {
  plat::InterruptSerialWait(kComPortObject);   // it may be asleep until a deadline
  return UsbComThread.JoinFor(kServiceJoinMs);
}

// The old thread's refusal has been shown for this episode (one box per connect
// attempt, not one per step of it). Main thread.
bool gStaleThreadShown = false;

}  // namespace

bool ALL_AwaitEndedServiceThread() {
  if (!UsbComThread.IsRunning() || ServiceStopFlag == 0) {
    gStaleThreadShown = false;
    return true;
  }
  if (JoinServiceThread()) {
    gStaleThreadShown = false;
    return true;
  }
  ALL_WriteLog("Error ('ALL_StartUsbComService') - the previous service thread has not ended; the link is not started");
  if (!gStaleThreadShown) {
    gStaleThreadShown = true;
    ALL_Report(kServiceStartFailureKind, kServiceStartFailureCode, kServiceStillEndingText);
  }
  return false;
}

int64_t ALL_StartUsbComService() {
  ActiveLinkProfile = ALL_ActiveModelRow().link;
  if (UsbComThread.IsRunning() && ServiceStopFlag == 0) return 1;
  // Told to end (watchdog, disconnect): it does so at its next pass. Wait for it, so
  // that the new thread is the only one; one that does not end in time is reported.
  if (!ALL_AwaitEndedServiceThread()) return 0;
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
    // The profile the port was opened for: its instrument is the one on the wire.
    std::lock_guard<std::mutex> hold(CommsMutex);
    const LinkProfile* profile = ActiveLinkProfile;
    if (profile != nullptr && profile->outputOff != nullptr) profile->outputOff();
  }
  plat::SleepMs(kStopDrainMs);
  ServiceStopFlag = 1;
  JoinServiceThread();
  ALL_CloseComPort();
  return 0;
}

int64_t ALL_ConnectComPort(int64_t port, int64_t baud) {
  LastGoodPacketTime = plat::ElapsedMs();
  if (ALL_OpenComPort(port, baud) != 1) return 0;
  return ALL_StartUsbComService();
}

int64_t ALL_EndUsbComService() {
  ALL_StopUsbComService();
  ServiceStopFlag = 1;
  JoinServiceThread();
  return 0;
}

void ALL_UsbComServiceThread() {
  int64_t wait = kServicePassMs;
  int64_t gap = 0;
  while (ServiceStopFlag == 0) {
    // Asleep until the port has input, a deadline comes or the thread is told to end;
    // the first `gap` ms of it the input only gathers.
    const int64_t quiet = std::min(gap, wait);
    if (quiet > 0) plat::WaitSerialInput(kComPortObject, quiet, false);
    if (ServiceStopFlag != 0) return;
    plat::WaitSerialInput(kComPortObject, wait - quiet);
    if (ServiceStopFlag != 0) return;
    const LinkProfile* profile = ActiveLinkProfile;
    // A family's own input (the power analyser's lines) is read outside the lock; its
    // receive step owns the values it fills.
    if (profile != nullptr && profile->receive != nullptr) profile->receive();

    if (!LockCommsForPass()) return;
    const int64_t linkBefore = status_USB;
    bool handedOver = false;
    if (profile != nullptr && profile->pollStatistics) ++PWX_ThreadIterations;
    ALL_PollInstrument(kPollIntervalMs);
    ALL_CheckPacketTimeout();
    if (profile != nullptr && profile->packetBytes > 0) handedOver = ALL_ReadWaitingPackets(*profile) > 0;
    gap = profile != nullptr && profile->readGapMs != nullptr ? profile->readGapMs() : 0;
    wait = ALL_ServiceWaitMs(kServiceLongestWaitMs, gap == 0);
    if (profile != nullptr && profile->mainLoopDue != nullptr) {
      // The family says when its packets matter to the main loop.
      const int64_t now = plat::ElapsedMs();
      const int64_t due = profile->mainLoopDue(now);
      handedOver = due <= now;
      if (!handedOver && due != kNothingDue) wait = std::clamp<int64_t>(due - now, 1, wait);
    }
    CommsMutex.unlock();
    // The main loop sleeps until it is told: a decoded packet or a dropped link.
    if (handedOver || status_USB != linkBefore) plat::WakeMainLoop();
  }
}
