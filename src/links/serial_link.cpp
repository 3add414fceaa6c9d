// The serial link: port open and close, the poll, the packet reader and the watchdog.
#include "links/serial_link.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

#include "core/log.h"
#include "core/model_row.h"
#include "links/byte_order.h"
#include "links/register_frames.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace {

constexpr const char* kOpenFailureKind = "ERROR";
constexpr const char* kOpenFailureCode = "USB/COM service unable to start";
constexpr const char* kOpenFailureText =
    "Check instrument is connected via USB and COM port number is correct.";
constexpr const char* kTimeoutReason = "TIMEOUT: no valid packet for >2000ms";
constexpr const char* kVanishedReason =
    "SERIAL PORT VANISHED: the port-open test gave false while status_USB was true";

// True from a successful open to the next close: status_USB is then this port's flag.
// The FTDI link shares status_USB; while it is up, a serial service thread left idle
// (started for a port that did not open, kept over a model change) must not poll,
// read or time out on its behalf and so drop the other link.
std::atomic<bool> gComPortOwnsLink{false};

// The largest read: a whole status frame and the largest framing shift.
constexpr int64_t kMaxPacketRead = kTrxPacketBytes + kMaxPacketSkipBytes;

const char* OpenErrorText(plat::SerialOpenError error) {
  switch (error) {
    case plat::SerialOpenError::None: return "no error";
    case plat::SerialOpenError::BadObject: return "bad port object";
    case plat::SerialOpenError::NoSuchPort: return "no device is registered or present for this number";
    case plat::SerialOpenError::NotCharacterDevice: return "the registered path is not a serial device";
    case plat::SerialOpenError::Busy: return "the device is in use";
    case plat::SerialOpenError::UnsupportedBaud: return "unsupported baud rate";
    case plat::SerialOpenError::Failed: return "the device refused the settings";
  }
  return "unknown error";
}

int64_t WriteSerialTransport(const uint8_t* bytes, int64_t count) {
  return ALL_WriteComBytes(bytes, count);  // nothing is written while the port is closed
}

const RegisterTransport kSerialTransport{"serial port", true, WriteSerialTransport};

// Drops the link from the watchdog for `reason`: the family hears it first, then the
// port is closed, the service thread told to end at its next pass and the link
// marked disconnected.
void DropLink(const LinkProfile* profile, const char* reason) {
  DisconnectReason = reason;
  if (profile != nullptr && profile->linkLost != nullptr) profile->linkLost(reason);
  ALL_CloseComPort();
  ServiceStopFlag = 1;
  InstrumentState = 0;
}

}  // namespace

bool ALL_CheckTrxPacket(const uint8_t* packet) {
  uint32_t sum = kTrxCheckBias;
  for (int64_t i = 0; i < kTrxCheckOffset; i += 2) sum += ALL_ReadBe16(packet + i);
  return static_cast<uint16_t>(sum) == ALL_ReadBe16(packet + kTrxCheckOffset);
}

bool ALL_CheckPkmPacket(const uint8_t* packet) {
  uint32_t sum = 0;
  for (int64_t i = 0; i < kPkmCheckOffset; ++i) sum += packet[i];
  return static_cast<uint8_t>(sum) == packet[kPkmCheckOffset];
}

int64_t ALL_OpenComPort(int64_t port, int64_t baud) {
  ActiveLinkProfile = ALL_ActiveModelRow().link;
  plat::SerialOpenError error = plat::SerialOpenError::None;
  if (!plat::OpenSerialPort(kComPortObject, port, baud, &error)) {
    gComPortOwnsLink = false;
    status_USB = 0;
    ALL_WriteLog(plat::SerialPortName(port) + " not opened: " + OpenErrorText(error));
    ALL_Report(kOpenFailureKind, kOpenFailureCode, kOpenFailureText);
    return 0;
  }
  const int64_t now = plat::ElapsedMs();
  LastPollTime = now;
  LastGoodPacketTime = now;
  gComPortOwnsLink = true;
  ActiveTransport = &kSerialTransport;
  status_USB = 1;
  return 1;
}

int64_t ALL_CloseComPort() {
  plat::CloseSerialPort(kComPortObject);
  gComPortOwnsLink = false;
  // Only this port's own transport is given up; an open FTDI device keeps its own.
  const RegisterTransport* serial = &kSerialTransport;
  ActiveTransport.compare_exchange_strong(serial, nullptr);
  status_USB = 0;
  return 0;
}

int64_t ALL_PollInstrument(int64_t intervalMs) {
  if (status_USB != 1 || !gComPortOwnsLink) return 0;
  const int64_t now = plat::ElapsedMs();
  const int64_t gap = now - LastPollTime;
  if (gap < intervalMs) return 0;
  const LinkProfile* profile = ActiveLinkProfile;
  if (profile != nullptr && profile->pollStatistics) {
    if (gap > PWX_KeepAliveGap) PWX_KeepAliveGap = gap;
    ++KeepAlivesSent;
  }
  LastPollTime = now;
  ALL_SendCommandFrame(kPollCommandWord, 1);
  return 0;
}

void ALL_ReadComPacket(const LinkProfile& profile) {
  const int64_t size = profile.packetBytes;
  if (size <= 0 || size > kTrxPacketBytes || profile.checkPacket == nullptr) return;

  if (status_USB != 1 || !gComPortOwnsLink) return;
  if (!ALL_IsComPortOpen()) {
    status_USB = 0;
    return;
  }
  const int64_t queued = ALL_ComBytesWaiting();
  if (queued < size) return;  // a packet is only read whole

  // Read only what is queued: the skip bytes that have not arrived yet stay owed to
  // the next read, so the framing still moves by the full shift and nothing waits.
  PacketSkipBytes = std::clamp<int64_t>(PacketSkipBytes, 0, kMaxPacketSkipBytes);
  const int64_t skip = std::min(PacketSkipBytes, queued - size);
  std::array<uint8_t, kMaxPacketRead> rx;
  const int64_t got = ALL_ReadComBytes(rx.data(), size + skip);
  RxByteCount += got;
  if (got < size) return;  // the queue shrank under us (port gone): no packet
  PacketSkipBytes -= got - size;

  for (int64_t i = 0; i < size; ++i) PacketBytes[i] = rx[static_cast<size_t>(i)];
  if (profile.checkPacket(rx.data())) {
    LastGoodPacketTime = plat::ElapsedMs();
    PacketValidFlag = 1;
    if (profile.raisesNewPacketFlag) NewPacketFlag = 1;
    return;
  }
  // A good packet does not reset the count: every second bad one shifts the framing.
  if (++BadPacketCount >= kBadPacketsPerShift) {
    BadPacketCount = 0;
    ++PacketSkipBytes;
  }
}

int64_t ALL_CheckPacketTimeout() {
  if (!gComPortOwnsLink) return 0;
  const LinkProfile* profile = ActiveLinkProfile;
  if (status_USB == 1 && plat::ElapsedMs() - LastGoodPacketTime > kPacketTimeoutMs) {
    DropLink(profile, kTimeoutReason);
  }
  if (profile != nullptr && profile->dropVanishedPort && status_USB == 1 && !ALL_IsComPortOpen()) {
    DropLink(profile, kVanishedReason);
  }
  return 0;
}

bool ALL_IsComPortOpen() { return plat::IsSerialPortOpen(kComPortObject); }

int64_t ALL_ComBytesWaiting() { return plat::SerialBytesWaiting(kComPortObject); }

int64_t ALL_ReadComBytes(uint8_t* bytes, int64_t count) {
  return plat::ReadSerialPort(kComPortObject, bytes, count);
}

int64_t ALL_WriteComBytes(const uint8_t* bytes, int64_t count) {
  return plat::WriteSerialPort(kComPortObject, bytes, count);
}
