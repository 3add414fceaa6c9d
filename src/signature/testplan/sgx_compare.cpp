// Golden-against-live comparison. Each distance, angle, area and height is rounded to
// single precision where it is stored, and the angles are compared with pi/2 in double
// precision: the results depend on it, so this file must not be built with fast-math.
#include "signature/testplan/sgx_compare.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "common/number_text.h"
#include "signature/sgx_state.h"
#include "signature/testplan/sgx_plan_records.h"
#include "signature/testplan/sgx_plan_table.h"

#if defined(__FAST_MATH__)
#error "the comparison needs IEEE arithmetic (NaN tests and exact rounding)"
#endif

namespace {

// A double stored as single precision (round to nearest; beyond the range an infinity,
// never the undefined out-of-range cast).
inline float Single(double value) {
  return std::fabs(value) <= static_cast<double>(FLT_MAX) ? static_cast<float>(value) : ALL_ToSingle(value);
}

constexpr float kZeroDistance = 1e-9f;   // a distance of exactly 0 is taken as this
constexpr double kRightAngle = std::numbers::pi / 2.0;
constexpr int kBisectionSteps = 16;

float Distance(float ax, float ay, float bx, float by) {
  const double dx = static_cast<double>(ax) - bx;
  const double dy = static_cast<double>(ay) - by;
  const float d = Single(std::sqrt(dx * dx + dy * dy));
  return d == 0.0f ? kZeroDistance : d;
}

// The angle between sides a and b of a triangle with the side c opposite it, single
// precision; NaN when rounding puts the cosine outside -1..1.
float Angle(float a, float b, float c) {
  const double da = a, db = b, dc = c;
  return Single(std::acos((da * da + db * db - dc * dc) / (2.0 * da * db)));
}

}  // namespace

int64_t SGX_IsPointNearSegment(float x1, float y1, float x2, float y2, float tolerance, float px, float py) {
  const float d1 = Distance(px, py, x1, y1);
  if (d1 <= tolerance) return 1;
  const float d2 = Distance(px, py, x2, y2);
  if (d2 <= tolerance) return 1;
  const float length = Distance(x1, y1, x2, y2);
  // Every test is written so that an undefined (NaN) value fails towards "not near".
  const float atSecond = Angle(d2, length, d1);
  if (!(static_cast<double>(atSecond) <= kRightAngle)) return -1;   // foot beyond the second end
  const float atFirst = Angle(d1, length, d2);
  if (!(static_cast<double>(atFirst) <= kRightAngle)) return -1;    // foot before the first end
  const float atPoint = Angle(d1, d2, length);
  const float area = Single(std::sin(static_cast<double>(atPoint)) * d1 * d2 / 2.0);
  const float height = Single(static_cast<double>(area) * 2.0 / length);
  return height <= tolerance ? 1 : -1;
}

int64_t SGX_AreAllSegmentsCovered(float tolerance, int64_t n) {
  n = std::clamp<int64_t>(n, 1, kMaxPlanPoints);
  // The live signature holds SGX_PointCount points; points beyond it are not measured.
  const int64_t live = std::clamp<int64_t>(std::min(n, SGX_PointCount), 0, kMaxPlanPoints);
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t next = i >= n ? 1 : i + 1;   // the last segment closes the curve
    bool covered = false;
    for (int64_t j = 1; j <= live && !covered; ++j) {
      covered = SGX_IsPointNearSegment(SGX_GoldenScaledX[i], SGX_GoldenScaledY[i], SGX_GoldenScaledX[next],
                                       SGX_GoldenScaledY[next], tolerance, SGX_MetricX[j], SGX_MetricY[j]) == 1;
    }
    if (!covered) return -1;
  }
  return 1;
}

int64_t SGX_CompareGoldenVsLive() {
  const int64_t row = SGX_RecordIndex;
  const float fullVolts = Single(static_cast<double>(SGX_PlanWholeNumber(SGX_PlanCell(row, 2))) / 1000.0);
  if (fullVolts == 0.0f) return 0;
  const int64_t ohms = SGX_PlanWholeNumber(SGX_PlanCell(row, 4));
  // A resistance of 0 gives an infinite full-scale current: Y is then scaled to 0.
  const float fullAmps = ohms == 0 ? std::copysign(INFINITY, fullVolts)
                                   : Single(static_cast<double>(fullVolts) / static_cast<double>(ohms));
  if (fullAmps == 0.0f) return 0;
  const float sx = Single(100.0 / fullVolts);
  const float sy = Single(100.0 / fullAmps);
  const int64_t n = std::clamp<int64_t>(SGX_PlanWholeNumber(SGX_PlanCell(row, kPointCountColumn)), 1, kMaxPlanPoints);
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t column = kFirstPointColumn + 2 * (i - 1);
    SGX_GoldenScaledX[i] = Single(static_cast<double>(SGX_PlanSingle(SGX_PlanCell(row, column))) * sx);
    SGX_GoldenScaledY[i] = Single(static_cast<double>(SGX_PlanSingle(SGX_PlanCell(row, column + 1))) * sy);
  }
  const int64_t live = std::clamp<int64_t>(std::min(n, SGX_PointCount), 0, kMaxPlanPoints);
  for (int64_t i = 1; i <= live; ++i) {
    SGX_MetricX[i] = Single(static_cast<double>(SGX_LiveScaledX[i]) * sx);
    SGX_MetricY[i] = Single(static_cast<double>(SGX_LiveScaledY[i]) * sy);
  }
  float tolerance = 10.0f;
  float step = 10.0f;
  for (int k = 0; k < kBisectionSteps; ++k) {
    const int64_t covered = SGX_AreAllSegmentsCovered(tolerance, n);
    step /= 2.0f;
    tolerance = covered == 1 ? tolerance - step : tolerance + step;
  }
  SGX_Difference = tolerance;
  return 0;
}
