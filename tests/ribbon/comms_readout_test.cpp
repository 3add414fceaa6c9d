// The comms status readout: its four lines by model and link state, the rate format,
// and the tile's drawing and hit area.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "core/settings.h"
#include "links/links_state.h"
#include "picoammeter/pkm_state.h"
#include "power/pwx_state.h"
#include "ribbon/comms_readout.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_state.h"
#include "ribbon_fixture.h"

namespace {

using namespace drawtest;
using ribbontest::RibbonTest;
using CommsReadoutTest = RibbonTest;

TEST_F(CommsReadoutTest, RatesAreWrittenWithFewerDecimalsAsTheyGrow) {
  struct Case {
    double rate;
    const char* text;
  };
  // The number of decimals is chosen from the rate before rounding, so 999.96 still gets one
  // decimal and reads "1000.0". From 1000 on the fraction is cut off, not rounded: 2048.9 gives
  // "2048".
  for (const Case& c : {Case{0.0, "0.000"}, Case{0.5, "0.500"}, Case{9.9994, "9.999"},
                        Case{12.345, "12.35"}, Case{150.04, "150.0"}, Case{999.96, "1000.0"},
                        Case{1000.0, "1000"}, Case{2048.9, "2048"}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(ALL_FormatCommsRate(c.rate), c.text);
  }
}

TEST_F(CommsReadoutTest, LinesFollowTheModelAndTheLink) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void()> setUp;
    std::array<std::string, 4> lines;
  };
  // While the link is down, a recorded loss replaces the calibration text in the first line; with
  // status_USB at 1 the calibration text returns, even if the loss is still recorded. The
  // signature analysers show their device state there instead, and "USB" in place of a port.
  const Case cases[] = {
      {"curve tracer, nothing flowing", "TRX803", [] { trx803ComPort = 3; },
       {"Cal:---", "TX:0.000kB/s", "RX:0.000kB/s", "COM3"}},
      {"picoammeter downloading its calibration", "PKM620",
       [] { pkm620ComPort = 7; CalDownloadStatus = "Cal:Sync"; CommsTxRate = 0.5;
            CommsRxRate = 2048.9; },
       {"Cal:Sync", "TX:0.500kB/s", "RX:2048kB/s", "COM7"}},
      {"curve tracer after a Connect nobody answered", "TRX803",
       [] { trx803ComPort = 3; LinkLossKind = kLinkLossNoAnswer; },
       {"No reply", "TX:0.000kB/s", "RX:0.000kB/s", "COM3"}},
      {"picoammeter whose port vanished", "PKM600",
       [] { pkm600ComPort = 7; CalDownloadStatus = "Cal:DL1"; LinkLossKind = kLinkLossPortGone; },
       {"Link lost", "TX:0.000kB/s", "RX:0.000kB/s", "COM7"}},
      {"connected again: the download's text", "PKM600",
       [] { pkm600ComPort = 7; CalDownloadStatus = "Cal:Init"; LinkLossKind = kLinkLossNoAnswer; status_USB = 1; },
       {"Cal:Init", "TX:0.000kB/s", "RX:0.000kB/s", "COM7"}},
      {"power analyser", "PWX70", [] { pwxComPort = 12; },
       {"Cal:---", "TX:0.000kB/s", "RX:0.000kB/s", "COM12"}},
      {"a model on the curve tracer's port", "PKM700", [] { trx803ComPort = 4; pkm600ComPort = 9; },
       {"Cal:---", "TX:0.000kB/s", "RX:0.000kB/s", "COM4"}},
      {"signature analyser with its device open", "SGX500",
       [] { status_USB = 1; CalDownloadStatus = "Cal:Done"; },
       {"USB:OK", "TX:0.000kB/s", "RX:0.000kB/s", "USB"}},
      {"signature analyser without its device", "SGX401A", [] { status_USB = 0; },
       {"USB:---", "TX:0.000kB/s", "RX:0.000kB/s", "USB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ports, rates and loss kinds set by one case would otherwise leak into the next.
    ASSERT_TRUE(ALL_InitialiseGlobals());
    activeInstrument = c.model;
    // Set before setUp() runs, so that a case can still raise it.
    status_USB = 0;
    c.setUp();
    EXPECT_EQ(ALL_CommsStatusLines(), c.lines);
  }
  // The global outlives this test, so the link is left down for whichever runs next.
  status_USB = 0;
}

TEST_F(CommsReadoutTest, TileRegistersItsIdAndLeavesACallersPassOpen) {
  ASSERT_EQ(plat::CreateImage(kMainDisplayImage, 200, 100, 24, kBlack), kMainDisplayImage);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(kMainDisplayImage)));
  // Tells the tile that a drawing pass is already open. It must then draw into that pass and leave
  // it for the caller to stop.
  IsDrawingStarted = 1;
  ALL_DrawCommsStatusText(kMainDisplayImage, 10, 5, 72, 48, kWhite, kBlue, kRed);
  IsDrawingStarted = 0;
  EXPECT_TRUE(plat::DrawingStarted());
  plat::StopDrawing();
  // The height is four lines of 12 plus a caption strip of 22, so 70. The hit area's right and
  // bottom edges lie one past the tile (10 + 72 = 82, 5 + 70 = 75), while the painted bounds below
  // name the last pixels, 81 and 74.
  EXPECT_EQ(Hit(kRibbonHitComms), (std::array<int64_t, 4>{10, 5, 82, 75}));
  EXPECT_EQ(Lit().Bounds(), (std::array<int, 4>{10, 5, 81, 74}));
  EXPECT_EQ(CountOf(kMainDisplayImage, 10, 5, 1, 70, kRed), 70);   // the separators
  EXPECT_EQ(CountOf(kMainDisplayImage, 81, 5, 1, 70, kRed), 70);
  // Text in all four lines of the paper and in the caption strip.
  for (int line = 0; line < 4; ++line) {
    // Fewer paper pixels than the line's area means that something was drawn on it.
    EXPECT_LT(CountOf(kMainDisplayImage, 12, 6 + line * 12, 60, 12, kBlue), 60 * 12) << line;
  }
  // The caption strip begins below the four lines, at 5 + 48 = 53.
  EXPECT_LT(CountOf(kMainDisplayImage, 11, 53, 70, 22, kBlue), 70 * 22);
}

}  // namespace
