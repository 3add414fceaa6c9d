// The signature analysers' link through the FTDI D2XX library: open and close of the
// instrument's FTDI device, the periodic poll and the locked
// frame write used by the register senders. The EEPROM routines are in eeprom.h.
#pragma once
#include <cstdint>

// FTDI link settings of the signature analysers.
constexpr uint32_t kFtdiVendorId = 0x0403;
constexpr uint32_t kFtdiProductId = 0x6015;
constexpr int kFtdiDeviceIndex = 0;              // only device 0 is ever opened
constexpr uint32_t kFtdiTransferBytes = 32768;   // USB transfer size, in and out
constexpr uint32_t kFtdiTimeoutMs = 1000;        // read and write time-outs
constexpr int64_t kSgxOpenBaud = 250000;         // the signature analysers' baud rate

// Loads the D2XX library and opens device 0 of the instrument's USB identity at
// `baud`, 8N1, no flow control. Success: FtdiHandle set, status_USB 1, SGX_LastGoodTime
// and SGX_OpenTime stamped, the device made the register transport. Failure: reported ("SGX #0005" no library, "SGX #0056" no
// device, "SGX #0004" open refused) and status_USB 0. Main thread. Returns 0.
int64_t SGX_OpenFtdi(int64_t baud);

// Closes the open FTDI device under FtdiMutex and sets status_USB to 0; does nothing
// (and calls no library function) when status_USB is not 1. Any thread. Returns 0.
int64_t SGX_CloseFtdi();

// Sends the poll frame (command word 0) over the chosen transport (viaSerial non-zero:
// serial port, zero: FTDI) when status_USB is 1 and intervalMs have passed since
// LastPollTime, which it then stamps. The comms thread and the calibration wizard
// call it as (250, 0). Returns 0.
int64_t SGX_PollInstrument(int64_t intervalMs, int64_t viaSerial);

// Writes `count` bytes to the open FTDI device in one FT_Write, under FtdiMutex and
// only while status_USB is still 1 there. True when the library accepted them all;
// false (nothing written) when no library, no handle, link down or the write failed.
// Any thread; the caller must not hold FtdiMutex.
bool ALL_FtdiWriteFrames(const uint8_t* bytes, int64_t count);
