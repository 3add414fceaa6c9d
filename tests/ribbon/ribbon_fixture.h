// Fixture of the ribbon tests: the graph fixture (globals at their initial values,
// fonts, a small display image) plus a program folder with the icon artwork, scripted
// dialogs, a 1400 x 900 open drawing screen and a palette whose colours all differ, so
// that pixels tell the areas and looks apart.
#pragma once
#include <array>
#include <string>

#include "core/core_state.h"
#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "graph/screen.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "ribbon/ribbon_setup.h"
#include "support/held_clock.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"

namespace ribbontest {

using namespace graphtest;  // the pixel helpers and colours

// Distinct colours of the palette entries the ribbon paints with.
constexpr int64_t kCanvas = 0x101010;
constexpr int64_t kControlBackground = 0x202020;
constexpr int64_t kPaper = 0x303030;
constexpr int64_t kPaperActive = 0x404040;
constexpr int64_t kTextDim = 0x808080;
constexpr int64_t kText = 0xF0F0F0;
constexpr int64_t kGraphBackground = 0x505050;
constexpr int64_t kTools = 0x602060;

class RibbonTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    testsupport::BeginScriptedUi();
    colours.masterCanvas = kCanvas;
    colours.controlBackground = kControlBackground;
    colours.controlPaper = kPaper;
    colours.controlPaperActive = kPaperActive;
    colours.controlTextDim = kTextDim;
    colours.controlText = kText;
    colours.graphBackground = kGraphBackground;
    colours.smorgasbordBackground = kTools;
    DisplayWidth = 1400;
    ScreenHeight = 900;
    ScreenOpenFlag = 1;
    now_.Hold(100000);
  }

  void TearDown() override {
    now_.Release();
    plat::FreeImage(kMainDisplayImage);
    for (int64_t n = 2100; n <= 2400; ++n) plat::FreeImage(n);
    testsupport::EndScriptedUi();
    GraphTest::TearDown();
  }

  // Builds the images of every shared button and gives them the set-up's shown flags.
  static void BuildButtons() { ALL_BuildSharedRibbon(); }

  // The rectangle registered under a hit id: left, top, right, bottom.
  static std::array<int64_t, 4> Hit(int64_t id) {
    return {HitAreaLeft[id], HitAreaTop[id], HitAreaRight[id], HitAreaBottom[id]};
  }

  // Pixels of the colour inside (x, y, w, h) of an image.
  static int CountOf(int64_t image, int x, int y, int w, int h, int64_t colour) {
    int n = 0;
    if (!plat::StartDrawing(plat::ImageTarget(image))) return -1;
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) n += plat::Point(xx, yy) == colour ? 1 : 0;
    }
    plat::StopDrawing();
    return n;
  }

  testsupport::ProgramFolder folder_{true};
  testsupport::HeldClock now_;   // the program's clock, ms: moved only by the test
};

}  // namespace ribbontest
