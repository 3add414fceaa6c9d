// Setup files: the setups folder, the writer, the loader and the restore of
// "lastsave.json".
#include "common/setups.h"

#include <cmath>

#include "common/json_number.h"
#include "common/setups_members.h"
#include "core/core_state.h"
#include "core/json_values.h"
#include "core/log.h"
#include "core/model_row.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/ui.h"

namespace {

constexpr const char* kLoadTitle = "Load Setup";
constexpr const char* kSavedDateMask = "%yyyy-%mm-%dd %hh:%ii:%ss";

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }  // NaN: false

// The shared control values, registered by the shell at start-up (main thread).
void (*gSharedControls)() = nullptr;

// Applies a member's range rule to its global.
void CorrectMember(const SetupMember& m) {
  if (!m.range.active) return;
  switch (m.kind) {
    case SetupKind::Integer:
      if (!InRange(static_cast<double>(*m.integer), m.range.lo, m.range.hi)) {
        *m.integer = static_cast<int64_t>(m.range.fallback);
      }
      break;
    case SetupKind::Real:
    case SetupKind::IntegerOfReal:
      if (!InRange(*m.real, m.range.lo, m.range.hi)) *m.real = m.range.fallback;
      break;
    case SetupKind::Text:
      break;
  }
}

// --- writing and reading one member

plat::Json MemberValue(const SetupMember& m) {
  switch (m.kind) {
    case SetupKind::Integer: return *m.integer;
    case SetupKind::Real: return ALL_JsonNumber(*m.real);
    case SetupKind::Text: return *m.text;
    case SetupKind::IntegerOfReal: return ALL_JsonNumber(std::round(*m.real));
  }
  return plat::Json();
}

void StoreMember(const SetupMember& m, const plat::Json& v) {
  switch (m.kind) {
    case SetupKind::Integer: *m.integer = ALL_JsonToInteger(v); break;
    case SetupKind::Real: *m.real = ALL_JsonToReal(v); break;
    case SetupKind::Text: *m.text = ALL_JsonToText(v); break;
    case SetupKind::IntegerOfReal: *m.real = static_cast<double>(ALL_JsonToInteger(v)); break;
  }
  // Members with a second home are followed as soon as they are read.
  if (m.afterLoad != nullptr) m.afterLoad();
}

plat::Json BuildSetup() {
  plat::Json root = plat::Json::object();
  root["version"] = kSetupFileVersion;
  root["instrument"] = activeInstrument;
  root["savedDate"] = plat::FormatDate(kSavedDateMask, plat::LocalNow());
  for (const char* object : ALL_SetupObjects()) {
    plat::Json& block = root[object];
    block = plat::Json::object();
    for (const SetupMember& m : ALL_SetupMembers()) {
      if (m.loadOnly || std::string_view(m.object) != object) continue;
      block[m.name] = MemberValue(m);
    }
  }
  return root;
}

// Pretty-printed text with CR LF line ends (strings are escaped, so every line feed
// of the printed text ends a line).
std::string SetupText(const plat::Json& root) {
  const std::string pretty = plat::PrettyJson(root);
  std::string text;
  text.reserve(pretty.size() + pretty.size() / 16 + 2);
  for (char c : pretty) {
    if (c == '\n') text += '\r';
    text += c;
  }
  text += "\r\n";
  return text;
}

// Reads the object's members, then applies the range rules of all its members (also
// of those the file left out).
void ApplyObject(const char* object, const plat::Json& block) {
  for (const SetupMember& m : ALL_SetupMembers()) {
    if (std::string_view(m.object) != object) continue;
    const auto it = block.find(m.name);
    if (it != block.end()) StoreMember(m, *it);
  }
  for (const SetupMember& m : ALL_SetupMembers()) {
    if (std::string_view(m.object) == object) CorrectMember(m);
  }
}

}  // namespace

std::string ALL_GetSetupsFolder() {
  const std::string folder = saveSetupFileLocation + activeInstrument + "\\";
  // Every missing level is made, so that a base folder several levels deep also works.
  if (!plat::IsFolder(folder)) plat::CreateFolders(folder);
  return folder;
}

int64_t ALL_SaveSetupJson(std::string_view file) {
  const std::string text = SetupText(BuildSetup());
  if (text.size() <= 2) {  // the document could not be printed
    ALL_ReportSaveFailure("ALL_SaveSetupJson", file);
    return -1;
  }
  int64_t result = 0;
  if (!plat::ReplaceFileAtomic(file, text)) {
    ALL_ReportSaveFailure("ALL_SaveSetupJson", file);
    result = -1;
  }
  // The same content as the model's last setup; once is enough when that is the file.
  const std::string last = ALL_GetSetupsFolder() + kLastSaveFileName;
  if (plat::NativePath(last) != plat::NativePath(file) && !plat::ReplaceFileAtomic(last, text)) {
    ALL_ReportSaveFailure("ALL_SaveSetupJson", last);
    result = -1;
  }
  return result;
}

int64_t ALL_LoadSetupJson(std::string_view file) {
  plat::Json root;
  if (!plat::LoadJsonFile(file, root) || !root.is_object()) {
    plat::MessageBox(kLoadTitle, "Failed to load setup file: " + std::string(file));
    return 0;
  }
  const auto instrument = root.find("instrument");
  if (instrument != root.end()) {
    const std::string stored = ALL_JsonToText(*instrument);
    if (stored != activeInstrument) {
      plat::MessageBox(kLoadTitle,
                       "This setup was saved for a different instrument (" + stored + "). Cannot load.");
      return 0;
    }
  }
  for (const char* object : ALL_SetupObjects()) {
    const auto block = root.find(object);
    if (block != root.end() && block->is_object()) ApplyObject(object, *block);
  }
  return 1;
}

int64_t ALL_RestoreLastSetup() {
  const std::string path = ALL_GetSetupsFolder() + kLastSaveFileName;
  if (plat::FileSize(path) <= 0) return 0;
  plat::Json root;
  if (!plat::LoadJsonFile(path, root) || !root.is_object()) return 0;
  const auto instrument = root.find("instrument");
  if (instrument == root.end() || !instrument->is_string() ||
      instrument->get<std::string>() != activeInstrument) {
    return 0;
  }
  if (ALL_LoadSetupJson(path) == 0) return 0;
  ALL_ApplyRestoredSetupControls();
  return 1;
}

void ALL_RegisterSharedControls(void (*apply)()) { gSharedControls = apply; }

bool ALL_SharedControlsRegistered() { return gSharedControls != nullptr; }

void ALL_ApplyRestoredSetupControls() {
  void (*apply)() = ALL_ActiveModelRow().Ops().applyRestoredSetup;
  if (apply == nullptr) apply = gSharedControls;
  if (apply != nullptr) apply();
}
