// The shared tiles: the session-file browser and the cursor read-out table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/common_state.h"
#include "common/ui_text.h"
#include "graph/graph_state.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"
#include "ribbon/tiles.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;

// Draws the two tiles into a 600 x 400 black image and checks them through the ribbon cursor, the
// registered hit areas, the texts left in global arrays and single pixels. The tiles take their
// content from globals, such as the session list, the cursors and the units, so each case sets
// those before drawing. Both tiles place themselves from the shared ribbon cursor and move it on,
// so a test that draws repeatedly puts it back where the position matters.
class TilesTest : public RibbonTest {
 protected:
  void SetUp() override {
    RibbonTest::SetUp();
    ALL_TranslateUiTexts();   // English captions
    ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 600, 400, 24, kBlack), kMainDisplayImage);
    RibbonCursorX = 0;
    RibbonCursorY = 50;
    RibbonItemGap = 0;
  }
};

TEST_F(TilesTest, SessionTileShowsLiveDataOrTheFileOnDisplay) {
  struct Case {
    const char* name;
    int64_t loaded, index, count;
    const char* value;
  };
  // The two entries use different separators, so that the folder is seen to be cut off at either
  // one.
  SessionFileList[0] = "sessions\\PKM600\\first.json";
  SessionFileList[1] = "sessions/PKM600/second.json";
  // The first case has a valid index, so only the loaded flag can explain the live text. Index 2
  // with a count of 2 is one past the end and falls back to the placeholder, as -1 does.
  for (const Case& c : {Case{"live data whatever the list holds", 0, 1, 2, "..live Data.."},
                        Case{"the loaded file, without its folder", 1, 0, 2, "first.json"},
                        Case{"either separator", 1, 1, 2, "second.json"},
                        Case{"an index beyond a shorter list", 1, 2, 2, "File Name"},
                        Case{"a negative index", 1, -1, 2, "File Name"}}) {
    SCOPED_TRACE(c.name);
    SessionLoadedFlag = c.loaded;
    SessionFileIndex = c.index;
    SessionFileCount = c.count;
    ALL_DrawRibbonTileSessionFile(kMainDisplayImage, 2, 0, 50, 288, 400);
    // The drawn value is also kept as the text of its hit area, which lets the test read it
    // without looking at pixels.
    EXPECT_EQ(HitAreaText[kSessionTileBaseId + 3], c.value);
  }
  EXPECT_EQ(HitAreaText[2392], "#Goto First");
  // The arrows and the captions are clickable; the base id is not.
  for (int64_t id = 2387; id <= 2393; ++id) EXPECT_NE(HitAreaRight[id], 0) << id;
  // A right edge of 0 means that no area was registered under the id.
  EXPECT_EQ(HitAreaRight[2386], 0);
}

TEST_F(TilesTest, SessionTileDrawsOnlyInModesTwoAndThree) {
  for (int64_t mode : {1, 7, 8, 9}) {
    SCOPED_TRACE(mode);
    // An x of 5 does two jobs: it must stay untouched in these modes, and it is off the left edge
    // for the mode 2 call after the loop.
    RibbonCursorX = 5;
    RibbonCursorY = 50;
    ALL_DrawRibbonTileSessionFile(kMainDisplayImage, mode, 0, 50, 288, 400);
    EXPECT_EQ(RibbonCursorX, 5);
    EXPECT_EQ(RibbonCursorY, 50);
  }
  EXPECT_EQ(Lit().count, 0);
  EXPECT_EQ(HitAreaRight[2389], 0);

  // Mode 2 starts a new row when the cursor is not at the column's left edge.
  ALL_DrawRibbonTileSessionFile(kMainDisplayImage, 2, 0, 50, 288, 400);
  // The new row starts 72 below the old one: 50 + 72 = 122, with a gap of 0.
  EXPECT_EQ(RibbonCursorY, 122);
  EXPECT_GT(HitAreaTop[2389], 122);
}

TEST_F(TilesTest, CursorReadoutHasARowPerCursorDifferenceAndSlope) {
  RightRibbonLayout.X = 300;
  GraphXUnit = "ms";
  GraphYUnitLabel = "mA";
  // Read-outs are divided by the multiplier: 0.0015 / 0.001 gives 1.500 ms. The offset is added
  // first, so (0.0015 + 0.5) / 0.001 gives 501.500 ms.
  GraphXPrefixMultiplier = 0.001;
  GraphYPrefixMultiplier = 0.001;
  struct Case {
    const char* name;
    std::function<void()> setUp;
    int64_t rows;
    const char* lastLabel;
    const char* lastValue;
  };
  // Rows add up as one per enabled cursor, one per axis with both cursors on, and one for the
  // slope, so the last case has 4 + 2 + 1 = 7. That case must stay last, because the checks after
  // the loop read what it leaves behind.
  const Case cases[] = {
      {"XA only", [] { CursorXA = {.Enabled = 1, .Value = 0.0015}; }, 1, "XA : ", "1.500 ms"},
      {"XA with the strip chart's offset",
       [] { CursorXA = {.Enabled = 1, .Value = 0.0015}; GraphXOffset = 0.5; }, 1, "XA : ",
       "501.500 ms"},
      {"both X cursors: a difference row, its sign kept",
       [] { CursorXA = {.Enabled = 1, .Value = 0.004}; CursorXB = {.Enabled = 1, .Value = 0.001}; },
       3, "Difference (XB-XA) : ", "-3.000 ms"},
      {"an Enabled value other than 1 is off", [] { CursorXA = {.Enabled = 2, .Value = 1}; }, 0,
       "", ""},
      {"all four cursors and the slope",
       [] {
         CursorXA = {.Enabled = 1, .Value = 0.001};
         CursorXB = {.Enabled = 1, .Value = 0.003};
         CursorYA = {.Enabled = 1, .Value = 0.0};
         CursorYB = {.Enabled = 1, .Value = 0.004};
         CursorSlopeActive = 1;
       },
       7, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each setUp sets only what its case needs, so everything that another case may have changed
    // is cleared first.
    CursorXA = CursorXB = CursorYA = CursorYB = DragCursor{};
    CursorSlopeActive = 0;
    GraphXOffset = 0;
    // The case without rows writes no cells, so its empty expectations hold only if the texts
    // start out empty.
    TableCellText[0] = TableCellText[1] = "";
    RibbonCursorY = 50;
    c.setUp();
    ALL_DrawCursorReadoutTile(kMainDisplayImage, 2, 0, 0, 0, 0);
    EXPECT_EQ(RibbonCursorX, 300);
    // Rows are 16 pixels high, so three rows move the cursor from 50 to 98.
    EXPECT_EQ(RibbonCursorY, 50 + 16 * c.rows);
    if (c.lastLabel != nullptr) {
      EXPECT_EQ(TableCellText[0], c.lastLabel);
      EXPECT_EQ(TableCellText[1], c.lastValue);
    }
  }
  // The slope row shows the slope readout of the unscaled differences.
  EXPECT_EQ(TableCellText[0], SlopeText);
  EXPECT_EQ(TableCellText[1], SlopeValueText);
  // Rows from the right column's edge, papers alternating from the even one.
  EXPECT_EQ(PixelOf(kMainDisplayImage, 301, 50 + 15), colours.tablePaperEven);
  // The first row covers y 50 to 65 and the second 66 to 81; both samples are taken on the bottom
  // line of their row.
  EXPECT_EQ(PixelOf(kMainDisplayImage, 301, 66 + 15), colours.tablePaperOdd);
  // One pixel left of the column at x 300 the image is still black, so the table does not spill
  // over its edge.
  EXPECT_EQ(PixelOf(kMainDisplayImage, 299, 60), kBlack);
}

}  // namespace
