// The canvas widgets: the selector tile's geometry and ids, the text button, the title
// strip, table rows, the badge and captions with subscripts, on a small display; and
// the hit-area table's first-match rule.
#include "graph/widgets.h"

#include <string>

#include "graph/hit_areas.h"
#include "graph_fixture.h"

namespace {

using namespace graphtest;

constexpr int64_t kInk = 0xFFFFFF, kButton = 0x404040, kCell = 0x202020, kFrame = 0x00FF00;

struct Rect {
  int64_t left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

Rect HitOf(int64_t id) {
  return {HitAreaLeft[id], HitAreaTop[id], HitAreaRight[id], HitAreaBottom[id]};
}

TEST_F(GraphTest, SelectorTileLaysOutItsButtonsCellsAndIds) {
  NewDisplay(300, 90);
  // A 290 x 72 tile: rows of 18, 34 and 18, two cell halves of 120 between the buttons.
  ALL_DrawSpinSelector(kDisplay, 5, 5, 290, 72, 100, "-+", kInk, kButton, kCell, kFrame);
  const struct {
    int64_t id;
    Rect r;   // each box plus one pixel right and below
  } ids[] = {
      {101, {6, 6, 30, 76}},    {102, {270, 6, 294, 76}},  {103, {30, 24, 270, 58}},
      {104, {30, 6, 150, 24}},  {105, {150, 6, 270, 24}},  {106, {30, 58, 150, 76}},
      {107, {150, 58, 270, 76}},
  };
  for (const auto& c : ids) EXPECT_EQ(HitOf(c.id), c.r) << c.id;
  EXPECT_EQ(HitAreaRight[100], 0);
  EXPECT_EQ(PixelOf(kDisplay, 7, 7), kButton);
  EXPECT_EQ(PixelOf(kDisplay, 31, 25), kCell);
  // Minus on the left, plus on the right (bar 12 x 2 at the middle, post 2 x 12).
  EXPECT_EQ(Row(40, 6, 29, kInk), "......############......");
  EXPECT_EQ(Column(282, 34, 47, kInk), ".############.");
  // The frame: from (x, y) to (x + 49 + 2c, y + height - 1).
  EXPECT_EQ(PixelOf(kDisplay, 5, 5), kFrame);
  EXPECT_EQ(PixelOf(kDisplay, 294, 76), kFrame);
  EXPECT_EQ(PixelOf(kDisplay, 295, 76), kBlack);
}

TEST_F(GraphTest, SelectorMarksFollowTheMarkerAndTheTextsTheirMarkup) {
  const struct {
    const char* marker;
    bool marked;
  } cases[] = {{"<>", true}, {"-+", true}, {"", false}, {"+-", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    NewDisplay(300, 90);
    ALL_DrawSpinSelector(kDisplay, 5, 5, 290, 72, 100, c.marker, kInk, kButton, kCell, kFrame);
    EXPECT_EQ(CountIn(6, 6, 24, 70, kInk) > 0, c.marked);      // left button
    EXPECT_EQ(CountIn(270, 6, 24, 70, kInk) > 0, c.marked);    // right button
    EXPECT_NE(HitAreaRight[101], 0);   // plain buttons still answer
    EXPECT_NE(HitAreaRight[102], 0);
  }

  // A "#" alone selects the bold font and leaves nothing to draw; braces are not drawn.
  NewDisplay(300, 90);
  HitAreaText[103] = "I{C}";
  HitAreaText[106] = "#";
  HitAreaText[107] = "{";
  ALL_DrawSpinSelector(kDisplay, 5, 5, 290, 72, 100, "", kInk, kButton, kCell, kFrame);
  EXPECT_GT(CountNot(30, 24, 240, 34, kCell), 0);
  EXPECT_EQ(CountNot(30, 58, 120, 18, kCell), 0);
  EXPECT_GT(CountNot(150, 58, 120, 18, kCell), 0);   // a lone "{" is a character

  // A tile of no width draws and registers nothing.
  for (int64_t id = 101; id <= 107; ++id) HitAreaRight[id] = 0;
  NewDisplay(300, 90);
  ALL_DrawSpinSelector(kDisplay, 5, 5, 0, 72, 100, "-+", kInk, kButton, kCell, kFrame);
  EXPECT_EQ(Lit().count, 0);
  EXPECT_EQ(HitAreaRight[101], 0);
}

TEST_F(GraphTest, TextButtonCentresItsTextAndRegistersItsId) {
  ALL_DrawTextButton(kDisplay, 20, 30, 60, 20, 900, "OK", kInk, kCell, kFrame);
  EXPECT_EQ(HitOf(900), (Rect{20, 30, 80, 50}));
  EXPECT_EQ(PixelOf(kDisplay, 20, 30), kFrame);
  EXPECT_EQ(PixelOf(kDisplay, 79, 49), kFrame);
  EXPECT_EQ(PixelOf(kDisplay, 21, 31), kCell);
  const Changed ink = Scan(kDisplay, [](int64_t p) { return p == kInk; });
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 2);

  // Wider than the button: still centred on it.
  NewDisplay(200, 120);
  ALL_DrawTextButton(kDisplay, 90, 30, 20, 20, 901, "A WIDE CAPTION", kInk, kCell, kFrame);
  const Changed wide = Scan(kDisplay, [](int64_t p) { return p == kInk; });
  EXPECT_LT(wide.left, 90);
  EXPECT_NEAR((wide.left + wide.right) / 2.0, 100, 2);

  NewDisplay(200, 120);
  ALL_DrawTextButton(kDisplay, 90, 30, 20, 0, 902, "X", kInk, kCell, kFrame);
  EXPECT_EQ(Lit().count, 0);
  EXPECT_EQ(HitAreaRight[902], 0);
}

TEST_F(GraphTest, WidgetsDrawIntoAPassTheCallerHolds) {
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kDisplay)));
  IsDrawingStarted = 1;
  ALL_DrawTextButton(kDisplay, 20, 30, 60, 20, 900, "OK", kInk, kCell, kFrame);
  ALL_DrawTableRow(kDisplay, 20, 60, 60, 14, kInk, kCell);
  EXPECT_TRUE(plat::DrawingStarted());   // not closed by the widgets
  IsDrawingStarted = 0;
  plat::StopDrawing();
  EXPECT_EQ(PixelOf(kDisplay, 21, 31), kCell);
}

TEST_F(GraphTest, TitleStripRegistersItsLabelBox) {
  ALL_DrawLabelValueBox(kDisplay, 10, 20, 180, 16, 1477, "GRAPH TITLE", "run 3", kInk,
                        kCell, kButton);
  EXPECT_EQ(HitOf(1485), (Rect{10, 20, 154, 36}));
  EXPECT_EQ(PixelOf(kDisplay, 153, 21), kButton);   // label box, 144 wide
  EXPECT_EQ(PixelOf(kDisplay, 189, 36), kButton);   // the line under the strip
  EXPECT_EQ(PixelOf(kDisplay, 190, 36), kBlack);
  EXPECT_GT(Scan(kDisplay, [](int64_t p) { return p == kInk; }).left, 154);
}

TEST_F(GraphTest, TableRowsCutTheirLastColumnAtTheRowsEnd) {
  TableColumnWidth[0] = 40, TableColumnWidth[1] = 40, TableColumnWidth[2] = 60;
  TableColumnAlign[0] = "Left", TableColumnAlign[1] = "Centre", TableColumnAlign[2] = "right";
  TableCellText[0] = "a", TableCellText[1] = "b", TableCellText[2] = "c";
  ALL_DrawTableRow(kDisplay, 10, 20, 100, 14, kInk, kCell);
  // Columns 10..49, 51..90 and 92..109 (cut), a pixel apart.
  EXPECT_EQ(Row(33, 9, 110, kCell),
            "." + std::string(40, '#') + "." + std::string(40, '#') + "." +
                std::string(18, '#') + ".");
  // "Left" and "Centre" show their texts; "right" is no alignment: no text.
  EXPECT_GT(CountNot(10, 20, 40, 14, kCell), 0);
  EXPECT_GT(CountNot(51, 20, 40, 14, kCell), 0);
  EXPECT_EQ(CountNot(92, 20, 18, 14, kCell), 0);

  NewDisplay(200, 120);
  TableColumnWidth[0] = 0;
  ALL_DrawTableRow(kDisplay, 10, 20, 100, 14, kInk, kCell);
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(GraphTest, BadgeIsARedDiscOnlyWithAText) {
  ALL_DrawBadge(kDisplay, 50, 50, "");
  EXPECT_EQ(Lit().count, 0);
  ALL_DrawBadge(kDisplay, 50, 50, "3");
  const Changed disc = Lit();
  EXPECT_NEAR(disc.left, 40, 1);
  EXPECT_NEAR(disc.right, 60, 1);
  EXPECT_EQ(PixelOf(kDisplay, 42, 50), kRed);
}

TEST_F(GraphTest, MarkupTextMeasuresAndLowersItsSubscripts) {
  const auto width = [](const char* text, int64_t font) {
    plat::StartDrawing(plat::ImageTarget(kDisplay));
    plat::SetDrawingFont(font);
    const int w = plat::TextWidth(text);
    plat::StopDrawing();
    return w;
  };
  const struct {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"V{CE}", width("V", 3) + width("CE", 23)},
      {"{CE}", width("CE", 23)},
      // No closing brace: "{" is a main-font part of its own.
      {"a{b", width("a", 3) + width("{", 3) + width("b", 3)},
      {"I{C}x{", width("I", 3) + width("C", 23) + width("x", 3) + width("{", 3)},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Measured without any pass open (on a scratch image) and inside one.
    EXPECT_EQ(ALL_MeasureMarkupText(c.text, 3, 23), c.expected);
    plat::StartDrawing(plat::ImageTarget(kDisplay));
    EXPECT_EQ(ALL_MeasureMarkupText(c.text, 3, 23), c.expected);
    plat::StopDrawing();
  }

  // Drawn: the subscript's glyphs sit lower than the main text's, bottoms level.
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kDisplay)));
  ALL_DrawMarkupText(10, 10, "X{X}", kInk, kBlack, 3, 23);
  plat::StopDrawing();
  const int split = 10 + width("X", 3);
  const Changed main = LitIn(0, 0, split, 120), sub = LitIn(split, 0, 200 - split, 120);
  ASSERT_GT(main.count, 0);
  ASSERT_GT(sub.count, 0);
  EXPECT_GT(sub.top, main.top);
  EXPECT_NEAR(sub.bottom, main.bottom, 2);   // the fonts' descents differ a little
}

TEST(HitAreas, TheLowestMatchingIdWinsAndEmptyEntriesNeverMatch) {
  ASSERT_TRUE(ALL_InitialiseGlobals());
  ALL_SetHitArea(40, 0, 0, 100, 100);
  ALL_SetHitArea(12, 50, 50, 60, 60);     // overlapping, lower id
  HitAreaLeft[5] = 0, HitAreaTop[5] = 0, HitAreaRight[5] = 0, HitAreaBottom[5] = 100;
  ALL_SetHitArea(2700, 0, 0, 1000, 1000);  // beyond the tested ids
  const struct {
    int64_t x, y, id;
  } cases[] = {
      {55, 55, 12}, {50, 60, 12},   // bounds inclusive
      {61, 55, 40}, {100, 100, 40},
      {0, 50, 40},                  // entry 5 has right edge 0: empty, though left is 0
      {101, 50, 0}, {-1, -1, 0},    // outside the window: nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ALL_FindHitArea(c.x, c.y), c.id) << c.x << "," << c.y;
  }
  HitAreaText[12] = "kept";
  ALL_ClearHitAreas();
  EXPECT_EQ(ALL_FindHitArea(55, 55), 0);
  EXPECT_EQ(HitAreaText[12], "kept");
  EXPECT_NE(HitAreaRight[2700], 0);   // only ids 0..2661 are cleared
}

}  // namespace
