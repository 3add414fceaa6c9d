// Words and identity bytes of the instruments' calibration memories.
#include "common/cal_words.h"

#include <bit>

namespace {

// The code of the UTF-8 character at text[*i] (a byte that starts none is taken as
// itself); *i moves past it.
uint32_t NextCharacter(const std::string& text, size_t* i) {
  const auto lead = static_cast<uint8_t>(text[(*i)++]);
  int more = 0;
  if ((lead & 0xE0) == 0xC0) more = 1;
  if ((lead & 0xF0) == 0xE0) more = 2;
  if ((lead & 0xF8) == 0xF0) more = 3;
  if (more == 0) return lead;
  uint32_t code = lead & (0x3Fu >> more);
  size_t j = *i;
  for (int n = 0; n < more; ++n, ++j) {
    if (j >= text.size() || (static_cast<uint8_t>(text[j]) & 0xC0) != 0x80) return lead;
    code = (code << 6) | (static_cast<uint8_t>(text[j]) & 0x3F);
  }
  *i = j;
  return code;
}

}  // namespace

std::array<uint16_t, 2> ALL_CalInt32Words(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint16_t>(bits), static_cast<uint16_t>(bits >> 16)};
}

std::array<uint16_t, 4> ALL_CalDoubleWords(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  std::array<uint16_t, 4> words{};
  for (size_t k = 0; k < words.size(); ++k) words[k] = static_cast<uint16_t>(bits >> (16 * k));
  return words;
}

std::string ALL_CalIdentityBytes(const DeviceIdentity& identity, size_t maxChars) {
  const std::string text = "DevID:" + identity.DeviceID + ",SerID:" + identity.SerialID +
                           ",ProtID:" + identity.ProtocolID + ",CalID:" + identity.CalCertID;
  std::string bytes;
  for (size_t i = 0; i < text.size() && bytes.size() < maxChars;) {
    bytes.push_back(static_cast<char>(NextCharacter(text, &i) & 0xFF));
  }
  return bytes;
}
