// Setup files: the setups folder, the writer, the loader and the restore of
// "lastsave.json".
#include "common/setups.h"

#include <cmath>

#include "common/json_number.h"
#include "common/setups_members.h"
#include "core/core_state.h"
#include "core/json_values.h"
#include "core/settings.h"
#include "core/text.h"
#include "graph/graph_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "power/pwx_state.h"
#include "ribbon/ribbon_state.h"
#include "tracer/control_values.h"

namespace {

constexpr const char* kLoadTitle = "Load Setup";
constexpr const char* kSavedDateMask = "%yyyy-%mm-%dd %hh:%ii:%ss";
constexpr int64_t kGraphKeysShownId = 649;

// --- range rules of the objects "timing" and "autoRange"; bounds inclusive, NaN is out

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

void ResetIfOutside(int64_t& value, int64_t lo, int64_t hi, int64_t fallback) {
  if (value < lo || value > hi) value = fallback;
}

void ResetIfOutside(double& value, double lo, double hi, double fallback) {
  if (!InRange(value, lo, hi)) value = fallback;
}

void CorrectDecimalPlaces() {
  PKM_DecimalPlacesCh2 = decimalPlaces;
  if (decimalPlaces < 3 || decimalPlaces > 5) {
    decimalPlaces = 4;
    PKM_DecimalPlacesCh2 = 4;
  }
}

void CorrectTiming() {
  ResetIfOutside(decimationAlgo, 0, 1, 0);
  ResetIfOutside(subGraphHeight, 60, 400, 120);
  ResetIfOutside(timeDisplayMode, 0, 3, 0);
  ResetIfOutside(timebaseIndex, 0, 12, 5);
  ResetIfOutside(yScaleIndex, 0, 27, 0);
  ResetIfOutside(yAxisMode, 0, 3, 0);
  ResetIfOutside(pkmSampleRate, 0.0, 2.0, 1.0);
}

void CorrectAutoRange() {
  ResetIfOutside(modeChanOne, 0, 1, 0);
  ResetIfOutside(modeChanTwo, 0, 1, 0);
  ResetIfOutside(upThreshold, 50.0, 200.0, 101.0);
  ResetIfOutside(downThreshold, 0.1, 50.0, 5.0);
  ResetIfOutside(measurementCount, 2, 20, 5);
}

// --- writing and reading one member

plat::Json MemberValue(const SetupMember& m) {
  switch (m.kind) {
    case SetupKind::Integer: return *m.integer;
    case SetupKind::Real: return ALL_JsonNumber(*m.real);
    case SetupKind::Text: return *m.text;
    case SetupKind::Shown: return RibbonShown[m.shownId];
    case SetupKind::IntegerOfReal: return ALL_JsonNumber(std::round(*m.real));
  }
  return plat::Json();
}

void StoreMember(const SetupMember& m, const plat::Json& v) {
  switch (m.kind) {
    case SetupKind::Integer: *m.integer = ALL_JsonToInteger(v); break;
    case SetupKind::Real: *m.real = ALL_JsonToReal(v); break;
    case SetupKind::Text: *m.text = ALL_JsonToText(v); break;
    case SetupKind::Shown: RibbonShown[m.shownId] = ALL_JsonToInteger(v); break;
    case SetupKind::IntegerOfReal: *m.real = static_cast<double>(ALL_JsonToInteger(v)); break;
  }
  // Members with a second home, updated as soon as they are read.
  if (m.kind == SetupKind::Shown && m.shownId == kGraphKeysShownId) {
    GraphKeysFlag = RibbonShown[kGraphKeysShownId];
  } else if (m.integer == &decimalPlaces) {
    CorrectDecimalPlaces();
  }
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

void ApplyObject(const char* object, const plat::Json& block) {
  for (const SetupMember& m : ALL_SetupMembers()) {
    if (std::string_view(m.object) != object) continue;
    const auto it = block.find(m.name);
    if (it != block.end()) StoreMember(m, *it);
  }
  const std::string_view name(object);
  if (name == "timing") {
    CorrectTiming();
  } else if (name == "autoRange") {
    CorrectAutoRange();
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
  if (text.size() <= 2) return 0;  // the document could not be printed
  plat::ReplaceFileAtomic(file, text);
  plat::ReplaceFileAtomic(ALL_GetSetupsFolder() + kLastSaveFileName, text);
  return 0;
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
  const std::string model = ALL_UpperCase(activeInstrument);
  if (model == "PKM600" || model == "PKM620") {
    PKM_UpdateControls();
  } else {
    TRX_ApplyControlValues();
  }
  return 1;
}
