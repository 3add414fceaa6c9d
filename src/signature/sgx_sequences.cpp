// Automatic sequences of the signature analysers.
#include "signature/sgx_sequences.h"

#include <algorithm>
#include <cmath>

#include "links/links_state.h"
#include "signature/sgx_refresh.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"
#include "signature/testplan/sgx_testplan.h"

namespace {

// Advances two automatic measurements by the stability of the live signature, one short step per
// call and without waiting inside a step. A step acts when its condition holds and otherwise
// leaves the state for the next call. The run state chooses between freezing and AUTO TEST, and
// each keeps its own step number between calls. The change step has to follow the run-state step
// so that it also notices a run that has just ended.
constexpr int64_t kIdle = 1;
constexpr int64_t kAutoTest = 3;
constexpr int64_t kColumnStatus = 9;
constexpr int64_t kColumnGolden = 30;
constexpr int64_t kRedrawsOnBlack = 3;

struct DelayRow {
  std::string_view text;
  int64_t checks;
};
constexpr DelayRow kDelays[] = {
    {"2 cycles", 2}, {"5 cycles", 5}, {"10 cycles", 10}, {"15 cycles", 15}, {"20 cycles", 20}};

struct ThresholdRow {
  std::string_view text;
  float fraction;
};
constexpr ThresholdRow kThresholds[] = {{"0.50%", 0.005f}, {"0.75%", 0.0075f}, {"1.00%", 0.01f},
                                        {"1.50%", 0.015f}, {"2.00%", 0.02f},   {"3.00%", 0.03f},
                                        {"4.00%", 0.04f},  {"5.00%", 0.05f}};

// Both a steady verdict and enough counted checks are needed: "10 cycles" passes from a count of
// 10. Stability 2 satisfies neither this nor OpenCircuit.
bool Steady() {
  return SGX_SignatureStability == 1 &&
         SGX_StableCount >= SGX_CaptureDelayChecks(SGX_SignatureCaptureDelay);
}
bool OpenCircuit() { return SGX_SignatureStability == 0; }
bool Multiplexed() { return SGX_SigNumber != 0 || SGX_ComNumber != 0; }

void Freeze(float* x, float* y) {
  std::copy(SGX_LiveX, SGX_LiveX + kSignaturePoints, x);
  std::copy(SGX_LiveY, SGX_LiveY + kSignaturePoints, y);
  SGX_RefreshControls();
  SGX_PendingRedraws = kRedrawsOnBlack;
  SGX_ScopeRedrawFlag = 1;
}

// Steps 1 and 3 demand an open circuit after each capture. Without step 1 the golden signature,
// still steady, would be frozen again as the second one on the next call.
void StepAutomaticFreeze() {
  switch (SGX_StableCycleCount) {
    case 0:
      if (Steady()) {
        Freeze(SGX_FrozenGoldenX, SGX_FrozenGoldenY);
        SGX_StableCycleCount = 1;
      }
      break;
    case 1:
      if (OpenCircuit()) SGX_StableCycleCount = 2;
      break;
    case 2:
      if (Steady()) {
        Freeze(SGX_FrozenX2, SGX_FrozenY2);
        SGX_StableCycleCount = 3;
      }
      break;
    case 3:
      if (OpenCircuit()) SGX_StableCycleCount = 4;
      break;
    case 4:
      // The frozen pair stays until the circuit is no longer open; then it is cleared and a new
      // golden signature awaited.
      if (!OpenCircuit()) {
        for (float* buffer : {SGX_FrozenGoldenX, SGX_FrozenGoldenY, SGX_FrozenX2, SGX_FrozenY2}) {
          std::fill(buffer + 1, buffer + kSignaturePoints, 0.0f);
        }
        SGX_StableCycleCount = 0;
      }
      break;
    default:
      break;
  }
}

// Moves on to the next record; past the last one the run ends.
void NextRecord() {
  SGX_RecordIndex += 1;
  if (SGX_RecordIndex > SGX_PlanLastRow()) SGX_RunState = kIdle;
}

void StepAutoTest() {
  const int64_t lastRow = SGX_PlanLastRow();
  switch (SGX_AutoRunMode) {
    case 0:
      // Records only: the plan row is never measured.
      for (int64_t r = std::max<int64_t>(SGX_RecordIndex, 2); r <= lastRow; ++r) {
        if (SGX_PlanCell(r, kColumnStatus) == "Untested" && SGX_PlanCell(r, kColumnGolden) == "Yes") {
          SGX_AutoRunMode = 1;
          SGX_RecordIndex = r;
          SGX_RunState = kAutoTest;
          return;
        }
      }
      SGX_RunState = kIdle;
      break;
    case 1:
      if (OpenCircuit()) SGX_AutoRunMode += 1;
      if (Multiplexed()) SGX_AutoRunMode += 1;
      break;
    case 2:
      if (Steady()) {
        SGX_StoreSignatureInRecord(SGX_RecordIndex, 1);
        // The comparison has to come before SGX_Difference is read. At "1.50%" a difference of 1.2
        // is "Good" and 1.6 is "Bad"; an unknown threshold text gives 0, so no positive difference
        // passes.
        SGX_CompareGoldenVsLive();
        const float percent = SGX_ThresholdPercent(SGX_GoldenVsLiveThreshold);
        // A difference that is no number is no match.
        const bool good = !std::isnan(SGX_Difference) && SGX_Difference <= percent;
        SGX_SetPlanCell(SGX_RecordIndex, kColumnStatus, good ? "Good" : "Bad");
        SGX_ScopeRedrawFlag = 1;
        SGX_AutoRunMode += 1;
      }
      break;
    case 3:
      // The open circuit separates records, so the signature just judged cannot count for the next
      // one.
      if (OpenCircuit() && !Multiplexed()) {
        SGX_AutoRunMode = 0;
        NextRecord();
      }
      if (Multiplexed()) {
        // No open circuit is awaited here, so the old count could satisfy Steady at once for the
        // next record; zeroing it forces new checks.
        SGX_StableCount = 0;
        SGX_AutoRunMode = 0;
        NextRecord();
        SGX_AutoRunMode = 1;
      }
      break;
    default:
      break;
  }
}

}  // namespace

int64_t SGX_CaptureDelayChecks(std::string_view delay) {
  for (const DelayRow& row : kDelays) {
    if (row.text == delay) return row.checks;
  }
  return 5;
}

float SGX_ThresholdPercent(std::string_view threshold) {
  for (const ThresholdRow& row : kThresholds) {
    if (row.text == threshold) return row.fraction * 100.0f;
  }
  return 0.0f;
}

int64_t SGX_ToggleAutoRun() {
  if (SGX_RunState == kIdle) {
    SGX_RunState = kAutoTest;
    SGX_AutoRunMode = 0;
  } else if (SGX_RunState == kAutoTest) {
    SGX_RunState = kIdle;
    SGX_AutoRunMode = 0;
  }
  SGX_RefreshControls();
  return 0;
}

void SGX_RunStateStep() {
  const int64_t linkUp = status_USB == 1 ? 1 : 0;
  if (linkUp != SGX_SequenceLinkUp) {
    SGX_SequenceLinkUp = linkUp;
    if (linkUp == 1) {
      SGX_StableCount = 0;
      SGX_SignatureStability = 2;   // no check made on this link yet
    }
  }
  // The run state and step number are kept while the link is down, so a run resumes at the step
  // where it stopped.
  if (linkUp == 0) return;
  if (SGX_RunState == kIdle) {
    if (SGX_CaptureRequest == 1) StepAutomaticFreeze();
  } else if (SGX_RunState == kAutoTest) {
    StepAutoTest();
  } else {
    SGX_RunState = kIdle;
  }
}

void SGX_RunStateChangeStep() {
  if (SGX_RunState == SGX_LastRunState) return;
  if (SGX_RunState == kAutoTest) SGX_StableCount = 0;
  SGX_LastRunState = SGX_RunState;
  SGX_RefreshControls();
}
