// State of the instrument links: the register image, the raw comms buffers, the
// serial link's packet and counters, the FTDI call cells and the two link mutexes.
// Everything here is given its initial value by ALL_InitialiseGlobals.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/threads.h"

// Fixed sizes (elements, or bytes for raw buffers). Index ranges are 0 .. size - 1.
constexpr int64_t kPacketByteSlots = 33;          // 0..32
constexpr int64_t kRegisterSlots = 65537;         // registers 0..65536
constexpr int64_t kCommsBufferBytes = 16384;      // each of CommsTxBuffer, CommsRxBuffer
constexpr int64_t kDmmReceiveBytes = 65536;
constexpr int64_t kEepromWords = 65536;           // 16-bit words 0..65535
constexpr int64_t kEepromWordBufferBytes = 8192;
constexpr int64_t kFtdiSmallCellBytes = 8;
constexpr int64_t kFtdiTextCellBytes = 64;
constexpr int64_t kFtdiWriteCountBytes = 4;

// --- serial link (written by the serial service thread, read by the main thread)

// Bytes of the last packet read, one byte value 0..255 per element. Service thread
// writes, the families' decoders read; both under CommsMutex.
extern int64_t PacketBytes[kPacketByteSlots];

// 1 while the instrument link is up (serial port or FTDI device open), else 0.
// Written by the main thread and the service thread (watchdog, vanished port).
extern std::atomic<int64_t> status_USB;

// Link and run state: 0 disconnected, 11 connecting, 1 connected, curve-tracer sweep
// states 2..10. Written by the periodic procedures and the watchdog of the service thread.
extern std::atomic<int64_t> InstrumentState;

// Millisecond clock value of the last valid packet. Service thread stamps it on every
// good packet; the main thread stamps it on open and before a connect.
extern std::atomic<int64_t> LastGoodPacketTime;

// 1 when the packet in PacketBytes passed its check and waits for its decoder.
// Service thread sets it, the main thread's decoder clears it.
extern std::atomic<int64_t> PacketValidFlag;

// Bytes sent / received since the last rate update (bytes). Added to by whichever
// thread sends or reads; read and zeroed once a second by the periodic procedures.
extern std::atomic<int64_t> TxByteCount;
extern std::atomic<int64_t> RxByteCount;

// Host copy of the instrument's registers, slot n = register n. Main thread.
extern int64_t RegisterImage[kRegisterSlots];

// Raw transmit and receive buffers of kCommsBufferBytes each, allocated once by
// ALL_InitialiseGlobals (nullptr before that). Used under CommsMutex or FtdiMutex.
extern uint8_t* CommsTxBuffer;
extern uint8_t* CommsRxBuffer;

// Lock shared by the serial service thread and the periodic procedures.
extern std::mutex CommsMutex;

// --- network multimeter (main thread: the calibration windows)

// Receive block of the multimeter's replies (bytes).
extern uint8_t DmmReceiveBuffer[kDmmReceiveBytes];
// Last value read from the multimeter, in the range's base unit (V, A or ohm).
extern double DmmReading;

// --- FTDI device access (main thread and the signature analysers' comms thread,
// always under FtdiMutex)

// Lock around every FTDI device call.
extern std::mutex FtdiMutex;
// Image of the FTDI EEPROM, 16-bit words.
extern uint16_t SGX_EepromImage[kEepromWords];
// Transfer buffer of EEPROM reads and writes (bytes).
extern uint8_t SGX_EepromWordBuffer[kEepromWordBufferBytes];
// Output cells of the FTDI calls (bytes): counts, flags, type, id, handles.
extern uint8_t SGX_FtdiDeviceCountBuffer[kFtdiSmallCellBytes];
extern uint8_t FtdiInfoFlagsBuf[kFtdiSmallCellBytes];
extern uint8_t FtdiInfoTypeBuf[kFtdiSmallCellBytes];
extern uint8_t FtdiInfoIdBuf[kFtdiSmallCellBytes];
extern uint8_t SGX_FtdiInfoBuffer[kFtdiSmallCellBytes];
extern uint8_t FtdiInfoHandleBuf[kFtdiSmallCellBytes];
// Text cells of the FTDI calls (serial number and description, bytes).
extern uint8_t FtdiInfoSerialBuf[kFtdiTextCellBytes];
extern uint8_t SGX_FtInfoBuffer[kFtdiTextCellBytes];
// Byte count returned by an FTDI write.
extern uint8_t FtBytesWrittenBuffer[kFtdiWriteCountBytes];

// Gives every global above its initial value (0, 0.0, all elements zero). Does not
// touch the comms buffers or the mutexes, which ALL_InitialiseGlobals handles.
// Main thread, with no other thread running and no link mutex held.
void ALL_ResetLinkState();

// --- FTDI device access, continued (ALL_ResetLinkState resets these too)

// Handle of the open FTDI device (the library's opaque pointer), null until the first
// open and kept after a close. Main thread writes it before status_USB becomes 1.
extern std::atomic<void*> FtdiHandle;
// Clock times (ms) stamped when the FTDI device opens (main thread); the signature
// analysers' comms thread also stamps SGX_LastGoodTime with every good packet.
extern std::atomic<int64_t> SGX_LastGoodTime;
extern std::atomic<int64_t> SGX_OpenTime;

// --- network multimeter, continued (main thread only; reset by ALL_ResetLinkState)

// Connection to the multimeter (a plat TCP connection id), 0 when there is none.
extern int64_t DmmConnection;
// Range text last configured on the multimeter, "" until the first reading.
extern std::string DmmLastCommand;
// 1 when DmmReading holds the answer to the last reading asked for; 0 at start-up and
// after a reading that got no reply, an unparsable reply or no connection.
extern int64_t DmmReadingValid;

// --- serial link and its service thread, continued (ALL_ResetLinkState resets these
// too, except the thread object)

// Non-zero asks the serial service thread to end at its next pass. Set by the main
// thread (orderly stop, the families' disconnects) and by the watchdog on the service
// thread; cleared by ALL_StartUsbComService.
extern std::atomic<int64_t> ServiceStopFlag;
// The serial service thread; kept after it ends so that the next start joins it.
// Main thread only (ALL_StartUsbComService, ALL_StopUsbComService).
extern plat::Worker UsbComThread;
// Clock time (ms) of the last poll frame. Stamped by the serial poll (service thread),
// the FTDI poll (signature analysers' comms thread), the port open and the connects.
extern std::atomic<int64_t> LastPollTime;
// 1 with every valid picoammeter packet (service thread); the calibration windows
// test and clear it.
extern std::atomic<int64_t> NewPacketFlag;
// Extra bytes (0..16) to read and drop with the next packet, to shift the framing,
// and the bad packets counted towards the next shift. Service thread, under CommsMutex.
extern int64_t PacketSkipBytes;
extern int64_t BadPacketCount;
// Power-analyser diagnostics: poll frames sent, the longest gap between two polls
// (ms) and the service thread's passes. Service thread adds; the power analyser
// resets them when it connects and prints them in its disconnect report.
extern std::atomic<int64_t> KeepAlivesSent;
extern std::atomic<int64_t> PWX_KeepAliveGap;
extern std::atomic<int64_t> PWX_ThreadIterations;
// Reason handed to the power analyser's disconnect report. Written under CommsMutex
// (the watchdog on the service thread, the power analyser's connect on the main thread).
extern std::string DisconnectReason;

// Models the serial service thread tells apart (values of LinkModel).
constexpr int64_t kLinkModelOther = 0;   // no packet reader; the watchdog drops the link
constexpr int64_t kLinkModelTrx803 = 1;  // 32-byte status frames
constexpr int64_t kLinkModelPkm600 = 2;  // 16-byte packets
constexpr int64_t kLinkModelPkm620 = 3;  // 16-byte packets
constexpr int64_t kLinkModelPwx70 = 4;   // JSON lines
// The model the serial link serves, taken from activeInstrument by
// ALL_StartUsbComService and ALL_OpenComPort (main thread). The service thread reads
// this instead of the model text, which the main thread may change at any time.
extern std::atomic<int64_t> LinkModel;
