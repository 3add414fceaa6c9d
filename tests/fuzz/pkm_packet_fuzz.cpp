// Fuzz target of the picoammeter's packet path: every 16 bytes of the input are one
// packet, decoded as the service thread does (fields, codes, conversion, averaging)
// and fed to the calibration download's steps. Seeds: packets from the tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_decode.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double codes[kPkmRingEntries] = {};
  double currents[kPkmRingEntries] = {};
  int64_t ringIndex = 0;
  int64_t fill = 0;
  std::vector<int64_t> a(kPkmDownloadSlots, 0), b(kPkmDownloadSlots, 0);
  PkmDownloadStep step;
  PkmRangeCal line;
  for (size_t at = 0; at + kPkmPacketSize <= size; at += kPkmPacketSize) {
    const uint8_t* p = data + at;
    PkmPacket packet;
    if (!PKM_ParseStatusPacket(p, kPkmPacketSize, &packet)) {
      // Bad sums still drive the rest, as a fuzzer rarely gets a sum right.
      packet.status = static_cast<uint16_t>(p[0] << 8 | p[1]);
      packet.calWord = static_cast<uint16_t>(p[2] << 8 | p[3]);
      packet.ch1Raw = static_cast<uint32_t>(p[6] << 16 | p[7] << 8 | p[8]);
    }
    // Bytes 4, 5 and 12..14 choose the line, the ADC mode and the averaging.
    line.PlusAdc = static_cast<int32_t>(static_cast<int8_t>(p[4])) * 65536;
    line.MinusAdc = static_cast<int32_t>(static_cast<int8_t>(p[5])) * 65536;
    line.PlusI = static_cast<double>(p[12]) * 1e-9;
    line.MinusI = -static_cast<double>(p[13]) * 1e-9;
    const int64_t code = PKM_AdcCode(packet.ch1Raw, (p[14] & 1) != 0 ? 14 : 16);
    const double current = PKM_CodeToCurrent(code, line);
    PKM_PushAndAverage(codes, currents, &ringIndex, &fill, static_cast<int64_t>(p[14]) - 100,
                       static_cast<double>(code), current);
    PKM_DownloadTransition(&step, a.data(), b.data(), (packet.status & kPkmStreamBit) != 0,
                           (packet.status & kPkmSyncBit) != 0, packet.calWord);
    if (step.index < 0 || step.index > 500 || ringIndex < 0 || ringIndex >= kPkmRingEntries) __builtin_trap();
  }
  return 0;
}
