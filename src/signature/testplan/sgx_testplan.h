// What the signature analysers call of the test plans: loading, opening and saving
// plans, the recent list, the trees, record navigation and results. Main thread.
#pragma once
#include <cstdint>
#include <string>

// Reads a ".ept" test-plan file into SGX_TestPlan; reports "SGX #0065" when the file
// cannot be opened. Returns 0.
int64_t SGX_LoadTestPlanFile(const std::string& fileName);
// Loads a plan, makes record 1 current, stores its name in "SGX_settings.txt", loads
// its board photograph, updates the recent list and refreshes the controls. Returns 0.
int64_t SGX_OpenTestPlan(const std::string& fileName);
// Starts a new, empty plan (Advanced mode only), asks for its name and saves it.
// Returns 0.
int64_t SGX_NewTestPlan();
// Asks for a file name ("*.ept") and saves the open plan under it.
void SGX_SaveTestPlanAsDialog();
// Moves the open plan to the top of the recent list, stores the list and puts it into
// menu items 5440..5447 when the menu exists. Returns 0.
int64_t SGX_UpdateRecentFiles();
// Rebuild the test tree and the bad tree where their tree controls exist.
void SGX_BuildTestTree();
void SGX_BuildBadTree();
// Record navigation; each refreshes the controls and asks for a redraw. Return 0.
int64_t SGX_GotoPrevRecord();
int64_t SGX_GotoNextRecord();
int64_t SGX_GotoPrevComponent();
int64_t SGX_GotoNextComponent();
int64_t SGX_GotoFirstRecord();
int64_t SGX_GotoLastRecord();
// Results of the current record. Return 0.
int64_t SGX_MarkGoodOrCapture();
int64_t SGX_MarkBad();
// Sets every record's status to "Untested" and makes record 2 current.
void SGX_ResetResults();
