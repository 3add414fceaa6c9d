// The descriptor words of a device's EEPROM (two bytes per word, most significant
// first), checked against every model the program knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "signature/sgx_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint16_t> words(kSgxMakerChars + kSgxModelChars, 0);
  for (size_t i = 0; i < words.size() && 2 * i + 1 < size; ++i) {
    words[i] = static_cast<uint16_t>((data[2 * i] << 8) | data[2 * i + 1]);
  }
  const std::string maker = SGX_DescriptorText(words.data(), kSgxMakerChars);
  const std::string model = SGX_DescriptorText(words.data() + kSgxMakerChars, kSgxModelChars);
  for (const char c : maker + model) {
    if (c < ' ' || c > '}') std::abort();   // only printable characters and spaces
  }
  for (size_t row = 0; row < kSgxDescriptorRows; ++row) {
    const SgxDescriptorVerdict verdict = SGX_CheckDescriptor(kSgxDescriptorTable[row].model, maker, model);
    if (!verdict.accepted && verdict.text.empty()) std::abort();
  }
  SGX_CheckDescriptor("", maker, model);
  return 0;
}
