// The graph's frame on the pixels of a small display: grid lines and ticks, axis
// titles placed in their bands, and key rows that give room only to named traces.
#include "graph/grid.h"

#include <initializer_list>
#include <string>

#include "graph/trace_store.h"
#include "graph_fixture.h"

namespace {

using namespace graphtest;

constexpr int64_t kLineColour = 0x008800;   // 0x00BBGGRR

// A row or column from `from` to `to` as Row() and Column() give it: '#' at the marks.
std::string Marks(int from, int to, std::initializer_list<int> marks) {
  std::string s(static_cast<size_t>(to - from + 1), '.');
  for (int m : marks) s[static_cast<size_t>(m - from)] = '#';
  return s;
}

TEST_F(GraphTest, GridDrawsItsLinesOnTheEdgesAndTicksOnlyWhenAsked) {
  // 5 x 5 divisions over x 20 .. 120, y 10 .. 60; lines every 20 and 10 pixels.
  for (std::string& label : TickLabelsX) label = "8";
  for (std::string& label : TickLabelsY) label = "8";
  ALL_DrawGraphGrid(kDisplay, 20, 10, 100, 50, 5, 5, kLineColour, kWhite, kBlack, 0);
  EXPECT_EQ(Row(15, 15, 125, kLineColour), Marks(15, 125, {20, 40, 60, 80, 100, 120}));
  EXPECT_EQ(Column(30, 5, 65, kLineColour), Marks(5, 65, {10, 20, 30, 40, 50, 60}));
  // No tick and no label outside the rectangle.
  EXPECT_EQ(Lit().Bounds(), (std::array<int, 4>{20, 10, 120, 60}));

  NewDisplay(200, 120);
  ALL_DrawGraphGrid(kDisplay, 40, 10, 100, 50, 5, 5, kLineColour, kWhite, kBlack, 5);
  EXPECT_EQ(PixelOf(kDisplay, 35, 60), kLineColour);    // ticks reach 5 pixels out
  EXPECT_EQ(PixelOf(kDisplay, 40, 64), kLineColour);
  // Y labels end 5 pixels left of the plot; X labels hang under the ticks.
  EXPECT_GT(LitIn(0, 0, 34, 120).count, 0);
  EXPECT_GT(LitIn(0, 66, 200, 54).count, 0);
}

TEST_F(GraphTest, AnEmptyGridRectangleDrawsNothing) {
  ALL_DrawGraphGrid(kDisplay, 20, 10, 0, 50, 5, 5, kLineColour, kWhite, kBlack, 5);
  ALL_DrawGraphGrid(kDisplay, 20, 10, 100, -3, 5, 5, kLineColour, kWhite, kBlack, 5);
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(GraphTest, AxisTitlesAreCentredInTheirBands) {
  const struct {
    const char* name;
    const char* symbol;
    const char* subscript;
    const char* caption;
  } cases[] = {
      {"symbol alone", "T", "", ""},
      {"three parts", "V", "CE", " (V) COLLECTOR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewDisplay(200, 120);
    ALL_DrawXAxisTitle(kDisplay, 0, 80, 200, 24, c.symbol, c.subscript, c.caption, kWhite);
    const Changed x = Lit();
    ASSERT_GT(x.count, 0);
    EXPECT_NEAR((x.left + x.right) / 2.0, 100, 3);
    EXPECT_GE(x.top, 80);
    EXPECT_LE(x.bottom, 103);

    NewDisplay(200, 120);
    ALL_DrawYAxisTitle(kDisplay, 60, 0, 100, 120, c.symbol, c.subscript, c.caption, kWhite, 45);
    const Changed y = Lit();
    ASSERT_GT(y.count, 0);
    EXPECT_NEAR((y.top + y.bottom) / 2.0, 60, 3);
    EXPECT_GE(y.left, 15);    // anchored 45 pixels left of x, one text line wide
    EXPECT_LE(y.right, 35);
    if (*c.caption != 0) {
      EXPECT_GT(y.Height(), y.Width());   // reads upwards
    }
  }
  NewDisplay(200, 120);
  ALL_DrawXAxisTitle(kDisplay, 0, 80, 200, 24, "", "", "", kWhite);
  ALL_DrawYAxisTitle(kDisplay, 60, 0, 100, 120, "", "", "", kWhite, 45);
  EXPECT_EQ(Lit().count, 0);
}

// Colours of the key's sample lines, 0xAABBGGRR and as read back.
constexpr int64_t kTraceRed = 0xFF0000FF, kTraceGreen = 0xFF00FF00, kTraceBlue = 0xFFFF0000;

TEST_F(GraphTest, KeyRowsGiveRoomOnlyToNamedTraces) {
  ALL_SetTraceColour(0, kTraceRed);
  ALL_SetTraceColour(1, kTraceGreen);
  ALL_SetTraceColour(5, kTraceBlue);
  TraceName[0] = "a";
  TraceName[1] = "b";
  TraceName[5] = "c";
  ALL_SetTraceColour(2, kTraceBlue);   // colour but no name: no entry
  ALL_DrawGraphKey(kDisplay, 10, 40, 180, 16, 0, 8, 50);
  // Sample lines 10 pixels long from x + 2, on the row's middle (y 48).
  EXPECT_EQ(PixelOf(kDisplay, 17, 48), kRed);
  EXPECT_EQ(PixelOf(kDisplay, 67, 48), kGreen);
  EXPECT_EQ(PixelOf(kDisplay, 117, 48), kBlue);
  EXPECT_EQ(LitIn(160, 40, 40, 16).count, 0);
  // Names start 15 pixels in, one per entry, in the graph's text colour.
  EXPECT_GT(LitIn(26, 40, 20, 16).count, 0);
  EXPECT_GT(LitIn(126, 40, 20, 16).count, 0);
  EXPECT_GE(Lit().top, 40);
  EXPECT_LT(Lit().bottom, 56);

  // A row of unnamed traces draws nothing.
  NewDisplay(200, 120);
  ALL_DrawGraphKey(kDisplay, 10, 40, 180, 16, 2, 4, 50);
  ALL_DrawGraphKey(kDisplay, 10, 40, 180, 16, 30, 40, 50);   // beyond the named ones
  EXPECT_EQ(Lit().count, 0);
}

}  // namespace
