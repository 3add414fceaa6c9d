// EEPROM reads and writes of the signature analysers' FTDI chip, and the packing of
// the calibration text into the user area.
#include "links/eeprom.h"

#include <cstring>
#include <mutex>

#include "core/log.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "platform/ftdi.h"

namespace {

// Status of a word call that was not made because the link went down meanwhile.
constexpr plat::FtStatus kLinkDown = 0x7FFF0002u;

// The status is printed in decimal, so a link that went down shows as 2147418114 (0x7FFF0002).
std::string FailureText(const char* call, uint32_t address, plat::FtStatus status) {
  return std::string(call) + " failed at address " + std::to_string(address) +
         " ftStatus=" + std::to_string(status);
}

// One EEPROM word read under FtdiMutex; the word also lands in SGX_EepromWordBuffer.
plat::FtStatus ReadWord(uint32_t address, uint16_t& value) {
  // The lock covers one word, so other users of the chip can get in between words. The link is
  // therefore tested again for each word, inside the lock and before the handle is used.
  std::lock_guard<std::mutex> lock(FtdiMutex);
  if (status_USB == 0) return kLinkDown;
  const plat::FtStatus status = plat::FT_ReadEE(FtdiHandle.load(), address, &value);
  // After a failed read the buffer keeps the last good word.
  if (status == plat::kFtOk) std::memcpy(SGX_EepromWordBuffer, &value, sizeof value);
  return status;
}

plat::FtStatus WriteWord(uint32_t address, uint16_t value) {
  std::lock_guard<std::mutex> lock(FtdiMutex);
  if (status_USB == 0) return kLinkDown;
  return plat::FT_WriteEE(FtdiHandle.load(), address, value);
}

}  // namespace

EepromUserArea SGX_PackEepromText(std::string_view text) {
  // The zero start is required: bytes are merged with |=, and words past the text must be 0.
  EepromUserArea words{};
  const size_t n = text.size() < kEepromUserBytes ? text.size() : kEepromUserBytes;
  for (size_t i = 0; i < n; ++i) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the other
    // half of the word.
    const auto byte = static_cast<uint16_t>(static_cast<unsigned char>(text[i]));
    // "ABC" packs to 0x4241, 0x0043: even positions fill the low half, odd positions the high
    // half.
    words[i / 2] |= static_cast<uint16_t>(i % 2 == 0 ? byte : byte << 8);
  }
  return words;
}

std::string SGX_UnpackEepromText(const EepromUserArea& words) {
  std::string text;
  for (const uint16_t word : words) {
    const auto low = static_cast<char>(word & 0xFF);
    const auto high = static_cast<char>(word >> 8);
    // Zero bytes are dropped wherever they stand, not just at the end, so a text that contains
    // zero bytes comes back shorter than it was packed.
    if (low != 0) text += low;
    if (high != 0) text += high;
  }
  return text;
}

int64_t SGX_ReadEeprom() {
  // Only an early exit; the test that counts is the one ReadWord makes under the lock.
  if (status_USB == 0) return 0;
  // The last word read here, 128, is also the first word of the user area.
  for (uint32_t w = 0; w < kEepromHeadWords; ++w) {
    uint16_t value = 0;
    const plat::FtStatus status = ReadWord(w, value);
    if (status != plat::kFtOk) {
      ALL_WriteLog(FailureText("FT_ReadEE", w, status));
      break;
    }
    SGX_EepromImage[w] = value;
  }
  return 0;
}

int64_t SGX_WriteEepromToFile(std::string_view fileName) {
  if (status_USB == 0) return -1;
  EepromUserArea words{};
  for (uint32_t i = 0; i < kEepromUserWords; ++i) {
    const uint32_t w = kEepromUserFirstWord + i;
    const plat::FtStatus status = ReadWord(w, words[i]);
    if (status != plat::kFtOk) {
      // A half-read calibration must not replace the good file on disk.
      ALL_WriteLog(FailureText("FT_ReadEE", w, status) + "; " + std::string(fileName) +
                   " not written");
      return -1;
    }
  }
  // Replaced whole or not at all: the calibration on disk survives a failed write.
  if (!plat::ReplaceFileAtomic(fileName, SGX_UnpackEepromText(words))) {
    ALL_WriteLog("Cannot write " + std::string(fileName) + " from the EEPROM");
    return -1;
  }
  return 0;
}

int64_t SGX_WriteFileToEeprom(std::string_view fileName) {
  if (status_USB == 0) return -1;
  std::string text;
  if (!plat::ReadFile(fileName, text)) return -1;
  // A text shorter than the area leaves zeros in the remaining words, and writing these erases the
  // tail of a longer text stored earlier.
  const EepromUserArea words = SGX_PackEepromText(text);
  uint32_t failed = 0, firstAddress = 0;
  plat::FtStatus firstStatus = plat::kFtOk;
  for (uint32_t i = 0; i < kEepromUserWords; ++i) {
    const uint32_t w = kEepromUserFirstWord + i;
    const plat::FtStatus status = WriteWord(w, words[i]);
    // A refused word does not stop the loop. If the link drops after 100 words, the other 796 fail
    // without a device call, and the first failed address is 128 + 100 = 228.
    if (status == plat::kFtOk) continue;
    // Only the first failure's address and status are kept, so the log gets one line instead of up
    // to 896.
    if (failed++ == 0) {
      firstAddress = w;
      firstStatus = status;
    }
  }
  if (failed == 0) return 0;
  ALL_WriteLog(FailureText("FT_WriteEE", firstAddress, firstStatus) + "; " +
               std::to_string(failed) + " of " + std::to_string(kEepromUserWords) +
               " words not written");
  ALL_Report("Error", "SGX EEPROM",
             "The calibration could not be stored in the instrument: " + std::to_string(failed) +
                 " of " + std::to_string(kEepromUserWords) +
                 " EEPROM words were not written. Check the USB connection and try again.");
  return -1;
}
