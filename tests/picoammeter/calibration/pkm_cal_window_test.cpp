// The picoammeter calibration window: its layout by model, the refusal without an
// instrument, the live readouts, the paced store with its captions, and every way
// out leaving no source on and no calibration mode behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/images.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_fixture.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_cal_upload.h"
#include "picoammeter/pkm_state.h"
#include "platform/ui_controls.h"
#include "support/program_folder.h"

namespace pkmtest {
namespace {

// Drives the calibration window from outside and judges it by its gadgets, message boxes, global
// flags and the register blocks that reached the simulated instrument. A test queues its clicks,
// waits and checks first; they run inside PKM_CalibrationWindow, which returns once the window has
// ended, and the remaining checks follow. Whatever a queued step captures by reference must
// therefore live until that call returns. FakeLink serves the tests that set decoded values by
// hand, ConnectSim those that need real traffic.
constexpr int64_t kGreen = 0x00FF00;
// Colours are in blue-green-red order with red in the low byte, which makes 0x00FFFF yellow.
constexpr int64_t kYellow = 0x00FFFF;

TEST_F(PkmCalWindowTest, LayoutFollowsTheModel) {
  struct Case {
    const char* model;
    int width;
    size_t labels;
    size_t firstRange;   // index of the first "R#1" label
  };
  for (const Case& c : {Case{"PKM600", 884, 29, 5}, Case{"PKM620", 1748, 47, 7}}) {
    SCOPED_TRACE(c.model);
    activeInstrument = c.model;
    FakeLink();
    // 47 labels belong to the two-channel model, so the count also tells whether channel 2 is
    // expected.
    const bool two = c.labels == 47;
    At([&] {
      EXPECT_EQ(plat::WindowInnerWidth(kPkmCalWindow), c.width);
      EXPECT_EQ(plat::WindowInnerHeight(kPkmCalWindow), 960);
      EXPECT_EQ(plat::WindowTitle(kPkmCalWindow), "Calibrate PKM ADC/DAC");
      const std::vector<int64_t>& labels = PKM_CalWindowControls().instructions;
      ASSERT_EQ(labels.size(), c.labels);
      for (size_t i = 0; i < labels.size(); ++i) {
        // Searching backwards from position 0 tests for a prefix: label index 0 must begin with
        // "1.", index 5 with "6.".
        EXPECT_EQ(Text(labels[i]).rfind(std::to_string(i + 1) + ".", 0), 0u) << Text(labels[i]);
      }
      EXPECT_EQ(Text(labels[c.firstRange]), std::to_string(c.firstRange + 1) + ". R#1 ->");
      EXPECT_EQ(Text(labels.back()), std::to_string(c.labels) + ". Calibration now completed. Close this window.");
      if (two) {
        EXPECT_EQ(Text(labels[5]), "6. DAC#2 ->");
        EXPECT_EQ(Text(labels[23]), "24. R#1 ->");
        EXPECT_EQ(Text(3029), "0.000");
        EXPECT_EQ(Text(PKM_CalRangeRow(8, 1, 1).adc), "--");
      }
      // Channel 2's gadgets exist on the PKM620 only.
      for (int64_t g : {int64_t{3026}, int64_t{3035}, int64_t{3045}, int64_t{3379}, int64_t{3382}, int64_t{3386},
                        int64_t{3388}, PKM_CalRangeRow(1, 1, 0).set, PKM_CalRangeRow(8, 1, 1).adc}) {
        EXPECT_EQ(plat::GadgetExists(g), two) << g;
      }
      EXPECT_EQ(Text(3019), "40.000");
      EXPECT_EQ(Text(3007), c.model);
      EXPECT_EQ(Text(PKM_CalRangeRow(3, 0, 1).set), "-20uA (-20V)");
      EXPECT_EQ(Text(PKM_CalRangeRow(3, 0, 1).calibrate), "Cal. -20uA");
      EXPECT_EQ(Text(PKM_CalRangeRow(8, 0, 0).volts), "0.2");
      EXPECT_EQ(Text(PKM_CalRangeRow(1, 0, 1).adc), "--");
      EXPECT_EQ(Text(PKM_CalRangeRow(1, 0, 1).amps), "");
      EXPECT_EQ(plat::GetGadgetText(kPkmCalDmmRange), "10V");
      // These two gadgets exist from the start but stay hidden while no store runs.
      EXPECT_FALSE(plat::GadgetShownForTest(3043));
      EXPECT_FALSE(plat::GadgetShownForTest(PKM_CalWindowControls().progress));
      EXPECT_EQ(plat::GetGadgetState(PKM_CalRangeRow(2, 0, 0).tick), kTickGreenImage);
    });
    Close();
    PKM_CalibrationWindow();
    // Without this a window that never ran its script would pass, since the layout checks sit
    // inside a queued step.
    EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
    EXPECT_FALSE(plat::WindowExists(kPkmCalWindow));
  }
}

TEST_F(PkmCalWindowTest, WithoutAnInstrumentTheWindowClosesAndChangesNothing) {
  // Set beforehand so that the reset of the mouse flags on the early way out can be seen.
  MouseDownFlag = 1;
  MouseDownPreviousFlag = 1;
  // "Off" and 12 are values a window that went on opening might overwrite; both must still stand
  // afterwards.
  PKM_SourceOutputState = "Off";
  PKM_CalDownloadState = 12;
  PKM_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kPkmCalWindow));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Info - No USB detected | Please connect to device and retry");
  EXPECT_EQ(PKM_SourceOutputState, "Off") << "no later connection may switch the source on by itself";
  EXPECT_EQ(PKM_CalDownloadState, 12);
  EXPECT_EQ(MouseDownFlag, 0);
  EXPECT_EQ(MouseDownPreviousFlag, 0);
}

TEST_F(PkmCalWindowTest, ReadoutsFollowEachNewPacket) {
  FakeLink();
  struct Case {
    double rate, average;
    int64_t colour;
    const char* stability;
  };
  // Green needs a rate of change of at most 0.05 % and an average of at most 8380000, both by
  // magnitude. The limits themselves are still green, while 0.0501 or 8380001 alone turns the
  // field yellow. The percentage is shown without its sign.
  const Case cases[] = {
      {0.05, 8380000, kGreen, "0.0500%"},   {-0.05, -8380000, kGreen, "0.0500%"},
      {0.0501, 0, kYellow, "0.0501%"},      {0.0, 8380001, kYellow, "0.0000%"},
      {-0.01234, -812.6, kGreen, "0.0123%"},
  };
  for (const Case& c : cases) {
    // Values go in with one step and are checked in the next, which gives the window's loop time
    // to take the packet. The steps run after this loop has ended and refer to elements of cases,
    // so that array must outlive the window.
    At([&] {
      PKM_Ch1RateOfChange = c.rate;
      PKM_Ch1AveragedAdcCode = c.average;
      PKM_Ch1AdcCode = -42;
      // Raised last, when the values it announces are in place.
      NewPacketFlag = 1;
    });
    At([&] {
      SCOPED_TRACE(c.stability);
      EXPECT_EQ(NewPacketFlag, 0);
      EXPECT_EQ(plat::GetGadgetColour(3387, plat::kColourBack), c.colour);
      EXPECT_EQ(Text(3387), c.stability);
      EXPECT_EQ(Text(3381), "-42");
    });
  }
  At([] {
    // The average of the last case, -812.6, is shown rounded to a whole code.
    EXPECT_EQ(Text(3385), "-813");
    // Without a new packet the readouts stay.
    PKM_Ch1AdcCode = 7;
  });
  // The 7 set in the step before was not announced by NewPacketFlag, so the old code stays on
  // show.
  At([] { EXPECT_EQ(Text(3381), "-42"); });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
}

// A working file for STORE with the given source codes.
void WriteWorkingFile(int64_t plusDac, int64_t minusDac) {
  // The codes are spliced in as they are, without a range check, so that a test can also write one
  // that STORE must refuse.
  testsupport::WriteAll("PKM600_cal.JSON", R"({"File": {"SerialID": "SN-7", "DeviceID": "PKM600",
      "ProtocolID": "110", "CalCertID": "ABCD2345"},
      "Ch1": {"Source": {"+DAC": )" + std::to_string(plusDac) + R"(, "-DAC": )" +
                                               std::to_string(minusDac) + R"(},
              "Range1": {"+ADC": -1, "-ADC": 5, "+I": 0.001, "-I": -0.001}}})");
}

TEST_F(PkmCalWindowTest, StoreSendsTheWorkingFilePacedWithItsCaptions) {
  ConnectSim();
  WriteWorkingFile(6020, 330);
  std::vector<std::string> captions;
  std::vector<int64_t> stepTimes;
  Click(kPkmCalStoreButton);
  // The condition doubles as a recorder: each time it is polled it notes a changed caption and a
  // new step time. 126 steps more than 125 ms apart take over 15.75 s, beyond the default limit of
  // 10 s, hence the longer one.
  WaitUntil(
      [&] {
        const std::string caption = Text(kPkmCalStoreButton);
        if (captions.empty() || captions.back() != caption) captions.push_back(caption);
        // PKM_CalUploadStartTime moves on with each step, so its distinct values are the times of
        // the steps.
        if (stepTimes.empty() || stepTimes.back() != PKM_CalUploadStartTime) {
          stepTimes.push_back(PKM_CalUploadStartTime);
        }
        return caption == "STORE Cal.";
      },
      60000);
  At([&] {
    EXPECT_EQ(PKM_CalWritePending, 0);
    EXPECT_FALSE(plat::GadgetShownForTest(PKM_CalWindowControls().progress));
    EXPECT_EQ(plat::GetGadgetState(PKM_CalWindowControls().progress), 502);
  });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);

  // Caption i reads 4 x i, from 0 to 500 for indices 0 to 125, and the button's normal caption
  // makes the 127th.
  ASSERT_EQ(captions.size(), 127u);
  EXPECT_EQ(captions.front(), "Storing 0/500...");
  EXPECT_EQ(captions[1], "Storing 4/500...");
  EXPECT_EQ(captions[125], "Storing 500/500...");
  EXPECT_EQ(captions.back(), "STORE Cal.");
  ASSERT_EQ(stepTimes.size(), 127u);   // the start, then each step
  for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_GT(stepTimes[i] - stepTimes[i - 1], 125) << i;

  const std::vector<Block> blocks = BlocksSent();
  std::vector<Block> stores;
  // The closing of the window sends settings blocks too, so the store requests are picked out by
  // their bit in register 1.
  for (const Block& b : blocks) {
    if ((b[1] & 0x8000u) != 0) stores.push_back(b);
  }
  ASSERT_EQ(stores.size(), 126u);
  EXPECT_EQ(stores.front()[30], 0u);
  EXPECT_EQ(stores.front()[31], 6020u + 65536u * 330u);
  EXPECT_EQ(stores.back()[30], 500u);
  EXPECT_EQ(stores.back()[31], 0u);
  // Word 4 is byte offset 8, the low half of the +ADC code.
  EXPECT_EQ(peer_->Image()[4], 65535) << "Range1 +ADC -1";
  // The window's closing switched the source off and left calibration mode.
  ASSERT_FALSE(blocks.empty());
  // 0x10000 in register 1 is the bit that switches the source on.
  EXPECT_EQ(blocks.back()[1] & 0x10000u, 0u);
  EXPECT_EQ(PKM_CalModeFlag, 0);
  EXPECT_EQ(status_USB, 0);
}

TEST_F(PkmCalWindowTest, StoreRefusals) {
  ConnectSim();
  Click(kPkmCalStoreButton);   // no working file
  At([&] {
    // Written from within the script, so the first click still finds no file and the second finds
    // a bad one.
    WriteWorkingFile(70000, 330);
  });
  Click(kPkmCalStoreButton);   // a code that spills into the next word
  At([&] {
    EXPECT_EQ(PKM_CalWritePending, 0);
    EXPECT_EQ(Text(kPkmCalStoreButton), "STORE Cal.");
  });
  Close();
  PKM_CalibrationWindow();
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("PKM600_cal.JSON is missing"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("\"+DAC\" code 70000 lies outside 0 to 65535"), std::string::npos) << boxes[1];
  // Refused before anything is sent: no block asks for a store, and the simulator counts none
  // either.
  for (const Block& b : BlocksSent()) EXPECT_EQ(b[1] & 0x8000u, 0u);
  EXPECT_EQ(peer_->Stores(), 0);
}

TEST_F(PkmCalWindowTest, ALinkLostDuringTheStoreEndsItWithAReport) {
  ConnectSim();
  WriteWorkingFile(6020, 330);
  Click(kPkmCalStoreButton);
  // At 4 bytes a step, 12 means three pairs are out, so the link breaks with the image partly
  // written.
  WaitUntil([] { return PKM_CalStoreProgress >= 12; });
  At([&] { peer_->Vanish(); });
  // Both conditions are awaited because losing the link has to end the store as well, not just the
  // connection.
  WaitUntil([] { return status_USB == 0 && PKM_CalWritePending == 0; });
  At([] {
    EXPECT_EQ(Text(kPkmCalStoreButton), "STORE Cal.");
    EXPECT_FALSE(plat::GadgetShownForTest(PKM_CalWindowControls().progress));
    EXPECT_EQ(PKM_CalModeFlag, 0);
    EXPECT_EQ(PKM_SourceOutputState, "Off");
  });
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  // Just the last box is examined, so other messages may come before the report.
  EXPECT_NE(boxes.back().find("link to the instrument was lost"), std::string::npos) << boxes.back();
  EXPECT_NE(boxes.back().find("partial calibration"), std::string::npos) << boxes.back();
}

TEST_F(PkmCalWindowTest, ClosingDuringTheStoreAsksAndThenEndsEverything) {
  ConnectSim();
  WriteWorkingFile(6020, 330);
  Click(3017);   // calibration mode: raw codes on the source
  Click(kPkmCalStoreButton);
  WaitUntil([] { return PKM_CalStoreProgress >= 8; });
  // Closing raises a question here, and the answer queued next replies to it. "No" must leave both
  // the window and the store running.
  Close();
  plat::ScriptAnswerMessage(plat::kAnswerNo);
  At([] { EXPECT_EQ(PKM_CalWritePending, 1) << "the user kept the window"; });
  Close();
  plat::ScriptAnswerMessage(plat::kAnswerYes);
  PKM_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kPkmCalWindow));
  EXPECT_EQ(PKM_CalWritePending, 0);
  EXPECT_EQ(PKM_CalModeFlag, 0);
  EXPECT_EQ(status_USB, 0);
  const std::vector<std::string> boxes = Boxes();
  // One question for each attempt to close, the refused one and the accepted one.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("Upload running | ", 0), 0u) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("Upload running | ", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[0].find("partial calibration"), std::string::npos);
  // The last block: the source off and its codes from the calibration, not raw.
  const std::vector<Block> blocks = BlocksSent();
  ASSERT_FALSE(blocks.empty());
  // 0x18000 joins the source bit 0x10000 and the store bit 0x8000, so the last block neither
  // drives the source nor writes calibration.
  EXPECT_EQ(blocks.back()[1] & 0x18000u, 0u);
  EXPECT_NE(blocks.back()[7], 0u) << "the raw code 0 of the Set is no longer sent";
}

TEST_F(PkmCalWindowTest, TheProgramsQuitEndsTheWindowAndReachesTheMainWindow) {
  // The main window has to exist so that the close event posted later has a window to belong to.
  ASSERT_NE(plat::OpenWindow(kPkmCalMainWindow, 0, 0, 300, 200, "main", plat::kWinCloseBox), 0);
  ConnectSim();
  Click(3017);
  At([] { EXPECT_EQ(PKM_CalModeFlag, 1); });
  At([] { plat::PostEvent(plat::kEventClose, kPkmCalMainWindow); });   // its close box
  // No close of the calibration window is queued, so returning from this call already shows that
  // the other window's close ended it.
  PKM_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kPkmCalWindow));
  EXPECT_EQ(PKM_CalModeFlag, 0);
  EXPECT_EQ(PKM_SourceOutputState, "Off");
  // The event must still be waiting after the calibration window has seen it, or the program would
  // need a second click to quit.
  EXPECT_EQ(plat::WaitEvent(0), plat::kEventClose) << "the main window's close is left for its own loop";
  EXPECT_EQ(plat::EventWindow(), kPkmCalMainWindow);
  plat::CloseWindow(kPkmCalMainWindow);
}

}  // namespace
}  // namespace pkmtest
