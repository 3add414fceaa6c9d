// Test plans: the golden-against-live comparison as the automatic test runs it, two
// 64-point signatures with the live points in reverse order (each segment finds its
// point late), as a share of the 16 ms frame period (target at most 0.125); and the
// load and save of a 1000-record plan with full golden and device-under-test
// signatures (target under 250 ms each). Each runs in a temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/files.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_compare.h"
#include "signature/testplan/sgx_plan_file.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"
#include "support/program_folder.h"

namespace {

constexpr double kFrameSeconds = 0.016;
constexpr int64_t kRecords = 1000;
constexpr const char* kPlanFile = "bench.ept";

// A 64-point signature on an ellipse; the live one slightly larger and reversed.
void SetSignatures(int64_t row) {
  SGX_PointCount = 64;
  for (int64_t i = 1; i <= 64; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / 64.0;
    SGX_LiveX[i] = static_cast<float>(0.8 * std::cos(a));
    SGX_LiveY[i] = static_cast<float>(0.0008 * std::sin(a));
  }
  SGX_AppliedAmplitude = 1000.0f;
  SGX_AppliedSourceResistance = 1000.0f;
  SGX_AppliedFrequency = 50.0f;
  SGX_StoreSignatureInRecord(row, 0);
  SGX_StoreSignatureInRecord(row, 1);
  for (int64_t i = 1; i <= 64; ++i) {
    SGX_LiveScaledX[65 - i] = SGX_LiveX[i] * 1.01f;
    SGX_LiveScaledY[65 - i] = SGX_LiveY[i] * 1.01f;
  }
}

void BM_CompareGoldenVsLiveReversed(benchmark::State& state) {
  SGX_ResetState();
  SGX_ResetPlanTable(2, kPlanLayoutColumns);
  SetSignatures(2);
  SGX_RecordIndex = 2;
  for (auto _ : state) {
    SGX_CompareGoldenVsLive();
    benchmark::DoNotOptimize(SGX_Difference);
  }
  state.counters["difference_pct"] = SGX_Difference;
  // Seconds per comparison / 16 ms.
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompareGoldenVsLiveReversed)->Unit(benchmark::kMicrosecond);

void MakePlan() {
  SGX_ResetState();
  SGX_ResetPlanTable(kRecords + 1, kPlanLayoutColumns);
  for (int64_t row = 2; row <= kRecords + 1; ++row) {
    SetSignatures(row);
    SGX_SetPlanCell(row, 8, "Pin " + std::to_string(row) + ", the long description");
    SGX_SetPlanCell(row, 9, "Untested");
    SGX_SetPlanCell(row, 10, "U" + std::to_string(row / 16));
  }
}

void BM_SavePlan1000(benchmark::State& state) {
  testsupport::ProgramFolder folder;
  MakePlan();
  for (auto _ : state) SGX_SaveTestPlanFile(kPlanFile);
  state.counters["file_MB"] = static_cast<double>(plat::FileSize(kPlanFile)) / 1e6;
}
BENCHMARK(BM_SavePlan1000)->Unit(benchmark::kMillisecond);

void BM_LoadPlan1000(benchmark::State& state) {
  testsupport::ProgramFolder folder;
  MakePlan();
  SGX_SaveTestPlanFile(kPlanFile);
  for (auto _ : state) SGX_LoadTestPlanFile(kPlanFile);
  state.counters["rows"] = static_cast<double>(SGX_PlanLastRow());
}
BENCHMARK(BM_LoadPlan1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
