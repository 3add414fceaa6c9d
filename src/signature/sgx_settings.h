// The signature analysers' own settings file, "SGX_settings.txt" in the working folder:
// key=value lines read at start-up (a missing key gets its default line appended) and
// rewritten key by key when the menu or the colours window changes a setting.
#pragma once
#include <cstdint>

constexpr const char* kSgxSettingsFile = "SGX_settings.txt";
constexpr const char* kSgxDemoPlan = "testplans\\demo_A.ept";
constexpr const char* kSgxPlanFolder = "testplans";
constexpr int64_t kSgxEmptyPlanCommas = 576;   // one record of 577 empty fields
constexpr int64_t kSgxPcbImage = 5835;         // the board photograph
constexpr int64_t kSgxNoPortState = 99;        // a link state that never occurs

// Start-up load of a signature analyser, in order: the system settings (written when
// they could not be read); "SGX_settings.txt" (created when missing) with its sixteen
// keys and then the fourteen colour keys; the folder "testplans" and a test plan that
// exists (the demonstration plan, created empty when missing), loaded with its board
// photograph; the status images; the main window's background colour; and the first
// layout, redraw and generator-send requests. Main thread, once. Returns 0.
int64_t SGX_LoadSettings();
