// Fuzz target: the markdown converter of the help viewer (the manuals are files the
// user may edit), with its inline rules and anchor ids.
#include <string_view>

#include "common/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Manuals are a few hundred short lines; each inline rule rescans its line once per
  // replacement, so very long single lines only slow the search down.
  if (size > (1u << 14)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string page = ALL_ConvertMarkdownToHtml(text);
  if (page.size() < 14 || page.compare(page.size() - 14, 14, "</body></html>") != 0) __builtin_trap();
  ALL_ConvertMarkdownInline(text);
  ALL_MakeAnchorId(text);
  return 0;
}
