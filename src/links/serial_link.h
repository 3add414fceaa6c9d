// The serial link of the serial instrument families: the port (object kComPortObject,
// opened as "COM" + number), the 250 ms poll, the fixed-size packet reader with its
// framing shift, and the 2000 ms watchdog. The service thread that runs them is in
// service_thread.h. A packet's size and check are the family's, beside its decoder,
// and reach the reader through the model's link profile (link_profile.h).
#pragma once
#include <cstdint>

#include "links/link_profile.h"
#include "links/links_state.h"

constexpr int64_t kComPortObject = 29;       // the link's serial port object
constexpr int64_t kServiceBaud = 115200;     // every caller opens at this rate
constexpr int64_t kPollIntervalMs = 250;
constexpr int64_t kPacketTimeoutMs = 2000;   // watchdog: strictly more drops the link
// The largest packet a profile may name: PacketBytes holds a whole one.
constexpr int64_t kMaxLinkPacketBytes = kPacketByteSlots - 1;
constexpr int64_t kMaxPacketSkipBytes = 16;
constexpr int64_t kBadPacketsPerShift = 2;   // bad packets that move the framing one byte

// The packet reader's framing, apart from the port: the skip bytes still owed to the
// framing shift and the bad packets counted towards the next shift.
struct PacketFraming {
  int64_t skipBytes = 0;   // 0..kMaxPacketSkipBytes after every call below
  int64_t badPackets = 0;  // 0..kBadPacketsPerShift - 1
};

// Bytes to read when `queued` bytes wait: 0 while less than one packet of
// packetBytes waits, else the packet and as many of the owed skip bytes as are
// queued (the rest stay owed, so that the reader never waits). Pure.
int64_t ALL_PacketReadLength(int64_t packetBytes, int64_t queued, PacketFraming& framing);

// Takes `got` bytes read as ALL_PacketReadLength said: the first packetBytes of them
// are the packet and the rest are skipped. True when the profile's check passes it;
// otherwise the bad packet counts towards the next one-byte shift. Fewer bytes than a
// packet are no packet (false, nothing counted). Pure.
bool ALL_TakePacketRead(const LinkProfile& profile, const uint8_t* rx, int64_t got,
                        PacketFraming& framing);

// Opens "COM" + port at baud (8N1, no handshake, exclusive, DTR and RTS raised).
// Success: status_USB 1, LastPollTime and LastGoodPacketTime stamped, the serial port
// made the register transport, returns 1. Failure: status_USB 0, reported ("ERROR",
// "USB/COM service unable to start"), returns 0; also when a service thread told to
// end is still running after the join bound (ALL_AwaitEndedServiceThread). Also takes
// the link profile from the active model's row. Main thread.
int64_t ALL_OpenComPort(int64_t port, int64_t baud);

// Closes the port when it is open and sets status_USB to 0 in any case. Any thread;
// the port lock makes a close during another thread's write safe. Returns 0.
int64_t ALL_CloseComPort();

// While this port is the open link (see below): sends the poll frame when status_USB
// is 1 and intervalMs have passed since LastPollTime (which it stamps); for a profile
// with poll statistics it also keeps PWX_KeepAliveGap and KeepAlivesSent. Service thread, under CommsMutex.
// Returns 0.
int64_t ALL_PollInstrument(int64_t intervalMs);

// While this port is the open link: reads and checks one packet of the profile's size
// and check when a whole one is queued; never waits for bytes. A good packet goes to
// PacketBytes with PacketValidFlag 1 (and NewPacketFlag 1 where the profile raises
// it); every second bad packet shifts the framing by one byte. A vanished port drops
// the link as the watchdog does. A profile without packets (size 0 or above 32) reads nothing.
// Service thread, under CommsMutex.
void ALL_ReadComPacket(const LinkProfile& profile);

// The most packets one pass of the service thread reads (it lets the main loop have
// CommsMutex between passes).
constexpr int64_t kMaxPacketsPerPass = 256;

// While this port is the open link: reads every whole packet that is queued (at most
// kMaxPacketsPerPass), as ALL_ReadComPacket does, and hands each good one to the
// profile's decoder at once. No check of the port: the watchdog's in the same pass
// has made it. Returns the number of good packets. Service thread, under CommsMutex.
int64_t ALL_ReadWaitingPackets(const LinkProfile& profile);

// How long the service thread may sleep, ms, 1 .. longestMs: until the next poll frame
// or the watchdog's moment while this port is the open link, and while a packet has
// begun, the time its rest takes on the line (the port's input would wake it at once),
// unless packetRest is false (a reader that lets its input gather anyway).
// Service thread, under CommsMutex.
int64_t ALL_ServiceWaitMs(int64_t longestMs, bool packetRest = true);

// The watchdog, while this port is the open link: drops the link when no valid packet
// came for more than 2000 ms, or when the port vanished under a live link (every
// family alike). A drop writes one log line naming the model, the port and the
// reason; the profile's linkLost hears the reason (also kept in DisconnectReason),
// then the port is closed, ServiceStopFlag and InstrumentState 0 set. Service thread,
// under CommsMutex. Returns 0.
//
// "This port is the open link" runs from a successful ALL_OpenComPort to the next
// ALL_CloseComPort. status_USB is shared with the FTDI link: an idle service thread
// must never poll, read or time out on behalf of the signature analysers' device.
int64_t ALL_CheckPacketTimeout();

// A valid packet or line came: stamps LastGoodPacketTime for the watchdog and marks
// the link as answered (a time-out before the first one is logged as no answer).
// Service thread.
void ALL_NoteValidPacket();

// --- the port itself, for the link's readers and senders (any thread; each call
// holds the port lock)

bool ALL_IsComPortOpen();
int64_t ALL_ComBytesWaiting();
// Reads at most count bytes of what is queued; returns the number read.
int64_t ALL_ReadComBytes(uint8_t* bytes, int64_t count);
// Writes all bytes in one locked write within the port's deadline for the count,
// giving up only between units of unitBytes (see plat::WriteSerialPort); nothing on
// a closed port. Returns the number written.
int64_t ALL_WriteComBytes(const uint8_t* bytes, int64_t count, int64_t unitBytes = 1);
