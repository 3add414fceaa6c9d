/*
 * Folds case one byte at a time through two helpers that ignore the locale, so a text keeps its
 * length and a found position fits the original text.
 */
#include "core/text.h"

static char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
static char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ALL_UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string ALL_LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

size_t ALL_FindNoCase(std::string_view text, std::string_view needle) {
  // An empty needle is found at 0, even in an empty text.
  if (needle.empty()) return 0;
  if (needle.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && LowerChar(text[i + k]) == LowerChar(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}
