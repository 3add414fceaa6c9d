// Fixture of the curve-tracer tests: the serial-peer fixture with the active model
// TRX803 on COM9 and, on request, a simulated curve tracer there.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/core_state.h"
#include "core/family_ops.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "ribbon/ribbon_state.h"
#include "sim/trx_sim.h"
#include "support/serial_peer_test.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

namespace trxtest {

constexpr int64_t kCom = 9;

class TracerTest : public testsupport::SerialPeerTest<sim::TrxSim> {
 protected:
  void SetUp() override {
    SerialPeerTest::SetUp();
    if (HasFatalFailure()) return;
    activeInstrument = "TRX803";
    trx803ComPort = kCom;
    CalibrationFileName = "settings/TRX803_cal.txt";
  }

  // The simulated instrument on COM9, with its calibration stored and loaded as the
  // model's set-up would, so that the program's codes match the instrument's scales.
  void StartSim(int64_t framesPerSecond = 500) {
    peer_ = std::make_unique<sim::TrxSim>(kCom, framesPerSecond);
    ASSERT_TRUE(peer_->Ok());
    testsupport::WriteAll(CalibrationFileName, sim::TrxSimCalibrationImage());
    TRX_LoadCalibrationFile(CalibrationFileName);
    TRX_ComputeCalibrationCoefficients();
  }

  // One main-loop pass: the tick, then the main loop's wait, in which the service
  // thread gets CommsMutex: 1 ms, or with atDueTimes_ as the main loop waits, until the
  // tick's next deadline or a worker's wake-up.
  void Pass() {
    states_.push_back(InstrumentState);
    TRX803_Tick();
    ++passes_;
    if (!atDueTimes_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    const int64_t now = plat::ElapsedMs();
    const int64_t due = TRX_NextPassDue(now);
    plat::WaitEvent(due == kNothingDue ? kLongestWaitMs : std::clamp<int64_t>(due - now, 0, kLongestWaitMs));
  }

  // Runs passes until the condition holds; false after the time-out.
  template <typename Condition>
  bool PassUntil(Condition condition, int64_t limitMs = testsupport::kWaitLimitMs) {
    return testsupport::StepUntil(condition, [this] { Pass(); }, limitMs);
  }

  // Connect, then the high voltage on: the instrument idles in state 3.
  void ConnectWithHighVoltage() {
    ConnectRequestFlag = 1;
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 2; }));
    TRX_HvStartRequest = 1;
    ASSERT_TRUE(PassUntil([] { return InstrumentState == 3; }));
  }

  // The states the passes went through, each once per run of equal values.
  std::vector<int64_t> StatesVisited() const {
    std::vector<int64_t> out;
    for (int64_t s : states_) {
      if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
  }

  static constexpr int64_t kLongestWaitMs = 1000;   // the main loop's slow heartbeat
  std::vector<int64_t> states_;        // InstrumentState before each pass
  bool atDueTimes_ = false;
  int64_t passes_ = 0;
};

// How the passes are driven: every millisecond, or as the main loop does.
enum class Driver { kEveryMillisecond, kAtDueTimes };

// A tracer test run under both drivers: the state machine must reach the same states
// and data either way.
class DrivenTracerTest : public TracerTest, public ::testing::WithParamInterface<Driver> {
 protected:
  void SetUp() override {
    TracerTest::SetUp();
    atDueTimes_ = GetParam() == Driver::kAtDueTimes;
  }
};

inline std::string DriverName(const ::testing::TestParamInfo<Driver>& info) {
  return info.param == Driver::kAtDueTimes ? "AtDueTimes" : "EveryMillisecond";
}

}  // namespace trxtest
