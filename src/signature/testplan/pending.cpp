// Placeholders of the test-plan procedures until the test plans land: each logs
// "not built: NAME" once and returns 0.
#include "core/not_built.h"
#include "signature/testplan/sgx_testplan.h"

// Gives callers of the test-plan procedures functions to link against and a neutral result. The
// name in the log comes from __func__, so renaming a function changes its message too. Parameters
// are unnamed because they are not used.
int64_t SGX_LoadTestPlanFile(const std::string&) { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_OpenTestPlan(const std::string&) { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_NewTestPlan() { return ALL_NotBuilt(__func__, 0); }
// Procedures without a return value use ALL_LogNotBuilt, which needs no result to pass on.
void SGX_SaveTestPlanAsDialog() { ALL_LogNotBuilt(__func__); }
int64_t SGX_UpdateRecentFiles() { return ALL_NotBuilt(__func__, 0); }
void SGX_BuildTestTree() { ALL_LogNotBuilt(__func__); }
void SGX_BuildBadTree() { ALL_LogNotBuilt(__func__); }
int64_t SGX_GotoPrevRecord() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_GotoNextRecord() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_GotoPrevComponent() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_GotoNextComponent() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_GotoFirstRecord() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_GotoLastRecord() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_MarkGoodOrCapture() { return ALL_NotBuilt(__func__, 0); }
int64_t SGX_MarkBad() { return ALL_NotBuilt(__func__, 0); }
void SGX_ResetResults() { ALL_LogNotBuilt(__func__); }
