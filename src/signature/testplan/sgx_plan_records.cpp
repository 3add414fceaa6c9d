// Records of the open plan: storing signatures, stepping the current record, and the
// readers and writer of numbers in cells.
#include "signature/testplan/sgx_plan_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/number_text.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_table.h"

namespace {

// A generator setting rounded to the nearest whole number, halves to the even one, as
// decimal text ("0" for non-numbers, saturated beyond the integer range).
std::string WholeText(float value) {
  // Must come before the clamp, which passes a NaN through, and converting a NaN to an integer is
  // undefined.
  if (std::isnan(value)) return "0";
  // So 2.5 becomes 2 and 3.5 becomes 4.
  const double rounded = std::nearbyint(static_cast<double>(value));   // default mode: half to even
  // Just under 2^63 (about 9.223e18), so the cast stays in range even for infinities.
  constexpr double kLimit = 9.2e18;
  return std::to_string(static_cast<int64_t>(std::clamp(rounded, -kLimit, kLimit)));
}

}  // namespace

int64_t SGX_PlanWholeNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  // The sign is consumed here whether or not digits follow; a lone "-" yields 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    // The test runs before the multiplication, so nothing overflows. "12a" goes 0, 1, 12 and stops
    // at the letter; once the value is at the maximum, further digits keep it there.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  // The magnitude is at most kMax, so negation cannot overflow; the lowest result is -kMax.
  return negative ? -value : value;
}

float SGX_PlanSingle(std::string_view text) { return ALL_ToSingle(ALL_LeadingReal(text)); }

std::string SGX_PlanPointText(float value) { return ALL_FormatCellReal(static_cast<double>(value)); }

int64_t SGX_StoreSignatureInRecord(int64_t row, int64_t dutFlag) {
  // Row 0 exists in the table and would accept writes, so it is turned away here.
  if (row < 1 || row > SGX_PlanLastRow()) return 0;
  const int64_t o = dutFlag != 0 ? kDutBlockOffset : 0;
  // The upper bound keeps the pairs inside their block: a 129th golden pair would start at column
  // 288, in the next block.
  const int64_t points = std::clamp<int64_t>(SGX_PointCount, 0, kMaxPlanPoints);
  SGX_SetPlanCell(row, o + kRecordNumberColumn, std::to_string(row));
  SGX_SetPlanCell(row, o + 2, WholeText(SGX_AppliedAmplitude));
  SGX_SetPlanCell(row, o + 3, "mVpk");
  SGX_SetPlanCell(row, o + 4, WholeText(SGX_AppliedSourceResistance));
  SGX_SetPlanCell(row, o + 5, "ohms");
  SGX_SetPlanCell(row, o + 6, WholeText(SGX_AppliedFrequency));
  SGX_SetPlanCell(row, o + 7, "Hz");
  SGX_SetPlanCell(row, o + kPointCountColumn, std::to_string(points));
  for (int64_t i = 1; i <= points; ++i) {
    // Each point takes two columns, X then Y: golden point 1 uses 32 and 33, point 128 uses 286
    // and 287. In the other block point 1 uses 320 and 321.
    const int64_t column = o + kFirstPointColumn + 2 * (i - 1);
    SGX_SetPlanCell(row, column, SGX_PlanPointText(SGX_LiveX[i]));
    SGX_SetPlanCell(row, column + 1, SGX_PlanPointText(SGX_LiveY[i]));
  }
  return 0;
}

int64_t SGX_IncrementRecordIndex() {
  // An index left beyond the end of a shorter plan is also pulled back to the last row.
  SGX_RecordIndex = std::min(SGX_RecordIndex + 1, SGX_PlanLastRow());
  return 0;
}

int64_t SGX_DecrementRecordIndex() {
  // The inner max keeps the upper bound from falling below 1, since clamp needs ordered bounds
  // even when the table has no records.
  SGX_RecordIndex = std::clamp<int64_t>(SGX_RecordIndex - 1, 1, std::max<int64_t>(SGX_PlanLastRow(), 1));
  return 0;
}
