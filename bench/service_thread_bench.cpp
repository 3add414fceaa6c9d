// Cost of the serial service thread against a pseudo-terminal curve tracer:
//  - packets handled per second while the instrument streams 32-byte status frames as
//    fast as a 115200-baud line carries them, against what the line can carry;
//  - how fast it works off a backlog (its headroom over the line);
//  - the share of one CPU the thread takes while the instrument is silent (the 1 ms
//    pass must stay cheap).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/globals.h"
#include "core/core_state.h"
#include "links/links_state.h"
#include "links/serial_link.h"
#include "links/service_thread.h"
#include "tracer/trx_decode.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/program_folder.h"
#include "sim/pty_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kCom = 7;
constexpr int64_t kLineBytesPerSecond = 115200 / 10;  // 8N1: ten bits per byte
constexpr int64_t kFrameBytes = static_cast<int64_t>(kTrxFrameBytes);
constexpr double kLinePacketsPerSecond = static_cast<double>(kLineBytesPerSecond) / kFrameBytes;
constexpr auto kWindow = std::chrono::milliseconds(1000);

sim::Bytes TrxPacket(int64_t k) {
  return sim::MakeTrxPacket(static_cast<uint16_t>(k), 0, 1, 2, 3, static_cast<int32_t>(k));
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

// A connected curve tracer on COM7 in a scratch program folder, with the service thread
// running. The thread's id is found as the one task that its start added.
class BenchLink {
 public:
  BenchLink() {
    ALL_InitialiseGlobals();
    peer_ = std::make_unique<sim::PtyPeer>(kCom);
    activeInstrument = "TRX803";
    const std::set<std::string> before = ThreadIds();
    ALL_StartUsbComService();
    for (const std::string& id : ThreadIds()) {
      if (before.count(id) == 0) serviceTid_ = id;
    }
    ok_ = peer_->Ok() && ALL_OpenComPort(kCom, 115200) == 1 && !serviceTid_.empty();
  }

  ~BenchLink() {
    ALL_EndUsbComService();
    peer_.reset();
  }

  bool Ok() const { return ok_; }
  sim::PtyPeer& Peer() { return *peer_; }
  int64_t ServiceCpuNs() const { return ThreadCpuNs(serviceTid_); }

 private:
  testsupport::ProgramFolder folder_;   // first made, last removed
  std::unique_ptr<sim::PtyPeer> peer_;
  std::string serviceTid_;
  bool ok_ = false;
};

void BM_StreamAtLineRate(benchmark::State& state) {
  BenchLink link;
  if (!link.Ok()) {
    state.SkipWithError("no pseudo-terminal link");
    return;
  }
  link.Peer().Stream(TrxPacket, kLineBytesPerSecond);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // settle into the stream

  double handled = 0, streamed = 0, seconds = 0;
  for (auto _ : state) {
    const int64_t rx0 = RxByteCount, sent0 = link.Peer().PacketsStreamed();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(kWindow);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    handled += static_cast<double>(RxByteCount - rx0) / kFrameBytes;
    streamed += static_cast<double>(link.Peer().PacketsStreamed() - sent0);
    seconds += s;
    state.SetIterationTime(s);
  }
  state.counters["packets_per_s"] = handled / seconds;
  state.counters["line_packets_per_s"] = kLinePacketsPerSecond;
  state.counters["handled_of_line"] = handled / seconds / kLinePacketsPerSecond;
  state.counters["handled_of_sent"] = streamed > 0 ? handled / streamed : 0;
  state.counters["bad_packets"] = static_cast<double>(BadPacketCount);
  state.counters["backlog_bytes"] = static_cast<double>(ALL_ComBytesWaiting());
}
BENCHMARK(BM_StreamAtLineRate)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A backlog of packets queued at once: how many per second the thread works off (one
// per pass), i.e. its headroom over what the line brings.
void BM_WorkOffBacklog(benchmark::State& state) {
  BenchLink link;
  if (!link.Ok()) {
    state.SkipWithError("no pseudo-terminal link");
    return;
  }
  constexpr int kPackets = 400;
  double packets = 0, seconds = 0;
  for (auto _ : state) {
    sim::Bytes burst;
    for (int k = 0; k < kPackets; ++k) {
      const sim::Bytes p = TrxPacket(k);
      burst.insert(burst.end(), p.begin(), p.end());
    }
    const int64_t rx0 = RxByteCount;
    const auto t0 = Clock::now();
    link.Peer().Send(burst);
    while (RxByteCount - rx0 < kPackets * kFrameBytes && Clock::now() - t0 < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    packets += static_cast<double>(RxByteCount - rx0) / kFrameBytes;
    seconds += s;
    state.SetIterationTime(s);
  }
  state.counters["packets_per_s"] = packets / seconds;
  state.counters["line_packets_per_s"] = kLinePacketsPerSecond;
}
BENCHMARK(BM_WorkOffBacklog)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The instrument says nothing; the bench stamps the packet time itself, so that the
// watchdog keeps the link up and every pass runs its poll, watchdog and queue check.
void BM_SilentCpuShare(benchmark::State& state) {
  BenchLink link;
  if (!link.Ok() || link.ServiceCpuNs() < 0) {
    state.SkipWithError("no pseudo-terminal link or no per-thread CPU clock");
    return;
  }
  double cpuNs = 0, wallNs = 0;
  for (auto _ : state) {
    const int64_t cpu0 = link.ServiceCpuNs();
    const auto t0 = Clock::now();
    while (Clock::now() - t0 < kWindow) {
      LastGoodPacketTime = plat::ElapsedMs();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    cpuNs += static_cast<double>(link.ServiceCpuNs() - cpu0);
    wallNs += wall;
    state.SetIterationTime(wall / 1e9);
  }
  state.counters["cpu_share_percent"] = 100.0 * cpuNs / wallNs;
  state.counters["link_up"] = static_cast<double>(status_USB.load());
}
BENCHMARK(BM_SilentCpuShare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
