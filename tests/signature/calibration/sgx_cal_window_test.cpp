// The calibration wizard on the fake instrument: refusal, the layout per model, the
// frames of its buttons, the live ADC averages and their capture, the store, the
// multimeter row, and the generator put back before the link ends.
#include "signature/calibration/sgx_cal_window.h"

#include <functional>
#include <string>
#include <vector>

#include "links/register_frames.h"
#include "platform/tcp.h"
#include "platform/ui_testing.h"
#include "signature/calibration/sgx_cal_state.h"
#include "signature/sgx_fixture.h"
#include "signature/sgx_link.h"
#include "sim/fake_sgx_model.h"
#include "sim/scpi_peer.h"

namespace {

using sgxtest::Frame;
using sgxtest::SgxTest;
using Frames = std::vector<Frame>;
using Texts = std::vector<std::string>;

std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

// The value a register frame carries for `value`, as the frame writer encodes it.
int64_t Wire(int64_t value) {
  uint8_t frame[8];
  ALL_BuildRegisterFrame(3, value, frame);
  return (int64_t{frame[2]} << 24) | (int64_t{frame[3]} << 16) | (int64_t{frame[4]} << 8) | frame[5];
}

class SgxCalWindowTest : public SgxTest {
 protected:
  void Connect(const std::string& model) {
    activeInstrument = model;
    PlugInstrument("Korvalen", "Korvalen " + model);
    SGX_StartConnection();
    ASSERT_EQ(status_USB, 1);
    // Only the wizard receives: each packet a test hands in reaches it in the next pass.
    SGX_EndCommsThread();
  }
  // Runs `steps` once the wizard's window stands, with its controls.
  static void Script(std::function<void(const SgxCalControls&)> steps) {
    plat::ScriptRunForTest([steps = std::move(steps)] { steps(SGX_CalWindowControls()); });
  }
  static void At(std::function<void()> step) { plat::ScriptRunForTest(std::move(step)); }
  // Register frames written since the last Mark.
  void Mark() { mark_ = WrittenFrames().size(); }
  Frames Since() const {
    const Frames all = WrittenFrames();
    return Frames(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
  }
  size_t mark_ = 0;
};

TEST_F(SgxCalWindowTest, RefusedWithoutAnInstrument) {
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  SGX_CalibrationWindow();
  EXPECT_FALSE(plat::WindowExists(kSgxCalWindow));
  EXPECT_EQ(Boxes(), Texts{"Info - SGX #0056 | No USB detected - Please connect to device and retry"});
}

TEST_F(SgxCalWindowTest, LayoutFollowsTheModel) {
  struct Case {
    const char* model;
    int height;
    bool bias;
    const char* first;
    const char* store;
  } cases[] = {
      {"SGX400", 640, false, "1. Connect SGX400 RED socket to DVM(+) and SGX400 BLACK socket to DVM(-)",
       "12. Press button below to store calibration values in SGX400. Calibration now completed."},
      {"SGX540B", 840, true, "1. Connect SGX540B RED socket to DVM(+) and SGX540 BLACK socket to DVM(-)",
       "17. Press button below to store calibration values in SGX540B. Calibration now completed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    fake_.Reset();
    plat::FtdiUnload();
    ALL_ResetLinkState();
    Connect(c.model);
    Script([&](const SgxCalControls& k) {
      EXPECT_EQ(plat::WindowInnerWidth(kSgxCalWindow), 630);
      EXPECT_EQ(plat::WindowInnerHeight(kSgxCalWindow), c.height);
      EXPECT_EQ(plat::WindowTitle(kSgxCalWindow), std::string("Calibrate ") + c.model + " ADC/DAC");
      EXPECT_EQ(Text(k.firstStep), c.first);
      EXPECT_EQ(Text(k.storeStep), c.store);
      EXPECT_EQ(plat::GadgetExists(kSgxCalBiasSetPlus10), c.bias);
      EXPECT_EQ(plat::GadgetExists(kSgxCalBiasMinus10Field), c.bias);
      if (c.bias) {
        EXPECT_EQ(Text(k.blueStep), "12. Connect SGX540B BLUE socket to DVM(+) and SGX540 BLACK socket to DVM(-)");
      }
      EXPECT_EQ(Text(5390), "++Course Adj.");   // -1 V row: "++" stands at the right
      EXPECT_EQ(Text(5395), "--Course Adj.");
      EXPECT_EQ(Text(kSgxCalDacField), "--");
      EXPECT_EQ(plat::GetGadgetState(k.range), 2);   // "10V"
      plat::ScriptCloseWindow(kSgxCalWindow);
    });
    SGX_CalibrationWindow();
    EXPECT_FALSE(plat::WindowExists(kSgxCalWindow));
    EXPECT_EQ(status_USB, 0);   // closing ends the link
    EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SgxCalWindowTest, ButtonsSendTheirFramesAndCalibrateCapturesFreshAverages) {
  Connect("SGX540");
  fake_.EnableInstrument(false);   // polls go unanswered: the test hands in each packet
  const uint16_t header[3] = {0, 5000, 0};
  std::vector<int32_t> x(64, 8000), y(64, -8000);
  y[0] = -8079;   // -100 after the division by 80, as the others
  Script([&](const SgxCalControls&) {
    Mark();
    plat::ScriptClickGadget(5361);   // Set output: +10V
    At([&] {
      const Frames f = Since();
      ASSERT_EQ(f.size(), 32u);
      for (int64_t r = 0; r < 32; ++r) EXPECT_EQ(f[r].address, r);
      const Frames expected = {{1, 48}, {3, 28945}, {6, 1000}, {8, 100}, {10, 64}, {11, 10}, {12, 8}, {14, 100},
                               {16, 0}, {17, 0}};
      for (const Frame& e : expected) EXPECT_EQ(f[e.address], e) << e.address;
      EXPECT_EQ(Text(kSgxCalDacField), "28945");
      Mark();
    });
    plat::ScriptClickGadget(5372);   // ++Course Adj. of +10 V
    At([&] {
      EXPECT_EQ(Since(), (Frames{{3, 29445}}));
      EXPECT_EQ(Text(kSgxCalDacField), "29445");
      Mark();
    });
    plat::ScriptClickGadget(5401);   // --Course Adj. of -10 V (at the left)
    At([&] {
      EXPECT_EQ(Since(), (Frames{{3, Wire(-27515)}, {3, Wire(-27515)}}));
      Mark();
    });
    plat::ScriptClickGadget(kSgxCalBiasSetPlus10);
    At([&] {
      const Frames f = Since();
      ASSERT_EQ(f.size(), 32u);
      EXPECT_EQ(f[1], (Frame{1, 48}));
      EXPECT_EQ(f[3], (Frame{3, 29445}));
      EXPECT_EQ(f[20], (Frame{20, 29198}));
      EXPECT_EQ(f[21], (Frame{21, 12915}));   // (29198 - 3367) / 2, truncated
      EXPECT_EQ(f[22], (Frame{22, 2}));
      EXPECT_EQ(Text(kSgxCalBiasPlus10Field), "29198");
    });
    // Set 0 V, then Calibrate before any packet: nothing captured, a hint.
    plat::ScriptClickGadget(5365);
    plat::ScriptClickGadget(5418);
    plat::ScriptAnswerMessage(plat::kAnswerOk);   // the box that the click shows
    At([&] {
      EXPECT_EQ(Text(5405), "--");
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].rfind("Info - SGX Calibration | ", 0), 0u);
      fake_.QueueRead(sim::MakeSgxPacket(header, x.data(), y.data()));
    });
    At([&] { EXPECT_EQ(Text(kSgxCalAdc0Live), "100"); });
    plat::ScriptClickGadget(5418);   // Calibrate 0.00V
    plat::ScriptClickGadget(5417);   // Calibrate +1.00V
    At([&] {
      EXPECT_EQ(Text(kSgxCalAdc1Live), "-100");
      EXPECT_EQ(Text(5405), "1110");
      EXPECT_EQ(Text(5424), "100");
      EXPECT_EQ(Text(5428), "-100");
      EXPECT_EQ(Text(5406), "29550");
      EXPECT_EQ(Text(5425), "--");   // +1 V captures no ADC reading
      EXPECT_EQ(Text(5407), "--");
    });
    plat::ScriptClickGadget(kSgxCalStore);
    At([&] {
      const std::string file = testsupport::ReadAll("SGX_cal.txt");
      EXPECT_NE(file.find("\r\nDAC@0V=1110\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("\r\nADC0@0V=100\r\n"), std::string::npos) << file;
      // Never captured: the value the instrument held when the wizard opened.
      EXPECT_NE(file.find("\r\nDAC@10V=28945\r\n"), std::string::npos) << file;
      EXPECT_NE(file.find("\r\nDCBIAS@-10V=3367\r\n"), std::string::npos) << file;
      std::string eeprom;
      for (unsigned w = 128; w < 1024; ++w) {
        const uint16_t word = fake_.Eeprom(w);
        if ((word & 0xFF) != 0) eeprom += static_cast<char>(word & 0xFF);
        if ((word >> 8) != 0) eeprom += static_cast<char>(word >> 8);
      }
      EXPECT_EQ(eeprom, file);
      Mark();
    });
    plat::ScriptCloseWindow(kSgxCalWindow);
  });
  SGX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);

  // Before the link ended the generator got the user's settings back: the enable bit,
  // no calibration range, the register image's old codes in 3 and 20 to 22.
  const Frames after = Since();
  ASSERT_FALSE(after.empty());
  EXPECT_NE(fake_.InstrumentRegister(1) & 0x2, 0u);
  EXPECT_EQ(fake_.InstrumentRegister(3), 0u);
  EXPECT_NE(fake_.InstrumentRegister(6), 1000u);
  EXPECT_NE(fake_.InstrumentRegister(20), 29198u);
  EXPECT_EQ(status_USB, 0);
  EXPECT_EQ(fake_.Calls("FT_Close").size(), 1u);
}

TEST_F(SgxCalWindowTest, MultimeterRowConnectsMeasuresAndGoNeedsIt) {
  Connect("SGX400");
  fake_.EnableInstrument(false);
  // The meter's replies are waited for on the real clock.
  plat::SetElapsedMsSourceForTest(nullptr);
  sim::ScpiPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.QueueReply("+2.50000000E-03\n");
  Script([&](const SgxCalControls& k) {
    plat::ScriptClickGadget(k.go);   // no meter yet: inert
    At([&] {
      EXPECT_EQ(Text(k.go), "Go!");
      EXPECT_EQ(Text(k.status), "0: idle");
    });
    plat::ScriptSetGadgetText(k.address, "127.0.0.1:" + std::to_string(peer.Port()));
    plat::ScriptClickGadget(k.connect);
    plat::ScriptSelectGadgetItem(k.range, 4);   // "100mV"
    plat::ScriptClickGadget(k.measure);
    At([&] {
      EXPECT_EQ(Text(k.connect), "Connected");
      EXPECT_EQ(Text(k.reading), "0.0025");
      EXPECT_EQ(plat::GetGadgetState(k.range), 4);
      EXPECT_EQ(peer.Commands(), (Texts{"CONFigure:VOLTage:DC", "VOLTage:DC:RANGe 100mV", "READ?"}));
    });
    plat::ScriptClickGadget(k.measure);   // no reply: the field keeps the last reading
    At([&] { EXPECT_EQ(Text(k.reading), "0.0025"); });
    plat::ScriptClickGadget(k.go);
    At([&] {
      EXPECT_EQ(Text(k.go), "Stop!");
      EXPECT_EQ(plat::GetGadgetState(k.go), 1);
    });
    plat::ScriptClickGadget(k.go);
    At([&] {
      EXPECT_EQ(Text(k.go), "Go!");
      EXPECT_EQ(plat::GetGadgetState(k.go), 0);
    });
    plat::ScriptCloseWindow(kSgxCalWindow);
  });
  SGX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_NE(DmmScpiConnection, 0);   // the meter stays connected for the next opening
  EXPECT_TRUE(Boxes().empty());
  plat::TcpClose(DmmScpiConnection);
  DmmScpiConnection = 0;
}

}  // namespace
