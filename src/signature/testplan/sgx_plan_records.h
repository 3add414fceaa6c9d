// Records of the open plan: storing the live signature into a record, stepping the
// current record, and the readers of numbers kept in cells. Main thread.
#pragma once
#include <cstdint>
#include <string_view>

// First column of the device-under-test block; the golden block starts at 0.
constexpr int64_t kDutBlockOffset = 288;
// Columns of a block, counted from its offset.
constexpr int64_t kRecordNumberColumn = 1;
constexpr int64_t kStatusColumn = 9;
constexpr int64_t kComponentColumn = 10;
constexpr int64_t kPhotoColumn = 13;
constexpr int64_t kPointCountColumn = 31;
constexpr int64_t kFirstPointColumn = 32;
constexpr int64_t kMaxPlanPoints = 128;
static_assert(kFirstPointColumn + 2 * kMaxPlanPoints - 1 == 287, "golden pairs end at column 287");
static_assert(kDutBlockOffset + kFirstPointColumn + 2 * kMaxPlanPoints - 1 == 575,
              "device-under-test pairs end at column 575");

// A whole number kept in a cell: leading blanks and tabs skipped, an optional sign, then
// the digits up to the first other character; 0 when there are none (saturates). Pure.
int64_t SGX_PlanWholeNumber(std::string_view text);
// A signature point or coordinate kept in a cell, as the nearest single-precision
// value of the leading decimal number; 0 when the text does not start with one. Pure.
float SGX_PlanSingle(std::string_view text);
// A point as written into a cell: the value widened to double with 10 decimals, trailing
// zeros and point removed; "0" for both zeros, "+Infinity", "-Infinity", "NaN". Pure.
std::string SGX_PlanPointText(float value);

// Writes the live signature (points 1..SGX_PointCount, at most 128) and the applied
// generator settings (rounded half to even) into record `row`'s golden block (dutFlag
// 0) or device-under-test block (non-zero); cells of the block beyond the points stay.
// A row outside the table changes nothing. Returns 0. Main thread.
int64_t SGX_StoreSignatureInRecord(int64_t row, int64_t dutFlag);

// Move SGX_RecordIndex by one, held within 1..R. No refresh, no redraw. Return 0.
// Main thread.
int64_t SGX_IncrementRecordIndex();
int64_t SGX_DecrementRecordIndex();
