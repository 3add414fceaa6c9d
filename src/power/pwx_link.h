// What the serial link needs of the power analyser PWX70: its JSON-line receive step,
// its disconnect report and its command-register sender, and the comms request that
// the link's orderly stop switches off (PWX_CommsState, in pwx_state.h).
#pragma once
#include <cstdint>
#include <string>

#include "links/link_profile.h"
#include "power/pwx_state.h"

// The PWX70's serial link: JSON lines read by PWX70_ReadSerialJsonLines outside the
// lock (no fixed packets), poll statistics kept, a vanished port dropped like a
// silent one, every drop reported by PWX70_WriteDisconnectReport; the orderly stop
// switches comms off (PWX_CommsState, in pwx_state.h).
extern const LinkProfile kPwxLinkProfile;

// Reads the waiting bytes (at most 4096 per call) when status_USB is 1 and the port
// is open, adds them to RxByteCount and handles every completed line as one JSON
// message (result messages stamp LastGoodPacketTime and move InstrumentState from 11
// to 1; sample messages fill the sample ring). Also keeps the link's diagnostics
// (bytes waiting, empty reads, a vanished port). Never waits: a pass that finds the
// receive state taken by a connect does nothing. Service thread, every pass, before
// CommsMutex is taken. Returns 0.
int64_t PWX70_ReadSerialJsonLines();

// True while a receive pass is past its link check (it may be writing a ring block).
// The synthetic feed runs only when status_USB is 0 and this is false. Any thread.
bool PWX_ReceiveStepActive();

// Clears the link counters (good, bad, resyncs, empty reads, vanished ports, losses,
// buffer figures, keep-alives, thread passes, last good age, parse status, message
// counts), DisconnectReason and the line being assembled, and stamps
// PWX_LinkStartTime. Main thread, at a PWX70 connect, CommsMutex held. Returns 0.
int64_t PWX_ResetLinkCounters();

// Writes a disconnect report headed by `reason` (with the link's diagnostics) to the
// power analyser's debug log "PWX70_debug_log.txt", replacing what it held, and a
// one-line summary to the program log. Called by the serial watchdog on the service
// thread with CommsMutex held, before it closes the port. Returns 0.
int64_t PWX70_WriteDisconnectReport(const std::string& reason);

// Builds the PWX70 command registers (register 1 with the comms bit from
// PWX_CommsState and one-shot request bits, register 2 with the gains) and sends
// registers 30 and 31 when a request needs them, then 1 and 2, each with
// ALL_WriteRegisters(n, 1, 1). The image is updated and the requests consumed also
// while nothing can be sent. Main thread. Returns 0.
int64_t PWX70_SendCommandRegisters();
