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
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace {

constexpr const char* kOpenFailureKind = "ERROR";
constexpr const char* kOpenFailureCode = "USB/COM service unable to start";
constexpr const char* kOpenFailureText =
    "Check instrument is connected via USB and COM port number is correct.";
constexpr const char* kTimeoutReason = "TIMEOUT: no valid packet for >2000ms";
constexpr const char* kNoAnswerReason =
    "NO ANSWER: no valid packet for >2000ms since the port was opened (no instrument on "
    "this port, or not switched on)";
constexpr const char* kVanishedReason =
    "SERIAL PORT VANISHED: the port-open test gave false while status_USB was true";

// What the log names for a lost link: the model the port was opened for (a name from
// the model table, which lives for the whole run) and the port's number. Set by the
// opener, read by the service thread.
std::atomic<const char*> gLinkModel{""};
std::atomic<int64_t> gLinkPort{0};
// A valid packet came since the last open: a time-out before one is "no answer".
std::atomic<bool> gAnswered{false};

// True from a successful open to the next close: status_USB is then this port's flag.
// The FTDI link shares status_USB; while it is up, a serial service thread left idle
// (started for a port that did not open, kept over a model change) must not poll,
// read or time out on its behalf and so drop the other link.
std::atomic<bool> gComPortOwnsLink{false};
// The rate the port was opened at (bits per second), for the time a packet's rest
// takes on the line.
std::atomic<int64_t> gLinkBaud{0};
// Bytes still missing of a packet begun after the service thread's last read (0: none
// begun); they are on the line. Service thread.
int64_t gMissingBytes = 0;
constexpr int64_t kBitsPerByte = 10;   // 8N1: start bit, 8 data bits, stop bit

// The largest read: the largest packet and the largest framing shift.
constexpr int64_t kMaxPacketRead = kMaxLinkPacketBytes + kMaxPacketSkipBytes;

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
  // Whole frames only: a slow device is given up on between two frames.
  return ALL_WriteComBytes(bytes, count, kFrameBytes);  // nothing while the port is closed
}

const RegisterTransport kSerialTransport{"serial port", true, WriteSerialTransport};

// Drops the link for `reason` (a time-out or a port that vanished, for every family
// alike): one log line names the model, the port and the reason; the family hears it,
// then the port is closed, the service thread told to end at its next pass and the
// link marked disconnected, as the family's own state machine then shows.
void DropLink(const LinkProfile* profile, const char* reason, int64_t kind) {
  LinkLossKind = kind;
  ALL_WriteLog(std::string(gLinkModel.load()) + ": link on " + plat::SerialPortName(gLinkPort) +
               " lost: " + reason);
  DisconnectReason = reason;
  if (profile != nullptr && profile->linkLost != nullptr) profile->linkLost(reason);
  ALL_CloseComPort();
  ServiceStopFlag = 1;
  InstrumentState = 0;
}

}  // namespace

int64_t ALL_OpenComPort(int64_t port, int64_t baud) {
  // A service thread told to end must be gone first: it would otherwise keep the new
  // link without poll, reader or watchdog (or drop it on the old thread's behalf).
  if (!ALL_AwaitEndedServiceThread()) {
    gComPortOwnsLink = false;
    status_USB = 0;
    return 0;
  }
  ActiveLinkProfile = ALL_ActiveModelRow().link;
  const char* model = ALL_ActiveModelRow().name;
  gLinkModel = model != nullptr ? model : "";
  gLinkPort = port;
  gLinkBaud = baud;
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
  gAnswered = false;
  LinkLossKind = kLinkLossNone;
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

int64_t ALL_PacketReadLength(int64_t packetBytes, int64_t queued, PacketFraming& framing) {
  framing.skipBytes = std::clamp<int64_t>(framing.skipBytes, 0, kMaxPacketSkipBytes);
  if (packetBytes <= 0 || queued < packetBytes) return 0;  // a packet is only read whole
  return packetBytes + std::min(framing.skipBytes, queued - packetBytes);
}

bool ALL_TakePacketRead(const LinkProfile& profile, const uint8_t* rx, int64_t got,
                        PacketFraming& framing) {
  const int64_t size = profile.packetBytes;
  if (size <= 0 || got < size || profile.checkPacket == nullptr) return false;
  framing.skipBytes = std::clamp<int64_t>(framing.skipBytes - (got - size), 0, kMaxPacketSkipBytes);
  if (profile.checkPacket(rx)) return true;
  // A good packet does not reset the count: every second bad one shifts the framing.
  if (++framing.badPackets >= kBadPacketsPerShift) {
    framing.badPackets = 0;
    if (framing.skipBytes < kMaxPacketSkipBytes) ++framing.skipBytes;
  }
  return false;
}

namespace {

// Reads and checks one packet when a whole one is among the `queued` bytes (which it
// counts down by what it read). True when a whole packet was read, good or bad; a good
// one is in PacketBytes with PacketValidFlag 1. Service thread, under CommsMutex.
bool ReadOnePacket(const LinkProfile& profile, int64_t& queued) {
  const int64_t size = profile.packetBytes;
  PacketFraming framing{PacketSkipBytes, BadPacketCount};
  const int64_t want = ALL_PacketReadLength(size, queued, framing);
  PacketSkipBytes = framing.skipBytes;
  if (want == 0) {
    gMissingBytes = queued > 0 && queued < size ? size - queued : 0;
    return false;
  }
  std::array<uint8_t, kMaxPacketRead> rx;
  const int64_t got = ALL_ReadComBytes(rx.data(), want);
  RxByteCount += got;
  queued -= got;
  if (got < size) {  // the queue shrank under us (port gone): no packet
    queued = 0;
    return false;
  }
  for (int64_t i = 0; i < size; ++i) PacketBytes[i] = rx[static_cast<size_t>(i)];
  const bool good = ALL_TakePacketRead(profile, rx.data(), got, framing);
  PacketSkipBytes = framing.skipBytes;
  BadPacketCount = framing.badPackets;
  if (!good) return true;
  ALL_NoteValidPacket();
  PacketValidFlag = 1;
  if (profile.raisesNewPacketFlag) NewPacketFlag = 1;
  return true;
}

bool ReadsPackets(const LinkProfile& profile) {
  const int64_t size = profile.packetBytes;
  return size > 0 && size <= kMaxLinkPacketBytes && profile.checkPacket != nullptr;
}

}  // namespace

void ALL_ReadComPacket(const LinkProfile& profile) {
  if (!ReadsPackets(profile)) return;
  if (status_USB != 1 || !gComPortOwnsLink) return;
  if (!ALL_IsComPortOpen()) {
    DropLink(&profile, kVanishedReason, kLinkLossPortGone);
    return;
  }
  int64_t queued = ALL_ComBytesWaiting();
  ReadOnePacket(profile, queued);
}

int64_t ALL_ReadWaitingPackets(const LinkProfile& profile) {
  gMissingBytes = 0;
  if (!ReadsPackets(profile)) return 0;
  if (status_USB != 1 || !gComPortOwnsLink) return 0;
  int64_t queued = ALL_ComBytesWaiting();
  int64_t good = 0;
  for (int64_t n = 0; n < kMaxPacketsPerPass; ++n) {
    if (!ReadOnePacket(profile, queued)) break;
    if (PacketValidFlag != 1) continue;
    ++good;
    if (profile.decodePacket != nullptr) profile.decodePacket();
  }
  return good;
}

int64_t ALL_ServiceWaitMs(int64_t longestMs, bool packetRest) {
  const int64_t now = plat::ElapsedMs();
  int64_t due = now + longestMs;
  if (status_USB == 1 && gComPortOwnsLink) {
    due = std::min({due, LastPollTime + kPollIntervalMs, LastGoodPacketTime + kPacketTimeoutMs + 1});
    // A packet begun: the port has input, so the thread would wake at once; it sleeps
    // the time the packet's rest takes on the line instead.
    const int64_t baud = gLinkBaud;
    if (packetRest && gMissingBytes > 0 && baud > 0) {
      due = std::min(due, now + (gMissingBytes * kBitsPerByte * 1000 + baud - 1) / baud);
    }
  }
  // Never a wait of nothing: a deadline that stays due must not make the thread spin.
  return std::clamp<int64_t>(due - now, 1, longestMs);
}

int64_t ALL_CheckPacketTimeout() {
  if (!gComPortOwnsLink) return 0;
  const LinkProfile* profile = ActiveLinkProfile;
  if (status_USB == 1 && plat::ElapsedMs() - LastGoodPacketTime > kPacketTimeoutMs) {
    if (!gAnswered) {
      DropLink(profile, kNoAnswerReason, kLinkLossNoAnswer);
    } else {
      DropLink(profile, kTimeoutReason, kLinkLossTimeout);
    }
  }
  if (status_USB == 1 && !ALL_IsComPortOpen()) {
    DropLink(profile, kVanishedReason, kLinkLossPortGone);
  }
  return 0;
}

void ALL_NoteValidPacket() {
  LastGoodPacketTime = plat::ElapsedMs();
  gAnswered = true;
}

bool ALL_IsComPortOpen() { return plat::IsSerialPortOpen(kComPortObject); }

int64_t ALL_ComBytesWaiting() { return plat::SerialBytesWaiting(kComPortObject); }

int64_t ALL_ReadComBytes(uint8_t* bytes, int64_t count) {
  return plat::ReadSerialPort(kComPortObject, bytes, count);
}

int64_t ALL_WriteComBytes(const uint8_t* bytes, int64_t count, int64_t unitBytes) {
  return plat::WriteSerialPort(kComPortObject, bytes, count, unitBytes);
}
