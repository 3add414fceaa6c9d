// Key=value stores: any bytes as a store, searched with both finders, rewritten and
// loaded with a default. The input's first line gives the key, the bytes after it the
// value handed to the writer (line breaks and all); the whole input is the store.
// Seeds: stores of the program's families.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/kvstore.h"
#include "fuzz_support.h"
#include "platform/files.h"

namespace {

size_t LinesOf(const char* file) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(file, lines)) std::abort();
  return lines.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t firstEnd = std::min(input.find('\n'), input.size());
  const std::string key(input.substr(0, std::min(input.find('='), firstEnd)));
  // The value may hold line breaks: the writer must not make lines (and keys) of them.
  const std::string value(input.substr(std::min(firstEnd + 1, input.size()), 64));
  constexpr const char* kStore = "store.txt";
  fuzzsupport::WriteInputFile(kStore, data, size);

  ALL_FindSettingsValue(kStore, key);
  ALL_FindSettingsValueExact(kStore, key);
  const size_t before = LinesOf(kStore);
  ALL_SaveSettingsValue(kStore, key, value);
  const size_t after = LinesOf(kStore);
  // A rewrite changes lines; it never adds or removes one.
  if (after != before) std::abort();
  ALL_LoadSettingsString(kStore, "default", key);
  if (LinesOf(kStore) > after + 1) std::abort();
  return 0;
}
