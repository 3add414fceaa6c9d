// The test-plan table: cells outside it read "", writes beyond its width widen it, rows
// stay ragged.
#include "signature/testplan/sgx_plan_table.h"

#include <gtest/gtest.h>

#include "signature/sgx_state.h"

namespace {

TEST(PlanTable, StartsAsOnePlanRowOf576ColumnsAndAnswersEmptyOutside) {
  SGX_ResetState();
  EXPECT_EQ(SGX_PlanLastRow(), 1);
  EXPECT_EQ(SGX_PlanLastColumn(), 576);
  // Column 576 of row 1 is inside the table but unwritten, so it reads "" just as (1, 577) and row
  // 2 do. Zero and negative positions read "" too.
  const int64_t outside[][2] = {{0, 0}, {1, 576}, {1, 577}, {2, 1}, {-1, 3}, {1, -1}, {1'000'000, 5}};
  for (const auto& cell : outside) {
    SCOPED_TRACE(testing::Message() << cell[0] << "," << cell[1]);
    EXPECT_EQ(SGX_PlanCell(cell[0], cell[1]), "");
  }
}

TEST(PlanTable, WriteBeyondTheWidthWidensToTheLayoutOrTheWrittenColumn) {
  SGX_ReplacePlanTable(SGX_EmptyPlanTable(3, 4));
  SGX_SetPlanCell(2, 4, "inside");
  EXPECT_EQ(SGX_PlanLastColumn(), 4);
  // Column 9 is past the width of 4, yet the width goes to 576, the layout's own width, and not to
  // 9.
  SGX_SetPlanCell(2, 9, "x");
  EXPECT_EQ(SGX_PlanLastColumn(), 576);
  EXPECT_EQ(SGX_PlanCell(2, 9), "x");
  EXPECT_EQ(SGX_PlanCell(3, 9), "");
  // Column 600 is past the layout, so here the written column itself becomes the new width.
  SGX_SetPlanCell(1, 600, "y");
  EXPECT_EQ(SGX_PlanLastColumn(), 600);
  EXPECT_EQ(SGX_PlanCell(1, 600), "y");
  EXPECT_EQ(SGX_PlanCell(2, 4), "inside");
}

TEST(PlanTable, WritesOutsideTheRowsChangeNothing) {
  SGX_ReplacePlanTable(SGX_EmptyPlanTable(2, 10));
  // Only columns can grow. A write to row 3 of 2 is dropped, and so are negative positions,
  // leaving both dimensions as they were.
  SGX_SetPlanCell(3, 1, "beyond R");
  SGX_SetPlanCell(-1, 1, "negative row");
  SGX_SetPlanCell(1, -1, "negative column");
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  EXPECT_EQ(SGX_PlanLastColumn(), 10);
  EXPECT_EQ(SGX_PlanCell(3, 1), "");
}

TEST(PlanTable, ATallWideTableHoldsOnlyTheCellsWritten) {
  // 100000 rows by 100000 columns would be 10^10 cells if allocated up front.
  SgxPlanTable table = SGX_EmptyPlanTable(100'000, 100'000);
  table.SetCell(100'000, 100'000, "corner");
  // Storing "" in a cell past the end of its row adds no storage, which is why rows[50'000] is
  // still empty below.
  table.SetCell(50'000, 99'999, "");
  EXPECT_EQ(table.Cell(100'000, 100'000), "corner");
  EXPECT_EQ(table.rows[50'000].size(), 0u);
  EXPECT_EQ(table.rows[2].size(), 0u);
  SGX_ReplacePlanTable(std::move(table));
  EXPECT_EQ(SGX_PlanLastRow(), 100'000);
  EXPECT_EQ(SGX_PlanCell(100'000, 100'000), "corner");
}

}  // namespace
