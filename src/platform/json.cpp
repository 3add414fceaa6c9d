// JSON documents through nlohmann/json, used without exceptions.
#include "platform/json.h"

#include "platform/files.h"

namespace plat {

bool ParseJson(std::string_view text, Json& out) {
  try {
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return false;
    out = std::move(doc);
    return true;
  } catch (...) {
    return false;  // only allocation failure can get here
  }
}

bool LoadJsonFile(std::string_view path, Json& out) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  return ParseJson(bytes, out);
}

std::string PrettyJson(const Json& doc) {
  try {
    // Invalid UTF-8 in a string is replaced by U+FFFD instead of throwing; valid UTF-8
    // is written as is, not as \u escapes.
    return doc.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
  } catch (...) {
    return std::string();  // allocation failure
  }
}

}  // namespace plat
