// The whole calibration road of an SGX500 on the simulated bench, on the program's own
// clock: the multimeter connected in the wizard, "Go!" and its 41 steps with the meter
// on the RED socket, the DC-bias steps by hand with the meter on the BLUE socket, the
// store, the close and the reconnection that loads what was stored. The comms thread
// polls all along, as in the program, so the link must live through the calibration.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/tcp.h"
#include "platform/ui_testing.h"
#include "signature/calibration/sgx_cal_state.h"
#include "signature/calibration/sgx_cal_window.h"
#include "signature/sgx_fixture.h"
#include "signature/sgx_link.h"
#include "sim/fake_sgx_model.h"
#include "sim/scpi_peer.h"

namespace {

using sgxtest::SgxTest;

// The bench, with the codes and readings it gives worked out by hand:
// RED, high range: volts = (code - 837) / 2793.5, so +10 V at 28772 and -10 V at -27098;
// RED, low range: volts = (code - 1046) / 28461, so +1 V at 29507, 0 V at 1046, -1 V at -27415;
// BLUE: volts = (code - 16180) / 1303, so +10 V at 29210 and -10 V at 3150;
// ADC0 raw point = 120000 x volts + 1600000: the wizard's averages (raw / 80) are 35000 at
//   +10 V, 20000 at 0 V and 5000 at -10 V;
// ADC1 raw point = 104000 x volts + 2400000: 43000, 30000 and 17000.
constexpr sim::SgxBench kBench{.highZeroCode = 837,
                               .highCodesPerVolt = 2793.5,
                               .lowZeroCode = 1046,
                               .lowCodesPerVolt = 28461,
                               .biasZeroCode = 16180,
                               .biasCodesPerVolt = 1303,
                               .adc0PerVolt = 120000,
                               .adc0Offset = 1600000,
                               .adc1PerVolt = 104000,
                               .adc1Offset = 2400000};

// The whole sequence, with room for a busy machine: about 100 s of its own waits.
constexpr int64_t kSequenceLimitMs = 240000;
// The operator's notion of the DC-bias DAC's slope, from the default codes.
constexpr double kOperatorCodesPerVolt = (29198.0 - 3367.0) / 20.0;
constexpr int kMaxPresses = 80;

std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

// "key=value" lines of a calibration text.
std::map<std::string, std::string> Lines(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

long Code(const std::map<std::string, std::string>& lines, const std::string& key) {
  const auto it = lines.find(key);
  return it == lines.end() ? -999999 : std::strtol(it->second.c_str(), nullptr, 10);
}

class SgxCalBenchTest : public SgxTest {
 protected:
  void SetUp() override {
    SgxTest::SetUp();
    if (HasFatalFailure()) return;
    plat::SetElapsedMsSourceForTest(nullptr);   // the sequence's waits on the program's clock
    ASSERT_TRUE(meter_.Start());
    meter_.SetReplySource([this] { return sim::ScpiPeer::Reading(fake_.SocketVolts(wiring_.load())); });
  }
  void TearDown() override {
    meter_.Stop();   // its replies read the instrument, which goes next
    if (DmmScpiConnection != 0) plat::TcpClose(DmmScpiConnection);
    DmmScpiConnection = 0;
    SgxTest::TearDown();
  }

  // The operator's trim of a DC-bias output: read the meter, press the adjust button
  // the deviation calls for, read again, until the meter shows the target; then `then`.
  void Trim(double target, int64_t firstButton, std::function<void()> then) {
    plat::ScriptClickGadget(controls_.measure);
    plat::ScriptRunForTest([=, this] {
      const double deviation = std::stod(Text(controls_.reading)) - target;
      if (std::fabs(deviation) < 0.0002 || ++presses_ > kMaxPresses) return then();
      const double codes = -deviation * kOperatorCodesPerVolt;
      // Buttons in caption order: +500, +25, +1, -1, -25, -500.
      const int64_t index = std::fabs(codes) >= 250 ? 0 : (std::fabs(codes) >= 25 ? 1 : 2);
      plat::ScriptClickGadget(firstButton + (codes > 0 ? index : 5 - index));
      Trim(target, firstButton, then);
    });
  }

  sim::ScpiPeer meter_{400000};
  std::atomic<sim::SgxSocket> wiring_{sim::SgxSocket::Red};
  SgxCalControls controls_;
  int presses_ = 0;
};

TEST_F(SgxCalBenchTest, GoThenTheDcBiasByHandStoreWhatTheBenchGives) {
  activeInstrument = "SGX500";
  fake_.SetBench(kBench);
  PlugInstrument("Korvalen", "Korvalen SGX500");   // the default codes in its EEPROM
  SGX_CommsHold = 1;
  SGX_StartConnection();
  ASSERT_EQ(status_USB, 1);
  ASSERT_EQ(SGX_StartCommsThread(), 1);
  uint32_t before[32];
  for (unsigned r = 0; r < 32; ++r) before[r] = fake_.InstrumentRegister(r);

  std::vector<std::string> statuses;
  std::string lastStatus;
  plat::ScriptRunForTest([&] {
    controls_ = SGX_CalWindowControls();
    const SgxCalControls& k = controls_;   // steps queued now; those run later read controls_
    plat::ScriptSetGadgetText(k.address, "127.0.0.1:" + std::to_string(meter_.Port()));
    plat::ScriptClickGadget(k.connect);
    plat::ScriptClickGadget(k.go);
    plat::ScriptWaitForTest(
        [&] {
          const std::string status = Text(controls_.status);
          if (status != lastStatus) statuses.push_back(lastStatus = status);
          const bool ended = statuses.size() > 2 && status == "0: idle";
          return ended || status.find("DMM no reply") != std::string::npos ||
                 status.find("calculate failed") != std::string::npos;
        },
        kSequenceLimitMs);
    plat::ScriptRunForTest([&] {
      ASSERT_EQ(Text(controls_.go), "Go!");
      ASSERT_GE(statuses.size(), 2u);
      EXPECT_EQ(statuses[statuses.size() - 2], "41: store all values");
      EXPECT_EQ(status_USB, 1);   // the link lived through the calibration mode
      wiring_ = sim::SgxSocket::Blue;
    });
    plat::ScriptSelectGadgetItem(k.range, 2);   // "10V"
    plat::ScriptClickGadget(kSgxCalBiasSetPlus10);
    Trim(10.0, kSgxCalAdjustFirst[5], [&] {
      plat::ScriptClickGadget(kSgxCalBiasCalibratePlus10);
      plat::ScriptClickGadget(kSgxCalBiasSetMinus10);
      Trim(-10.0, kSgxCalAdjustFirst[6], [&] {
        plat::ScriptClickGadget(kSgxCalBiasCalibrateMinus10);
        plat::ScriptClickGadget(kSgxCalStore);
        plat::ScriptCloseWindow(kSgxCalWindow);
      });
    });
  });
  SGX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_LE(presses_, kMaxPresses);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  // The link ended once, by the wizard, never by a time-out; before it ended the
  // generator had the user's settings again.
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find("USB connection timeout"), std::string::npos);
  EXPECT_EQ(fake_.Calls("FT_Close").size(), 1u);
  EXPECT_EQ(status_USB, 0);
  for (unsigned r = 0; r < 32; ++r) EXPECT_EQ(fake_.InstrumentRegister(r), before[r]) << "register " << r;

  // "SGX_cal.txt": the bench's codes and readings, and the same text in the EEPROM.
  const std::string file = testsupport::ReadAll("SGX_cal.txt");
  const auto lines = Lines(file);
  EXPECT_EQ(lines.size(), 22u) << file;
  EXPECT_EQ(Code(lines, "DAC@10V"), 28772);
  EXPECT_EQ(Code(lines, "DAC@1V"), 29507);
  EXPECT_NEAR(Code(lines, "DAC@0V"), 1046, 1);
  EXPECT_EQ(Code(lines, "DAC@-1V"), -27415);
  EXPECT_EQ(Code(lines, "DAC@-10V"), -27098);
  EXPECT_EQ(Code(lines, "ADC0@10V"), 35000);
  EXPECT_NEAR(Code(lines, "ADC0@0V"), 20000, 1);
  EXPECT_EQ(Code(lines, "ADC0@-10V"), 5000);
  EXPECT_EQ(Code(lines, "ADC1@10V"), 43000);
  EXPECT_NEAR(Code(lines, "ADC1@0V"), 30000, 1);
  EXPECT_EQ(Code(lines, "ADC1@-10V"), 17000);
  EXPECT_EQ(Code(lines, "DCBIAS@10V"), 29210);
  EXPECT_EQ(Code(lines, "DCBIAS@-10V"), 3150);
  uint16_t eeprom[1024];
  for (unsigned w = 0; w < 1024; ++w) eeprom[w] = fake_.Eeprom(w);
  EXPECT_EQ(sim::SgxUserText(eeprom, 1024), file);

  // Connected again, the instrument's scaling is the bench's: ADC0 volts =
  // (average - 20000) / 1500, ADC1 volts = (average - 30000) / 1300, and the bias DAC
  // 1303 codes per volt around 16180.
  SGX_StartConnection();
  ASSERT_EQ(status_USB, 1);
  EXPECT_FLOAT_EQ(ADC0_gain, 1.0f / 1500.0f);
  EXPECT_NEAR(ADC0_offset, -20000.0f, 0.01f);
  EXPECT_FLOAT_EQ(ADC1_gain, 1.0f / 1300.0f);
  EXPECT_NEAR(ADC1_offset, -30000.0f, 0.01f);
  EXPECT_FLOAT_EQ(DCBIAS_gain, 1303.0f);
  EXPECT_FLOAT_EQ(DCBIAS_midpoint, 16180.0f);
  EXPECT_EQ(testsupport::ReadAll("SGX_cal.txt"), file);
}

}  // namespace
