// Cost of the signature analysers' packet path against the fake D2XX library:
//  - 520-byte signature packets read and checked per second, against the 48 that a
//    250000-baud line carries (ten bits a byte), first the check alone, then whole
//    reads through the driver into the raw points;
//  - the share of one CPU the comms thread takes over 10 s, with the link down (the
//    thread probing for a device) and with it up at the poll rate (a packet every
//    250 ms from the instrument the fake plays).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "app/globals.h"
#include "core/core_state.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "support/program_folder.h"
#include "platform/ftdi.h"
#include "signature/sgx_comms.h"
#include "signature/sgx_link.h"
#include "signature/sgx_packet.h"
#include "signature/sgx_state.h"
#include "sim/fake_d2xx_control.h"
#include "sim/fake_sgx_model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLineBytesPerSecond = 250000.0 / 10.0;
constexpr double kLinePacketsPerSecond = kLineBytesPerSecond / kSgxPacketBytes;
constexpr unsigned kVid = 0x0403, kPid = 0x6015;
constexpr int kBurst = 200;   // packets queued per read
constexpr auto kCpuWindow = std::chrono::seconds(10);

std::string GoodPacket(int k) {
  const uint16_t header[3] = {static_cast<uint16_t>(k), 5000, 0};
  int32_t x[sim::kSgxSimPoints], y[sim::kSgxSimPoints];
  for (size_t i = 0; i < sim::kSgxSimPoints; ++i) {
    x[i] = static_cast<int32_t>(1600000 + 1000 * i + k);
    y[i] = static_cast<int32_t>(1680000 - 1000 * i);
  }
  return sim::MakeSgxPacket(header, x, y);
}

std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

// CPU time of one thread of this process, nanoseconds (-1 when unknown).
int64_t ThreadCpuNs(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/schedstat");
  int64_t ns = -1;
  in >> ns;
  return ns;
}

// A scratch program folder with every global at its initial value and the fake
// driver; optionally the instrument connected.
class BenchInstrument {
 public:
  explicit BenchInstrument(bool connect) {
    ALL_InitialiseGlobals();
    activeInstrument = "SGX540";
    ok_ = fake_.ok();
    if (!ok_) return;
    fake_.AddDevice(kVid, kPid);
    fake_.SetDescriptor("Korvalen", "Korvalen SGX540");
    fake_.SetUserText("ADC0@10V=30000\r\nADC0@-10V=10000\r\nADC1@10V=30000\r\nADC1@-10V=10000\r\n");
    fake_.EnableInstrument(true);
    if (connect) {
      SGX_StartConnection();
      ok_ = status_USB == 1;
    }
  }

  ~BenchInstrument() {
    SGX_EndCommsThread();
    SGX_CloseFtdi();
    plat::FtdiUnload();
  }

  bool Ok() const { return ok_; }
  sim::FakeD2xx& Fake() { return fake_; }

  // Starts the comms thread; the id of the task it added ("" when none).
  std::string StartThread() {
    const std::set<std::string> before = ThreadIds();
    if (SGX_StartCommsThread() != 1) return "";
    for (const std::string& id : ThreadIds()) {
      if (before.count(id) == 0) return id;
    }
    return "";
  }

 private:
  testsupport::ProgramFolder folder_;   // first made, last removed
  sim::FakeD2xx fake_;
  bool ok_ = false;
};

void ReportRate(benchmark::State& state, double packets, double seconds) {
  state.counters["packets_per_s"] = packets / seconds;
  state.counters["line_packets_per_s"] = kLinePacketsPerSecond;
  state.counters["ratio_to_line"] = packets / seconds / kLinePacketsPerSecond;
}

// The check alone: the pure reader over whole packets.
void BM_CheckPackets(benchmark::State& state) {
  const std::string packet = GoodPacket(1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(packet.data());
  SgxPacket out;
  int64_t good = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    good += SGX_ParseSignaturePacket(bytes, packet.size(), &out) ? 1 : 0;
    benchmark::DoNotOptimize(out);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ReportRate(state, static_cast<double>(state.iterations()), seconds);
  state.counters["good"] = static_cast<double>(good == static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CheckPackets);

// Whole reads: a burst queued in the driver, read and checked into the raw points by
// the procedure the comms thread runs.
void BM_ReceiveThroughDriver(benchmark::State& state) {
  BenchInstrument instrument(true);
  if (!instrument.Ok()) {
    state.SkipWithError("no fake D2XX library or no connection");
    return;
  }
  std::string burst;
  for (int k = 0; k < kBurst; ++k) burst += GoodPacket(k);
  double packets = 0, seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    instrument.Fake().QueueRead(burst);
    const int64_t rx0 = RxByteCount;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    SGX_ReceiveSignaturePackets();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    packets += static_cast<double>(RxByteCount - rx0) / kSgxPacketBytes;
  }
  ReportRate(state, packets, seconds);
  state.counters["good_last"] = static_cast<double>(NewPacketFlag.load());
}
BENCHMARK(BM_ReceiveThroughDriver)->Unit(benchmark::kMicrosecond);

// The comms thread's CPU share over 10 s.
void MeasureThreadShare(benchmark::State& state, bool linkUp) {
  BenchInstrument instrument(linkUp);
  if (!instrument.Ok()) {
    state.SkipWithError("no fake D2XX library or no connection");
    return;
  }
  if (!linkUp) {
    // As after a time-out: the user still wants the link, the device is gone, and the
    // thread probes for it.
    plat::FtdiLoad();
    instrument.Fake().Plug(false);
    SGX_CommsHold = 1;
  }
  const std::string tid = instrument.StartThread();
  if (tid.empty() || ThreadCpuNs(tid) < 0) {
    state.SkipWithError("no comms thread or no per-thread CPU clock");
    return;
  }
  double cpuNs = 0, wallNs = 0;
  const int sent0 = instrument.Fake().PacketsSent();
  for (auto _ : state) {
    const int64_t cpu0 = ThreadCpuNs(tid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(kCpuWindow);
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    cpuNs += static_cast<double>(ThreadCpuNs(tid) - cpu0);
    wallNs += wall;
    state.SetIterationTime(wall / 1e9);
  }
  state.counters["cpu_share_percent"] = 100.0 * cpuNs / wallNs;
  state.counters["link_up"] = static_cast<double>(status_USB.load());
  state.counters["packets_per_s"] = (instrument.Fake().PacketsSent() - sent0) / (wallNs / 1e9);
}

void BM_CommsThreadLinkDown(benchmark::State& state) { MeasureThreadShare(state, false); }
void BM_CommsThreadLinkUp(benchmark::State& state) { MeasureThreadShare(state, true); }
BENCHMARK(BM_CommsThreadLinkDown)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommsThreadLinkUp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
