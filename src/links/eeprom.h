// The FTDI chip's EEPROM: the head with the instrument's USB descriptor strings, read
// at connect, and the user area where the signature analysers keep their calibration
// text ("SGX_cal.txt"). Every EEPROM call is made under FtdiMutex, with status_USB
// checked inside it, so the comms thread and a closer can run at the same time.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// EEPROM layout, 16-bit words:
//
//   word   0 .. 128   head read at connect (descriptor strings)   -> SGX_EepromImage
//   word 128 .. 1023  user area: a text, two bytes per word
//
//   user word w (from 128):   bits 15..8 = text byte 2k+1   bits 7..0 = text byte 2k
//                             (k = w - 128; a missing byte is 0)
constexpr uint32_t kEepromHeadWords = 129;          // words 0..128
constexpr uint32_t kEepromUserFirstWord = 128;
constexpr uint32_t kEepromLastWord = 1023;
constexpr uint32_t kEepromUserWords = kEepromLastWord - kEepromUserFirstWord + 1;
constexpr uint32_t kEepromUserBytes = 2 * kEepromUserWords;  // room for a text of 1792 bytes
static_assert(kEepromUserWords == 896 && kEepromUserBytes == 1792);

using EepromUserArea = std::array<uint16_t, kEepromUserWords>;

// Packs a text into the user area's words: the first 1792 bytes, two per word, low
// byte first; words after the text are 0. Pure.
EepromUserArea SGX_PackEepromText(std::string_view text);

// The text held in user-area words: low byte then high byte of each word, every zero
// byte left out. Pure.
std::string SGX_UnpackEepromText(const EepromUserArea& words);

// When status_USB is not 0: reads EEPROM words 0..128 into SGX_EepromImage. A word
// that cannot be read logs "FT_ReadEE failed at address <w> ftStatus=<s>" and stops
// the reading; words not read keep their values. Main thread. Returns 0.
int64_t SGX_ReadEeprom();

// When status_USB is not 0: reads the user area and writes its text to `fileName`
// (created, or replaced atomically). Returns 0 on success; -1 when the link is down, a
// word cannot be read or the file cannot be written (the file is then left as it was,
// and the failure logged). Main thread.
int64_t SGX_WriteEepromToFile(std::string_view fileName);

// When status_USB is not 0: writes the first 1792 bytes of `fileName` into the user
// area, all 896 words, zeros after the text. A file that cannot be read leaves the
// EEPROM untouched. Words the device refuses are skipped, and the failure is logged
// and reported ("Error" / "SGX EEPROM"). Returns 0 when every word was written, -1
// otherwise. Main thread.
int64_t SGX_WriteFileToEeprom(std::string_view fileName);
