// The user's test-plan file commands: New, Open (requester or recent list), Save, and
// the eight-entry recent list kept in "SGX_settings.txt" and menu items 5440..5447.
// Requester titles and patterns are not translated. Main thread.
#pragma once
#include <cstdint>
#include <string>

// Requesters' pattern list and titles.
inline constexpr const char* kPlanPatterns = "Test (*.ept)|*.ept|All files (*.*)|*.*";
inline constexpr const char* kPlanOpenTitle = "Please choose a file to open";
inline constexpr const char* kPlanSaveTitle = "Please choose file to save";

// Loads a plan and makes it current: record 1, its generator settings applied again on
// the next pass, its name stored under SGX_TestPlanFileName, its photograph loaded, the
// recent list updated, the controls refreshed. A plan that cannot be read (SGX #0065)
// changes nothing else. Returns 0.
int64_t SGX_OpenTestPlan(const std::string& fileName);
// The open requester ("*.ept"); a chosen file is opened as above, a cancel changes
// nothing. Returns 0.
int64_t SGX_OpenTestPlanDialog();
// The save requester with the current plan's name; a chosen name gets ".ept" appended
// unless it ends so in any letter case, and the open plan is written there. The
// current plan's name and the recent list stay. Returns 0.
int64_t SGX_SaveTestPlanAsDialog();
// Advanced mode: asks for a name, writes an empty plan (one row of 576 empty cells)
// there and opens it; a cancel or a failed write changes nothing. Other modes report
// "SGX #0063". Returns 0.
int64_t SGX_NewTestPlan();
// Moves SGX_TestPlanFileName to the top of the recent list (the last of equal entries
// counts), fills empty entries with their defaults, rewrites the eight keys of
// "SGX_settings.txt" and, when menu 42 exists, items 5440..5447. Returns 0.
int64_t SGX_UpdateRecentFiles();
// Loads the photograph named in cell [1][13] into the board image (5835);
// SGX_PcbImageLoaded becomes its name, or "" when the cell is empty or the file cannot
// be loaded (the board image is then freed). Returns 0.
int64_t SGX_LoadPlanPhoto();
