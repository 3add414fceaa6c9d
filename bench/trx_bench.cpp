// Cost of the curve tracer's own work:
//  - decoding of status frames (frames per second, against the 360 frames a second
//    that a 115200-baud line carries), for idle frames and for ramping frames that are
//    stored into the receive arrays;
//  - one pass of the periodic procedure while connected to the simulated instrument
//    and idle (high voltage off, frames streaming at line rate).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "core/settings.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "platform/files.h"
#include "ribbon/ribbon_state.h"
#include "sim/trx_sim.h"
#include "support/program_folder.h"
#include "tracer/calibration/trx_cal_file.h"
#include "tracer/trx_decode.h"
#include "tracer/trx_state.h"
#include "tracer/trx_tick.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kCom = 9;
constexpr double kLineFramesPerSecond = 115200.0 / 10.0 / 32.0;  // 8N1: ten bits a byte

std::array<uint8_t, 32> Frame(uint16_t status, int32_t vc) {
  sim::Bytes b = sim::MakeTrxPacket(status, 0x4142, vc / 3, vc, vc, 1000);
  std::array<uint8_t, 32> f{};
  for (size_t i = 0; i < f.size(); ++i) f[i] = b[i];
  return f;
}

// Frames of a run: pre-ramp, then ramping frames (stored), as a ramp sends them.
void BM_DecodeStatusFrames(benchmark::State& state) {
  ALL_InitialiseGlobals();
  const bool ramping = state.range(0) == 1;
  std::vector<std::array<uint8_t, 32>> frames;
  for (int k = 0; k < 256; ++k) frames.push_back(Frame(ramping ? (k == 0 ? 5 : 6) : 4, 100 * k));
  TRX_SampleSumCount1 = TRX_CurrentSampleCount = 5;
  TRX_DecoderVGain = 0.001;
  TRX_DecoderIcGain[0] = 2e-8;
  size_t i = 0;
  for (auto _ : state) {
    if (i == frames.size()) {
      i = 0;
      TRX_RxStep = 0;
      TRX_RxEntry = -1;
    }
    TRX_DecodeStatusFrame(frames[i].data(), 32);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["line_frames_per_s"] = kLineFramesPerSecond;
}
BENCHMARK(BM_DecodeStatusFrames)->Arg(0)->Arg(1)->ArgName("ramping");

// A scratch program folder with the simulated instrument connected, idle with the high
// voltage off; the frames come at line rate.
class BenchTracer {
 public:
  BenchTracer() {
    ALL_InitialiseGlobals();
    activeInstrument = "TRX803";
    trx803ComPort = kCom;
    CalibrationFileName = "settings/TRX803_cal.txt";
    sim_ = std::make_unique<sim::TrxSim>(kCom, static_cast<int64_t>(kLineFramesPerSecond));
    plat::CreateFolders("settings");
    plat::WriteFile(CalibrationFileName, sim::TrxSimCalibrationImage());
    TRX_LoadCalibrationFile(CalibrationFileName);
    TRX_ComputeCalibrationCoefficients();
    ConnectRequestFlag = 1;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (InstrumentState != 2 && Clock::now() < until) {
      TRX803_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ok_ = sim_->Ok() && InstrumentState == 2;
  }

  ~BenchTracer() {
    ALL_EndUsbComService();
    sim_.reset();
  }

  bool Ok() const { return ok_; }

 private:
  testsupport::ProgramFolder folder_;   // first made, last removed
  std::unique_ptr<sim::TrxSim> sim_;
  bool ok_ = false;
};

void BM_TickConnectedIdle(benchmark::State& state) {
  BenchTracer tracer;
  if (!tracer.Ok()) {
    state.SkipWithError("no simulated instrument");
    return;
  }
  for (auto _ : state) TRX803_Tick();
  state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["link_up"] = static_cast<double>(status_USB.load());
  state.counters["state"] = static_cast<double>(InstrumentState.load());
}
BENCHMARK(BM_TickConnectedIdle)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
