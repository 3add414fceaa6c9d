// The power analyser's link profile and the values it shares with the serial link.
#include "power/pwx_link.h"

std::string PWX_CommsState;

namespace {

void ReceiveLines() { PWX70_ReadSerialJsonLines(); }

// The same frames as the power analyser's disconnect: comms off.
void SwitchOutputOff() {
  PWX_CommsState = "Off";
  PWX70_SendCommandRegisters();
}

void LinkLost(const char* reason) { PWX70_WriteDisconnectReport(reason); }

}  // namespace

const LinkProfile kPwxLinkProfile{"PWX70 JSON lines", 0, nullptr, false, nullptr, ReceiveLines,
                                  SwitchOutputOff, LinkLost, true, true};
