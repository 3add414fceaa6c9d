// Setup files: a snapshot of the user's working settings (ribbon customisation,
// curve-tracer controls, picoammeter display and auto-range values, export settings,
// display modes), saved as JSON in a folder per model and restored on demand.
// Every save also writes "lastsave.json" of the model's folder. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Value of the root member "version" of every setup file written.
inline constexpr const char* kSetupFileVersion = "V26002";
// The setup written at every save and at quit, restored at start-up and model switch.
inline constexpr const char* kLastSaveFileName = "lastsave.json";

// saveSetupFileLocation + activeInstrument + "\", the folders created when missing
// (failures ignored).
std::string ALL_GetSetupsFolder();

// Writes the setup (every member, from its global) pretty-printed with CR LF line
// ends to the file and again to ALL_GetSetupsFolder() + "lastsave.json" (once when the
// file is that one), each file replaced atomically: a failed write keeps the old file.
// Returns 0 when both were written; -1 when one was not, which is logged and shown
// for each file ("Error" / "Failed to save file: " + path). Main thread.
int64_t ALL_SaveSetupJson(std::string_view file);

// Applies the setup in the file to the globals, member by member, object by object;
// after each object the file has, the members of that object with a range rule are
// put back to their fallback when out of range.
// Refuses, with a "Load Setup" message box and nothing changed, a file that is
// missing or not a JSON object ("Failed to load setup file: " + path) and a file
// whose "instrument" is not exactly activeInstrument. Redraws and recomputes nothing.
// Returns 1 when applied, 0 when refused.
int64_t ALL_LoadSetupJson(std::string_view file);

// Restores ALL_GetSetupsFolder() + "lastsave.json" at start-up and after a model
// switch: only a file above 0 bytes that parses as JSON and whose "instrument" equals
// activeInstrument exactly; then applies it with ALL_LoadSetupJson and brings the
// controls in line (ALL_ApplyRestoredSetupControls). Shows nothing. Returns 1 when
// restored, else 0.
int64_t ALL_RestoreLastSetup();

// Registers the procedure that derives the control values of a setup's shared
// members, for a family without controls of its own. The shell registers it once at
// start-up. Main thread.
void ALL_RegisterSharedControls(void (*apply)());
// True once registered (the shell's start-up refuses to run without).
bool ALL_SharedControlsRegistered();

// After a setup was applied: the active family's applyRestoredSetup, or the shared
// control values for a family without one. Main thread.
void ALL_ApplyRestoredSetupControls();
