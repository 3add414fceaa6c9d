// The serial packet reader: any bytes as the stream an instrument sends, read the way
// the service thread reads it (whole packets, the framing shift after bad ones) for
// both packet kinds. The first byte chooses how many bytes arrive between two reads.
// Seeds: streams of good, damaged and misaligned packets from the link's tests.
#include <algorithm>
#include <cstdlib>

#include "links/link_profile.h"
#include "links/serial_link.h"
#include "picoammeter/pkm_decode.h"
#include "tracer/trx_decode.h"

namespace {

void ReadStream(const LinkProfile& profile, const uint8_t* data, size_t size, size_t arrival) {
  PacketFraming framing;
  size_t arrived = 0;
  size_t taken = 0;
  while (taken < size) {
    arrived = std::min(size, arrived + arrival);
    const int64_t queued = static_cast<int64_t>(arrived - taken);
    const int64_t want = ALL_PacketReadLength(profile.packetBytes, queued, framing);
    if (want < 0 || want > queued || want > kMaxLinkPacketBytes + kMaxPacketSkipBytes) std::abort();
    if (want == 0) {
      if (arrived == size) break;  // the rest is less than a packet: it waits for more
      continue;
    }
    ALL_TakePacketRead(profile, data + taken, want, framing);
    taken += static_cast<size_t>(want);
    if (framing.skipBytes < 0 || framing.skipBytes > kMaxPacketSkipBytes) std::abort();
    if (framing.badPackets < 0 || framing.badPackets >= kBadPacketsPerShift) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t arrival = 1 + data[0] % 64;
  const LinkProfile trx{"fuzz TRX", kTrxFrameBytes, TRX_CheckStatusFrame, false, nullptr, nullptr,
                        nullptr, nullptr, false, nullptr, nullptr};
  const LinkProfile pkm{"fuzz PKM", kPkmPacketSize, PKM_CheckStatusPacket, true, nullptr, nullptr,
                        nullptr, nullptr, false, nullptr, nullptr};
  ReadStream(trx, data + 1, size - 1, arrival);
  ReadStream(pkm, data + 1, size - 1, arrival);
  return 0;
}
