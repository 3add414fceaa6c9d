// Descriptor texts of the instrument's EEPROM and the check of maker and model.
#include "signature/sgx_descriptor.h"

#include <iterator>

namespace {

// Turns descriptor words into text and decides whether the connected device suits the chosen
// model. SGX_CheckDescriptor tests the maker first, then looks for a table row that fits both
// model and device text. The texts keep their padding, so matching goes by prefix, and spaces are
// trimmed for the report only.
constexpr std::string_view kMakerName = "Korvalen";
constexpr size_t kMakerReportChars = 13;   // of the maker text in the report

bool BeginsWith(std::string_view text, std::string_view prefix) {
  // substr cuts at the end of the text, so a text shorter than the prefix compares unequal instead
  // of failing.
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of spaces only must leave here, since substr throws when its start lies past the end.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Rows of the same model are alternatives, and one match is enough. Since prefixes are compared, a
// longer device name that starts with a listed one is accepted too.
const SgxDescriptorRow kSgxDescriptorTable[] = {
    {"SGX400", "SGX400"},          {"SGX400", "Korvalen SGX400"},
    {"SGX401A", "SGX401A"},        {"SGX401A", "Korvalen SGX401A"},
    {"SGX500", "Korvalen SGX500"}, {"SGX540", "Korvalen SGX540"},
    {"SGX540B", "Korvalen SGX540"}, {"SGX580", "Korvalen SGX580"},
};
// The count is taken here because the header declares the array without its size.
const size_t kSgxDescriptorRows = std::size(kSgxDescriptorTable);

std::string SGX_DescriptorText(const uint16_t* words, size_t count) {
  std::string text(count, ' ');
  for (size_t i = 0; i < count; ++i) {
    const uint16_t code = words[i];
    // A code outside the range leaves the space already in place, so each character keeps its
    // word's position: 0 gives a space, 65 gives "A".
    if (code > 32 && code < 126) text[i] = static_cast<char>(code);
  }
  return text;
}

SgxDescriptorVerdict SGX_CheckDescriptor(std::string_view model, std::string_view makerText,
                                         std::string_view modelText) {
  SgxDescriptorVerdict verdict;
  if (!BeginsWith(makerText, kMakerName)) {
    verdict.kind = "Error";
    verdict.code = "SGX #0059";
    verdict.text = "USB descriptor incorrect: " + std::string(makerText.substr(0, kMakerReportChars));
    return verdict;
  }
  for (const SgxDescriptorRow& row : kSgxDescriptorTable) {
    // The model must match in full, the device text only at its start. A model without any row
    // ends in the #0060 report.
    if (model == row.model && BeginsWith(modelText, row.prefix)) {
      verdict.accepted = true;
      return verdict;
    }
  }
  verdict.kind = "Error";
  verdict.code = "SGX #0060";
  verdict.text =
      "USB descriptor incorrect, make sure you have the correct instrument selected. (Software=" +
      std::string(model) + ", Device=" + std::string(TrimSpaces(modelText)) + ")";
  return verdict;
}
