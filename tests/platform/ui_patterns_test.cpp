// File-dialog pattern strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui_patterns.h"

namespace {

// Entries rendered as their dialog filters, joined by " | ".
std::string Filters(const char* pattern) {
  // Joining the entries into one string lets a single comparison catch a wrong count, order or
  // text. No entries give an empty string.
  std::string out;
  for (const plat::FilePatternEntry& e : plat::ParseFilePattern(pattern)) {
    if (!out.empty()) out += " | ";
    out += plat::FileDialogFilter(e);
  }
  return out;
}

// Descriptions and pattern lists alternate between the bars, and each pair makes one filter. In
// "Text|*.txt|Odd" the last description has no partner, so it falls back to all files as "Odd
// (*)".
TEST(FilePattern, ToDialogFilters) {
  const struct {
    const char* pattern;
    const char* filters;
  } cases[] = {
      {"CSV files (*.csv)|*.csv|All files (*.*)|*.*", "CSV files (*.csv) | All files (*)"},
      // The real patterns win over what the description says.
      {"Images (*.png, *.jpg)|*.png;*.jpg; *.jpeg", "Images (*.png *.jpg *.jpeg)"},
      {"Setup files|*.json", "Setup files (*.json)"},
      {"Data (*.txt)|*.dat", "Data (*.dat)"},
      {"|*.csv", "*.csv (*.csv)"},                  // no description
      {"Everything", "Everything (*)"},             // no pattern
      {"Text|*.txt|Odd", "Text (*.txt) | Odd (*)"},
      {"Text|*.txt||", "Text (*.txt)"},             // empty pair
      {"Text|;;", "Text (*)"},
      {"(*.log)|*.log", "(*.log)"},
      {"", ""},
      {"  ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Filters(c.pattern), c.filters) << c.pattern;
}

// The parsed description keeps its bracketed part, so it is FileDialogFilter that swaps it for the
// real patterns. Patterns differing only in case both stay, and "*.*" is already "*" after
// parsing.
TEST(FilePattern, EntriesKeepDescriptionAndPatterns) {
  const auto entries = plat::ParseFilePattern(" PNG image (*.png) | *.png ;*.PNG|All (*.*)|*.*");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].description, "PNG image (*.png)");
  EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.png", "*.PNG"}));
  EXPECT_EQ(entries[1].description, "All (*.*)");
  EXPECT_EQ(entries[1].patterns, (std::vector<std::string>{"*"}));
}

}  // namespace
