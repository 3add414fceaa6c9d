// The picoammeters' link profile.
#include "picoammeter/pkm_link.h"

#include "links/serial_link.h"
#include "picoammeter/pkm_decode.h"
#include "picoammeter/pkm_registers.h"
#include "picoammeter/pkm_state.h"

namespace {

void DecodePacket() {
  PKM_DecodeStatusPacket();
  PKM_StepCalibrationDownload();
}

// The same frames as the picoammeter's disconnect: source output off.
void SwitchOutputOff() {
  PKM_SourceOutputState = "Off";
  PKM_SendSettings();
}

// An instrument that only fell silent (its port still takes frames) stops driving
// its sources.
void LinkLost(const char* /*reason*/) {
  if (ALL_IsComPortOpen()) PKM_SendLinkLostStop();
}

}  // namespace

static_assert(kPkmPacketSize <= kMaxLinkPacketBytes, "PacketBytes holds a whole packet");

const LinkProfile kPkmLinkProfile{"PKM packets", kPkmPacketSize, PKM_CheckStatusPacket, true,
                                  DecodePacket, nullptr, SwitchOutputOff, LinkLost, false, nullptr, nullptr};
