// State of the instrument links, shared by both transports: the link flags, the
// register image, the byte counters and the comms lock. The state of each transport
// is in its own header (serial_state.h, ftdi_state.h) and the network multimeter's in
// dmm_state.h; this header brings them all in.
//
// The threads that share this state and the order in which its locks nest with every
// other lock of the program: core/locks_and_threads.h.
//
// Everything here is given its initial value by ALL_ResetLinkState.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "links/dmm_state.h"
#include "links/ftdi_state.h"
#include "links/serial_state.h"

constexpr int64_t kRegisterSlots = 65537;         // registers 0..65536
constexpr int64_t kCommsBufferBytes = 16384;      // each of CommsTxBuffer, CommsRxBuffer

// 1 while the instrument link is up (serial port or FTDI device open), else 0.
// Written by the main thread and the service thread (watchdog, vanished port).
extern std::atomic<int64_t> status_USB;

// Link and run state: 0 disconnected, 11 connecting, 1 connected, curve-tracer sweep
// states 2..10. Written by the periodic procedures and the watchdog of the service thread.
extern std::atomic<int64_t> InstrumentState;

// Bytes sent / received since the last rate update (bytes). Added to by whichever
// thread sends or reads; read and zeroed once a second by the periodic procedures.
extern std::atomic<int64_t> TxByteCount;
extern std::atomic<int64_t> RxByteCount;

// Clock time (ms) of the last poll frame. Stamped by the serial poll (service thread),
// the FTDI poll (signature analysers' comms thread), the port open and the connects.
extern std::atomic<int64_t> LastPollTime;

// Host copy of the instrument's registers, slot n = register n. Main thread.
extern int64_t RegisterImage[kRegisterSlots];

// Raw transmit and receive buffers of kCommsBufferBytes each, allocated once by
// ALL_AllocateCommsBuffers (nullptr before that). Used under CommsMutex or FtdiMutex.
extern uint8_t* CommsTxBuffer;
extern uint8_t* CommsRxBuffer;

// Lock shared by the serial service thread and the periodic procedures; the first in
// the lock order (core/locks_and_threads.h).
extern std::mutex CommsMutex;

// The transport of register-write frames: the serial port or the FTDI device. `write`
// sends a whole block in one locked write and returns the number of bytes taken.
struct RegisterTransport {
  const char* name;
  bool serial;   // the serial port (true) or the FTDI device (false)
  int64_t (*write)(const uint8_t* bytes, int64_t count);
};
// The transport chosen when the link opened (serial port open or FTDI open, main
// thread); nullptr before and after. Read by every sender, on any thread.
extern std::atomic<const RegisterTransport*> ActiveTransport;

// Gives every global of the links (both transports and the multimeter) its initial
// value: 0, 0.0, empty, all elements zero. Does not touch the comms buffers, the
// mutexes or the service thread object. Main thread, with no other thread running
// and no link mutex held.
void ALL_ResetLinkState();

// Allocates the two comms buffers on the first call and zeroes them on every later
// one; they live until the process ends. False when one cannot be allocated. Main
// thread, before any link thread exists.
bool ALL_AllocateCommsBuffers();
