// The PWX70 calibrated on a simulated bench, as an operator would do it: connected as
// the Connect button does it (the service thread reads the result lines), then for
// each gain of both channels, Set Range, the reference applied, the average awaited,
// Read DMM and Cal on the plus and the minus row; then Create, Store and close. The
// coefficients must be the bench's line through the captured points, and the
// instrument must hold exactly the record of the file, committed after its last pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/common_state.h"
#include "links/dmm_client.h"
#include "links/dmm_state.h"
#include "links/serial_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "power/calibration/pwx70_cal_fixture.h"
#include "power/calibration/pwx_cal_file.h"
#include "power/calibration/pwx_cal_record.h"
#include "power/calibration/pwx_cal_state.h"
#include "sim/pwx_peer.h"
#include "sim/scpi_peer.h"

namespace {

using pwxtest::Pwx70CalWindowTest;

constexpr int64_t kConnected = 1;

class Pwx70CalBenchTest : public Pwx70CalWindowTest {
 protected:
  void SetUp() override {
    Pwx70CalWindowTest::SetUp();
    StartPeer();
    peer_->SetEraseGuard(0x1234);
    bench_ = sim::DefaultPwxBench();
    peer_->SetBench(bench_);
    peer_->SetSamplePairs(0);
    // The meter reads the source's output in the function it was configured for.
    ASSERT_TRUE(meter_.Start());
    meter_.SetReadingSource([this](const std::string& function, const std::string&) -> std::optional<double> {
      if (function == "VOLTage:DC") return peer_->MeterVolts();
      if (function == "CURRent:DC") return peer_->MeterAmps();
      return std::nullopt;
    });
    ALL_ConnectDmm("127.0.0.1", meter_.Port());
    ASSERT_NE(DmmConnection, 0);

    HoldClock(10000);
    pwxComPort = pwxtest::kCom;
    ConnectRequestFlag = 1;
    PWX_Tick();
    ASSERT_EQ(status_USB, 1);
    ASSERT_TRUE(WaitFor([] { return InstrumentState == kConnected; }));
  }
  void TearDown() override {
    meter_.Stop();
    Pwx70CalWindowTest::TearDown();
  }

  // The code the instrument reports for a value.
  static int64_t Code(double value, double gain, double offset) {
    return static_cast<int64_t>(std::llround((value - offset) / gain));
  }

  // The clock moved on by ms once the watchdog has a fresh packet to go by: the held
  // clock may only run ahead of the instrument's lines as far as a real one would.
  void Advance(int64_t ms) {
    WaitUntil([] { return plat::ElapsedMs() - LastGoodPacketTime < 1000; });
    At([this, ms] { now_ += ms; });
  }

  // One point: the reference applied (and shown by the meter), then the averaging
  // period closed after each new result line until the live field shows the code;
  // then the reading and the capture.
  void Point(bool voltage, double ref, int64_t code, int64_t liveField, int64_t read, int64_t cal) {
    At([=, this] {
      peer_->ApplyReference(voltage ? ref : 0.0, voltage ? 0.0 : ref);
      seen_ = PWX_ResultPacketCount;
    });
    WaitUntil([=, this] {
      if (Text(liveField) == std::to_string(code)) return true;
      if (PWX_ResultPacketCount > seen_) {
        seen_ = PWX_ResultPacketCount;
        now_ += 1000;   // the window closes its averaging period on this pass
      }
      return false;
    });
    Click(read);
    Click(cal);
  }

  sim::PwxBench bench_{};
  sim::ScpiPeer meter_;
  int64_t seen_ = 0;
};

TEST_F(Pwx70CalBenchTest, EveryGainCalibratedOnTheBenchReachesTheInstrumentWhole) {
  struct Expected {
    double gain, offset;
  };
  Expected voltage[6], current[6];
  for (const bool isVoltage : {true, false}) {
    const Pwx70CalChannelIds& ids = isVoltage ? kPwx70CalVoltageIds : kPwx70CalCurrentIds;
    const Pwx70CalChannelFacts& facts = isVoltage ? kPwx70CalVoltageFacts : kPwx70CalCurrentFacts;
    for (int i = 0; i < 6; ++i) {
      const double gain = isVoltage ? bench_.voltGain[i] : bench_.ampGain[i];
      const double offset = isVoltage ? bench_.voltOffset[i] : bench_.ampOffset[i];
      // References a little inside the range, with few digits: the meter's text is exact.
      const double plus = std::round(facts.range[i] * 0.97 * 1000) / 1000;
      const double minus = -std::round(facts.range[i] * 0.95 * 1000) / 1000;
      const int64_t aPlus = Code(plus, gain, offset);
      const int64_t aMinus = Code(minus, gain, offset);
      const double g = (plus - minus) / static_cast<double>(aPlus - aMinus);
      (isVoltage ? voltage : current)[i] = {g, minus - static_cast<double>(aMinus) * g};
      Click(ids.setRange + i);
      Point(isVoltage, plus, aPlus, ids.live, ids.plusRead + i, ids.plusCal + i);
      Point(isVoltage, minus, aMinus, ids.live, ids.minusRead + i, ids.minusCal + i);
    }
  }
  Click(kPwx70CalCreateButton);
  Click(kPwx70CalStoreButton);
  for (int n = 0; n < 128; ++n) Advance(126);
  WaitUntil([&] { return peer_->Commits() == 1; });
  Close();
  PWX70_CalibrationWindow();
  ASSERT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_EQ(status_USB, 1) << "the link held all along";

  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(PWX_CalVoltageGain[i], voltage[i].gain);
    EXPECT_NEAR(PWX_CalVoltageOffset[i], voltage[i].offset, 1e-9);
    EXPECT_DOUBLE_EQ(PWX_CalCurrentGain[i], current[i].gain);
    EXPECT_NEAR(PWX_CalCurrentOffset[i], current[i].offset, 1e-9);
    // The bench's own line, within the rounding of the codes.
    EXPECT_NEAR(PWX_CalVoltageGain[i] / bench_.voltGain[i], 1.0, 1e-4);
    EXPECT_NEAR(PWX_CalCurrentGain[i] / bench_.ampGain[i], 1.0, 1e-4);
  }
  // The 10 A and 5 A rows were read in the meter's 10 A current range.
  const std::vector<std::string> commands = meter_.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "CURRent:DC:RANGe 10A"), commands.end());

  // The instrument keeps the record of the file, committed after the last pair.
  Pwx70CalRecord fromFile{};
  DeviceIdentity id = DeviceId;
  std::string text;
  ASSERT_TRUE(plat::ReadFile(folder_.Path() + kPwx70CalFile, text));
  ASSERT_TRUE(PWX70_ParseCalibrationText(text, &fromFile, &id));
  std::vector<int64_t> slots(kPwxRecordSlots);
  PWX70_BuildRecord(fromFile, id, slots.data());
  ASSERT_TRUE(WaitFor([&] { return peer_->Commits() == 2; }));   // and the close's
  EXPECT_EQ(peer_->PairsAtLastCommit(), 128);
  const std::vector<uint16_t> kept = peer_->Record();
  for (int w = 0; w < kPwxRecordWords; ++w) ASSERT_EQ(kept[w], slots[w]) << w;
}

}  // namespace
