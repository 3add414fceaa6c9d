// The curve tracer's link profile and the values it shares with the serial link.
#include "tracer/tracer_link.h"

#include "links/serial_link.h"
#include "tracer/trx_state.h"

std::atomic<int64_t> TRX_HvOn;
std::string TRX_StartStopRequest;

namespace {

void DecodePacket() { TRX_DecodeStatusPacket(); }

// The same frames as the curve tracer's disconnect: high voltage off, sweep stopped.
void SwitchOutputOff() {
  TRX_HvOnOff = "Off";
  TRX_StartStopRequest = "Stop";
  TRX_SendSweepConfiguration(0);
}

void LinkLost(const char* /*reason*/) { TRX_HvOn = 0; }

}  // namespace

const LinkProfile kTrxLinkProfile{"TRX803 status frames", kTrxPacketBytes, ALL_CheckTrxPacket,
                                  false, DecodePacket, nullptr, SwitchOutputOff, LinkLost,
                                  false, false};
