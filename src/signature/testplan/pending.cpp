// Placeholders of the test-plan procedures until the test plans land: each does nothing
// and returns 0.
#include "signature/testplan/sgx_testplan.h"

int64_t SGX_LoadTestPlanFile(const std::string&) { return 0; }
int64_t SGX_OpenTestPlan(const std::string&) { return 0; }
int64_t SGX_NewTestPlan() { return 0; }
void SGX_SaveTestPlanAsDialog() {}
int64_t SGX_UpdateRecentFiles() { return 0; }
void SGX_BuildTestTree() {}
void SGX_BuildBadTree() {}
int64_t SGX_GotoPrevRecord() { return 0; }
int64_t SGX_GotoNextRecord() { return 0; }
int64_t SGX_GotoPrevComponent() { return 0; }
int64_t SGX_GotoNextComponent() { return 0; }
int64_t SGX_GotoFirstRecord() { return 0; }
int64_t SGX_GotoLastRecord() { return 0; }
int64_t SGX_MarkGoodOrCapture() { return 0; }
int64_t SGX_MarkBad() { return 0; }
void SGX_ResetResults() {}
