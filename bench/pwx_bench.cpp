// Throughput of the power analysers' data paths:
//  - bytes per second that the PWX70's receive step works through (line assembly,
//    JSON, Base64, resampling into the ring), fed the stream an instrument sends:
//    a result line and a 100-pair sample line every 100 ms, in reads of at most 4096
//    bytes; against the 11520 bytes per second of a 115200-baud line;
//  - blocks per second of the synthetic generator followed by the block processing
//    (a 50 Hz voltage and a lagging current, each with a harmonic and noise), against
//    the 10 blocks per second of real time.
// The "x_line" and "x_realtime" counters are the ratios (wall time of the loop).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "power/pwx_block.h"
#include "power/pwx_messages.h"
#include "power/pwx_state.h"
#include "power/pwx_synth.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr double kLineBytesPerSecond = 115200.0 / 10.0;  // 8N1: ten bits per byte
constexpr double kRealTimeBlocksPerSecond = 10.0;
constexpr size_t kReadBytes = 4096;
constexpr int kPeriods = 50;  // 5 s of instrument output per iteration

std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kAlphabet[(triple >> 18) & 63]);
    out.push_back(kAlphabet[(triple >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=');
  }
  return out;
}

// Five seconds of what a PWX70 sends: results and 100-pair sample lines.
std::string InstrumentStream() {
  std::string stream;
  for (int n = 0; n < kPeriods; ++n) {
    stream +=
        "{\"t\":\"r\",\"v\":230.125,\"i\":2.0625,\"p\":412.5,\"s\":474.6,\"q\":234.7,\"pf\":0.869,"
        "\"f\":50.01,\"vp\":325.4,\"vn\":-325.2,\"ip\":2.92,\"in\":-2.91}\n";
    std::vector<uint8_t> data;
    for (int k = 0; k < 100; ++k) {
      const double phase = 2.0 * std::numbers::pi * (n * 100 + k) / 20.0;
      for (const float f : {static_cast<float>(325.0 * std::sin(phase)), static_cast<float>(2.9 * std::sin(phase - 0.5))}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b) data.push_back(static_cast<uint8_t>(bits >> (8 * b)));
      }
    }
    stream += "{\"t\":\"s\",\"pts\":100,\"d\":\"" + Base64(data) + "\"}\n";
  }
  return stream;
}

void BM_ReceiveStep(benchmark::State& state) {
  PWX_ResetState();
  const std::string stream = InstrumentStream();
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += kReadBytes) {
      PWX_ReceiveBytes(bytes + at, std::min(kReadBytes, stream.size() - at));
    }
    benchmark::DoNotOptimize(PWX_VoltageSamples[0]);
  }
  const double seconds = SecondsSince(start);
  const auto total = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["x_line"] = total / seconds / kLineBytesPerSecond;
  if (PWX_ResultPacketCount != kPeriods * static_cast<int64_t>(state.iterations()) || PWX_BadPackets != 0) {
    state.SkipWithError("not every line was handled");
  }
}
BENCHMARK(BM_ReceiveStep)->Unit(benchmark::kMillisecond);

void SetComponent(int64_t j, int64_t type, double hz, int64_t harmonic, double amplitude, double phase,
                  double noise) {
  PWX_SynthColumn1[j] = type;
  PWX_SynthColumn2[j] = hz;
  PWX_SynthColumn3[j] = harmonic;
  PWX_SynthColumn4[j] = amplitude;
  PWX_SynthColumn5[j] = phase;
  PWX_SynthColumn6[j] = 0.0;
  PWX_SynthColumn7[j] = noise;
}

void BM_SynthesizeAndProcessBlock(benchmark::State& state) {
  PWX_ResetState();
  SetComponent(1, 1, 50, 1, 325, 0, 0.5);
  SetComponent(2, 1, 50, 3, 15, 0, 0);
  SetComponent(3, 2, 50, 1, 2.9, -30, 0.01);
  SetComponent(4, 2, 50, 5, 0.3, 0, 0);
  int64_t block = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    PWX_SynthesizeBlock(block);
    PWX_ProcessBlock(block);
    block = (block + 1) % kPwxRingBlocks;
  }
  const double seconds = SecondsSince(start);
  state.counters["blocks_per_second"] = static_cast<double>(state.iterations()) / seconds;
  state.counters["x_realtime"] = static_cast<double>(state.iterations()) / seconds / kRealTimeBlocksPerSecond;
  // Eleven blocks hold the first 50-period span.
  if (state.iterations() > 20 && std::fabs(PWX_Frequency - 50.0) > 0.5) state.SkipWithError("the frequency is off");
}
BENCHMARK(BM_SynthesizeAndProcessBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
