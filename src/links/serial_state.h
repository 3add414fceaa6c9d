// State of the serial link and its service thread: the last packet, the watchdog's
// clock, the framing shift, the diagnostics and the link profile the thread serves.
// Reset by ALL_ResetSerialState (through ALL_ResetLinkState).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/threads.h"

struct LinkProfile;

constexpr int64_t kPacketByteSlots = 33;          // 0..32

// Bytes of the last packet read, one byte value 0..255 per element. Service thread
// writes, the families' decoders read; both under CommsMutex.
extern int64_t PacketBytes[kPacketByteSlots];

// Millisecond clock value of the last valid packet. Service thread stamps it on every
// good packet; the main thread stamps it on open and before a connect.
extern std::atomic<int64_t> LastGoodPacketTime;

// 1 when the packet in PacketBytes passed its check and waits for its decoder.
// Service thread sets it, the decoder clears it.
extern std::atomic<int64_t> PacketValidFlag;

// Non-zero asks the serial service thread to end at its next pass. Set by the main
// thread (orderly stop, the families' disconnects) and by the watchdog on the service
// thread; cleared by ALL_StartUsbComService.
extern std::atomic<int64_t> ServiceStopFlag;
// The serial service thread; kept after it ends so that the next start joins it.
// Main thread only (ALL_StartUsbComService, ALL_StopUsbComService).
extern plat::Worker UsbComThread;
// 1 with every valid packet of a profile that raises it (service thread); the
// calibration windows test and clear it.
extern std::atomic<int64_t> NewPacketFlag;
// Extra bytes (0..16) to read and drop with the next packet, to shift the framing,
// and the bad packets counted towards the next shift. Service thread, under CommsMutex.
extern int64_t PacketSkipBytes;
extern int64_t BadPacketCount;
// Poll diagnostics of profiles that keep them: poll frames sent, the longest gap
// between two polls (ms) and the service thread's passes. Service thread adds; the
// family resets them when it connects and prints them in its disconnect report.
extern std::atomic<int64_t> KeepAlivesSent;
extern std::atomic<int64_t> PWX_KeepAliveGap;
extern std::atomic<int64_t> PWX_ThreadIterations;
// Reason of the last link drop by the watchdog, handed to the family's report.
// Written under CommsMutex (the watchdog on the service thread, a connect on the main
// thread).
extern std::string DisconnectReason;

// How the serial link was lost last, for the comms readout while the link is down:
// kLinkLossNone (none since the last open), kLinkLossNoAnswer (the watchdog's time-out
// before a single valid packet: no instrument, or the wrong port), kLinkLossTimeout,
// kLinkLossPortGone. Written by the opener (main thread) and the watchdog and reader
// (service thread); read by the main thread.
enum : int64_t { kLinkLossNone = 0, kLinkLossNoAnswer = 1, kLinkLossTimeout = 2, kLinkLossPortGone = 3 };
extern std::atomic<int64_t> LinkLossKind;

// The link profile the serial link serves: taken from the active model's row by
// ALL_StartUsbComService and ALL_OpenComPort (main thread); nullptr: none (no packet
// reader; the watchdog drops the link). The service thread reads this snapshot, never
// the model text, which the main thread may change at any time.
extern std::atomic<const LinkProfile*> ActiveLinkProfile;

// Initial values of the globals above (except the thread object). Main thread, with
// the service thread not running.
void ALL_ResetSerialState();
