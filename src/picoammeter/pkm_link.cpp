// The picoammeters' link profile.
#include "picoammeter/pkm_link.h"

#include "links/serial_link.h"
#include "picoammeter/pkm_decode.h"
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

}  // namespace

static_assert(kPkmPacketSize <= kMaxLinkPacketBytes, "PacketBytes holds a whole packet");

const LinkProfile kPkmLinkProfile{"PKM packets", kPkmPacketSize, PKM_CheckStatusPacket, true,
                                  DecodePacket, nullptr, SwitchOutputOff, nullptr, false};
