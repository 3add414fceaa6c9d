// "Auto (1-93)" unattended on the calibration bench: the simulated curve tracer, the
// relay fixture whose setting wires its terminals, and the multimeter that measures
// what the fixture connects to it. The program's clock runs faster than real time, so
// that the table's own waits (about six and a half minutes) pass in seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/core_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui_testing.h"
#include "tracer/calibration/trx_cal_autocal.h"
#include "tracer/calibration/trx_cal_factory_fixture.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/calibration/trx_cal_store.h"
#include "tracer/trx_state.h"

namespace trxtest {
namespace {

using Wiring = sim::TrxSim::Wiring;

// The program's millisecond clock running `factor` times faster from now on on this
// thread (the calibration window's); the serial service thread keeps real time for its
// poll and its link watchdog.
class FastClock {
 public:
  explicit FastClock(int64_t factor) {
    const int64_t base = plat::ElapsedMs();
    const auto start = std::chrono::steady_clock::now();
    const std::thread::id window = std::this_thread::get_id();
    plat::SetElapsedMsSourceForTest([=] {
      const int64_t real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      return base + real * (std::this_thread::get_id() == window ? factor : 1);
    });
  }
  ~FastClock() { plat::SetElapsedMsSourceForTest(nullptr); }
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;
};

class AutoCalBenchTest : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    if (HasFatalFailure()) return;
    ConnectSim();
    if (HasFatalFailure()) return;
    JoinBench();
  }

  // The fixture's relay byte wires the instrument's terminals: 01 BLUE to the meter's
  // volts, 04 to its amperes, 03 BLUE and RED joined to its volts, 10/20/40/80 a range
  // resistor between RED and BLACK, 00 nothing. The meter reads BLUE in the function
  // it is configured for, when the fixture connects BLUE to that input.
  void JoinBench() {
    sim::TrxSim* instrument = peer_.get();
    instrument->SetDevice(sim::TrxSim::Device::Open);
    fixture_.SetRelayListener([instrument](int relays) {
      switch (relays) {
        case 0x01:
        case 0x04:
          instrument->SetWiring(Wiring::BlueToMeter);
          break;
        case 0x03:
          instrument->SetWiring(Wiring::BlueRedToMeter);
          break;
        case 0x10:
        case 0x20:
        case 0x40:
        case 0x80:
          instrument->SetWiring(Wiring::RangeResistor, relays == 0x10 ? 0 : relays == 0x20 ? 1 : relays == 0x40 ? 2 : 3);
          break;
        default:
          instrument->SetWiring(Wiring::Device);
      }
    });
    sim::FixturePeer* fixture = &fixture_;
    meter_.SetReadingSource([instrument, fixture](const std::string& function, const std::string&) {
      const int relays = fixture->Relays();
      const bool volts = function == "VOLTage:DC";
      const bool wired = volts ? relays == 0x01 || relays == 0x03 : relays == 0x04;
      return std::optional<double>(wired ? instrument->MeterReading() : 0.0);
    });
  }
};

TEST_F(AutoCalBenchTest, AutoOneToNinetyThreeCalibratesTheBench) {
  const sim::TrxBench& bench = peer_->Bench();
  char prep[128];
  std::snprintf(prep, sizeof prep, "%.0f\r\n%.0f\r\n%.0f\r\n%.0f\r\n%.0f\r\n", bench.parallelOhms, bench.rangeOhms[0],
                bench.rangeOhms[1], bench.rangeOhms[2], bench.rangeOhms[3]);
  testsupport::WriteAll("prep.txt", prep);
  std::vector<std::string> fields(kTrxCalValueCount);
  FastClock clock(16);
  Script([&](const TrxCalControls& c) {
    const TrxFactoryControls& f = TRX_FactoryControls();
    ConnectBoth();
    plat::ScriptClickGadget(f.go);
    WaitUntil([&] { return TRX_CalStep == 0 && plat::GetGadgetText(f.go) == "Go!"; }, 16 * 400000);
    At([&] {
      for (int i = 0; i < kTrxCalValueCount; ++i) fields[static_cast<size_t>(i)] = plat::GetGadgetText(c.valueField[i]);
      std::vector<int64_t> ticks = {kTrxCalCreateTick, kTrxCalEraseTick, kTrxCalUploadTick};
      for (int row = 0; row < kTrxManualRows; ++row) ticks.insert(ticks.end(), {c.outputTick[row], c.calTick[row]});
      for (int k = 0; k < 2; ++k) ticks.insert(ticks.end(), {c.vcOutputTick[k], c.vcCalTick[k]});
      for (int p = 0; p < kTrxIcPoints; ++p) ticks.push_back(c.icTick[p]);
      for (int64_t tick : ticks) EXPECT_TRUE(plat::GadgetShownForTest(tick)) << tick;
      EXPECT_EQ(plat::GetGadgetText(f.stepField), "93");
    });
    Close();
  });
  TRX_CalibrationWindow();
  EXPECT_EQ(plat::ScriptStepsSkipped(), 0u);
  for (const auto& d : plat::ShownDialogs()) ADD_FAILURE() << d.title << ": " << d.text;

  // The fixture took the settings in step order, the last one "All off".
  std::vector<std::string> settings;
  for (const char* s : {"01", "04", "03", "10", "20", "40", "80", "00"}) {
    settings.push_back(std::string("#010A") + s + "\r");
    settings.push_back("#010B00\r");
  }
  EXPECT_EQ(fixture_.Commands(), settings);
  EXPECT_TRUE(fixture_.BadCommands().empty());

  // The meter: a configuration pair at each change of range, one "READ?" per reading.
  std::vector<std::string> meter;
  std::string last;
  for (int64_t step = 1; step <= kTrxAutoCalSteps; ++step) {
    const int64_t action = TRX_AutoCalSteps[step].action;
    if (action < kTrxDmmRangeAction || action >= kTrxDmmRangeAction + kTrxDmmRanges) continue;
    const std::string range = kTrxDmmRangeTexts[action - kTrxDmmRangeAction];
    if (range != last) {
      const bool volts = range.back() == 'V';
      meter.push_back(volts ? "CONFigure:VOLTage:DC" : "CONFigure:CURRent:DC");
      meter.push_back((volts ? "VOLTage:DC:RANGe " : "CURRent:DC:RANGe ") + range);
      last = range;
    }
    meter.push_back("READ?");
  }
  EXPECT_EQ(meter.size(), 6u * 2u + 24u);
  EXPECT_EQ(meter_.Commands(), meter);

  // The file holds the fields, the instrument stores the file.
  std::string file;
  ASSERT_TRUE(plat::ReadFile(CalibrationFileName, file));
  ASSERT_EQ(file.size(), 1024u);
  const std::vector<std::string> lines = TRX_SplitCalibrationText(file);
  for (int i = 0; i < kTrxCalValueCount; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], fields[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(peer_->CalibrationImage(), file);
  EXPECT_EQ(peer_->UploadWords(), 256);
  EXPECT_EQ(peer_->Erases(), 1);

  // The reloaded coefficients are the bench's converters, within what the captured
  // decimals and the integer readings carry.
  const auto near = [](double got, double want, double rel) { EXPECT_NEAR(got, want, std::fabs(want) * rel); };
  near(TRX_CalActiveVoltGain, 1.0 / bench.activeVoltGain, 1e-3);
  near(TRX_CalActiveVoltOffset, -bench.activeVoltOffset / bench.activeVoltGain, 1e-3);
  near(TRX_CalIdleVoltGain, 1.0 / bench.idleVoltGain, 1e-3);
  near(TRX_CalIdleVoltOffset, -bench.idleVoltOffset / bench.idleVoltGain, 1e-3);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("base range " + std::to_string(r));
    const double active[] = {TRX_CalActiveCurrent0Gain, TRX_CalActiveCurrent1Gain, TRX_CalActiveCurrent2Gain,
                             TRX_CalActiveCurrent3Gain};
    const double idle[] = {TRX_CalIdleCurrent0Gain, TRX_CalIdleCurrent1Gain, TRX_CalIdleCurrent2Gain,
                           TRX_CalIdleCurrent3Gain};
    near(active[r], 1.0 / bench.activeAmpGain[r], 3e-3);
    near(idle[r], 1.0 / bench.idleAmpGain[r], 3e-3);
  }
  ExpectBenchConverters(bench, 3e-3);
  EXPECT_FALSE(peer_->HvOn());
  EXPECT_EQ(fixture_.Relays(), 0);
}

}  // namespace
}  // namespace trxtest
