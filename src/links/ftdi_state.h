// State of the FTDI link of the signature analysers: the device handle, the EEPROM
// image, the output cells of the library calls and the lock around every call.
// Reset by ALL_ResetFtdiState (through ALL_ResetLinkState).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

constexpr int64_t kEepromWords = 65536;           // 16-bit words 0..65535
constexpr int64_t kEepromWordBufferBytes = 8192;
constexpr int64_t kFtdiSmallCellBytes = 8;
constexpr int64_t kFtdiTextCellBytes = 64;
constexpr int64_t kFtdiWriteCountBytes = 4;

// Lock around every FTDI device call (main thread and the signature analysers' comms
// thread). Its place in the lock order: core/locks_and_threads.h.
extern std::mutex FtdiMutex;
// Image of the FTDI EEPROM, 16-bit words. Under FtdiMutex.
extern uint16_t SGX_EepromImage[kEepromWords];
// Transfer buffer of EEPROM reads and writes (bytes). Under FtdiMutex.
extern uint8_t SGX_EepromWordBuffer[kEepromWordBufferBytes];
// Output cells of the FTDI calls (bytes): counts, flags, type, id, handles. Under
// FtdiMutex.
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

// Handle of the open FTDI device (the library's opaque pointer), null until the first
// open and kept after a close. Main thread writes it before status_USB becomes 1.
extern std::atomic<void*> FtdiHandle;
// Clock times (ms) stamped when the FTDI device opens (main thread); the signature
// analysers' comms thread also stamps SGX_LastGoodTime with every good packet.
extern std::atomic<int64_t> SGX_LastGoodTime;
extern std::atomic<int64_t> SGX_OpenTime;

// Initial values of the globals above. Main thread, with no FTDI user running.
void ALL_ResetFtdiState();
