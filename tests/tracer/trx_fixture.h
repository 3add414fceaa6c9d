// Fixture of the curve-tracer tests: a fresh program folder, the program's globals at
// their initial values, headless dialogs, the active model TRX803 on COM9, and on
// request a simulated curve tracer there and a clock that only the test moves.
// Every test ends with the service thread ended and the port closed.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "ribbon/ribbon_state.h"
#include "sim/trx_sim.h"
#include "support/program_folder.h"
#include "support/scripted_ui.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

namespace trxtest {

constexpr int64_t kCom = 9;

class TracerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ALL_InitialiseGlobals());
    testsupport::BeginScriptedUi();
    activeInstrument = "TRX803";
    trx803ComPort = kCom;
    CalibrationFileName = "settings/TRX803_cal.txt";
  }

  void TearDown() override {
    ALL_EndUsbComService();
    ALL_CloseComPort();
    plat::SetElapsedMsSourceForTest(nullptr);
    sim_.reset();
    testsupport::EndScriptedUi();
  }

  // The simulated instrument on COM9, with its calibration stored and loaded as the
  // model's set-up would, so that the program's codes match the instrument's scales.
  void StartSim(int64_t framesPerSecond = 500) {
    sim_ = std::make_unique<sim::TrxSim>(kCom, framesPerSecond);
    ASSERT_TRUE(sim_->Ok());
    testsupport::WriteAll(CalibrationFileName, sim::TrxSimCalibrationImage());
    TRX_LoadCalibrationFile(CalibrationFileName);
    TRX_ComputeCalibrationCoefficients();
  }

  // From now on the program's clock reads now_, which only the test moves.
  void HoldClock(int64_t start) {
    now_ = start;
    plat::SetElapsedMsSourceForTest([this] { return now_.load(); });
  }

  // One main-loop pass: the tick, then the main loop's 1 ms event wait, in which the
  // service thread gets CommsMutex.
  void Pass() {
    states_.push_back(InstrumentState);
    TRX803_Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Runs passes until the condition holds; false after the time-out.
  template <typename Condition>
  bool PassUntil(Condition condition, int64_t timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Pass();
    }
    return true;
  }

  template <typename Condition>
  static bool WaitFor(Condition condition, int64_t timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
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

  testsupport::ProgramFolder folder_;  // first: the simulator registers in it
  std::unique_ptr<sim::TrxSim> sim_;
  std::atomic<int64_t> now_{0};
  std::vector<int64_t> states_;        // InstrumentState before each pass
};

}  // namespace trxtest
