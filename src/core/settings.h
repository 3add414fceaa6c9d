// The system settings: one JSON file, "settings/system_settings.json", read into the
// settings variables below and written back whole. Every variable is written by the
// main thread only (settings pages, calibration windows, periodic procedures).
#pragma once
#include <cstdint>
#include <optional>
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

// --- section "pwx"
extern int64_t pwxComPort;                  // COM port number of the PWX70
extern double triggerAvg;
extern std::string syncSrc;
extern double triggerLevel;
// The PWX700 trigger slope, "RISING" or "FALLING"; default "RISING".
extern std::string triggerEdge;

// --- section "trx803"
extern int64_t trx803ComPort;               // COM port of the models the tracer tick serves
extern std::string dmmIPAddress;            // bench multimeter address
extern std::string fixtureIPAddress;        // calibration fixture address
extern std::string hvAutoOff;
extern std::string baseGateClampMode;       // "ClampOnIdle" or "ClampOff"
extern double smallCurrentOffset;           // kept and written back
extern double slopeOffsetMeasuredVoltage;   // kept and written back
extern double slopeOffsetMeasuredCurrent;   // kept and written back
extern std::string liveReadings;
extern std::string trxAutoSave;             // kept and written back
extern std::string useName;
extern std::string alternateDisplayColours;
extern double sampleRate;                   // Hz
extern std::string defaultTestSetupOnStart; // kept and written back
extern std::string fileTestSetup;           // kept and written back
extern std::string saveSetupFileLocation;   // base folder of setups, e.g. "setups\"
extern std::string saveSetupPromptForName;
extern std::string saveSetupPrefix;
// 16-bit value that the curve tracer's firmware wants in register 30 beside an erase
// of its calibration ("calEraseGuard", 1..65535; default kDefaultTrxCalEraseGuard).
extern int64_t trxCalEraseGuard;
inline constexpr int64_t kDefaultTrxCalEraseGuard = 0xE2A5;
// Longest time, ms, that one collector-current point of the calibration window may run
// its pulsed supply before it is stopped unmeasured ("icPointTimeoutMs", 1000..600000;
// default 30000).
extern int64_t icPointTimeoutMs;
inline constexpr int64_t kDefaultIcPointTimeoutMs = 30000;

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

// --- section "pkm" (with "autoRange" inside it)
extern int64_t pkm600ComPort;
extern int64_t pkm620ComPort;
extern int64_t decimalPlaces;               // 3..5; also sets PKM_DecimalPlacesCh2
// Decimals of the picoammeter's channel-2 readout: follows decimalPlaces whenever the
// settings or a setup are loaded; initial 4.
extern int64_t PKM_DecimalPlacesCh2;
extern int64_t autoRunOnConnect;            // 0 or 1
extern double upThreshold;                  // percent of range, 50..200
extern double downThreshold;                // percent of range, 0.1..50
extern int64_t measurementCount;            // readings, 2..20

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
