// The picoammeters' part of the main graph: the time-axis titles, the status line and
// the channel key under them, and the settings overlay's lines.
#include "picoammeter/pkm_graph_draw.h"

#include <string>
#include <vector>

#include "graph/graph_fixture.h"
#include "graph/graph_state.h"
#include "graph/trace_store.h"
#include "picoammeter/pkm_state.h"

namespace {

using namespace graphtest;

// Flattens the lines to "caption=value;" so that one comparison covers their number, order and
// texts.
std::string Joined(const std::vector<OverlayLine>& lines) {
  std::string s;
  for (const OverlayLine& line : lines) s += line.caption + "=" + line.value + ";";
  return s;
}

// The first two modes put the symbol T before the caption; the two clock modes leave it empty.
TEST_F(GraphTest, TheTimeAxisTitleFollowsTheLabelMode) {
  const char* expected[] = {"T| (s) TIME", "T| ELAPSED", "|LOCAL TIME", "|UTC TIME"};
  for (int64_t mode = 0; mode < 4; ++mode) {
    timeDisplayMode = mode;
    const AxisTitle t = kPkm600GraphDrawing.xTitle();
    EXPECT_EQ(t.symbol + "|" + t.caption, expected[mode]);
    EXPECT_EQ(t.subscript, "");
  }
  // The current axis of the two-channel model is titled with channel 1's range.
  PKM_Ch1RangeLabel = "200 pA";
  EXPECT_EQ(kPkm620GraphDrawing.yTitle().caption, " (200 pA) CURRENT");
}

TEST_F(GraphTest, ThePkm600ShowsAStatusLineWhateverTheKey) {
  PKM_Ch1RangeLabel = "2 nA";
  PKM_Ch1NullActive = 1;
  PKM_Ch1SourceText = "-5 V";
  PKM_SampleRateLabel = "10 Hz";
  PKM_AveragingLabel = "4";
  EXPECT_EQ(PKM_GraphStatusLine(),
            "Ch.1 Input Range: 2 nA, Null: On, Source: -5 V, Sample Rate: 10 Hz, Averager: 4x");
  // With the key switched off the row is still drawn and counted, so space below the graph must be
  // kept for it.
  GraphKeysFlag = 0;
  EXPECT_EQ(kPkm600GraphDrawing.keyRows(kDisplay, 10, 20, 180, true), 1);
  EXPECT_GT(CountIn(10, 20, 180, 16, 0x00FFFF), 0);   // in yellow
}

// Drawing the key also fills TraceName and KeyEntryCount. The switched-off case therefore runs
// first, while the names are still empty.
TEST_F(GraphTest, ThePkm620KeysItsTwoChannelsWhileTheKeyIsOn) {
  GraphKeysFlag = 0;
  EXPECT_EQ(kPkm620GraphDrawing.keyRows(kDisplay, 10, 20, 180, true), 0);
  EXPECT_EQ(TraceName[0], "");
  GraphKeysFlag = 1;
  ALL_SetTraceColour(1, 0xFF00FF00);
  EXPECT_EQ(kPkm620GraphDrawing.keyRows(kDisplay, 10, 20, 180, true), 1);
  EXPECT_EQ(TraceName[0], "Ch.1");
  EXPECT_EQ(TraceName[1], "Ch.2");
  EXPECT_EQ(KeyEntryCount, 2);
  // The x position is the row's left edge 10, an inset of 2, one entry width of 80 and 5 more to
  // land inside the second entry's colour.
  EXPECT_EQ(PixelOf(kDisplay, 10 + 2 + 80 + 5, 28), kGreen);   // the second entry, 80 on
}

// A null line appears only while that channel's null is active; the offsets set here do not show
// in the first list.
TEST_F(GraphTest, OverlayLinesListTheChannelSettings) {
  PKM_Ch1RangeLabel = "200 pA";
  PKM_Ch2RangeLabel = "2 uA";
  // A source that is off is listed as 0 V, whatever its text says, so the 12 V below never
  // appears.
  PKM_SourceOnOffCh1 = "Off";
  PKM_Ch1SourceText = "12 V";
  PKM_Ch2SourceOnOff = "On";
  PKM_Ch2SourceLabel = "-3 V";
  PKM_SampleRateLabel = "2 Hz";
  PKM_AveragingLabel = "8";
  PKM_Ch1NullOffset = 2.5e-8;
  PKM_Ch2NullOffset = -1e-12;
  EXPECT_EQ(Joined(kPkm600GraphDrawing.overlayLines()),
            "Input Range=200 pA;Source Voltage=0 V;Sample Rate=2 Hz;Averaging=8x;");
  PKM_Ch1NullActive = 1;
  PKM_Ch2NullActive = 1;
  // The null's unit follows its own size, not the channel's range: 2.5e-8 A reads 25.000 nA on the
  // 200 pA range.
  EXPECT_EQ(Joined(kPkm600GraphDrawing.overlayLines()),
            "Input Range=200 pA;Null=25.000 nA;Source Voltage=0 V;Sample Rate=2 Hz;"
            "Averaging=8x;");
  // The two-channel model lists each channel's range, null and source, then the shared rate and
  // averaging once.
  EXPECT_EQ(Joined(kPkm620GraphDrawing.overlayLines()),
            "Ch.1 Range=200 pA;Ch.1 Null=25.000 nA;Ch.1 Source=0 V;Ch.2 Range=2 uA;"
            "Ch.2 Null=-1.0000 pA;Ch.2 Source=-3 V;Sample Rate=2 Hz;Averaging=8x;");
}

}  // namespace
