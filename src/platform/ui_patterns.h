// The program's file-dialog patterns: "CSV files (*.csv)|*.csv|All files (*.*)|*.*",
// pairs of a description and its patterns (several joined by ";"). Pure functions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FilePatternEntry {
  std::string description;            // as shown, e.g. "CSV files (*.csv)"
  std::vector<std::string> patterns;  // wildcard patterns, e.g. {"*.csv"}
};

// Splits a pattern string into its entries. Patterns are trimmed and "*.*" becomes
// "*" (every file, as on the system the patterns were written for). A description
// without patterns after it gets {"*"}; an empty description shows the patterns.
// Empty pairs are skipped; an empty string gives no entries.
std::vector<FilePatternEntry> ParseFilePattern(std::string_view pattern);

// The entry as a name filter of the file dialog: the description without its own
// closing "(...)" part, then the patterns in parentheses: "CSV files (*.csv)".
std::string FileDialogFilter(const FilePatternEntry& entry);

}  // namespace plat
