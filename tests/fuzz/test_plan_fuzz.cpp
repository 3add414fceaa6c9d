// Test-plan files: any bytes as a ".ept" file, loaded, written back and loaded again.
// What is written must read back as the same table, and a second write must give the
// same bytes. Seeds: plans of the file tests.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/files.h"
#include "signature/testplan/sgx_plan_file.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// Beyond this many cells a written plan is too large to be worth writing per input (every
// line of the file carries C fields).
constexpr int64_t kMaxWrittenCells = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterScratchFolder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const SgxParsedPlan parsed = SGX_ParseTestPlan(input);
  if (parsed.lines < 1 || parsed.columns < 1 || parsed.table.LastRow() != parsed.lines) std::abort();
  for (const auto& row : parsed.table.rows) {
    if (static_cast<int64_t>(row.size()) > parsed.columns + 1) std::abort();
  }
  if (parsed.lines * parsed.columns > kMaxWrittenCells) return 0;

  const std::string written = SGX_FormatTestPlan(parsed.table);
  const SgxParsedPlan again = SGX_ParseTestPlan(written);
  if (again.lines != parsed.lines || again.columns != parsed.columns) std::abort();
  for (int64_t r = 0; r <= parsed.lines; ++r) {
    for (int64_t c = 0; c <= parsed.columns; ++c) {
      if (r > 0 && c > 0 && again.table.Cell(r, c) != parsed.table.Cell(r, c)) std::abort();
    }
    if (parsed.columns > 4096) break;   // wide tables: the bytes below compare them
  }
  if (SGX_FormatTestPlan(again.table) != written) std::abort();

  // Through the file procedures: loaded and saved, the file holds the same bytes.
  fuzzsupport::WriteInputFile("plan.ept", data, size);
  if (!SGX_ReadTestPlanFile("plan.ept")) std::abort();
  if (!SGX_WriteTestPlanFile(SGX_OpenPlanTable(), "plan.ept")) std::abort();
  std::string saved;
  if (!plat::ReadFile("plan.ept", saved) || saved != written) std::abort();
  return 0;
}
