// JSON documents: nlohmann/json with ordered objects, so that files keep the member
// order in which the program writes them. Include only where JSON is handled.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace plat {

using Json = nlohmann::ordered_json;

// Parses text; false (and `out` untouched) when it is not valid JSON. Never throws.
bool ParseJson(std::string_view text, Json& out);
// Reads and parses a file; false when it cannot be read or is not valid JSON.
bool LoadJsonFile(std::string_view path, Json& out);
// Pretty-printed text: two-blank indent, one member per line, UTF-8 kept as is.
std::string PrettyJson(const Json& doc);

}  // namespace plat
