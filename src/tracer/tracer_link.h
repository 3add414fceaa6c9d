// What the serial link needs of the curve tracer: its link profile (status frames,
// decoder, switch-off, watchdog), its sweep configuration sender, and the two values
// that the link's orderly stop and watchdog set.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "links/link_profile.h"

// The curve tracer's serial link: 32-byte status frames decoded by
// TRX_DecodeStatusPacket; the orderly stop sends high voltage off and sweep stopped;
// a dropped link clears TRX_HvOn.
extern const LinkProfile kTrxLinkProfile;

// 1 while the curve tracer reports its high voltage on. Written by the status-frame
// decoder and the serial watchdog (service thread, under CommsMutex) and by the sweep
// state machine (main thread); read by the main thread.
extern std::atomic<int64_t> TRX_HvOn;

// Pending sweep request, "Start" or "Stop", "" when none; the sweep sender turns it
// into control bits and clears it. Main thread.
extern std::string TRX_StartStopRequest;

// Decodes the 32-byte status frame in PacketBytes (status word, calibration word,
// readings) into the curve tracer's receive state: clears PacketValidFlag first and
// sets TRX_NewPacketFlag. Service thread, CommsMutex held, only when PacketValidFlag
// is 1 and the model is TRX803. Returns 0.
int64_t TRX_DecodeStatusPacket();

// Builds the 32-register command block for sweep step `step` from the tracer's
// control state (TRX_StartStopRequest becomes control bits and is cleared,
// TRX_HvOnOff gives the high-voltage bit) into RegisterImage and sends registers 31
// down to 0 with ALL_WriteRegisters(0, -32, 1). Main thread, CommsMutex held. Returns 0.
int64_t TRX_SendSweepConfiguration(int64_t step);
