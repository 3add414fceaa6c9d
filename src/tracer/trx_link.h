// The curve tracer's serial link profile: 32-byte status frames decoded by
// TRX_DecodeStatusPacket (trx_decode.h); the orderly stop sends high voltage off and
// sweep stopped (TRX_SendSweepConfiguration, trx_registers.h); a dropped link clears
// TRX_HvOn and, while the port still takes frames, sends the same stop
// (TRX_SendLinkLostStop).
#pragma once

#include "links/link_profile.h"

extern const LinkProfile kTrxLinkProfile;
