// Signature packets from the instrument: any bytes, read as a packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "signature/sgx_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SgxPacket packet{};
  const bool good = SGX_ParseSignaturePacket(data, size, &packet);
  if (size < kSgxPacketBytes) {
    if (good) std::abort();   // no packet from fewer bytes
    return 0;
  }
  // The verdict is the comparison of the received and the computed check word.
  if (good != (packet.check == packet.sum) || packet.sum != SGX_PacketCheckSum(data)) std::abort();
  return 0;
}
