// The curve tracer's serial link profile: 32-byte status frames decoded by
// TRX_DecodeStatusPacket (trx_decode.h); the orderly stop sends high voltage off and
// sweep stopped (TRX_SendSweepConfiguration, trx_registers.h); a dropped link clears
// TRX_HvOn and, while the port still takes frames, sends the same stop
// (TRX_SendLinkLostStop); the main loop is woken for a frame only when the periodic
// procedure must act on it at once, and for the display at most once a frame of it
// (TRX_MainLoopDue, trx_wake.h).
#pragma once

#include "links/link_profile.h"

extern const LinkProfile kTrxLinkProfile;
