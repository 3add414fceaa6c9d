// The calibration window on the simulated instrument's calibration bench: the
// collector-current points with the pulsed supply, the link lost during an upload,
// and the whole manual road from the defaults to the uploaded calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/images.h"
#include "core/settings.h"
#include "platform/files.h"
#include "tracer/calibration/trx_cal_fixture.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_steps.h"
#include "tracer/calibration/trx_cal_store.h"
#include "tracer/calibration/trx_cal_values.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

using Wiring = sim::TrxSim::Wiring;

bool Shown(int64_t gadget) { return plat::GadgetShownForTest(gadget); }
std::string Text(int64_t gadget) { return plat::GetGadgetText(gadget); }

bool NonePending() {
  for (int p = 0; p < kTrxIcPoints; ++p) {
    if (TRX_IcPointPending(p)) return false;
  }
  return true;
}

class CalBenchTest : public CalWindowTest {
 protected:
  void SetUp() override {
    CalWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ConnectSim();
  }
};

TEST_F(CalBenchTest, IcPointRunsThePulsedSupplyPastTwentyVolts) {
  peer_->SetWiring(Wiring::RangeResistor, 0);
  std::vector<Block> atStart;
  std::string icText = "0", vcText = "0";
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.icCal[0]);   // RANGE1 +Ic
    At([&] {
      ASSERT_TRUE(WaitForBlocks(1));
      atStart = BlocksSent();
    });
    WaitUntil([&] { return Shown(c.icTick[0]); });
    At([&] {
      EXPECT_FALSE(TRX_IcPointPending(0));
      EXPECT_FALSE(Shown(c.icClock[0]));
      icText = Text(c.valueField[52]);
      vcText = Text(c.valueField[53]);
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  ASSERT_FALSE(atStart.empty());
  const Block& b = atStart[0];
  EXPECT_EQ(b[2], 2344u);   // 10 Hz
  EXPECT_EQ(b[3], 10u);
  EXPECT_EQ(b[5], 100u);
  EXPECT_EQ(b[23], 0u);
  EXPECT_EQ(b[24], 0u);
  EXPECT_EQ(b[25], 0u);
  for (int bit : {0, 2, 11, 16}) EXPECT_TRUE(Bit(b[1], bit)) << bit;
  // Limits of the calibration in force: +-25 V at 1 mV per code; +-3 mA on range 0 at
  // 2e-8 A per code.
  EXPECT_EQ(b[13], 25000u);
  EXPECT_EQ(b[12], static_cast<uint32_t>(4294967295u - 25000u));
  EXPECT_EQ(b[15], 150000u);
  EXPECT_EQ(b[14], static_cast<uint32_t>(4294967295u - 150000u));

  // The fields hold one frame's raw readings from beyond +20 V; a stop followed them.
  const sim::TrxBench& bench = peer_->Bench();
  const int64_t vc = std::stoll(vcText);
  const int64_t ic = std::stoll(icText);
  const double volts = static_cast<double>(vc) * bench.vcGain + bench.vcOffset;
  EXPECT_GT(vc * 0.001, 20.0);
  const double amps = volts * (1.0 / bench.parallelOhms + 1.0 / bench.rangeOhms[0]);
  EXPECT_NEAR(static_cast<double>(ic), (amps - bench.icOffset[0]) / bench.icGain[0], 60.0);
  const std::vector<Block> all = BlocksSent();
  ASSERT_GE(all.size(), 3u);
  EXPECT_TRUE(Bit(all[1][1], 1)) << "the stop after the capture";
  EXPECT_FALSE(peer_->HvOn()) << "closed";
}

TEST_F(CalBenchTest, IcPointLimitsClampedOrRefused) {
  peer_->SetWiring(Wiring::BlueToMeter);   // RED open: the points stay pending
  Script([&](const TrxCalControls& c) {
    At([] { TRX_CalCoefficient1 = 1e-9; });   // +-25 V would be +-2.5e10 codes
    plat::ScriptClickGadget(c.icCal[0]);
    At([&] {
      ASSERT_TRUE(WaitForBlocks(1));
      const Block b = BlocksSent().back();
      EXPECT_EQ(b[13], 8388607u);
      EXPECT_EQ(b[12], static_cast<uint32_t>(4294967295u - 8388607u));
      EXPECT_TRUE(TRX_IcPointPending(0));
      // A second point ends the first: it alone runs, against its own target.
      peer_->Peer().ClearFrames();
    });
    plat::ScriptClickGadget(c.icCal[3]);   // RANGE2 -Ic
    At([&] {
      EXPECT_FALSE(TRX_IcPointPending(0));
      EXPECT_TRUE(TRX_IcPointPending(3));
      EXPECT_FALSE(Shown(c.icClock[0]));
      EXPECT_EQ(Text(c.valueField[52]), "-1");
      ASSERT_TRUE(WaitForBlocks(1));
      EXPECT_EQ(BlocksSent().back()[25], 1u);
      // A calibration whose Vc line is flat gives no finite limits: refused, nothing sent.
      TRX_CalCoefficient1 = 0.0;
      peer_->Peer().ClearFrames();
    });
    plat::ScriptClickGadget(c.icCal[4]);
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("RANGE3 +Ic"), std::string::npos);
      EXPECT_FALSE(TRX_IcPointPending(4));
      EXPECT_TRUE(TRX_IcPointPending(3)) << "the running point goes on";
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EXPECT_TRUE(BlocksSent().empty());
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_TRUE(NonePending());
  EXPECT_EQ(TRX_HvOnOff, "Off");
}

TEST_F(CalBenchTest, IcPointTimesOutWithHighVoltageOff) {
  icPointTimeoutMs = 1000;
  peer_->SetWiring(Wiring::BlueToMeter);
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.icCal[1]);
    At([&] { EXPECT_TRUE(WaitFor([&] { return peer_->HvOn(); })); });
    WaitUntil([] { return !plat::ShownDialogs().empty(); }, 5000);
    At([&] {
      EXPECT_FALSE(TRX_IcPointPending(1));
      EXPECT_NE(plat::ShownDialogs()[0].text.find("RANGE1 -Ic"), std::string::npos);
      EXPECT_EQ(TRX_HvOnOff, "Off");
      EXPECT_TRUE(WaitFor([&] { return !peer_->HvOn(); }));
      EXPECT_FALSE(Shown(c.icTick[1]));
      EXPECT_FALSE(Shown(c.icClock[1]));
      EXPECT_EQ(Text(c.valueField[54]), "-1");
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(CalBenchTest, LinkLostDuringUploadIsReportedWithTheOffset) {
  testsupport::WriteAll(CalibrationFileName, sim::TrxSimCalibrationImage());
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(kTrxCalUploadButton);
    WaitUntil([] { return TRX_CalUploadOffset() >= 12; });
    At([&] {
      EXPECT_TRUE(Shown(c.progress));
      peer_->Vanish();
    });
    WaitUntil([] { return !TRX_CalUploadRunning(); }, 10000);
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      const std::string& text = plat::ShownDialogs()[0].text;
      EXPECT_NE(text.find("partial calibration"), std::string::npos) << text;
      EXPECT_NE(text.find("stopped at byte " + std::to_string(TRX_CalUploadOffset())), std::string::npos) << text;
      EXPECT_FALSE(Shown(kTrxCalUploadTick));
      EXPECT_FALSE(Shown(c.progress));
      plat::ClearShownDialogs();
    });
    plat::ScriptClickGadget(kTrxCalEraseButton);   // no link: a report, no tick
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_FALSE(Shown(kTrxCalEraseTick));
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
}

TEST_F(CalBenchTest, ClosingDuringAnUploadAsksFirst) {
  plat::DeleteFile(CalibrationFileName);
  Script([&](const TrxCalControls&) {
    plat::ScriptClickGadget(kTrxCalUploadButton);   // no file: refused, nothing sent
    At([&] {
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("UPLOAD refused"), std::string::npos);
      EXPECT_FALSE(TRX_CalUploadRunning());
      plat::ClearShownDialogs();
      testsupport::WriteAll(CalibrationFileName, "1\r\n2\r\n");
    });
    plat::ScriptClickGadget(kTrxCalUploadButton);
    WaitUntil([] { return TRX_CalUploadOffset() >= 8; });
    Close();
    plat::ScriptAnswerMessage(plat::kAnswerNo);
    At([] {
      EXPECT_TRUE(TRX_CalUploadRunning());
      ASSERT_EQ(plat::ShownDialogs().size(), 1u);
      EXPECT_NE(plat::ShownDialogs()[0].text.find("partial calibration"), std::string::npos);
    });
    Close();
    plat::ScriptAnswerMessage(plat::kAnswerYes);
  });
  TRX_CalibrationWindow();
  EXPECT_FALSE(TRX_CalUploadRunning());
  EXPECT_FALSE(plat::WindowExists(kTrxCalWindow));
  EXPECT_EQ(plat::ShownDialogs().size(), 2u);
}

// What the bench meter shows, as an operator would type it into a field of `unit`.
std::string Typed(double value, double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value * scale);
  return text;
}

TEST_F(CalBenchTest, TheWholeManualRoad) {
  const sim::TrxBench& bench = peer_->Bench();
  sim::TrxSim* instrument = peer_.get();
  // A reading is settled two averages after a new output: the first may still hold
  // read-outs of the old one. On a busy machine the averages come more slowly than the
  // one a second of a quiet one, so the wait is on them, not on the clock.
  auto averages = std::make_shared<int64_t>(0);
  const auto settle = [=] {
    At([=] { *averages = TRX_CalAveragesShown; });
    plat::ScriptWaitForTest([=] { return TRX_CalAveragesShown >= *averages + 2; }, 60000);
  };
  std::vector<std::string> texts(kTrxCalValueCount);
  // An output button, then the meter only once the instrument has taken the block.
  auto blocks = std::make_shared<int64_t>(0);
  const auto output = [=](int64_t button) {
    At([=] { *blocks = instrument->Blocks(); });
    plat::ScriptClickGadget(button);
    WaitUntil([=] { return instrument->Blocks() > *blocks; });
  };
  Script([&](const TrxCalControls& c) {
    plat::ScriptClickGadget(c.defaultValues);
    At([=] { instrument->SetWiring(Wiring::BlueToMeter); });
    for (int row = 0; row < kTrxManualRows; ++row) {
      const ManualCalPoint& p = kTrxManualCalPoints[row];
      const double scale = p.step == 1 ? 1.0 : (std::string(p.unit).rfind("mA", 0) == 0 ? 1e3 : 1e6);
      output(c.output[row]);
      if (p.hasAdc) settle();
      plat::ScriptSetGadgetTextFromTest(c.valueField[p.dmmValue],
                                        [=] { return Typed(instrument->MeterReading(), scale); });
      plat::ScriptClickGadget(c.cal[row]);
    }
    At([=] { instrument->SetWiring(Wiring::BlueRedToMeter); });
    for (int k = 0; k < 2; ++k) {
      output(c.vcOutput[k]);
      settle();
      plat::ScriptSetGadgetTextFromTest(c.valueField[kTrxVcFirstValue + 2 * k],
                                        [=] { return Typed(instrument->MeterReading(), 1.0); });
      plat::ScriptClickGadget(c.vcCal[k]);
    }
    plat::ScriptSetGadgetText(c.valueField[kTrxParasiticValue], "500000");
    for (int r = 0; r < 4; ++r) {
      plat::ScriptSetGadgetText(c.valueField[kTrxRangeResistorValue[r]], Typed(bench.rangeOhms[r], 1.0));
      At([=] { instrument->SetWiring(Wiring::RangeResistor, r); });
      for (int side = 0; side < 2; ++side) {
        const int point = 2 * r + side;
        plat::ScriptClickGadget(c.icCal[point]);
        WaitUntil([&c, point] { return Shown(c.icTick[point]); });
      }
    }
    plat::ScriptClickGadget(kTrxCalCreateButton);
    plat::ScriptClickGadget(kTrxCalEraseButton);
    plat::ScriptClickGadget(kTrxCalUploadButton);
    WaitUntil([] { return Shown(kTrxCalUploadTick); }, 90000);
    At([&] {
      for (int i = 0; i < kTrxCalValueCount; ++i) texts[static_cast<size_t>(i)] = Text(c.valueField[i]);
      for (int64_t tick : {kTrxCalCreateTick, kTrxCalEraseTick, kTrxCalUploadTick}) EXPECT_TRUE(Shown(tick)) << tick;
      EXPECT_EQ(plat::GetGadgetState(c.progress), 1023);
      EXPECT_FALSE(Shown(c.progress));
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsLeft(), 0u);
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  for (const auto& d : plat::ShownDialogs()) ADD_FAILURE() << d.title << ": " << d.text;

  // The file holds the typed and captured texts, and the instrument stores the file.
  std::string file;
  ASSERT_TRUE(plat::ReadFile(CalibrationFileName, file));
  ASSERT_EQ(file.size(), 1024u);
  const std::vector<std::string> lines = TRX_SplitCalibrationText(file);
  for (int i = 0; i < kTrxCalValueCount; ++i) {
    EXPECT_EQ(lines[static_cast<size_t>(i)], texts[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(peer_->CalibrationImage(), file);
  EXPECT_EQ(peer_->UploadWords(), 256);
  EXPECT_EQ(peer_->Erases(), 1);

  // The reloaded coefficients are the bench's converters, within what the typed
  // decimals and the integer readings carry.
  const auto near = [](double got, double want, double rel) { EXPECT_NEAR(got, want, std::fabs(want) * rel); };
  near(TRX_CalActiveVoltGain, 1.0 / bench.activeVoltGain, 1e-4);
  near(TRX_CalActiveVoltOffset, -bench.activeVoltOffset / bench.activeVoltGain, 1e-4);
  near(TRX_CalIdleVoltGain, 1.0 / bench.idleVoltGain, 1e-4);
  near(TRX_CalIdleCurrent0Gain, 1.0 / bench.idleAmpGain[0], 1e-3);
  near(TRX_CalIdleCurrent0Offset, -bench.idleAmpOffset[0] / bench.idleAmpGain[0], 1e-3);
  near(TRX_CalActiveCurrent3Gain, 1.0 / bench.activeAmpGain[3], 1e-3);
  ExpectBenchConverters(bench, 2e-3);
  EXPECT_FALSE(peer_->HvOn());
  EXPECT_EQ(TRX_HvOnOff, "Off");
  EXPECT_TRUE(NonePending());
}

}  // namespace
}  // namespace trxtest
