// The instrument's identity in its FTDI EEPROM: the maker and model texts, and the
// check that the instrument on the cable is the model chosen in the program.
//
//   EEPROM words  content       length
//   81 .. 94      maker text    14 characters
//   95 .. 119     model text    25 characters
//
// Each word holds one character code; a code of 32 or less, or 126 or more, reads as a
// space.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kSgxMakerFirstWord = 81;
constexpr size_t kSgxMakerChars = 14;
constexpr size_t kSgxModelFirstWord = 95;
constexpr size_t kSgxModelChars = 25;
static_assert(kSgxMakerFirstWord + kSgxMakerChars == kSgxModelFirstWord);
static_assert(kSgxModelFirstWord + kSgxModelChars == 120);

// The text of `count` descriptor words, one character per word. Pure.
std::string SGX_DescriptorText(const uint16_t* words, size_t count);

// One row of the descriptor table: a model chosen in the program accepts a device
// whose model text begins with the prefix.
struct SgxDescriptorRow {
  const char* model;
  const char* prefix;
};
// Every row that accepts a device; SGX540B accepts the SGX540 descriptor.
extern const SgxDescriptorRow kSgxDescriptorTable[];
extern const size_t kSgxDescriptorRows;

// Outcome of the descriptor check: accepted, or the report to show.
struct SgxDescriptorVerdict {
  bool accepted = false;
  std::string kind;   // "Error" when rejected
  std::string code;   // "SGX #0059" (maker) or "SGX #0060" (model)
  std::string text;
};

// Checks the maker text (it must begin with the maker's name) and then the model text
// against `model` (the active model name) by the table. Pure.
SgxDescriptorVerdict SGX_CheckDescriptor(std::string_view model, std::string_view makerText,
                                         std::string_view modelText);
