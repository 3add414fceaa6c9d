// A simulated picoammeter (PKM600/PKM620) on a pseudo-terminal, built on PtyPeer.
//
// It keeps the registers the program writes and streams 16-byte packets only while
// register 1 has the run bit (0x10000), one per period of register 2 (10 µs units),
// optionally sped up. Each channel drives a resistor from its source: the DAC code of
// register 7 (15) becomes a voltage by the instrument's own source points, the
// current V / R goes through the range that RL and PGA (registers 3/4, 11/12) select
// and the instrument's own conversion line to a code clipped to 24 bits, divided by 4
// in ADC mode 14 (register 5). A shorted input (register 6/14) reads 0.
//
// It streams its calibration image as the instrument does: 250 words with status bit
// 12, the first also with bit 13 (sync), then some packets without bit 12, repeating.
// It applies store (0x8000: register 31's two words at the byte offset in register
// 30) and erase (0x4000 with the erase guard in register 30: all words 0) requests.
// Faults: a corrupted word in one streamed copy, the stream bit held at 1, a stall,
// a vanished port.
//
// The image layout and packet format are written here again on purpose, apart from
// the program's own code, so that a fault there shows up against this instrument.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty_peer.h"

namespace sim {

constexpr int64_t kPkmImageWords = 256;
constexpr int64_t kPkmStreamedWords = 250;

struct PkmSimRange {
  int32_t plusAdc = 0;
  int32_t minusAdc = 0;
  double plusI = 0.0;   // A
  double minusI = 0.0;
};

struct PkmSimChannel {
  uint16_t plusDac = 0;   // code of +40 V
  uint16_t minusDac = 0;  // code of -40 V
  std::array<PkmSimRange, 8> range{};  // [0] = "Range1" (2 mA) .. [7] = "Range8" (200 pA)
};

// The calibration a fresh simulator carries: DAC points 60000/5000 (channel 2:
// 59900/5100) and for each range n a line through (4000000 + 1000n, +FS/2) and
// (-4000000 + 500n, -FS/2), so that a wrong range block or channel shows.
PkmSimChannel DefaultPkmSimChannel(int channel);

// The 256-word image of two channels and an identity text, as the instrument stores it.
std::vector<uint16_t> BuildPkmImage(const PkmSimChannel& ch1, const PkmSimChannel& ch2,
                                    const std::string& identity);

// The calibration bench around the instrument (SetBench): each source's output is a
// line in its raw DAC code (register 7 or 15, whatever the stored calibration says)
// behind the source's 2.7 kOhm, read by the bench meter through its 10 MOhm input;
// each channel's input takes the reference current the test applies (a voltage
// through a resistor) and each range turns it into a code by its own gain and offset.
struct PkmBench {
  double voltsPerCode = 0.0126;          // source output per DAC code
  double zeroCode = 3190.0;              // code of 0 V
  std::array<double, 8> adcGain{};       // codes per ampere, [0] = "Range1" (2 mA)
  std::array<double, 8> adcOffset{};     // code at 0 A
};
constexpr double kPkmSourceOhms = 2700.0;
constexpr double kPkmMeterOhms = 10e6;

// A bench whose ranges have gains of about 7.5e6 codes per full scale, each a little
// different, and offsets of a few thousand codes.
PkmBench DefaultPkmBench();

class PkmSim {
 public:
  // Registers "COM" + comNumber; eraseGuard is the value an erase must carry.
  PkmSim(int64_t comNumber, int64_t eraseGuard);
  ~PkmSim();
  PkmSim(const PkmSim&) = delete;
  PkmSim& operator=(const PkmSim&) = delete;

  bool Ok() const { return peer_->Ok(); }
  PtyPeer& Peer() { return *peer_; }

  // --- the instrument
  void SetLoad(int channel, double ohms);        // channel 1 or 2; 0 or less = open
  void SetTimeScale(double factor);              // packets come `factor` times faster
  void SetImage(const PkmSimChannel& ch1, const PkmSimChannel& ch2, const std::string& identity);
  std::vector<uint16_t> Image() const;
  void SetImageGap(int64_t packets);             // packets without bit 12 between copies
  uint32_t Register(int64_t address) const;      // as last written, 0..31

  // --- the calibration bench
  void SetBench(const PkmBench& bench);          // from now on the inputs follow the bench
  // A reference of `volts` through `ohms` into the channel's input (ohms <= 0: none).
  void ApplyReference(int channel, double volts, double ohms);
  double SourceVolts(int channel) const;         // the source's open-circuit output
  double MeterVolts(int channel) const;          // what the bench meter shows at the source

  // --- faults
  // That word flipped in the given streamed copy only (copies count from 1, the first
  // beginning with the first packet after the run bit is set).
  void CorruptWordOfCopy(int64_t copy, int64_t word);
  void HoldStreamBit(bool on);                   // bit 12 set in every packet
  void Stall(bool on);                           // no packets while on
  void Vanish();                                 // the port disappears

  // --- what happened
  int64_t PacketsSent() const { return sent_.load(); }
  int64_t CopiesStarted() const { return copies_.load(); }
  int64_t Erases() const { return erases_.load(); }
  int64_t Stores() const { return stores_.load(); }

 private:
  Bytes OnFrame(const PeerFrame& frame);
  Bytes NextPacket();
  int32_t ChannelCode(int channel) const;  // lock_ held
  double SourceVoltsLocked(int channel) const;
  void Run();

  std::unique_ptr<PtyPeer> peer_;
  int64_t eraseGuard_;

  mutable std::mutex lock_;  // everything below up to the atomics
  std::array<uint32_t, 32> registers_{};
  std::array<PkmSimChannel, 2> cal_{};
  std::vector<uint16_t> image_;
  std::array<double, 2> load_{};
  bool benchOn_ = false;
  PkmBench bench_;
  std::array<double, 2> referenceAmps_{};
  double timeScale_ = 1.0;
  int64_t gap_ = 10;
  int64_t position_ = 0;          // packet of the current image cycle
  int64_t corruptCopy_ = -1;      // copy whose word corruptWord_ is flipped
  int64_t corruptWord_ = -1;
  bool holdStream_ = false;

  std::atomic<bool> stall_{false};
  std::atomic<int64_t> sent_{0};
  std::atomic<int64_t> copies_{0};
  std::atomic<int64_t> erases_{0};
  std::atomic<int64_t> stores_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sim
