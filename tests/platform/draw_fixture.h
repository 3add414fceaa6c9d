// Fixture of the drawing tests: the application object (fonts need it), and every
// image, font and pass that a test left behind cleared again. Tests use image and font
// numbers below 100 and new numbers.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/draw.h"
#include "platform/ui.h"

namespace drawtest {

constexpr int64_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr int64_t kWhite = 0xFFFFFF, kBlack = 0;

// Channels of a colour 0x00BBGGRR.
inline int Red(int64_t c) { return static_cast<int>(c & 0xFF); }
inline int Green(int64_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(int64_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// Pixels of an image that differ from a colour: their number and bounding box.
struct Changed {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;   // inclusive
  int Width() const { return count ? right - left + 1 : 0; }
  int Height() const { return count ? bottom - top + 1 : 0; }
  std::array<int, 4> Bounds() const { return {left, top, right, bottom}; }
};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::InitApplication()); }

  void TearDown() override {
    plat::StopDrawing();
    plat::StopVectorDrawing();
    for (int64_t n = 1; n < 100; ++n) {
      plat::FreeImage(n);
      plat::FreeImage(plat::kFirstDynamicNumber + n - 1);
      plat::FreeFont(n);
    }
  }

  // A pixel of an image as 0x00BBGGRR, read in a pass of its own.
  static int64_t PixelOf(int64_t image, int x, int y) {
    if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
    const int64_t colour = plat::Point(x, y);
    plat::StopDrawing();
    return colour;
  }

  // The pixels of an image for which `differs` holds.
  static Changed Scan(int64_t image, const std::function<bool(int64_t)>& differs) {
    Changed c;
    if (!plat::StartDrawing(plat::ImageTarget(image))) return c;
    for (int y = 0; y < plat::ImageHeight(image); ++y) {
      for (int x = 0; x < plat::ImageWidth(image); ++x) {
        if (!differs(plat::Point(x, y))) continue;
        ++c.count;
        c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
      }
    }
    plat::StopDrawing();
    return c;
  }

  static Changed ScanNot(int64_t image, int64_t background) {
    return Scan(image, [background](int64_t p) { return p != background; });
  }

};

}  // namespace drawtest
