// The PWX70's link profile, its receive step on the serial service thread, and the
// reset of its counters.
#include "power/pwx_link.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "links/links_state.h"
#include "links/serial_link.h"
#include "platform/clock.h"
#include "power/pwx_messages.h"

namespace {

constexpr int64_t kMaxReadBytes = 4096;

// The receive state (line buffer, port-open memory) belongs to one pass at a time;
// the connect's reset takes it too. The service thread only ever tries it. Its place
// in the lock order: core/locks_and_threads.h.
std::mutex gReceiveMutex;
std::atomic<bool> gReceiveBusy{false};
bool gPortWasOpen = false;  // under gReceiveMutex

class BusyMark {
 public:
  BusyMark() { gReceiveBusy = true; }
  ~BusyMark() { gReceiveBusy = false; }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;
};

void ReceiveLines() { PWX70_ReadSerialJsonLines(); }

// The same frames as the power analyser's disconnect: comms off.
void SwitchOutputOff() {
  PWX_CommsState = "Off";
  PWX70_SendCommandRegisters();
}

void LinkLost(const char* reason) { PWX70_WriteDisconnectReport(reason); }

}  // namespace

const LinkProfile kPwxLinkProfile{"PWX70 JSON lines", 0, nullptr, false, nullptr, ReceiveLines,
                                  SwitchOutputOff, LinkLost, true, nullptr, nullptr};

int64_t PWX70_ReadSerialJsonLines() {
  if (status_USB != 1) return 0;
  std::unique_lock<std::mutex> hold(gReceiveMutex, std::try_to_lock);
  if (!hold.owns_lock()) return 0;
  const BusyMark busy;
  // Checked again after the mark: the synthetic feed checks in the opposite order, so
  // at most one of the two writes a ring block.
  if (status_USB != 1) return 0;
  if (!ALL_IsComPortOpen()) {
    if (gPortWasOpen) ++PortVanishedCount;  // once per loss; the watchdog drops the link
    gPortWasOpen = false;
    return 0;
  }
  gPortWasOpen = true;

  const int64_t waiting = ALL_ComBytesWaiting();
  if (waiting <= 0) {
    ++ZeroReadCount;
    return 0;
  }
  PWX_LastBuffer = waiting;
  if (waiting > PWX_PeakBufferBytes) PWX_PeakBufferBytes = waiting;

  std::array<uint8_t, kMaxReadBytes> bytes;
  // The read holds the port lock: a close on the main thread waits for it or makes it
  // read nothing.
  const int64_t got = ALL_ReadComBytes(bytes.data(), std::min(waiting, kMaxReadBytes));
  if (got <= 0) return 0;
  RxByteCount += got;
  PWX_ReceiveBytes(bytes.data(), static_cast<size_t>(got));
  return 0;
}

bool PWX_ReceiveStepActive() { return gReceiveBusy; }

int64_t PWX_ResetLinkCounters() {
  std::lock_guard<std::mutex> hold(gReceiveMutex);
  for (std::atomic<int64_t>* counter :
       {&PWX_GoodPackets, &PWX_BadPackets, &ResyncCount, &ZeroReadCount, &PortVanishedCount,
        &PWX_KeepAliveGap, &KeepAlivesSent, &PWX_PeakBufferBytes, &PWX_LastBuffer, &UsbLossCount,
        &PWX_ThreadIterations, &LastGoodAge, &PWX_ParseStatus, &PWX_ResultPacketCount,
        &PWX_SamplePacketCount}) {
    counter->store(0);
  }
  DisconnectReason.clear();
  PWX_RxLineBuffer.clear();
  gPortWasOpen = false;
  PWX_LinkStartTime = plat::ElapsedMs();
  return 0;
}
