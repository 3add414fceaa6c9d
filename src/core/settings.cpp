#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "core/core_state.h"
#include "core/json_values.h"
#include "core/log.h"
#include "core/model_row.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/secret.h"

std::string checkWebsiteForUpdate, dateOfLastUpdateCheck, zeloInstallID;
int64_t calEraseGuard;
int64_t trx803ComPort;
std::string dmmIPAddress, fixtureIPAddress;
std::string liveReadings, alternateDisplayColours;
double sampleRate;
std::string saveSetupFileLocation, saveSetupPromptForName, saveSetupPrefix;
std::string csvFileLocation, csvFileEnabled, csvAutoName, csvPrefix;
std::string pngFileLocation, pngFileEnabled, pngAutoName, pngPrefix, pngCaptureArea;
std::string includeSubGraph, pngIncludeTopRibbon, includeLeftRibbon, includeRightRibbon;
std::string pngUseCSVName;
std::string saveFileName, namingSaveFileLocation, runNumber, prependRunNumber;
std::string appendRunNumber, dateFormat, appendDate, appendTime, useSpaces;
std::string useUnderscores, dateDashs, timeDots;
int64_t decimalPlaces, PKM_DecimalPlacesCh2;
int64_t ribbonGap, metadataOverlayBehind;
int64_t csvEnabled, httpEnabled, mqttEnabled, intervalMode, intervalValue;
std::string csvDirectory, httpURL, httpAuthToken;

namespace {

// The file on disk could not be read at the last load: it is left as it is, and no
// save of this run replaces it. Main thread; reset by ALL_ResetSettings.
bool gLeaveFileAlone;
bool gLeaveFileAloneLogged;      // the first refused save has been logged
// "httpAuthToken" as the file held it at the last load or save (protected, or an old
// plain token): written back as it was when the token cannot be protected now.
std::string gStoredToken;
bool gTokenWarningLogged;        // the failure to protect has been logged
// What the user is told about the last load that found a file and could not use it:
// "" when there is nothing to tell, or it was taken. Main thread.
std::string gLoadNotice;

constexpr const char* kDamagedDateMask = "%yyyy%mm%dd-%hh%ii%ss";

using Kind = SettingKind;
using Setting = SettingMember;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

constexpr Setting T(const char* s, const char* m, std::string* v, const char* d) { return SettingText(s, m, v, d); }
// The active model: its default is the fallback row's name, which the model table gives.
constexpr Setting ModelName(const char* s, const char* m, std::string* v) {
  return {s, m, Kind::Text, v, nullptr, nullptr, nullptr, 0, 0.0, true};
}
constexpr Setting I(const char* s, const char* m, int64_t* v, int64_t d) { return SettingInteger(s, m, v, d); }
constexpr Setting N(const char* s, const char* m, double* v, double d) { return SettingNumber(s, m, v, d); }
// Colour members carry no default here: the palette's defaults live with the palette.
constexpr Setting C(const char* m, int64_t* v) {
  return {"colours", m, Kind::Integer, nullptr, v, nullptr, nullptr, 0, 0.0, false};
}
constexpr Setting Ranged(Setting s, double lo, double hi) { return SettingRanged(s, lo, hi); }

// The file's members in the file's order.
const Setting kSharedSettings[] = {
    ModelName("general", "activeInstrument", &activeInstrument),
    T("general", "checkWebsiteForUpdate", &checkWebsiteForUpdate, "Yes"),
    T("general", "dateOfLastUpdateCheck", &dateOfLastUpdateCheck, "02/03/2025"),
    T("general", "language", &language, "English"),
    T("general", "zeloInstallID", &zeloInstallID, ""),
    Ranged(I("general", "calEraseGuard", &calEraseGuard, 0xA55A), 1, 0xFFFF),
    I("trx803", "comPort", &trx803ComPort, 1),
    T("trx803", "dmmIPAddress", &dmmIPAddress, "192.168.1.50"),
    T("trx803", "fixtureIPAddress", &fixtureIPAddress, "192.168.1.51"),
    T("trx803", "liveReadings", &liveReadings, "Realtime"),
    T("trx803", "alternateDisplayColours", &alternateDisplayColours, "No"),
    N("trx803", "sampleRate", &sampleRate, 50.0),
    T("trx803", "saveSetupFileLocation", &saveSetupFileLocation, "setups\\"),
    T("trx803", "saveSetupPromptForName", &saveSetupPromptForName, "Yes"),
    T("trx803", "saveSetupPrefix", &saveSetupPrefix, "Setup"),
    T("csv", "fileLocation", &csvFileLocation, "results\\"),
    T("csv", "fileEnabled", &csvFileEnabled, "Yes"),
    T("csv", "autoName", &csvAutoName, "No"),
    T("csv", "prefix", &csvPrefix, "Export"),
    T("png", "fileLocation", &pngFileLocation, "results\\"),
    T("png", "fileEnabled", &pngFileEnabled, "Yes"),
    T("png", "autoName", &pngAutoName, "No"),
    T("png", "prefix", &pngPrefix, "Capture"),
    T("png", "captureArea", &pngCaptureArea, "Graph"),
    T("png", "includeSubGraph", &includeSubGraph, "Yes"),
    T("png", "includeTopRibbon", &pngIncludeTopRibbon, "No"),
    T("png", "includeLeftRibbon", &includeLeftRibbon, "No"),
    T("png", "includeRightRibbon", &includeRightRibbon, "No"),
    T("png", "useCSVName", &pngUseCSVName, "No"),
    T("naming", "saveFileName", &saveFileName, "Sample"),
    T("naming", "saveFileLocation", &namingSaveFileLocation, "savedimages\\"),
    T("naming", "runNumber", &runNumber, "0000"),
    T("naming", "prependRunNumber", &prependRunNumber, "No"),
    T("naming", "appendRunNumber", &appendRunNumber, "Yes"),
    T("naming", "dateFormat", &dateFormat, "YYYYDDMM"),
    T("naming", "appendDate", &appendDate, "Yes"),
    T("naming", "appendTime", &appendTime, "Yes"),
    T("naming", "useSpaces", &useSpaces, "No"),
    T("naming", "useUnderscores", &useUnderscores, "Yes"),
    T("naming", "dateDashs", &dateDashs, "No"),
    T("naming", "timeDots", &timeDots, "No"),
    Ranged(I("pkm", "decimalPlaces", &decimalPlaces, 4), 3, 5),
    Ranged(I("display", "ribbonGap", &ribbonGap, 2), 1, 4),
    I("display", "metadataOverlayBehind", &metadataOverlayBehind, 0),
    C("masterCanvas", &colours.masterCanvas),
    C("controlBackground", &colours.controlBackground),
    C("controlPaper", &colours.controlPaper),
    C("controlPaperActive", &colours.controlPaperActive),
    C("controlText", &colours.controlText),
    C("controlTextDim", &colours.controlTextDim),
    C("tablePaperEven", &colours.tablePaperEven),
    C("tablePaperOdd", &colours.tablePaperOdd),
    C("tableText", &colours.tableText),
    C("graphBackground", &colours.graphBackground),
    C("graphPaper", &colours.graphPaper),
    C("graphMinor", &colours.graphMinor),
    C("graphMajor", &colours.graphMajor),
    C("graphText", &colours.graphText),
    C("smorgasbordBackground", &colours.smorgasbordBackground),
    I("pipeline", "csvEnabled", &csvEnabled, 0),
    I("pipeline", "httpEnabled", &httpEnabled, 0),
    I("pipeline", "mqttEnabled", &mqttEnabled, 0),
    Ranged(I("pipeline", "intervalMode", &intervalMode, 0), 0, 1),
    Ranged(I("pipeline", "intervalValue", &intervalValue, 100), 1, kUnbounded),
    T("pipeline", "csvDirectory", &csvDirectory, "stream\\"),
    T("pipeline", "httpURL", &httpURL, ""),
    T("pipeline", "httpAuthToken", &httpAuthToken, ""),
};

// The file's members in the file's order: the shared table with the families' blocks
// placed in it (ALL_InstallFamilySettings).
std::vector<Setting> gMembers(std::begin(kSharedSettings), std::end(kSharedSettings));
bool gFamiliesInstalled;

bool SameKey(const Setting& s, std::string_view section, std::string_view member) {
  return section == s.section && member == s.member;
}

// The place just after the member named "section.member" (the section may hold a
// dot itself: the member's name is after the last one); nullopt when there is none.
std::optional<size_t> PlaceAfter(const std::vector<Setting>& members, std::string_view key) {
  const size_t dot = key.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < members.size(); ++i) {
    if (SameKey(members[i], key.substr(0, dot), key.substr(dot + 1))) return i + 1;
  }
  return std::nullopt;
}

bool IsTokenMember(const Setting& s) { return s.text == &httpAuthToken; }

void ReadMember(const Setting& s, const plat::Json& section) {
  const auto it = section.find(s.member);
  if (it == section.end()) return;
  switch (s.kind) {
    case Kind::Text:
      *s.text = ALL_JsonToText(*it);
      if (IsTokenMember(s)) gStoredToken = *s.text;
      if (IsTokenMember(s) && !s.text->empty()) {
        // A token that is not in protected form is an old plain one: take it as is.
        std::string clear;
        if (plat::UnprotectText(*s.text, clear)) *s.text = clear;
      }
      break;
    case Kind::Integer:
      *s.integer = ALL_JsonToInteger(*it);
      break;
    case Kind::Number:
      *s.number = ALL_JsonToReal(*it);
      break;
  }
}

// The object that holds the members of a section, nullptr when it is missing or not
// an object.
const plat::Json* FindSection(const plat::Json& root, std::string_view section) {
  if (!root.is_object()) return nullptr;
  const size_t dot = section.find('.');
  const std::string outer(section.substr(0, dot));
  const auto it = root.find(outer);
  if (it == root.end() || !it->is_object()) return nullptr;
  if (dot == std::string_view::npos) return &*it;
  const auto inner = it->find(std::string(section.substr(dot + 1)));
  if (inner == it->end() || !inner->is_object()) return nullptr;
  return &*inner;
}

// A known model stored in another letter case takes its own spelling (every later
// comparison is exact); outside developer mode, a model offered only there runs as
// the fallback model.
void ApplyModelFallback() {
  const ModelRow* row = ALL_FindModelRow(activeInstrument);
  if (row == nullptr) return;
  activeInstrument = row->name;
  if (DeveloperModeFlag == 0 && row->developerOnly) activeInstrument = ALL_FallbackModelRow().name;
}

// Keeps a settings file that is not valid JSON beside it, named with the date and
// time ("settings/system_settings.json.bad-20250305-140709"), so that the defaults
// written next do not destroy what the user had. The kept name; "" when it could not
// be kept.
std::string KeepDamagedFile() {
  const std::string base = std::string(kSystemSettingsFile) + ".bad-" +
                           plat::FormatDate(kDamagedDateMask, plat::LocalNow());
  std::string kept = base;
  for (int n = 2; plat::FileSize(kept) != -1; ++n) {
    if (n > 99) return "";
    kept = base + "-" + std::to_string(n);
  }
  return plat::RenameFile(kSystemSettingsFile, kept) ? kept : "";
}

// The protected form of the token to write: sealed now, or, when it cannot be sealed
// (no usable key), the text the file held, which is never weaker than what is there.
std::string TokenForFile(const std::string& token) {
  if (token.empty()) return "";
  const std::string sealed = plat::ProtectText(token);
  if (!sealed.empty()) return sealed;
  if (!gTokenWarningLogged) {
    gTokenWarningLogged = true;
    ALL_WriteLog("Error ('ALL_SaveSystemSettings') - Cannot protect the HTTP token; the stored value is kept as it was");
  }
  return gStoredToken;
}

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }  // NaN: false

const Setting* FindSetting(const void* variable) {
  for (const Setting& s : gMembers) {
    if (variable == s.text || variable == s.integer || variable == s.number) return &s;
  }
  return nullptr;
}

// Puts a ranged member back to its default when its value lies outside its range.
bool Correct(const Setting& s) {
  if (!s.ranged) return false;
  switch (s.kind) {
    case Kind::Integer:
      if (InRange(static_cast<double>(*s.integer), s.lo, s.hi)) return false;
      *s.integer = s.integerDefault;
      return true;
    case Kind::Number:
      if (InRange(*s.number, s.lo, s.hi)) return false;
      *s.number = s.numberDefault;
      return true;
    case Kind::Text:
      return false;
  }
  return false;
}

void CorrectRanges() {
  for (const Setting& s : gMembers) {
    if (Correct(s) && s.integer == &decimalPlaces) PKM_DecimalPlacesCh2 = decimalPlaces;
  }
}

plat::Json& SectionForWrite(plat::Json& root, std::string_view section) {
  const size_t dot = section.find('.');
  plat::Json& outer = root[std::string(section.substr(0, dot))];
  if (dot == std::string_view::npos) return outer;
  return outer[std::string(section.substr(dot + 1))];
}

plat::Json BuildNicknames() {
  plat::Json block = plat::Json::object();
  plat::Json old;
  if (plat::FileSize(kSystemSettingsFile) >= 1 && plat::LoadJsonFile(kSystemSettingsFile, old) &&
      old.is_object()) {
    const auto it = old.find("channelNicknames");
    if (it != old.end() && it->is_object()) {
      for (const auto& [model, names] : it->items()) {
        if (model == activeInstrument) continue;  // rebuilt from memory below
        plat::Json copy = plat::Json::object();
        if (names.is_object()) {
          for (const auto& [channel, nick] : names.items()) copy[channel] = ALL_JsonToText(nick);
        }
        block[model] = std::move(copy);
      }
    }
  }
  const int64_t count = std::min<int64_t>(ChannelNicknameCount, static_cast<int64_t>(std::size(ChannelNickname)) - 1);
  if (count > 0) {
    plat::Json mine = plat::Json::object();
    for (int64_t ch = 1; ch <= count; ++ch) mine["CH" + std::to_string(ch)] = ChannelNickname[ch];
    block[activeInstrument] = std::move(mine);
  }
  return block;
}

}  // namespace

bool ALL_IsPlainLanguageName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == ' ' || c == '-' || c == '(' || c == ')' ||
                       c >= 0x80;  // bytes of UTF-8 letters; never a separator or a dot
    if (!plain) return false;
  }
  return true;
}

bool ALL_InstallFamilySettings(std::span<const std::span<const SettingsBlock>> families) {
  std::vector<Setting> members(std::begin(kSharedSettings), std::end(kSharedSettings));
  for (const std::span<const SettingsBlock> blocks : families) {
    for (const SettingsBlock& block : blocks) {
      const std::optional<size_t> place = PlaceAfter(members, block.after);
      std::string twice;
      for (const Setting& m : block.members) {
        if (std::ranges::any_of(members, [&](const Setting& s) { return SameKey(s, m.section, m.member); })) {
          twice = std::string(m.section) + "." + m.member;
        }
      }
      if (!place || !twice.empty()) {
        ALL_WriteLog(std::string("Error ('ALL_InstallFamilySettings') - ") +
                     (place ? "member " + twice + " is there twice" : "no member " + std::string(block.after)));
        gMembers.assign(std::begin(kSharedSettings), std::end(kSharedSettings));
        gFamiliesInstalled = false;
        return false;
      }
      members.insert(members.begin() + static_cast<std::ptrdiff_t>(*place), block.members.begin(),
                     block.members.end());
    }
  }
  gMembers = std::move(members);
  gFamiliesInstalled = true;
  return true;
}

bool ALL_FamilySettingsInstalled() { return gFamiliesInstalled; }

std::optional<SettingRange> ALL_FindSettingRange(const void* variable) {
  const Setting* s = FindSetting(variable);
  if (s == nullptr || !s->ranged) return std::nullopt;
  const double fallback =
      s->kind == Kind::Integer ? static_cast<double>(s->integerDefault) : s->numberDefault;
  return SettingRange{s->lo, s->hi, fallback};
}

bool ALL_CorrectSetting(const void* variable) {
  const Setting* s = FindSetting(variable);
  return s != nullptr && Correct(*s);
}

void ALL_ResetSettings() {
  gLoadNotice.clear();
  gLeaveFileAlone = false;
  gLeaveFileAloneLogged = false;
  gStoredToken.clear();
  gTokenWarningLogged = false;
  for (const Setting& s : gMembers) {
    if (!s.hasDefault) continue;
    switch (s.kind) {
      case Kind::Text:
        *s.text = s.textDefault != nullptr ? s.textDefault : ALL_FallbackModelRow().name;
        break;
      case Kind::Integer: *s.integer = s.integerDefault; break;
      case Kind::Number: *s.number = s.numberDefault; break;
    }
  }
  PKM_DecimalPlacesCh2 = decimalPlaces;
}

int64_t ALL_LoadSystemSettings() {
  if (plat::FileSize(kSystemSettingsFile) < 1) return 0;  // missing, empty or a folder
  std::string bytes;
  const std::string where = plat::WorkingFolder();
  if (!plat::ReadFile(kSystemSettingsFile, bytes)) {
    // There is a file, but not for us to read (its rights): never replace it.
    gLeaveFileAlone = true;
    ALL_WriteLog(std::string("Error ('ALL_LoadSystemSettings') - Cannot read file:") + kSystemSettingsFile +
                 "; running on defaults, the file is left as it is");
    gLoadNotice = "The settings file " + where + kSystemSettingsFile +
                  " cannot be read, so every setting is at its default for this run.\n\n"
                  "The file is left as it is, and this run saves no settings.";
    return 0;
  }
  plat::Json root;
  if (!plat::ParseJson(bytes, root)) {
    const std::string kept = KeepDamagedFile();
    if (kept.empty()) {
      gLeaveFileAlone = true;
      ALL_WriteLog(std::string("Error ('ALL_LoadSystemSettings') - ") + kSystemSettingsFile +
                   " is not valid JSON and cannot be kept aside; running on defaults, the file is left as it is");
      gLoadNotice = "The settings file " + where + kSystemSettingsFile +
                    " is damaged, so every setting is at its default for this run.\n\n"
                    "It could not be kept aside, so it is left as it is, and this run saves no settings.";
    } else {
      ALL_WriteLog(std::string("Error ('ALL_LoadSystemSettings') - ") + kSystemSettingsFile +
                   " is not valid JSON; kept as " + kept + "; starting with defaults");
      gLoadNotice = "The settings file " + where + kSystemSettingsFile +
                    " is damaged, so every setting went back to its default.\n\n"
                    "The damaged file was kept as " + where + kept + ".";
    }
    return 0;
  }
  gLeaveFileAlone = false;

  for (const Setting& s : gMembers) {
    if (const plat::Json* section = FindSection(root, s.section); section != nullptr) ReadMember(s, *section);
  }
  ApplyModelFallback();
  // The language name becomes part of a file name: take only plain names.
  if (!ALL_IsPlainLanguageName(language)) language = "English";
  if (FindSection(root, "pkm") != nullptr) PKM_DecimalPlacesCh2 = decimalPlaces;
  CorrectRanges();
  return 1;
}

std::string ALL_TakeSettingsNotice() {
  std::string notice;
  notice.swap(gLoadNotice);
  return notice;
}

void ALL_SaveSystemSettings() {
  if (gLeaveFileAlone) {
    if (!gLeaveFileAloneLogged) {
      gLeaveFileAloneLogged = true;
      ALL_WriteLog(std::string("Error ('ALL_SaveSystemSettings') - Not saved: ") + kSystemSettingsFile +
                   " could not be read and is left as it is");
    }
    return;
  }
  plat::Json root = plat::Json::object();
  root["version"] = 1;
  std::string tokenText;
  for (const Setting& s : gMembers) {
    plat::Json& section = SectionForWrite(root, s.section);
    switch (s.kind) {
      case Kind::Text:
        if (IsTokenMember(s)) {
          tokenText = TokenForFile(*s.text);
          section[s.member] = tokenText;
        } else {
          section[s.member] = *s.text;
        }
        break;
      case Kind::Integer: section[s.member] = *s.integer; break;
      case Kind::Number: section[s.member] = *s.number; break;
    }
  }
  root["channelNicknames"] = BuildNicknames();

  plat::CreateFolder("settings");
  const std::string text = plat::PrettyJson(root);
  // An empty text means the document could not be printed: keep the old file.
  if (text.empty() || !plat::ReplaceFileAtomic(kSystemSettingsFile, text)) {
    ALL_WriteLog(std::string("Error ('ALL_SaveSystemSettings') - Cannot write file:") + kSystemSettingsFile);
    return;
  }
  gStoredToken = tokenText;
}
