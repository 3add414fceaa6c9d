// The signature packet that a signature analyser sends for every poll: three header
// words, 64 raw points and a check word.
//
//   offset       size  field (every word most significant byte first)
//   0            2     header word 0
//   2            2     header word 1: the instrument's USB supply-rail reading
//   4            2     header word 2: status; bit 0 input A, bit 1 input B
//   6 + 8(k-1)   4     point k (k = 1..64): X, signed 32-bit
//   10 + 8(k-1)  4     point k: Y, signed 32-bit
//   518          2     check word: the sum of the 259 words at offsets 0..517,
//                      modulo 65536, with no seed
//
// Only the points and the check word are used; the header words enter the sum.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kSgxPacketBytes = 520;
constexpr size_t kSgxHeaderWords = 3;
constexpr size_t kSgxPacketPoints = 64;
constexpr size_t kSgxFirstPointOffset = 6;
constexpr size_t kSgxPointBytes = 8;   // X then Y
constexpr size_t kSgxCheckOffset = 518;
static_assert(kSgxFirstPointOffset == 2 * kSgxHeaderWords);
static_assert(kSgxFirstPointOffset + kSgxPacketPoints * kSgxPointBytes == kSgxCheckOffset);
static_assert(kSgxCheckOffset + 2 == kSgxPacketBytes);

// One packet's fields; points at indexes 0..63 (point k at k - 1).
struct SgxPacket {
  uint16_t header[kSgxHeaderWords];
  int32_t x[kSgxPacketPoints];
  int32_t y[kSgxPacketPoints];
  uint16_t check;   // as received
  uint16_t sum;     // computed over offsets 0..517
};

// Sum of the 259 big-endian words at offsets 0..517 of a whole packet, modulo 65536.
// Pure.
uint16_t SGX_PacketCheckSum(const uint8_t* packet);

// Reads a packet from n bytes. When n is at least kSgxPacketBytes, fills *out from the
// first 520 bytes and returns whether the check word matches the sum; when n is
// shorter, leaves *out alone and returns false. Pure.
bool SGX_ParseSignaturePacket(const uint8_t* bytes, size_t n, SgxPacket* out);
