// A power analyser PWX70 on a pseudo-terminal, built on PtyPeer: while the program's
// register 1 has the comms bit (16) set, it sends a result line every 100 ms and,
// after it, a sample line of `pairs` voltage/current pairs covering those 100 ms,
// both from a model of a sine voltage and a load current. The model's samples are
// clipped at the full scale of the ranges chosen in register 2 (gain byte 0b11cccvvv).
// Faults on demand: CR LF line ends, "b" lines, broken or overlong lines, a stall
// (the port stays, nothing is sent) and a vanished port.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/pty_peer.h"

namespace sim {

struct PwxModel {
  double voltsRms = 230.0;
  double ampsRms = 2.0;
  double frequency = 50.0;      // Hz
  double loadPhaseDeg = 0.0;    // current lags the voltage by this angle
};

// Result members of the model as the instrument reports them at gain byte `gains`.
std::vector<std::pair<std::string, double>> PwxResultMembers(const PwxModel& model, uint32_t gains);
// `pairs` samples of the model from time t0 (s) over `seconds`, clipped at the ranges.
void PwxModelSamples(const PwxModel& model, uint32_t gains, double t0, double seconds, int64_t pairs,
                     std::vector<float>* volts, std::vector<float>* amps);

class PwxPeer {
 public:
  static constexpr int64_t kPeriodMs = 100;
  static constexpr uint32_t kCommsBit = 0x10000;

  explicit PwxPeer(int64_t comNumber);
  ~PwxPeer();
  PwxPeer(const PwxPeer&) = delete;
  PwxPeer& operator=(const PwxPeer&) = delete;

  bool Ok() const { return port_.Ok(); }
  PtyPeer& Port() { return port_; }  // frames, registers, vanishing

  void SetModel(const PwxModel& model);
  void SetCrLf(bool on);             // end lines with CR LF instead of LF
  void SetSamplePairs(int64_t pairs);  // pairs per sample line; 0 = results only
  void SetBLines(bool on);           // a "b" line after every result
  void SetStall(bool on);            // send nothing, keep the port
  // One-off injections, sent before the next period's lines.
  void QueueBrokenLine();            // a line that is not JSON
  void QueueOverlongLine(size_t chars);  // that many characters without a line end

  bool Streaming() const;            // the program's register 1 has the comms bit
  int64_t ResultLines() const { return results_.load(); }
  int64_t SampleLines() const { return samples_.load(); }

 private:
  void Run();
  std::string End(std::string line) const;  // the line with the chosen line end

  PtyPeer port_;
  mutable std::mutex lock_;  // model and options
  PwxModel model_;
  bool crlf_ = false;
  int64_t pairs_ = 100;
  bool bLines_ = false;
  bool stall_ = false;
  std::vector<std::string> injections_;
  std::atomic<int64_t> results_{0};
  std::atomic<int64_t> samples_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sim
