// The system settings: one JSON file, "settings/system_settings.json", read into the
// settings variables below and written back whole. Every variable is written by the
// main thread only (settings pages, calibration windows, periodic procedures).
// The members only one family uses are declared in that family's state header and
// given to the file through the family's operation table (SettingsBlock below).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// --- section "general"
extern std::string checkWebsiteForUpdate;   // "Yes"/"No"; no update check is made
extern std::string dateOfLastUpdateCheck;   // kept and written back
// `activeInstrument` and `language` are stored here too (declared in core_state.h).
extern std::string zeloInstallID;           // installation id copied into data files
// The erase guard: the 16-bit value that picoammeters and power analysers expect in
// register 30 beside an erase request of their stored calibration. It belongs to the
// instruments' firmware, so it is a setting rather than a constant in the program:
// 1..65535 (0 would send an erase without its guard), default 0xA55A (42330); a
// value outside that range falls back to it.
extern int64_t calEraseGuard;

// --- section "pwx": the power analysers' own (power/pwx_state.h)

// --- section "trx803": the members that more than the curve tracer uses (the curve
// tracer's own are in tracer/trx_state.h)
extern int64_t trx803ComPort;               // COM port of the models the tracer tick serves
extern std::string dmmIPAddress;            // bench multimeter address
extern std::string fixtureIPAddress;        // calibration fixture address
extern std::string liveReadings;
extern std::string alternateDisplayColours;
extern double sampleRate;                   // Hz
extern std::string saveSetupFileLocation;   // base folder of setups, e.g. "setups\"
extern std::string saveSetupPromptForName;
extern std::string saveSetupPrefix;

// --- section "csv"
extern std::string csvFileLocation;
extern std::string csvFileEnabled;
extern std::string csvAutoName;
extern std::string csvPrefix;

// --- section "png"
extern std::string pngFileLocation;
extern std::string pngFileEnabled;
extern std::string pngAutoName;
extern std::string pngPrefix;
extern std::string pngCaptureArea;
extern std::string includeSubGraph;
extern std::string pngIncludeTopRibbon;
extern std::string includeLeftRibbon;
extern std::string includeRightRibbon;
extern std::string pngUseCSVName;

// --- section "naming"
extern std::string saveFileName;
extern std::string namingSaveFileLocation;  // kept and written back
extern std::string runNumber;
extern std::string prependRunNumber;
extern std::string appendRunNumber;
extern std::string dateFormat;
extern std::string appendDate;
extern std::string appendTime;
extern std::string useSpaces;
extern std::string useUnderscores;
extern std::string dateDashs;
extern std::string timeDots;

// --- section "pkm": the members the ribbon shares (the picoammeters' own, with the
// object "autoRange" inside the section, are in picoammeter/pkm_state.h)
extern int64_t decimalPlaces;               // 3..5; also sets PKM_DecimalPlacesCh2
// Decimals of the picoammeter's channel-2 readout: follows decimalPlaces whenever the
// settings or a setup are loaded; initial 4.
extern int64_t PKM_DecimalPlacesCh2;

// --- section "display"
extern int64_t ribbonGap;                   // pixels, 1..4
extern int64_t metadataOverlayBehind;       // 0 or 1

// --- section "pipeline"
extern int64_t csvEnabled;
extern int64_t httpEnabled;
extern int64_t mqttEnabled;
extern int64_t intervalMode;                // 0 or 1
extern int64_t intervalValue;               // 1 or more
extern std::string csvDirectory;
extern std::string httpURL;
extern std::string httpAuthToken;           // clear text in memory; protected on disk

// The settings file and the temporary file beside it.
inline constexpr const char* kSystemSettingsFile = "settings/system_settings.json";

// One member of the settings file and the variable behind it (one of the three
// pointers, by kind). A ranged member's value outside lo..hi (bounds inclusive, NaN
// outside) falls back to its default, in the settings load and the setup load alike.
enum class SettingKind { Text, Integer, Number };
struct SettingMember {
  const char* section;  // "pkm.autoRange" is the object "autoRange" inside "pkm"
  const char* member;
  SettingKind kind;
  std::string* text;
  int64_t* integer;
  double* number;
  const char* textDefault;  // nullptr: the fallback model's name (core/model_row.h)
  int64_t integerDefault;
  double numberDefault;
  bool hasDefault;
  bool ranged = false;
  double lo = 0.0;
  double hi = 0.0;
};

constexpr SettingMember SettingText(const char* s, const char* m, std::string* v, const char* d) {
  return {s, m, SettingKind::Text, v, nullptr, nullptr, d, 0, 0.0, true};
}
constexpr SettingMember SettingInteger(const char* s, const char* m, int64_t* v, int64_t d) {
  return {s, m, SettingKind::Integer, nullptr, v, nullptr, nullptr, d, 0.0, true};
}
constexpr SettingMember SettingNumber(const char* s, const char* m, double* v, double d) {
  return {s, m, SettingKind::Number, nullptr, nullptr, v, nullptr, 0, d, true};
}
constexpr SettingMember SettingRanged(SettingMember s, double lo, double hi) {
  s.ranged = true;
  s.lo = lo;
  s.hi = hi;
  return s;
}

// A run of a family's members, placed in the file right after the member named by
// `after` ("section.member", a member of the shared table or of a block placed
// before), so that the file keeps one order whatever folder declares a member.
struct SettingsBlock {
  const char* after;
  std::span<const SettingMember> members;
};

// Makes the families' blocks members of the settings file, in the given order,
// replacing those of an earlier call. False (logged, and the file's members stay the
// shared ones) when a block's place is not a member or a member is there twice.
// Main thread, before ALL_ResetSettings.
bool ALL_InstallFamilySettings(std::span<const std::span<const SettingsBlock>> families);

// True once ALL_InstallFamilySettings succeeded: without the families' members a
// save would drop them from the file. Main thread.
bool ALL_FamilySettingsInstalled();

// Gives every settings variable of this header its default. Main thread.
void ALL_ResetSettings();

// The range rule of a setting with one: a value outside lo..hi (bounds inclusive,
// NaN outside) falls back to `fallback`, its default.
struct SettingRange {
  double lo;
  double hi;
  double fallback;
};

// The range rule of the setting stored in `variable` (the address of one of the
// variables above); nullopt for a setting without one or another address. Pure.
std::optional<SettingRange> ALL_FindSettingRange(const void* variable);

// Puts the setting stored in `variable` back to its default when its value lies
// outside its range. True when it did. Main thread.
bool ALL_CorrectSetting(const void* variable);

// Reads "settings/system_settings.json" into the settings (and the palette, the
// active model in its own spelling, and the language), correcting values out of
// range. Returns 1 when the file was read and parsed; 0 (nothing changes) when it is
// missing, empty, a folder, unreadable or not valid JSON. A file that is not valid
// JSON is first kept beside it as ".bad-<yyyymmdd>-<hhiiss>", and that is logged; a
// file that cannot be read (or kept aside) is logged and left alone: no save of this
// run replaces it. Main thread.
int64_t ALL_LoadSystemSettings();

// What the user must be told after a load that found a settings file and could not
// use it (damaged or unreadable): which file, that the defaults are in force and
// where the old file was kept, or that it was left alone. "" when there is nothing to
// tell; a notice is given once. Main thread.
std::string ALL_TakeSettingsNotice();

// Writes every setting to "settings/system_settings.json" (atomically; the old file
// survives any failure, which is logged), keeping the other models' channel
// nicknames of the old file. The HTTP token is written protected; when it cannot be
// protected, the value the file held is written back (logged once). Writes nothing
// (logged once) while the last load left an unreadable file alone. Main thread.
void ALL_SaveSystemSettings();

// True for a language name that may become part of a file name: letters (UTF-8
// letters included), digits, blanks, "-", "(" and ")". Pure.
bool ALL_IsPlainLanguageName(const std::string& name);
