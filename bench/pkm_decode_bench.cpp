// Cost of the picoammeter's packet path on the service thread: the decoder and the
// calibration download's step for every packet, against the 720 packets a second that
// a 115200-baud line carries (16-byte packets, ten bits per byte). Two streams: the
// instrument's calibration image being fetched (the download's busiest states, its
// copies never agreeing so that no file is written), and measurements after the
// download has finished.
#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "app/globals.h"
#include "core/core_state.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/pkm_decode.h"
#include "picoammeter/calibration/pkm_download.h"
#include "picoammeter/pkm_state.h"
#include "sim/pty_peer.h"

namespace {

constexpr double kLinePacketsPerSecond = 115200.0 / 10 / 16;  // 720

// Packets of image cycles (250 words, sync on the first, 6 packets without the stream
// bit); every other copy differs in one word, so the download fetches and compares
// over and over.
std::vector<sim::Bytes> ImageStream() {
  std::vector<sim::Bytes> out;
  for (int copy = 0; copy < 8; ++copy) {
    for (int w = 0; w < 256; ++w) {
      const bool streamed = w < 250;
      const uint16_t status = streamed ? (w == 0 ? 0x3000 : 0x1000) : 0;
      const uint16_t word = static_cast<uint16_t>(w + (copy % 2 == 1 && w == 77 ? 1 : 0));
      out.push_back(sim::MakePkmPacket(status, word, 1000 * w - 125000, -3 * w));
    }
  }
  return out;
}

std::vector<sim::Bytes> MeasurementStream() {
  std::vector<sim::Bytes> out;
  for (int k = 0; k < 1024; ++k) out.push_back(sim::MakePkmPacket(0, 0, 4000 * k - 2000000, 7 * k));
  return out;
}

void Prepare(int64_t downloadState) {
  ALL_InitialiseGlobals();
  PkmCalibrationRecord record;
  for (PkmChannelCal& ch : record.Ch) {
    for (PkmRangeCal& r : ch.Range) r = {4000000, -4000000, 1e-9, -1e-9};
  }
  PKM_StoreCalibration(record);
  PKM_DecoderInputs.ch1Averaging = 64;  // the longest mean
  PKM_DecoderInputs.ch2Averaging = 64;
  PKM_DecoderInputs.adcMode = 14;
  PKM_CalDownloadState = downloadState;
  InstrumentState = 1;
}

void RunStream(benchmark::State& state, const std::vector<sim::Bytes>& stream) {
  size_t k = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const sim::Bytes& p = stream[k];
    k = k + 1 == stream.size() ? 0 : k + 1;
    std::lock_guard<std::mutex> hold(CommsMutex);  // as the service thread holds it
    for (size_t i = 0; i < p.size(); ++i) PacketBytes[i] = p[i];
    PacketValidFlag = 1;
    PKM_DecodeStatusPacket();
    PKM_StepCalibrationDownload();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(PKM_Ch1Reading.load());
  const double perSecond = static_cast<double>(state.iterations()) / seconds;
  state.counters["packets_per_s"] = perSecond;
  state.counters["line_packets_per_s"] = kLinePacketsPerSecond;
  state.counters["ratio_to_line"] = perSecond / kLinePacketsPerSecond;
}

void BM_DecodeWhileFetchingTheImage(benchmark::State& state) {
  Prepare(2);
  RunStream(state, ImageStream());
  state.counters["download_state"] = static_cast<double>(PKM_CalDownloadState.load());
}
BENCHMARK(BM_DecodeWhileFetchingTheImage);

void BM_DecodeMeasurements(benchmark::State& state) {
  Prepare(12);
  RunStream(state, MeasurementStream());
}
BENCHMARK(BM_DecodeMeasurements);

}  // namespace

BENCHMARK_MAIN();
