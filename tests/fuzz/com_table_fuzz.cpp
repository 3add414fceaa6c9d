// The COM-number table "settings/comports.txt": any bytes as the table, parsed, looked
// up by the opener and changed by one entry; a table written back parses to itself.
// Seeds: tables written by the program and by hand.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/comports.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const plat::ComPortMap table = plat::ParseComPortTable(plat::SplitLines(text));
  for (const auto& [number, path] : table) {
    if (number < 1 || number > plat::kMaxComNumber || path.empty()) std::abort();
  }
  if (plat::ParseComPortTable(plat::SplitLines(plat::FormatComPortTable(table))) != table) std::abort();

  // The same bytes as the table file: what the opener finds is the table the program
  // reads from it, which skips a leading byte-order mark.
  fuzzsupport::WriteInputFile(plat::kComPortTableFile, data, size);
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(plat::kComPortTableFile, lines)) std::abort();
  const plat::ComPortMap stored = plat::ParseComPortTable(lines);
  const std::string seven = plat::ComPortDevice(7);
  const auto it = stored.find(7);
  if (seven != (it == stored.end() ? std::string() : it->second)) std::abort();
  // A new entry keeps every other one.
  if (!plat::SetComPortEntry(200, "/dev/ttyFUZZ")) std::abort();
  for (const auto& [number, path] : stored) {
    if (number != 200 && plat::ComPortDevice(number) != path) std::abort();
  }
  return 0;
}
