// What the serial link needs of the power analyser PWX70: its JSON-line receive step,
// its disconnect report and its command-register sender, and the comms request that
// the link's orderly stop switches off.
#pragma once
#include <cstdint>
#include <string>

#include "links/link_profile.h"

// The PWX70's serial link: JSON lines read by PWX70_ReadSerialJsonLines outside the
// lock (no fixed packets), poll statistics kept, a vanished port dropped like a
// silent one, every drop reported by PWX70_WriteDisconnectReport; the orderly stop
// switches comms off.
extern const LinkProfile kPwxLinkProfile;

// The PWX70 comms request, "On" or "Off" (initial "Off"). Main thread.
extern std::string PWX_CommsState;

// Reads the waiting bytes (at most 4096 per call) when status_USB is 1 and the port
// is open, adds them to RxByteCount and handles every completed line as one JSON
// message (result messages stamp LastGoodPacketTime and move InstrumentState from 11
// to 1; sample messages fill the sample ring). Service thread, every pass, before
// CommsMutex is taken; the values it fills carry their own hand-over. Returns 0.
int64_t PWX70_ReadSerialJsonLines();

// Appends a disconnect report headed by `reason` (with the link's diagnostics) to the
// power analyser's debug log. Called by the serial watchdog on the service thread with
// CommsMutex held, before it closes the port. Returns 0.
int64_t PWX70_WriteDisconnectReport(const std::string& reason);

// Builds the PWX70 command registers (register 1 with the comms bit from
// PWX_CommsState and one-shot request bits, register 2 with the gains) and sends
// registers 30 and 31 when a request needs them, then 1 and 2, each with
// ALL_WriteRegisters(n, 1, 1). Main thread. Returns 0.
int64_t PWX70_SendCommandRegisters();
