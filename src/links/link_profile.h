// What the serial link needs of one instrument family, named by the model's row: the
// fixed packet the service thread reads and checks, the decoder it hands it to, the
// family's receive step, the switch-off of the orderly stop and the report of a
// dropped link. Each family defines its profile beside its link code; the link never
// names a family.
#pragma once
#include <cstdint>

struct LinkProfile {
  const char* name;                        // for the log, e.g. "TRX803 status frames"
  // Size of the fixed packet read by the service thread (bytes, at most 32); 0: the
  // family reads its own input in `receive` and the thread reads no packets.
  int64_t packetBytes;
  // Check of one whole packet of packetBytes. Pure.
  bool (*checkPacket)(const uint8_t* packet);
  // Every good packet also raises NewPacketFlag.
  bool raisesNewPacketFlag;
  // Decodes PacketBytes after a good packet (PacketValidFlag 1). Service thread,
  // CommsMutex held.
  void (*decodePacket)();
  // Reads the family's own input. Service thread, every pass, before CommsMutex.
  void (*receive)();
  // Switches the instrument's output off with the same frames as the family's
  // disconnect. Main thread, CommsMutex held (the orderly stop).
  void (*outputOff)();
  // The watchdog drops the link for `reason`: the family's report and state. Service
  // thread, CommsMutex held, before the port is closed.
  void (*linkLost)(const char* reason);
  // Poll gaps, keep-alives and the service thread's passes are counted.
  bool pollStatistics;
  // When the main loop must hear of what the decoder took since it was last woken, ms
  // of the program's clock: at or before `now` it is woken now (and that counts as
  // told); later, the service thread asks again by then; kNothingDue: nothing to tell.
  // nullptr: it is woken after every pass that decoded a good packet. Service thread,
  // CommsMutex held, after the packets of a pass.
  int64_t (*mainLoopDue)(int64_t now);
  // How long the service thread lets the packets that come next gather before it
  // reads them, ms (a stop still ends the wait); 0: each is read as it comes.
  // nullptr: always 0. Service thread, CommsMutex held, at the end of a pass.
  int64_t (*readGapMs)();
};
