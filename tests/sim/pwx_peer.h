// A power analyser PWX70 on a pseudo-terminal, built on PtyPeer: while the program's
// register 1 has the comms bit (16) set, it sends a result line every 100 ms and,
// after it, a sample line of `pairs` voltage/current pairs covering those 100 ms,
// both from a model of a sine voltage and a load current. The model's samples are
// clipped at the full scale of the ranges chosen in register 2 (gain byte 0b11cccvvv).
// Faults on demand: CR LF line ends, "b" lines, broken or overlong lines, a stall
// (the port stays, nothing is sent) and a vanished port.
// The calibration bench (SetBench): a reference source at the inputs, whose outputs
// the bench meter reads (MeterVolts, MeterAmps), and result lines that carry the raw
// codes "adcV" and "adcI" of the bench's true line per gain. The calibration record:
// word pairs stored with register 1 bit 15 (offset in register 30, pair in 31) into a
// staging copy, committed with bit 13 into the record the instrument keeps, erased
// (staging and record all 0) with bit 14 when register 30 holds the erase guard.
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

// The instrument's true conversion per gain index 0..5 (x1 .. x32): value = gain x
// code + offset, so code = (value - offset) / gain, rounded.
struct PwxBench {
  double voltGain[6];
  double voltOffset[6];
  double ampGain[6];
  double ampOffset[6];
};
// Gains near full scale / 30000 codes, each a little off, with small offsets.
PwxBench DefaultPwxBench();

constexpr int64_t kPwxRecordWordsSim = 256;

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

  // --- the calibration bench and record
  void SetBench(const PwxBench& bench);            // result lines carry raw codes from now on
  void ApplyReference(double volts, double amps);  // the source's outputs
  double MeterVolts() const;                       // what the bench meter reads
  double MeterAmps() const;
  void SetEraseGuard(int64_t guard);               // the value an erase must carry
  std::vector<uint16_t> Record() const;            // as committed last
  std::vector<uint16_t> Staged() const;            // pairs stored since
  int64_t PairsStored() const;
  int64_t Commits() const;
  int64_t PairsAtLastCommit() const;               // pairs stored when the last commit came
  int64_t Erases() const;

  bool Streaming() const;            // the program's register 1 has the comms bit
  int64_t ResultLines() const { return results_.load(); }
  int64_t SampleLines() const { return samples_.load(); }

 private:
  void Run();
  std::string End(std::string line) const;  // the line with the chosen line end
  Bytes OnFrame(const PeerFrame& frame);

  PtyPeer port_;
  mutable std::mutex lock_;  // model and options
  PwxModel model_;
  bool crlf_ = false;
  int64_t pairs_ = 100;
  bool bLines_ = false;
  bool stall_ = false;
  std::vector<std::string> injections_;
  // The record's own lock: frames arrive on the port's thread, which may hold the
  // port's lock while lock_'s holder waits for it.
  mutable std::mutex recordLock_;
  bool benchOn_ = false;
  PwxBench bench_{};
  double refVolts_ = 0.0;
  double refAmps_ = 0.0;
  int64_t eraseGuard_ = 0xE2A5;
  uint32_t regs_[32] = {};
  std::vector<uint16_t> record_ = std::vector<uint16_t>(kPwxRecordWordsSim, 0);
  std::vector<uint16_t> staged_ = std::vector<uint16_t>(kPwxRecordWordsSim, 0);
  int64_t pairsStored_ = 0;
  int64_t commits_ = 0;
  int64_t pairsAtCommit_ = 0;
  int64_t erases_ = 0;
  std::atomic<int64_t> results_{0};
  std::atomic<int64_t> samples_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sim
