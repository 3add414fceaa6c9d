// The power-analyser peer.
#include "sim/pwx_peer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

// A thread wakes once per period and, while the run bit in register 1 is set, sends JSON lines
// computed from a sine-wave model through the pty port. Register 2 selects the voltage and current
// ranges, which clip the waveform and, with a bench set, pick the gain and offset behind the raw
// codes. Register writes arrive separately on the port's thread, where they store, commit or erase
// a calibration record. The model and bench settings and the record each have their own lock.
constexpr double kVoltFullScale[] = {300, 150, 80, 40, 20, 10};  // by gain index 0..5
constexpr double kAmpFullScale[] = {10, 5, 2, 1, 0.5, 0.25};

// Indices 6 and 7 fit in the three bits but have no table entry, so they read as 5.
double FullScale(const double (&table)[6], uint32_t index) { return table[std::min<uint32_t>(index, 5)]; }
double VoltLimit(uint32_t gains) { return FullScale(kVoltFullScale, gains & 7u); }
// Voltage index in bits 0 to 2, current index in bits 3 to 5: a gains value of 0x0A means 80 V and
// 5 A.
double AmpLimit(uint32_t gains) { return FullScale(kAmpFullScale, (gains >> 3) & 7u); }

}  // namespace

// Only the peaks are clipped to the range. At 230 V RMS on the 300 V range the sine would peak at
// 325 V, so vp is 300 while v stays 230 and the powers are unchanged.
std::vector<std::pair<std::string, double>> PwxResultMembers(const PwxModel& m, uint32_t gains) {
  const double phi = m.loadPhaseDeg * std::numbers::pi / 180.0;
  const double s = m.voltsRms * m.ampsRms;
  const double vPeak = std::min(m.voltsRms * std::numbers::sqrt2, VoltLimit(gains));
  const double iPeak = std::min(m.ampsRms * std::numbers::sqrt2, AmpLimit(gains));
  return {{"v", m.voltsRms},   {"i", m.ampsRms},         {"p", s * std::cos(phi)},
          {"s", s},            {"q", s * std::sin(phi)}, {"pf", std::cos(phi)},
          {"f", m.frequency},  {"vp", vPeak},            {"vn", -vPeak},
          {"ip", iPeak},       {"in", -iPeak}};
}

// The end point t0 + seconds is left out, so a block starting there continues the wave without a
// repeated sample. A positive load phase makes the current lag, which matches the positive q of
// the result line.
void PwxModelSamples(const PwxModel& m, uint32_t gains, double t0, double seconds, int64_t pairs,
                     std::vector<float>* volts, std::vector<float>* amps) {
  volts->clear();
  amps->clear();
  const double w = 2.0 * std::numbers::pi * m.frequency;
  const double phi = m.loadPhaseDeg * std::numbers::pi / 180.0;
  const double vLimit = VoltLimit(gains);
  const double iLimit = AmpLimit(gains);
  for (int64_t k = 0; k < pairs; ++k) {
    const double t = t0 + seconds * static_cast<double>(k) / static_cast<double>(pairs);
    const double v = m.voltsRms * std::numbers::sqrt2 * std::sin(w * t);
    const double i = m.ampsRms * std::numbers::sqrt2 * std::sin(w * t - phi);
    volts->push_back(static_cast<float>(std::clamp(v, -vLimit, vLimit)));
    amps->push_back(static_cast<float>(std::clamp(i, -iLimit, iLimit)));
  }
}

// Gains are in volts or amperes per code and offsets in volts or amperes. Each range has its own
// error, so a mix-up shows: voltage range 0 gets 0.01003 V per code and +0.03 V, range 1 gets
// 0.00503 V per code and -0.015 V.
PwxBench DefaultPwxBench() {
  PwxBench b{};
  for (int i = 0; i < 6; ++i) {
    b.voltGain[i] = kVoltFullScale[i] / 30000.0 * (1.0 + 0.003 * (i + 1));
    b.voltOffset[i] = 0.01 * kVoltFullScale[i] / 100.0 * (i % 2 == 0 ? 1 : -1);
    b.ampGain[i] = kAmpFullScale[i] / 30000.0 * (1.0 - 0.002 * (i + 1));
    b.ampOffset[i] = 0.02 * kAmpFullScale[i] / 100.0 * (i % 2 == 0 ? -1 : 1);
  }
  return b;
}

PwxPeer::PwxPeer(int64_t comNumber) : port_(comNumber) {
  if (!port_.Ok()) return;
  port_.SetResponder([this](const PeerFrame& frame) { return OnFrame(frame); });
  thread_ = std::thread([this] { Run(); });
}

// Run uses the port, so it is joined first. Clearing the responder then keeps the port's thread
// from calling OnFrame while this object is being destroyed.
PwxPeer::~PwxPeer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  port_.SetResponder(nullptr);
}

void PwxPeer::SetBench(const PwxBench& bench) {
  std::lock_guard<std::mutex> hold(lock_);
  bench_ = bench;
  benchOn_ = true;
}

void PwxPeer::ApplyReference(double volts, double amps) {
  std::lock_guard<std::mutex> hold(lock_);
  refVolts_ = volts;
  refAmps_ = amps;
}

// The applied reference itself, without the gain and offset errors that go into the raw codes.
double PwxPeer::MeterVolts() const {
  std::lock_guard<std::mutex> hold(lock_);
  return refVolts_;
}

double PwxPeer::MeterAmps() const {
  std::lock_guard<std::mutex> hold(lock_);
  return refAmps_;
}

void PwxPeer::SetEraseGuard(int64_t guard) {
  std::lock_guard<std::mutex> hold(recordLock_);
  eraseGuard_ = guard;
}

std::vector<uint16_t> PwxPeer::Record() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return record_;
}

std::vector<uint16_t> PwxPeer::Staged() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return staged_;
}

int64_t PwxPeer::PairsStored() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return pairsStored_;
}

int64_t PwxPeer::Commits() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return commits_;
}

int64_t PwxPeer::PairsAtLastCommit() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return pairsAtCommit_;
}

int64_t PwxPeer::Erases() const {
  std::lock_guard<std::mutex> hold(recordLock_);
  return erases_;
}

// Called on the port's thread for every good frame; the program writes registers 30
// and 31 before register 1, so the pair is in place when the command comes.
Bytes PwxPeer::OnFrame(const PeerFrame& frame) {
  if (!frame.registerWrite || frame.address < 0 || frame.address >= 32) return {};
  // The port calls this with its own lock held, while Run holds lock_ as it reads port registers.
  // Taking lock_ here would reverse that order and could deadlock, hence the separate recordLock_.
  std::lock_guard<std::mutex> hold(recordLock_);
  regs_[frame.address] = frame.value;
  if (frame.address != 1) return {};
  const uint32_t offset = regs_[30];
  // Register 30 is a byte offset and must be a multiple of 4, with both words inside the record.
  // Offset 8 fills words 4 and 5, the low half of register 31 going into word 4.
  if ((frame.value & 0x8000u) != 0 && offset % 4 == 0 && offset + 2 < 2 * kPwxRecordWordsSim) {
    staged_[offset / 2] = static_cast<uint16_t>(regs_[31]);
    staged_[offset / 2 + 1] = static_cast<uint16_t>(regs_[31] >> 16);
    ++pairsStored_;
  }
  // Comes after the store, so a frame with both bits commits the pair it has just stored. The
  // staged words stay, and a later commit includes them again.
  if ((frame.value & 0x2000u) != 0) {
    record_ = staged_;
    ++commits_;
    pairsAtCommit_ = pairsStored_;
  }
  // Register 30 must hold the guard value here instead of an offset; otherwise the request is
  // ignored.
  if ((frame.value & 0x4000u) != 0 && static_cast<int64_t>(offset) == eraseGuard_) {
    std::fill(staged_.begin(), staged_.end(), uint16_t{0});
    std::fill(record_.begin(), record_.end(), uint16_t{0});
    ++erases_;
  }
  return {};
}

void PwxPeer::SetModel(const PwxModel& model) {
  std::lock_guard<std::mutex> hold(lock_);
  model_ = model;
}

void PwxPeer::SetCrLf(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  crlf_ = on;
}

void PwxPeer::SetSamplePairs(int64_t pairs) {
  std::lock_guard<std::mutex> hold(lock_);
  pairs_ = pairs;
}

void PwxPeer::SetBLines(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  bLines_ = on;
}

void PwxPeer::SetStall(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  stall_ = on;
}

void PwxPeer::QueueBrokenLine() {
  std::lock_guard<std::mutex> hold(lock_);
  injections_.push_back(End("{\"t\":\"r\",\"v\":"));
}

void PwxPeer::QueueOverlongLine(size_t chars) {
  std::lock_guard<std::mutex> hold(lock_);
  // No line end is added, so these characters run into whatever is sent next.
  injections_.push_back(std::string(chars, 'x'));
}

bool PwxPeer::Streaming() const { return (port_.Register(1) & kCommsBit) != 0; }

// Takes off one LF if present and adds the chosen ending, so lines with and without LF both end up
// with exactly one. Reads crlf_, so the caller holds lock_.
std::string PwxPeer::End(std::string line) const {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line + (crlf_ ? "\r\n" : "\n");
}

// `period` counts the periods actually sent, so model time stands still during a stall and the
// waveform resumes where it stopped.
void PwxPeer::Run() {
  int64_t period = 0;
  int64_t next = port_.NowMs();
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (port_.NowMs() < next) continue;
    // Stepped from the schedule and not from the current time, so delays do not add up; periods
    // missed are made up one per pass.
    next += kPeriodMs;
    std::string out;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Queued injections stay queued through a stall or while the run bit is off.
      if (stall_ || !Streaming()) continue;
      for (const std::string& text : injections_) out += text;
      injections_.clear();
      // Read once, so that the result, the raw codes and the samples of a period agree on the
      // ranges.
      const uint32_t gains = port_.Register(2);
      std::vector<std::pair<std::string, double>> members = PwxResultMembers(model_, gains);
      if (benchOn_) {
        const uint32_t v = std::min<uint32_t>(gains & 7u, 5);
        const uint32_t i = std::min<uint32_t>((gains >> 3) & 7u, 5);
        // Inverts the bench line: with the default bench, 100 V on range 0 gives (100 - 0.03) /
        // 0.01003, rounded to 9967.
        members.emplace_back("adcV", std::round((refVolts_ - bench_.voltOffset[v]) / bench_.voltGain[v]));
        members.emplace_back("adcI", std::round((refAmps_ - bench_.ampOffset[i]) / bench_.ampGain[i]));
      }
      out += End(MakePwxResultLine(members));
      if (bLines_) out += End("{\"t\":\"b\",\"n\":" + std::to_string(period) + "}");
      if (pairs_ > 0) {
        std::vector<float> volts, amps;
        PwxModelSamples(model_, gains, static_cast<double>(period) * kPeriodMs / 1000.0, kPeriodMs / 1000.0,
                        pairs_, &volts, &amps);
        out += End(MakePwxSampleLine(volts, amps));
      }
    }
    // Sent without lock_, as it may wait for the port. After a failure the period number is used
    // again, but injected text is lost.
    if (!port_.SendText(out)) continue;
    ++results_;
    if (out.find("\"t\":\"s\"") != std::string::npos) ++samples_;
    ++period;
  }
}

}  // namespace sim
