#include "core/kvstore.h"

#include "core/log.h"
#include "core/text.h"
#include "platform/files.h"

std::string SettingsValue;
std::string LoadedSettingsString;

bool ALL_MatchSettingsLineLoose(std::string_view line, std::string_view key, std::string& value) {
  const std::string search = std::string(key) + "=";
  const size_t at = ALL_FindNoCase(line, search);
  if (at == std::string_view::npos) return false;
  value.assign(line.substr(0, at));
  value.append(line.substr(at + search.size()));
  return true;
}

bool ALL_MatchSettingsLineExact(std::string_view line, std::string_view key, std::string& value) {
  const size_t eq = line.find('=');
  // A line without "=" offers the empty text as its key.
  const std::string_view lineKey = eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
  if (lineKey != key) return false;
  value.assign(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1));
  return true;
}

using LineMatcher = bool (*)(std::string_view, std::string_view, std::string&);

// A key or value as it may go into a store: every CR and LF taken out, since one would
// end the line early and make a line (and so a key) of its own. Logs what it took out.
static std::string OneLine(std::string_view text, const char* procedure, const char* what,
                           std::string_view file) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  if (out.size() != text.size()) {
    ALL_WriteLog(std::string("Error ('") + procedure + "') - line breaks removed from a " + what +
                 " for " + std::string(file));
  }
  return out;
}

// Value of the last matching line; false when none matches or the file can't be read.
static bool FindLastMatch(std::string_view file, std::string_view key, LineMatcher match,
                          std::string& value) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(file, lines)) return false;
  bool found = false;
  std::string candidate;
  for (const std::string& line : lines) {
    if (match(line, key, candidate)) {
      value = candidate;
      found = true;
    }
  }
  return found;
}

std::string ALL_FindSettingsValue(std::string_view file, std::string_view key) {
  std::string value;
  if (!FindLastMatch(file, key, ALL_MatchSettingsLineLoose, value)) value.clear();
  SettingsValue = value;
  return value;
}

std::string ALL_FindSettingsValueExact(std::string_view file, std::string_view key) {
  std::string value;
  if (!FindLastMatch(file, key, ALL_MatchSettingsLineExact, value)) value = "0";
  SettingsValue = value;
  return value;
}

std::string ALL_LoadSettingsString(std::string_view file, std::string_view defaultValue,
                                   std::string_view key) {
  std::string value = ALL_FindSettingsValue(file, key);
  if (value.empty()) {
    const std::string lineKey = OneLine(key, "ALL_LoadSettingsString", "key", file);
    const std::string lineDefault = OneLine(defaultValue, "ALL_LoadSettingsString", "value", file);
    std::string line;
    // A store whose last line has no line break gets one, so that the new entry
    // starts a line of its own.
    std::string existing;
    if (plat::ReadFile(file, existing) && !existing.empty() && existing.back() != '\n' &&
        existing.back() != '\r') {
      line = "\r\n";
    }
    line.append(lineKey).append("=").append(lineDefault).append("\r\n");
    if (!plat::AppendFile(file, line)) {
      ALL_WriteLog("Error ('ALL_LoadSettingsString') - Cannot open file:" + std::string(file));
    }
    value = lineDefault;  // what the store now holds, and what the next load gives
  }
  LoadedSettingsString = value;
  return value;
}

void ALL_SaveSettingsValue(std::string_view file, std::string_view key, std::string_view value) {
  std::vector<std::string> lines;
  if (!plat::ReadTextLines(file, lines)) return;
  const std::string lineKey = OneLine(key, "ALL_SaveSettingsValue", "key", file);
  const std::string lineValue = OneLine(value, "ALL_SaveSettingsValue", "value", file);
  std::string content;
  std::string ignored;
  for (const std::string& line : lines) {
    if (ALL_MatchSettingsLineLoose(line, lineKey, ignored)) {
      content.append(lineKey).append("=").append(lineValue);
    } else {
      content.append(line);
    }
    content.append("\r\n");
  }
  if (!plat::ReplaceFileAtomic(file, content)) {
    ALL_Report("Error", "", "Error whilst trying To rename 'tmp.txt' To " + std::string(file));
  }
}
