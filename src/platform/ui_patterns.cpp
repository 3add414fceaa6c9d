// File-dialog pattern strings into dialog name filters.
#include "platform/ui_patterns.h"

namespace plat {

namespace {

// The result is a view into the caller's text and must not outlive it. Only spaces and tabs are
// stripped; text made of nothing else gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Keeps empty parts, so "a||b" gives "a", "" and "b", and empty text gives one empty part.
// ParseFilePattern pairs parts by position and would go out of step if empty ones were dropped.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> SplitPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  for (std::string_view p : Split(text, ';')) {
    p = Trim(p);
    if (p.empty()) continue;
    // Only the whole pattern "*.*" is rewritten; "data.*" stays as it is.
    patterns.emplace_back(p == "*.*" ? "*" : p);
  }
  return patterns;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

}  // namespace

std::vector<FilePatternEntry> ParseFilePattern(std::string_view pattern) {
  std::vector<FilePatternEntry> entries;
  if (Trim(pattern).empty()) return entries;
  const std::vector<std::string_view> parts = Split(pattern, '|');
  // Even positions hold descriptions, odd ones patterns. With "A|*.a|B" the last round has i = 2
  // and no part 3, so B goes on without patterns.
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string_view description = Trim(parts[i]);
    std::vector<std::string> patterns;
    if (i + 1 < parts.size()) patterns = SplitPatterns(parts[i + 1]);
    if (description.empty() && patterns.empty()) continue;
    if (patterns.empty()) patterns.push_back("*");
    FilePatternEntry entry;
    // Must run before the patterns are moved away below, since an empty description is built from
    // them: "|*.a;*.b" is shown as "*.a;*.b".
    entry.description = description.empty() ? Join(patterns, ";") : std::string(description);
    entry.patterns = std::move(patterns);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string FileDialogFilter(const FilePatternEntry& entry) {
  std::string_view description = entry.description;
  // "CSV files (*.csv)" already names its patterns; the dialog reads the patterns
  // from the last parenthesised part, so that part is rebuilt from the real ones.
  if (!description.empty() && description.back() == ')') {
    // Searching from the end keeps earlier parentheses: "Data (old) (*.csv)" is cut to "Data
    // (old)".
    const size_t open = description.rfind('(');
    if (open != std::string_view::npos) description = Trim(description.substr(0, open));
  }
  std::string filter(description);
  // Without a description the filter is just "(*.csv)", with no leading space.
  if (!filter.empty()) filter += ' ';
  filter += '(' + Join(entry.patterns, " ") + ')';
  return filter;
}

}  // namespace plat
