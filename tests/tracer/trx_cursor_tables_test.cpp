// The curve tracer's cursor tables: the panel's X and Y rows with hFE, gm and Early,
// the wide table under the graph with its columns and key order, the graph key's step
// labels, and the table drawer's header, clipping, banding and swatches.
#include <string>

#include "common/ui_text.h"
#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "ribbon/ribbon_state.h"
#include "tracer/trx_cursor_text.h"
#include "tracer/trx_data_table.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"

namespace {

using namespace graphtest;

class TrxCursorTablesTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ALL_TranslateUiTexts();
    TRX_GraphConfig.xQuantity = "vc";
    TRX_GraphConfig.yQuantity = "ic";
    TRX_StepSource = "tib";
  }

  // Steps 0..count-1 hold samples; the rest none.
  static void Steps(int64_t count) {
    for (int64_t s = 0; s < kTrxSteps; ++s) TRX_RunCount[s] = s < count ? 10 : 0;
  }

  static std::string Row(int64_t r, int64_t columns = 5) {
    std::string out;
    for (int64_t c = 0; c < columns; ++c) out += (c ? "|" : "") + TRX_CursorTable[r][c];
    return out;
  }

  static std::string Header(int64_t columns = 5) {
    std::string out;
    for (int64_t c = 0; c < columns; ++c) out += (c ? "|" : "") + TableCellText[c];
    return out;
  }
};

TEST_F(TrxCursorTablesTest, XCursorRowsWithGainTransconductanceAndEarly) {
  const struct Case {
    const char* name;
    int64_t hfe, early, graphType;
    double stepValue, xa, xb, a, b;
    const char* header;
    const char* row;
  } cases[] = {
      {"plain", 0, 0, 100, 10e-6, 2, 5, 0.0012, 0.0015, "Step|Base/Gate|@XA|@XB|XB - XA",
       " 0|10.000 uA|1.2 mA|1.5 mA|300 uA"},
      {"hFE", 1, 0, 100, 10e-6, 2, 5, 0.0012, 0.0015, "Step|Base/Gate|hFE@XA|hFE@XB|hFE Avg",
       " 0|10.000 uA|120|150|135"},
      {"hFE without a base current", 1, 0, 150, 0, 2, 5, 0.0012, 0.0015,
       "Step|Base/Gate|hFE@XA|hFE@XB|hFE Avg", " 0|0.000 A|0|0|0"},
      {"gm", 1, 0, 310, 10e-6, 2, 4, 0.001, 0.003, "Step|Base/Gate|@XA|@XB|gm",
       " 0|10.000 uA|1 mA|3 mA|1 mS"},
      {"gm, cursors together", 1, 0, 310, 10e-6, 2, 2, 0.001, 0.003,
       "Step|Base/Gate|@XA|@XB|gm", " 0|10.000 uA|1 mA|3 mA|0 S"},
      {"Early", 0, 1, 100, 10e-6, 2, 5, 0.001, 0.0011, "Step|Base/Gate|VA|rO|gO",
       " 0|10.000 uA|28 V|30 kR|33.3 uS"},
      {"Early, level line", 0, 1, 100, 10e-6, 2, 5, 0.001, 0.001, "Step|Base/Gate|VA|rO|gO",
       " 0|10.000 uA|0 V|0 R|0 S"},
      {"Early wins over hFE", 1, 1, 100, 10e-6, 2, 5, 0.001, 0.0011, "Step|Base/Gate|VA|rO|gO",
       " 0|10.000 uA|28 V|30 kR|33.3 uS"},
      {"Early only on graph type 100", 0, 1, 101, 10e-6, 2, 5, 0.001, 0.0011,
       "Step|Base/Gate|@XA|@XB|XB - XA", " 0|10.000 uA|1 mA|1.1 mA|100 uA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRX_HfeGmOn = c.hfe;
    TRX_EarlyOn = c.early;
    testConfigTemplate = c.graphType;
    CursorXA.Value = c.xa;
    CursorXB.Value = c.xb;
    TraceStepValue[0] = c.stepValue;
    TRX_StepValueAtXA[0] = c.a;
    TRX_StepValueAtXB[0] = c.b;
    Steps(1);
    TRX_FormatCursorXRows();
    EXPECT_EQ(Header(), c.header);
    EXPECT_EQ(Row(0), c.row);
    EXPECT_EQ(TRX_CursorTable[1][0], "");
  }
}

TEST_F(TrxCursorTablesTest, RowsFollowTheStepsThatHoldSamples) {
  const struct Case {
    int64_t steps, lastRow;
  } cases[] = {{3, 2}, {0, 0}, {1, 0}, {25, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Steps(c.steps);
    TRX_FormatCursorYRows();
    EXPECT_EQ(TRX_CursorTableLastRow, c.lastRow);
    EXPECT_EQ(TRX_CursorTable[c.lastRow][0], " " + std::to_string(c.lastRow));
    if (c.lastRow < 24) {
      EXPECT_EQ(TRX_CursorTable[c.lastRow + 1][0], "");
    }
  }
  // The Y cursors read the X quantity; their header never changes.
  TRX_HfeGmOn = 1;
  TRX_EarlyOn = 1;
  TRX_StepValueAtYA[0] = 1.5;
  TRX_StepValueAtYB[0] = 4;
  Steps(1);
  TRX_FormatCursorYRows();
  EXPECT_EQ(Header(), "Step|Base/Gate|@YA|@YB|YB - YA");
  EXPECT_EQ(Row(0), " 0|0.000 A|1.5 V|4 V|2.5 V");

  // A Y quantity of no family empties the X table's rows but not the Y table's.
  TRX_GraphConfig.yQuantity = "";
  TRX_HfeGmOn = TRX_EarlyOn = 0;
  Steps(3);
  TRX_FormatCursorXRows();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(TRX_CursorTable[r][0], "") << r;
  EXPECT_EQ(TRX_CursorTable[0][1], "0.000 A");
  TRX_FormatCursorYRows();
  EXPECT_EQ(TRX_CursorTable[2][0], " 2");
}

TEST_F(TrxCursorTablesTest, GraphTableColumnsAndKeyOrder) {
  CursorXA.Value = 2;
  CursorXB.Value = 5;
  CursorYA.Value = 0.001;
  CursorYB.Value = 0.0015;
  const struct Case {
    int64_t hfe, early, graphType, columns;
    const char* last;
  } cases[] = {{0, 0, 100, 8, "@YB-YA:\n 500.000 uA"},
               {1, 1, 100, 14, "gO"},
               {1, 0, 320, 9, "gm"},
               {1, 0, 100, 11, "hFE Av"},
               {0, 1, 120, 8, "@YB-YA:\n 500.000 uA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    TRX_HfeGmOn = c.hfe;
    TRX_EarlyOn = c.early;
    testConfigTemplate = c.graphType;
    Steps(1);
    TRX_FormatCursorGraphText();
    EXPECT_EQ(TableCellText[2], "@XA:\n 2.000 V");
    EXPECT_EQ(TableCellText[c.columns - 1], c.last);
    EXPECT_EQ(TableCellText[c.columns], "");
    EXPECT_NE(TRX_CursorTable[0][c.columns - 1], "");
  }

  // Last step first, each row with the step (and so the swatch) that it shows.
  TRX_HfeGmOn = TRX_EarlyOn = 0;
  KeyOrder = 1;
  Steps(4);
  for (int s = 0; s < 4; ++s) TRX_StepValueAtYA[s] = s;
  TRX_FormatCursorGraphText();
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(TRX_CursorTable[r][0], " " + std::to_string(3 - r));
    EXPECT_EQ(TRX_CursorTable[r][5], std::to_string(3 - r) + " V");
    EXPECT_EQ(TRX_CursorTableStep[r], 3 - r);
  }
  // A Y quantity of no family leaves the X results empty, the step number stays.
  TRX_GraphConfig.yQuantity = "";
  KeyOrder = 0;
  TRX_FormatCursorGraphText();
  EXPECT_EQ(TRX_CursorTable[0][0], " 0");
  EXPECT_EQ(TRX_CursorTable[0][2] + TRX_CursorTable[0][3] + TRX_CursorTable[0][4], "");
  EXPECT_EQ(TableCellText[5], "@YA:\n 1.000 mA");   // a no-family Y axis prints amps
}

TEST_F(TrxCursorTablesTest, StepLegendLabels) {
  Steps(3);
  TraceStepValue[0] = 10e-6;
  TraceStepValue[1] = 20e-6;
  TraceStepValue[2] = 0;
  TraceName[5] = "stale";
  TRX_BuildStepLegendLabels();
  EXPECT_EQ(TraceName[0], "10.000 uA");
  EXPECT_EQ(TraceName[1], "20.000 uA");
  EXPECT_EQ(TraceName[2], "0.000 A");
  EXPECT_EQ(TraceName[5], "");
  EXPECT_EQ(KeyEntryCount, 3);

  TRX_StepSource = "none";   // a step quantity of no family: no labels
  TRX_BuildStepLegendLabels();
  EXPECT_EQ(KeyEntryCount, 0);
  TRX_StepSource = "tvb";
  TRX_RunCount[0] = 0;       // step 0 empty: no labels at all
  TRX_BuildStepLegendLabels();
  EXPECT_EQ(KeyEntryCount, 0);
  EXPECT_EQ(TraceName[1], "");
}

TEST_F(TrxCursorTablesTest, DrawerHeaderClippingBandsAndSwatches) {
  constexpr int64_t kHeader = 0x202020, kLines = 0x404040, kBorder = 0x606060;
  constexpr int64_t kEven = 0x00A000, kOdd = 0x0000A0;
  NewDisplay(320, 160);
  const int widths[] = {40, 65, 60, 60, 63};
  for (int i = 0; i < 5; ++i) {
    TableColumnWidth[i] = widths[i];
    TableColumnAlign[i] = "Left";
    TableCellText[i] = "h";
  }
  TableColumnWidth[5] = 0;
  TableCellText[1] = "a\nb";   // two lines: the whole header is two rows high
  TableColumnAlign[4] = "Nowhere";
  TRX_CursorTable[0][0] = " 0";
  TRX_CursorTable[1][0] = " 1";
  TRX_CursorTableStep[1] = 7;
  TraceTextColour[7] = kRed;
  TRX_DrawDataTable(kDisplay, 10, 10, 287, 18, 0, kWhite, kWhite, kOdd, kEven, kLines, kHeader,
                    kBorder, 1);
  EXPECT_EQ(PixelOf(kDisplay, 30, 10 + 34), kHeader);      // header 36 rows high
  EXPECT_EQ(PixelOf(kDisplay, 20, 10 + 36 + 17), kEven);   // row 0
  EXPECT_EQ(PixelOf(kDisplay, 60, 10 + 54 + 17), kOdd);    // row 1, banded
  EXPECT_EQ(PixelOf(kDisplay, 13, 10 + 54 + 3), kRed);     // its step's swatch
  EXPECT_EQ(PixelOf(kDisplay, 12, 10 + 54 + 2), colours.masterCanvas);
  EXPECT_EQ(PixelOf(kDisplay, 10 + 40, 20), kLines);       // a header separator
  EXPECT_EQ(PixelOf(kDisplay, 10 + 286, 10 + 60), kBorder);   // the right edge
  EXPECT_EQ(PixelOf(kDisplay, 10 + 285, 10 + 60), kOdd);      // the last column is cut to 62
  EXPECT_EQ(PixelOf(kDisplay, 10 + 287, 10 + 60), kBlack);
  EXPECT_EQ(CountIn(10 + 225, 10, 60, 35, kWhite), 0);   // "Nowhere" draws no text
  EXPECT_EQ(LitIn(0, 10 + 73, 320, 80).count, 0);             // two rows, nothing below

  // No header without a first cell; equal border and header colours draw no outline.
  NewDisplay(320, 160);
  TableCellText[0] = "";
  TRX_CursorTable[1][0] = "";
  TRX_DrawDataTable(kDisplay, 10, 10, 287, 18, 0, kWhite, kWhite, kOdd, kEven, kHeader, kHeader,
                    kHeader, 0);
  EXPECT_EQ(PixelOf(kDisplay, 150, 10), kEven);   // the body starts at y
  EXPECT_EQ(CountIn(0, 0, 320, 160, kHeader), 0);
  EXPECT_EQ(LitIn(0, 28, 320, 100).count, 0);     // one body row only
}

}  // namespace
