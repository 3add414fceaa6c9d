// The whole calibration road of a PKM600 on the simulated bench: the meter connected,
// the source adjusted automatically, each range and sign calibrated against a
// reference, CREATE, STORE, the window closed, and the reconnection's download.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "common/common_state.h"
#include "core/core_state.h"
#include "links/dmm_client.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_autoadjust_testing.h"
#include "picoammeter/calibration/pkm_cal_file.h"
#include "picoammeter/calibration/pkm_cal_fixture.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_state.h"
#include "picoammeter/pkm_tick.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui_controls.h"
#include "ribbon/ribbon_state.h"
#include "sim/scpi_peer.h"
#include "support/program_folder.h"

namespace pkmtest {
namespace {

constexpr int64_t kGreen = 0x00FF00;

std::string Reply(double value) {
  std::string s = plat::FormatScientific(std::fabs(value), 8);
  std::replace(s.begin(), s.end(), 'e', 'E');
  return (value < 0 ? "-" : "+") + s + "\n";
}

// The reference of each range: the volts of its field a little off, through the
// resistor its field names (10 kOhm, 1 MOhm, 1 GOhm).
double ReferenceOhms(int range) { return range <= 2 ? 1e4 : (range <= 5 ? 1e6 : 1e9); }
double ReferenceVolts(int range, int sign) {
  const double nominal = std::stod(sign == 0 ? kPkmCalRangeFacts[range - 1].plusVolts : kPkmCalRangeFacts[range - 1].minusVolts);
  return nominal * 0.9993;
}

class PkmCalBenchTest : public PkmCalWindowTest {
 protected:
  void SetUp() override {
    PkmCalWindowTest::SetUp();
    ASSERT_TRUE(meter_.Start());
    meter_.SetReplySource([this] { return Reply(MeterShows()); });
    PKM_SetAutoAdjustClockForTest([this] { return plat::ElapsedMs() + skipped_.load(); });
  }
  void TearDown() override {
    PKM_SetAutoAdjustClockForTest(nullptr);
    meter_.Stop();   // its replies read the instrument, which goes next
    PkmCalWindowTest::TearDown();
  }

  // The meter is wired to the source output, or across the applied reference.
  double MeterShows() const {
    const int wiring = wiring_.load();
    if (wiring == 0) return peer_->MeterVolts(1);
    return reference_.load();
  }

  sim::ScpiPeer meter_;
  std::atomic<int> wiring_{0};
  std::atomic<double> reference_{0.0};
  std::atomic<int64_t> skipped_{0};   // the settling waits of the adjustment, skipped
};

TEST_F(PkmCalBenchTest, FromTheWindowToTheInstrumentAndBack) {
  ConnectSim(50);
  const sim::PkmBench bench = sim::DefaultPkmBench();
  peer_->SetBench(bench);
  ALL_ConnectDmm("127.0.0.1", meter_.Port());   // the address field names port 5025 only
  ASSERT_NE(DmmConnection, 0);

  Click(kPkmCalDmmConnect);
  Click(3025);
  for (int wait = 0; wait < 4; ++wait) {
    WaitUntil([] { return PKM_CalSourceStepCh1 == 2 || PKM_CalSourceStepCh1 == 5 || PKM_CalSourceStepCh1 == 9 ||
                          PKM_CalSourceStepCh1 == 12; });
    At([this] {
      // The code has reached the instrument before the meter is read.
      ASSERT_TRUE(WaitFor([this] { return peer_->Register(7) == static_cast<uint32_t>(PKM_CalValueA); }));
      skipped_ += 7001;
    });
  }
  WaitUntil([] { return PKM_CalSourceStepCh1 == 0; }, 20000);
  At([] { ASSERT_EQ(Text(3025).rfind("+V ", 0), 0u) << Text(3025); });

  int64_t packets = 0;
  for (int k = 1; k <= 8; ++k) {
    for (int sign = 0; sign < 2; ++sign) {
      const PkmCalRangeRow row = PKM_CalRangeRow(k, 0, sign);
      At([=, this] {
        wiring_ = 1;
        reference_ = ReferenceVolts(k, sign);
        peer_->ApplyReference(1, ReferenceVolts(k, sign), ReferenceOhms(k));
      });
      Click(row.set);
      At([&, this] { packets = peer_->PacketsSent(); });
      WaitUntil(
          [&, this] {
            return peer_->PacketsSent() > packets + 15 && plat::GetGadgetColour(3387, plat::kColourBack) == kGreen;
          },
          20000);
      Click(row.read);
      Click(row.divide);
      Click(row.calibrate);
    }
  }
  Type(kPkmCalSerialField, "SN-77");
  Click(kPkmCalCreateButton);
  Click(kPkmCalStoreButton);
  WaitUntil([] { return Text(kPkmCalStoreButton) == "STORE Cal."; }, 60000);
  Close();
  PKM_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();

  // Closed: the source off, no calibration mode, the instrument disconnected.
  EXPECT_EQ(peer_->Register(1) & 0x10000u, 0u);
  EXPECT_EQ(PKM_CalModeFlag, 0);
  EXPECT_EQ(status_USB, 0);

  // The working file: the source codes give +-40.000 V at the output, the range lines
  // the bench's own gain and offset.
  PkmCalibrationRecord file;
  DeviceIdentity id;
  ASSERT_TRUE(PKM_ParseCalibrationText(testsupport::ReadAll("PKM600_cal.JSON"), &file, &id));
  EXPECT_EQ(id.SerialID, "SN-77");
  const double plusCode = bench.zeroCode + 40.0 / bench.voltsPerCode;
  const double minusCode = bench.zeroCode - 40.0 / bench.voltsPerCode;
  EXPECT_NEAR(static_cast<double>(file.Ch[0].Source.PlusDac), plusCode, 1.0);
  EXPECT_NEAR(static_cast<double>(file.Ch[0].Source.MinusDac), minusCode, 1.0);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n + 1);
    const PkmRangeCal& r = file.Ch[0].Range[n];
    EXPECT_NEAR(r.PlusI, ReferenceVolts(n + 1, 0) / ReferenceOhms(n + 1), 1e-6 * std::fabs(r.PlusI));
    const double gain = (r.PlusAdc - r.MinusAdc) / (r.PlusI - r.MinusI);
    const double offset = r.PlusAdc - gain * r.PlusI;
    EXPECT_NEAR(gain, bench.adcGain[n], 1e-5 * bench.adcGain[n]);
    EXPECT_NEAR(offset, bench.adcOffset[n], 3.0);
  }

  // The reconnection downloads what was stored: the same codes and currents.
  ConnectRequestFlag = 1;
  PKM600_Tick();   // the periodic procedure sees the link gone
  ConnectRequestFlag = 1;
  PKM600_Tick();
  ASSERT_EQ(status_USB, 1);
  // A fresh download: its second copy, then its end (the texts of the download that
  // ran while the window was open may still stand at first).
  for (const char* tile : {"Cal:DL2", "Cal:OK"}) {
    ASSERT_TRUE(WaitFor(
        [tile] {
          PKM600_Tick();
          return CalDownloadStatus == tile;
        },
        60000))
        << tile;
  }
  PkmCalibrationRecord back;
  ASSERT_TRUE(PKM_ParseCalibrationText(testsupport::ReadAll("settings/PKM600_cal.JSON"), &back, &id));
  EXPECT_EQ(id.SerialID, "SN-77");
  EXPECT_EQ(back.Ch[0].Source.PlusDac, file.Ch[0].Source.PlusDac);
  EXPECT_EQ(back.Ch[0].Source.MinusDac, file.Ch[0].Source.MinusDac);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_EQ(back.Ch[0].Range[n].PlusAdc, file.Ch[0].Range[n].PlusAdc);
    EXPECT_EQ(back.Ch[0].Range[n].MinusAdc, file.Ch[0].Range[n].MinusAdc);
    EXPECT_EQ(back.Ch[0].Range[n].PlusI, file.Ch[0].Range[n].PlusI);
    EXPECT_EQ(back.Ch[0].Range[n].MinusI, file.Ch[0].Range[n].MinusI);
  }
}

}  // namespace
}  // namespace pkmtest
