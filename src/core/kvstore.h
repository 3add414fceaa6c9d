// Key=value settings stores: plain text files of "key=value" lines kept by the
// instrument families (settings and calibration values). Main thread only; the
// routines share the two result texts below and are not reentrant.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Last result of a finder and of the loader (main thread).
extern std::string SettingsValue;
extern std::string LoadedSettingsString;

// Loose match: the line holds key + "=" anywhere, letter case ignored; the value is
// the line with that first occurrence removed (text in front of the key stays).
// Returns whether the line matches and, if so, its value. Pure.
bool ALL_MatchSettingsLineLoose(std::string_view line, std::string_view key, std::string& value);
// Exact match: the text before the line's first "=" equals key exactly; the value is
// the text after it. Pure.
bool ALL_MatchSettingsLineExact(std::string_view line, std::string_view key, std::string& value);

// Value of the last line of the file that loosely matches key; "" when none matches
// or the file cannot be read.
std::string ALL_FindSettingsValue(std::string_view file, std::string_view key);
// Value of the last line that matches key exactly; "0" when none matches or the file
// cannot be read.
std::string ALL_FindSettingsValueExact(std::string_view file, std::string_view key);

// Value of key; when it has none (no line, or an empty value) the line key=default is
// appended (the file is created when missing) and default is the result. A failed
// append is logged and still yields default. CR and LF are taken out of the key and
// the default before they are written (logged), so that one call adds one line.
std::string ALL_LoadSettingsString(std::string_view file, std::string_view defaultValue,
                                   std::string_view key);

// Rewrites every line that loosely matches key as key + "=" + value (so a key that
// ends another key, such as Mode in OldMode=2, rewrites that line too); other lines
// are kept. A key that no line holds is not added. A missing store is left alone.
// The file is replaced atomically; a failed replace keeps the old file and is reported.
// CR and LF are taken out of the key and the value first (logged): a line break in
// them would add lines, and so keys, to the store.
void ALL_SaveSettingsValue(std::string_view file, std::string_view key, std::string_view value);
