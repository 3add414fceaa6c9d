// The signature analysers' comms thread: poll, time-out, packet reading and the probe.
#include "signature/sgx_comms.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/family_ops.h"
#include "core/log.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/ftdi.h"
#include "platform/ui.h"
#include "signature/sgx_link.h"
#include "signature/sgx_packet.h"
#include "signature/sgx_state.h"
#include "signature/sgx_testing.h"

namespace {

constexpr int64_t kViaFtdi = 0;
// The longest sleep between passes: the thread looks at the link's state at least this
// often (a link made or wanted by the main thread).
constexpr int64_t kLongestSleepMs = 250;
// After a poll the instrument's answer is looked for every few milliseconds, for a
// while; then not before the next poll.
constexpr int64_t kAnswerCheckMs = 4;
constexpr int64_t kAnswerWindowMs = 100;

// Ends the thread's sleep early (told to end, a link made). Any thread.
std::mutex gBellMutex;
std::condition_variable gBell;
bool gRung = false;

void SleepUnlessRung(int64_t ms) {
  std::unique_lock<std::mutex> hold(gBellMutex);
  gBell.wait_for(hold, std::chrono::milliseconds(ms), [] { return gRung; });
  gRung = false;
}

std::string UsbErrorText(uint16_t check) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", check);
  return std::string("USB error: $") + hex;
}

// Hands one packet's points to the main thread.
void StorePacket(const uint8_t* bytes) {
  SgxPacket packet;
  const bool good = SGX_ParseSignaturePacket(bytes, kSgxPacketBytes, &packet);
  std::lock_guard<std::mutex> lock(SGX_DataMutex);
  for (size_t k = 0; k < kSgxPacketPoints; ++k) {
    SGX_RawX[k + 1] = packet.x[k];
    SGX_RawY[k + 1] = packet.y[k];
  }
  if (good) {
    NewPacketFlag = 1;
    SGX_LastGoodTime = plat::ElapsedMs();
    plat::WakeMainLoop();
  } else {
    NewPacketFlag = 0;
    SGX_UsbErrorText = UsbErrorText(packet.check);
  }
}

// While the link is down but wanted, looks every 3000 ms for an attached device and,
// when one is there, raises the reconnection request (once: the request stops it).
bool ProbeWanted() {
  return status_USB == 0 && SGX_CommsThreadState == 0 && SGX_CommsHold == 1 && SGX_CommsCommandFlag == 0;
}

void ProbeForDevice() {
  if (!ProbeWanted()) return;
  const int64_t now = plat::ElapsedMs();
  if (now <= SGX_ReconnectProbeTime) return;
  SGX_ReconnectProbeTime = now + kSgxProbeIntervalMs;
  if (!plat::FtdiIsLoaded()) return;
  uint32_t count = 0;
  plat::FtStatus status;
  {
    std::lock_guard<std::mutex> lock(FtdiMutex);
    status = plat::FT_CreateDeviceInfoList(&count);
  }
  if (status != plat::kFtOk || count == 0) return;
  ALL_WriteLog("Auto-reconnect: USB device detected, requesting reconnection");
  SGX_CommsThreadState = 1;
  plat::WakeMainLoop();
}

// How long the thread may sleep after a pass, ms (1 .. kLongestSleepMs): until the next
// poll or the time-out with the link up (and soon after a poll, for its answer), until
// the next probe while one is wanted.
int64_t NextSleepMs() {
  const int64_t now = plat::ElapsedMs();
  int64_t due = now + kLongestSleepMs;
  if (SGX_CommsCommandFlag == 0 && status_USB == 1) {
    due = std::min({due, LastPollTime + kSgxPollIntervalMs, SGX_LastGoodTime + kSgxLinkTimeoutMs + 1});
    if (SGX_LastGoodTime <= LastPollTime && now < LastPollTime + kAnswerWindowMs) {
      due = std::min(due, now + kAnswerCheckMs);
    }
  }
  if (ProbeWanted()) due = std::min(due, SGX_ReconnectProbeTime + 1);
  return std::clamp<int64_t>(due - now, 1, kLongestSleepMs);
}

void CommsPass() {
  if (SGX_CommsCommandFlag == 0) {
    SGX_PollInstrument(kSgxPollIntervalMs, kViaFtdi);
    SGX_CheckLinkTimeout();
    SGX_ReceiveSignaturePackets();
  }
  ProbeForDevice();
}

}  // namespace

void SGX_RunCommsPassForTest() { CommsPass(); }

void SGX_CommsThread() {
  int64_t sleep = 1;
  while (SGX_CommsThreadFlag == 0) {
    SleepUnlessRung(sleep);
    if (SGX_CommsThreadFlag != 0) return;
    CommsPass();
    sleep = NextSleepMs();
  }
}

void SGX_WakeCommsThread() {
  {
    std::lock_guard<std::mutex> hold(gBellMutex);
    gRung = true;
  }
  gBell.notify_all();
}

int64_t SGX_ReceiveSignaturePackets() {
  if (status_USB != 1) return 0;
  uint32_t queued = 0, sending = 0, events = 0;
  {
    std::lock_guard<std::mutex> lock(FtdiMutex);
    if (status_USB != 1) return 0;
    if (plat::FT_GetStatus(FtdiHandle.load(), &queued, &sending, &events) != plat::kFtOk) return 0;
  }
  // Each packet is read into a buffer of this call's own, so that the wizard on the
  // main thread and this thread never share one.
  uint8_t packet[kSgxPacketBytes];
  for (; queued >= kSgxPacketBytes; queued -= kSgxPacketBytes) {
    uint32_t received = 0;
    plat::FtStatus status;
    {
      std::lock_guard<std::mutex> lock(FtdiMutex);
      if (status_USB != 1) return 0;
      status = plat::FT_Read(FtdiHandle.load(), packet, kSgxPacketBytes, &received);
    }
    if (status != plat::kFtOk || received != kSgxPacketBytes) {
      ALL_WriteLog("FT_Read failed: ftStatus=" + std::to_string(status) +
                   " bytes=" + std::to_string(received));
      return 0;
    }
    RxByteCount += kSgxPacketBytes;
    StorePacket(packet);
  }
  return 0;
}

int64_t SGX_LinkDue(int64_t now) {
  if (status_USB != 1) return kNothingDue;
  int64_t due = LastPollTime + kSgxPollIntervalMs;
  if (SGX_LastGoodTime <= LastPollTime && now < LastPollTime + kAnswerWindowMs) {
    due = std::min(due, now + kAnswerCheckMs);
  }
  return due;
}

int64_t SGX_CheckLinkTimeout() {
  if (status_USB == 1 && plat::ElapsedMs() > SGX_LastGoodTime + kSgxLinkTimeoutMs) {
    ALL_WriteLog("USB connection timeout: no good data for 1.5s, disconnecting");
    SGX_StopConnection();
  }
  return 0;
}

int64_t SGX_StartCommsThread() {
  if (SGX_CommsWorker.IsRunning()) {
    if (SGX_CommsThreadFlag == 0) return 1;
    SGX_CommsWorker.JoinFor(kSgxCommsJoinMs);   // one told to end: let it go first
  }
  SGX_CommsThreadFlag = 0;
  return SGX_CommsWorker.Start(SGX_CommsThread) ? 1 : 0;
}

int64_t SGX_EndCommsThread() {
  if (!SGX_CommsWorker.Started()) return 0;
  SGX_CommsThreadFlag = 1;
  SGX_WakeCommsThread();
  if (!SGX_CommsWorker.JoinFor(kSgxCommsJoinMs)) {
    ALL_WriteLog("SGX_CommsThread did not end within " + std::to_string(kSgxCommsJoinMs) + " ms");
  }
  return 0;
}
