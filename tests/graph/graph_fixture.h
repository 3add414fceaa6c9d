// Fixture of the graph-engine tests: the drawing fixture (application object, images
// and passes cleared after each test) plus every global at its initial value, the
// program's numbered fonts, and a small composed display (image 43) to draw into.
#pragma once
#include <string>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/fonts.h"
#include "graph/graph_state.h"
#include "graph/screen.h"
#include "platform/draw_fixture.h"

namespace graphtest {

using namespace drawtest;  // colours, Changed, the pixel helpers

constexpr int64_t kDisplay = kMainDisplayImage;

class GraphTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(ALL_InitialiseGlobals());
    ALL_LoadFonts(0);
    NewDisplay(200, 120);
  }

  void TearDown() override {
    DrawTest::TearDown();
    for (int64_t font = 1; font <= 24; ++font) plat::FreeFont(font);
  }

  // A fresh black composed display of the given size.
  static void NewDisplay(int width, int height) {
    ASSERT_EQ(plat::CreateImage(kDisplay, width, height, 24, kBlack), kDisplay);
  }

  // Pixels of the display that are not black.
  static Changed Lit() { return ScanNot(kDisplay, kBlack); }

  // Pixels of the display inside (x, y, w, h) that are not black.
  static Changed LitIn(int x, int y, int w, int h) {
    Changed c;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return c;
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) {
        if (plat::Point(xx, yy) == kBlack) continue;
        ++c.count;
        c.left = std::min(c.left, xx), c.right = std::max(c.right, xx);
        c.top = std::min(c.top, yy), c.bottom = std::max(c.bottom, yy);
      }
    }
    plat::StopDrawing();
    return c;
  }

  // The number of pixels of the colour inside (x, y, w, h).
  static int CountIn(int x, int y, int w, int h, int64_t colour) {
    int n = 0;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return n;
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) n += plat::Point(xx, yy) == colour ? 1 : 0;
    }
    plat::StopDrawing();
    return n;
  }

  // The number of pixels inside (x, y, w, h) that are not of the colour.
  static int CountNot(int x, int y, int w, int h, int64_t colour) {
    return w * h - CountIn(x, y, w, h, colour);
  }

  // The pixels of one row (y) from x0 to x1 inclusive as a string: '#' where the pixel
  // has the colour, '.' where it does not.
  static std::string Row(int y, int x0, int x1, int64_t colour) {
    std::string s;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return s;
    for (int x = x0; x <= x1; ++x) s += plat::Point(x, y) == colour ? '#' : '.';
    plat::StopDrawing();
    return s;
  }

  // The same with '#' for every pixel that is not black.
  static std::string LitRow(int y, int x0, int x1) {
    std::string s;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return s;
    for (int x = x0; x <= x1; ++x) s += plat::Point(x, y) != kBlack ? '#' : '.';
    plat::StopDrawing();
    return s;
  }

  // Runs of '#' in such a row.
  static int Runs(const std::string& row) {
    int runs = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] == '#' && (i == 0 || row[i - 1] != '#')) ++runs;
    }
    return runs;
  }

  static std::string Column(int x, int y0, int y1, int64_t colour) {
    std::string s;
    if (!plat::StartDrawing(plat::ImageTarget(kDisplay))) return s;
    for (int y = y0; y <= y1; ++y) s += plat::Point(x, y) == colour ? '#' : '.';
    plat::StopDrawing();
    return s;
  }
};

}  // namespace graphtest
