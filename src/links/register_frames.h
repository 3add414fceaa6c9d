// Register-write and command frames: how the program configures every register
// instrument. The families write RegisterImage, then send ranges of it.
//
//   Register-write frame (8 bytes, most significant byte first):
//     byte 0     0x80 | address bits 14..8     (bit 7 set: register write)
//     byte 1     address bits 7..0
//     bytes 2-5  register value bits 31..0
//     bytes 6-7  check word = (word[0-1] + word[2-3] + word[4-5] + 0x5555) mod 65536
//
//   Command frame (8 bytes): bytes 0-1 the 16-bit command word (no flag), bytes 2-5
//   zero, bytes 6-7 the check word by the same rule. Command word 0 is the poll:
//     00 00 00 00 00 00 55 55
#pragma once
#include <cstdint>

#include "links/links_state.h"

constexpr int64_t kFrameBytes = 8;
constexpr int64_t kFrameCheckOffset = 6;           // byte of the check word's high half
constexpr uint8_t kRegisterWriteFlag = 0x80;       // in byte 0
constexpr int64_t kMaxFrameAddress = 0x7FFF;       // 15 address bits
constexpr uint16_t kFrameCheckBias = 0x5555;
constexpr int64_t kMaxFramesPerCall = 2048;        // frames of one write, either direction
constexpr int64_t kFrameBlockBytes = kFrameBytes * kMaxFramesPerCall;
constexpr int64_t kPollCommandWord = 0;
static_assert(kFrameBlockBytes == kCommsBufferBytes,
              "a whole capped block is the size of the transmit buffer");

// Check word over bytes 0..5 of a frame. Pure.
uint16_t ALL_FrameCheckWord(const uint8_t* frame);

// Builds the frame "register address := value" into frame[0..7]. The address keeps its
// bits 14..0; a value 0..4294967295 goes as its four bytes, a negative one by the
// truncating split (see the source). Pure.
void ALL_BuildRegisterFrame(int64_t address, int64_t value, uint8_t* frame);

// Builds the command frame of a 16-bit command word into frame[0..7]. Pure.
void ALL_BuildCommandFrame(int64_t commandWord, uint8_t* frame);

// Sends registers first .. first+count-1 of RegisterImage ascending (count > 0), or
// first+|count|-1 down to first (count <= 0), at most 2048 frames, in one write over
// the transport chosen when the link opened (ActiveTransport). viaSerial says which
// one the caller speaks to (non-zero: the serial port, zero: the FTDI device); frames
// for the other one than the open one are not sent, and that is logged. Does nothing
// while status_USB is not 1; otherwise adds 8 x frames to TxByteCount, also when the
// transport wrote nothing. Any thread: each call builds its frames in its own block
// and writes them under the transport's lock, so calls never interleave. Returns 0.
int64_t ALL_WriteRegisters(int64_t first, int64_t count, int64_t viaSerial);

// Sends one command frame by the same rules (the polls send word 0). Returns 0.
int64_t ALL_SendCommandFrame(int64_t commandWord, int64_t viaSerial);

// The word with bit `bit` (0..31) set (value 1) or cleared (value 0); any other value
// or bit number gives the word unchanged. Pure.
int64_t ALL_SetMaskBit(int64_t word, int64_t bit, int64_t value);
