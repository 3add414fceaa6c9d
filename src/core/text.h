// Small text helpers shared by the whole program. Pure and thread-safe.
#pragma once
#include <string>
#include <string_view>

// Letter case of the ASCII letters A-Z; other bytes (UTF-8 included) are kept.
std::string ALL_UpperCase(std::string_view text);
std::string ALL_LowerCase(std::string_view text);

// Position of the first occurrence of `needle` in `text`, letter case of A-Z ignored;
// std::string_view::npos when there is none.
size_t ALL_FindNoCase(std::string_view text, std::string_view needle);
