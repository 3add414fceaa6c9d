// Storing the live signature into a record, stepping the current record, and the
// numbers read from cells.
#include "signature/testplan/sgx_plan_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// A different text for each column, so a stray write is seen and a failure names the column it
// hit.
std::string Mark(int64_t column) { return "c" + std::to_string(column); }

// The device block repeats the golden layout 288 columns further on: record number 1 to 289,
// amplitude 2 to 290, point count 31 to 319, first point 32 to 320.
TEST(PlanRecords, StoreIntoTheDeviceBlockWritesItsColumnsOnly) {
  SGX_ResetState();
  SGX_ResetPlanTable(3, 576);
  for (int64_t column = 1; column <= 576; ++column) SGX_SetPlanCell(2, column, Mark(column));
  SGX_PointCount = 3;
  const float inf = std::numeric_limits<float>::infinity();
  // 0.1f is written with ten digits, enough to read the same float back. The minus sign of -0.0 is
  // dropped, and the infinities and NaN are written as words.
  const float xs[] = {0.5f, 0.1f, -0.0f};
  const float ys[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN()};
  for (int i = 0; i < 3; ++i) {
    SGX_LiveX[i + 1] = xs[i];
    SGX_LiveY[i + 1] = ys[i];
  }
  SGX_AppliedAmplitude = 2.5f;
  SGX_AppliedSourceResistance = 1000.0f;
  SGX_AppliedFrequency = 3.5f;
  // The second argument picks the block: 1 for the device under test, 0 for golden.
  SGX_StoreSignatureInRecord(2, 1);

  const std::pair<int64_t, std::string> expected[] = {
      {289, "2"},   {290, "2"},     {291, "mVpk"},         {292, "1000"},      {293, "ohms"},
      {294, "4"},   {295, "Hz"},    {319, "3"},            {320, "0.5"},       {321, "+Infinity"},
      {322, "0.1000000015"},        {323, "-Infinity"},    {324, "0"},         {325, "NaN"},
  };
  for (const auto& [column, text] : expected) EXPECT_EQ(SGX_PlanCell(2, column), text) << column;
  // Beyond the three points and everything outside the block keep their text.
  for (int64_t column : {1, 2, 9, 30, 31, 32, 287, 288, 296, 318, 326, 575, 576}) {
    EXPECT_EQ(SGX_PlanCell(2, column), Mark(column)) << column;
  }
  EXPECT_EQ(SGX_PlanCell(1, 289), "");
  EXPECT_EQ(SGX_PlanCell(3, 289), "");
}

TEST(PlanRecords, SettingsAreRoundedHalfToEven) {
  // 0.49999997f catches rounding by adding 0.5, since that sum becomes 1 in float. 1e12f needs
  // more than 32 bits, and its nearest float is 999999995904.
  const std::pair<float, std::string> cases[] = {
      {2.5f, "2"}, {3.5f, "4"}, {1000.0f, "1000"}, {-2.5f, "-2"}, {0.49999997f, "0"}, {1e12f, "999999995904"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    SGX_ResetState();
    SGX_AppliedAmplitude = value;
    SGX_StoreSignatureInRecord(1, 0);
    EXPECT_EQ(SGX_PlanCell(1, 2), text);
    EXPECT_EQ(SGX_PlanCell(1, 1), "1");
  }
}

TEST(PlanRecords, StoreWidensANarrowTableAndLeavesRowsOutsideAlone) {
  SGX_ResetState();
  SGX_ReplacePlanTable(SGX_EmptyPlanTable(2, 4));
  // Point 64 is the last one at the point count that the reset leaves; its X lies at 32 + 2 * 63 =
  // 158.
  SGX_LiveX[64] = 1.25f;
  SGX_StoreSignatureInRecord(2, 0);   // 64 golden points end at column 159
  EXPECT_EQ(SGX_PlanLastColumn(), 576);
  EXPECT_EQ(SGX_PlanCell(2, 31), "64");
  EXPECT_EQ(SGX_PlanCell(2, 158), "1.25");
  EXPECT_EQ(SGX_PlanCell(2, 159), "0");
  // Row 3 is just past the end, 0 and -1 lie before the start; none of them may add a row.
  SGX_StoreSignatureInRecord(3, 1);
  SGX_StoreSignatureInRecord(0, 1);
  SGX_StoreSignatureInRecord(-1, 1);
  EXPECT_EQ(SGX_PlanLastRow(), 2);
  EXPECT_EQ(SGX_PlanCell(0, 289), "");
}

// The index stays between 1, the plan row, and the last row. One that is already too large, 9 of 5
// rows, comes back to 5 on a step up.
TEST(PlanRecords, SteppingHoldsTheIndexWithinTheTable) {
  struct Case {
    int64_t rows, start;
    bool up;
    int64_t expected;
  } cases[] = {
      {5, 3, true, 4}, {5, 5, true, 5}, {5, 9, true, 5}, {5, 3, false, 2},
      {5, 1, false, 1}, {5, 2, false, 1}, {1, 1, true, 1}, {1, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows from " << c.start << (c.up ? " up" : " down"));
    SGX_ReplacePlanTable(SGX_EmptyPlanTable(c.rows, 576));
    SGX_RecordIndex = c.start;
    c.up ? SGX_IncrementRecordIndex() : SGX_DecrementRecordIndex();
    EXPECT_EQ(SGX_RecordIndex, c.expected);
  }
}

TEST(PlanRecords, NumbersReadFromCells) {
  const std::pair<const char*, int64_t> whole[] = {
      {"1000", 1000}, {" \t-25mV", -25}, {"+7", 7}, {"12.9", 12}, {"", 0}, {"abc", 0}, {"- 5", 0},
      {"99999999999999999999", std::numeric_limits<int64_t>::max()},
  };
  // Reading skips leading blanks, takes a sign and digits, and stops at the first other character:
  // "12.9" gives 12. A sign without a digit right behind it gives 0, and a number too large stops
  // at the largest int64_t.
  for (const auto& [text, value] : whole) EXPECT_EQ(SGX_PlanWholeNumber(text), value) << text;
  const std::pair<const char*, float> single[] = {
      {"0.1000000015", 0.1f}, {"-2.5e-3", -2.5e-3f}, {"", 0.0f}, {"x", 0.0f}, {"1e39", INFINITY},
  };
  // The ten digits written for 0.1f give the same float again; 1e39 is beyond the float range and
  // becomes infinity.
  for (const auto& [text, value] : single) EXPECT_EQ(SGX_PlanSingle(text), value) << text;
}

}  // namespace
