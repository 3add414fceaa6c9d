// Record navigation and Good/Bad results.
#include "signature/testplan/sgx_navigation.h"

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "platform/ui.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan_testing.h"

namespace {

// Row 1 is the plan row, so the loops that walk or reset records start or stop here and leave that
// row out.
constexpr int64_t kFirstRecord = 2;
constexpr int64_t kMarkWaitMs = 150;   // the user sees the mark before the next record

// While null, the real sleep is used; a hook set here replaces the pause entirely, so a test need
// not block.
void (*g_markWait)(int64_t) = nullptr;   // test hook; main thread

// The display follows the new current record.
int64_t Refresh() {
  // Works from SGX_RecordIndex as it stands, so callers change the index and cells first.
  SGX_RefreshControls();
  SGX_ScopeRedrawFlag = 1;
  return 0;
}

// Record 2, or the plan row when the plan has no records: the index stays in the table.
int64_t FirstRecord() { return std::min(kFirstRecord, std::max<int64_t>(SGX_PlanLastRow(), 1)); }

const std::string& Component(int64_t row) { return SGX_PlanCell(row, kComponentColumn); }

int64_t Mark(const char* status) {
  // The row is taken before the index advances, so signature and status land in the same record.
  const int64_t k = SGX_RecordIndex;
  if (k < 1 || k > SGX_PlanLastRow()) return 0;
  // The flag 1 sends the signature to the block from column 288 on, while the status below goes to
  // column 9 of the first block.
  SGX_StoreSignatureInRecord(k, 1);
  SGX_SetPlanCell(k, kStatusColumn, status);
  // At the last row the index stays put, so marking again overwrites that record.
  SGX_IncrementRecordIndex();
  if (g_markWait != nullptr) {
    g_markWait(kMarkWaitMs);
  } else {
    plat::SleepMs(kMarkWaitMs);
  }
  return Refresh();
}

}  // namespace

void SGX_SetMarkWaitForTest(void (*wait)(int64_t ms)) { g_markWait = wait; }

int64_t SGX_GotoNextRecord() {
  SGX_IncrementRecordIndex();
  return Refresh();
}

int64_t SGX_GotoPrevRecord() {
  SGX_DecrementRecordIndex();
  return Refresh();
}

int64_t SGX_GotoFirstRecord() {
  // With R = 5 this gives min(2, 5) = 2; with R = 1 or 0 it gives 1.
  SGX_RecordIndex = FirstRecord();
  return Refresh();
}

int64_t SGX_GotoLastRecord() {
  SGX_RecordIndex = std::max<int64_t>(SGX_PlanLastRow(), 1);
  return Refresh();
}

int64_t SGX_GotoNextComponent() {
  const int64_t last = SGX_PlanLastRow();
  const std::string current = Component(SGX_RecordIndex);
  // With components A, A, B, B in rows 2 to 5, row 2 leads to row 4; from row 4 no change is found
  // and the walk ends at row 5. Adjacent empty names count as one component.
  while (SGX_RecordIndex < last) {
    ++SGX_RecordIndex;
    if (Component(SGX_RecordIndex) != current) break;
  }
  return Refresh();
}

int64_t SGX_GotoPrevComponent() {
  // Back to the last record of the preceding component (or 2), then to its first.
  const std::string current = Component(SGX_RecordIndex);
  // With A, A, B, B, C in rows 2 to 6, starting at 6 stops at row 5, the last B. The second loop
  // then backs up to row 3, sees A and steps forward to row 4, the first B.
  while (SGX_RecordIndex > kFirstRecord) {
    --SGX_RecordIndex;
    if (Component(SGX_RecordIndex) != current) break;
  }
  const std::string previous = Component(SGX_RecordIndex);
  while (SGX_RecordIndex > kFirstRecord) {
    --SGX_RecordIndex;
    if (Component(SGX_RecordIndex) != previous) {
      // The walk has gone one row too far; when it reaches row 2 without a change, no correction
      // is needed.
      ++SGX_RecordIndex;
      break;
    }
  }
  return Refresh();
}

int64_t SGX_MarkGoodOrCapture() {
  // Other modes leave without a message, a wait or a refresh.
  if (SGX_Mode != "Advanced") return 0;
  return Mark("Good");
}

int64_t SGX_MarkBad() { return Mark("Bad"); }

int64_t SGX_ConfirmResetResults() {
  const int answer = plat::MessageBox("RESET ALL TEST RESULTS", "Do you want to reset all test results?",
                                      plat::MessageIcon::None, plat::MessageButtons::YesNo);
  if (answer != plat::kAnswerYes) return 0;
  return SGX_ResetResults();
}

int64_t SGX_ResetResults() {
  const int64_t last = SGX_PlanLastRow();
  // With R = 1 the loop does not run, and the plan row's own column 9 is never touched.
  for (int64_t row = kFirstRecord; row <= last; ++row) SGX_SetPlanCell(row, kStatusColumn, "Untested");
  SGX_RecordIndex = FirstRecord();
  return Refresh();
}
