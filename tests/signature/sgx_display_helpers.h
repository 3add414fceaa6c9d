// Helpers of the signature-analyser display tests: a small test plan and pixels of
// numbered images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "signature/testplan/sgx_plan_table.h"

// A test names only the fields of a record it sets (designated initializers); every
// other field keeps its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace sgxtest {

// One record of a test plan as the tests fill it.
struct PlanRecord {
  std::string amplitude = "200", resistance = "10000", frequency = "50";
  std::string name, status = "Untested", golden = "Yes";
  std::vector<std::pair<float, float>> goldenPoints, dutPoints;
  std::string pin, pinX, pinY, number = "1";
  std::string component, userText;
};

// Replaces the open plan by the plan row and the records given (rows 2..).
inline void MakePlan(const std::vector<PlanRecord>& records) {
  SGX_ResetPlanTable(static_cast<int64_t>(records.size()) + 1, kPlanLayoutColumns);
  int64_t row = 2;
  for (const PlanRecord& r : records) {
    SGX_SetPlanCell(row, 1, r.number);
    SGX_SetPlanCell(row, 2, r.amplitude);
    SGX_SetPlanCell(row, 4, r.resistance);
    SGX_SetPlanCell(row, 6, r.frequency);
    SGX_SetPlanCell(row, 8, r.name);
    SGX_SetPlanCell(row, 9, r.status);
    SGX_SetPlanCell(row, 10, r.component);
    SGX_SetPlanCell(row, 11, r.pin);
    SGX_SetPlanCell(row, 12, r.userText);
    SGX_SetPlanCell(row, 17, r.pinX);
    SGX_SetPlanCell(row, 18, r.pinY);
    SGX_SetPlanCell(row, 30, r.golden);
    SGX_SetPlanCell(row, 31, std::to_string(r.goldenPoints.size()));
    for (size_t i = 0; i < r.goldenPoints.size(); ++i) {
      SGX_SetPlanCell(row, 32 + 2 * static_cast<int64_t>(i), std::to_string(r.goldenPoints[i].first));
      SGX_SetPlanCell(row, 33 + 2 * static_cast<int64_t>(i), std::to_string(r.goldenPoints[i].second));
    }
    SGX_SetPlanCell(row, 319, std::to_string(r.dutPoints.size()));
    for (size_t i = 0; i < r.dutPoints.size(); ++i) {
      SGX_SetPlanCell(row, 320 + 2 * static_cast<int64_t>(i), std::to_string(r.dutPoints[i].first));
      SGX_SetPlanCell(row, 321 + 2 * static_cast<int64_t>(i), std::to_string(r.dutPoints[i].second));
    }
    ++row;
  }
}

// The colour of one pixel of a numbered image (0 outside it).
inline int64_t PixelAt(int64_t image, int x, int y) {
  if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
  const int64_t colour = plat::Point(x, y);
  plat::StopDrawing();
  return colour;
}

// The number of pixels in (x, y, w, h) of the image for which `match` holds.
template <typename Match>
int CountPixels(int64_t image, int x, int y, int w, int h, Match match) {
  if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
  int count = 0;
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      if (match(plat::Point(xx, yy))) ++count;
    }
  }
  plat::StopDrawing();
  return count;
}

}  // namespace sgxtest
