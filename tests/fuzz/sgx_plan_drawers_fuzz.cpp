// The signature analysers' drawers and commands that read test-plan cells, over any
// table: the input's lines are rows (row 1 first), its commas separate the cells
// (column 1 first). Every record position, the scope with its title, the traces, the
// mini-scopes, the PCB view, both lists and the list commands must stay inside their
// buffers and the table whatever the cells hold.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "graph/screen.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "signature/sgx_commands.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_lists.h"
#include "signature/sgx_miniscopes.h"
#include "signature/sgx_hit_ids.h"
#include "signature/sgx_pcb.h"
#include "signature/sgx_scope.h"
#include "signature/sgx_state.h"
#include "signature/sgx_tick.h"
#include "signature/sgx_traces.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

SgxPlanTable TableOf(const uint8_t* data, size_t size) {
  SgxPlanTable table;
  table.rows.emplace_back();   // row 0
  table.rows.emplace_back(1);  // row 1 starts with column 0
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      table.rows.emplace_back(1);
    } else if (c == ',') {
      table.rows.back().emplace_back();
    } else {
      if (table.rows.back().size() == 1) table.rows.back().emplace_back();
      table.rows.back().back() += c;
    }
  }
  for (const auto& row : table.rows) {
    table.lastColumn = std::max<int64_t>(table.lastColumn, static_cast<int64_t>(row.size()) - 1);
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    if (!plat::InitApplication()) std::abort();
    return ALL_InitialiseGlobals();
  }();
  if (!ready) std::abort();
  SGX_ReplacePlanTable(TableOf(data, size));
  const int64_t lastRow = SGX_PlanLastRow();
  plat::CreateImage(kSgxPcbImage, 64, 48, 24, 0x202020);
  SGX_PcbImageLoaded = "board.png";
  plat::CreateImage(kMainDisplayImage, 640, 400, 24, 0);
  SGX_ScopeOrigin = 160;
  SGX_ScopeSize = 120;
  for (const char* mode : {"Advanced", "Basic"}) {
    SGX_Mode = mode;
    // The edges of the table and of the plan: a few records before and after.
    for (const int64_t record : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{2}, int64_t{3},
                                 lastRow - 1, lastRow, lastRow + 1, lastRow + 2}) {
      SGX_RecordIndex = record;
      SGX_DrawMiniScope(90, 70, record, lastRow);
      SGX_RunScopeRedraw();
      SGX_RunPanelRedraw();
      SGX_DrawPcbPanel(kMainDisplayImage, 0, 0, 200, 150);
      SGX_ListTopRecord = record;
      SGX_DrawTestPlanList(kMainDisplayImage, 300, 0, 200, 300);
      SGX_DrawBadList(kMainDisplayImage, 300, 300, 200, 100);
      SGX_HandlePanelCommand(kHitSgxListFirstRow + 3);
      SGX_HandlePanelCommand(kHitSgxListDown);
      if (SGX_RecordIndex > lastRow + 2 || SGX_ListTopRecord > std::max<int64_t>(lastRow, 2)) std::abort();
    }
  }
  SGX_Tick();
  return 0;
}
