// The signature packet's check sum and field reader.
#include "signature/sgx_packet.h"

#include "links/byte_order.h"

// Decodes a raw packet into SgxPacket and checks it by summing its big-endian words up to the
// check word.
uint16_t SGX_PacketCheckSum(const uint8_t* packet) {
  uint32_t sum = 0;   // 259 words of at most 0xFFFF stay far below 2^32
  for (size_t at = 0; at < kSgxCheckOffset; at += 2) sum += ALL_ReadBe16(packet + at);
  return static_cast<uint16_t>(sum);
}

bool SGX_ParseSignaturePacket(const uint8_t* bytes, size_t n, SgxPacket* out) {
  if (n < kSgxPacketBytes) return false;
  for (size_t w = 0; w < kSgxHeaderWords; ++w) out->header[w] = ALL_ReadBe16(bytes + 2 * w);
  for (size_t k = 0; k < kSgxPacketPoints; ++k) {
    const uint8_t* point = bytes + kSgxFirstPointOffset + k * kSgxPointBytes;
    // The cast restores the sign: 0xFFFFFFFF becomes -1.
    out->x[k] = static_cast<int32_t>(ALL_ReadBe32(point));
    out->y[k] = static_cast<int32_t>(ALL_ReadBe32(point + 4));
  }
  out->check = ALL_ReadBe16(bytes + kSgxCheckOffset);
  out->sum = SGX_PacketCheckSum(bytes);
  // On a mismatch *out is already filled, so callers must test the result before using the points.
  return out->check == out->sum;
}
