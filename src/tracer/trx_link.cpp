// The curve tracer's link profile: what the serial service thread does for it.
#include "tracer/trx_link.h"

#include "links/serial_link.h"
#include "tracer/trx_decode.h"
#include "tracer/trx_registers.h"
#include "tracer/trx_state.h"
#include "tracer/trx_wake.h"

namespace {

void DecodePacket() { TRX_DecodeStatusPacket(); }

// The same frames as the curve tracer's disconnect: high voltage off, sweep stopped.
void SwitchOutputOff() {
  TRX_HvOnOff = "Off";
  TRX_StartStopRequest = "Stop";
  TRX_SendSweepConfiguration(0);
}

// The screen shows the high voltage off from now on; an instrument that only fell
// silent (its port still takes frames) is told so too.
void LinkLost(const char* /*reason*/) {
  TRX_HvOn = 0;
  if (ALL_IsComPortOpen()) TRX_SendLinkLostStop();
}

}  // namespace

static_assert(kTrxFrameBytes <= kMaxLinkPacketBytes, "PacketBytes holds a whole frame");

const LinkProfile kTrxLinkProfile{"TRX803 status frames", kTrxFrameBytes, TRX_CheckStatusFrame,
                                  false, DecodePacket, nullptr, SwitchOutputOff, LinkLost, false,
                                  TRX_MainLoopDue, TRX_ReadGapMs};
