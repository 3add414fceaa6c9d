// The simulated picoammeter.
#include "sim/pkm_sim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

// Run, erase and store are bits of register 1, while the stream and sync bits below belong to the
// status word of outgoing packets.
constexpr uint32_t kRunBit = 0x10000;
constexpr uint32_t kEraseBit = 0x4000;
constexpr uint32_t kStoreBit = 0x8000;
constexpr uint16_t kStreamBit = 0x1000;
constexpr uint16_t kSyncBit = 0x2000;
constexpr int64_t kFastAdcMode = 14;
// Limits of a signed 24-bit converter code, -2^23 to 2^23 - 1.
constexpr int32_t kCodeMin = -8388608;
constexpr int32_t kCodeMax = 8388607;
constexpr int64_t kMaxBurst = 64;           // packets sent at most per pass
constexpr double kMaxLagMs = 500.0;         // further behind, the schedule restarts
constexpr const char* kDefaultIdentity = "DevID:PKM620,SerID:SN4242,ProtID:P7,CalID:C0FFEE12";

// "Range"n block (0-based) of an RL/PGA pair: RL 0 / PGA 1 is the 2 mA range, each RL
// step two ranges down, PGA 8 one more.
size_t RangeBlock(uint32_t rl, uint32_t pga) { return 2 * std::min<uint32_t>(rl, 3) + (pga == 8 ? 1 : 0); }

void PutWord(std::vector<uint16_t>& image, int64_t byteOffset, uint16_t w) {
  // Offsets are in bytes and must be even, as the image is held in 16-bit words.
  image[static_cast<size_t>(byteOffset / 2)] = w;
}

void PutInt32(std::vector<uint16_t>& image, int64_t byteOffset, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Low word first: 0x00012345 is stored as 0x2345, then 0x0001.
  PutWord(image, byteOffset, static_cast<uint16_t>(u));
  PutWord(image, byteOffset + 2, static_cast<uint16_t>(u >> 16));
}

void PutDouble(std::vector<uint16_t>& image, int64_t byteOffset, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  // The double's bit pattern goes out as four words, lowest first.
  for (int k = 0; k < 4; ++k) PutWord(image, byteOffset + 2 * k, static_cast<uint16_t>(bits >> (16 * k)));
}

}  // namespace

PkmSimChannel DefaultPkmSimChannel(int channel) {
  PkmSimChannel c;
  c.plusDac = static_cast<uint16_t>(channel == 2 ? 59900 : 60000);
  c.minusDac = static_cast<uint16_t>(channel == 2 ? 5100 : 5000);
  for (size_t n = 0; n < 8; ++n) {
    const double fullScale = 2e-3 / std::pow(10.0, static_cast<double>(n));
    const auto k = static_cast<int32_t>(n + 1);
    // Each range has its own codes, so a reading scaled with another range's block comes out
    // differently. Block 0 has 4001000 at +1 mA and -3999500 at -1 mA; full scale drops tenfold
    // per block.
    c.range[n] = {4000000 + 1000 * k, -4000000 + 500 * k, fullScale / 2, -fullScale / 2};
  }
  return c;
}

std::vector<uint16_t> BuildPkmImage(const PkmSimChannel& ch1, const PkmSimChannel& ch2,
                                    const std::string& identity) {
  std::vector<uint16_t> image(kPkmImageWords, 0);
  const PkmSimChannel* channels[2] = {&ch1, &ch2};
  for (int c = 0; c < 2; ++c) {
    // A channel takes 200 bytes: two DAC words, a gap up to byte 8, then eight blocks of 24 bytes.
    // Channel 2 therefore starts right after channel 1, at byte 200.
    const int64_t base = 200 * c;
    PutWord(image, base, channels[c]->plusDac);
    PutWord(image, base + 2, channels[c]->minusDac);
    for (int64_t n = 0; n < 8; ++n) {
      const PkmSimRange& r = channels[c]->range[static_cast<size_t>(n)];
      const int64_t at = base + 8 + 24 * n;
      PutInt32(image, at, r.plusAdc);
      PutInt32(image, at + 4, r.minusAdc);
      PutDouble(image, at + 8, r.plusI);
      PutDouble(image, at + 16, r.minusI);
    }
  }
  const size_t chars = std::min<size_t>(identity.size(), 100);
  for (size_t i = 0; i < chars; ++i) {
    uint16_t& w = image[200 + i / 2];
    const auto byte = static_cast<uint8_t>(identity[i]);
    // The text starts at word 200, after both channels, with the even character in the low byte:
    // "De" becomes 0x6544. Text past 100 characters is cut.
    w = static_cast<uint16_t>(i % 2 == 0 ? (w & 0xFF00) | byte : (w & 0x00FF) | (byte << 8));
  }
  return image;
}

PkmBench DefaultPkmBench() {
  PkmBench b;
  for (size_t n = 0; n < 8; ++n) {
    const double fullScale = 2e-3 / std::pow(10.0, static_cast<double>(n));
    // Full scale lands near 7.5 million codes, up to 7 percent more in the last block, which stays
    // below the clipping limit even with the offset.
    b.adcGain[n] = 7.5e6 / fullScale * (1.0 + 0.01 * static_cast<double>(n));
    b.adcOffset[n] = 1000.0 * static_cast<double>(n + 1) - 4321.0;
  }
  return b;
}

PkmSim::PkmSim(int64_t comNumber, int64_t eraseGuard)
    : peer_(std::make_unique<PtyPeer>(comNumber)), eraseGuard_(eraseGuard) {
  cal_ = {DefaultPkmSimChannel(1), DefaultPkmSimChannel(2)};
  image_ = BuildPkmImage(cal_[0], cal_[1], kDefaultIdentity);
  load_ = {1e6, 1e6};
  // Calibration, image and loads are set before this point because the responder and the thread
  // use them as soon as they exist. Without a working peer neither is started.
  if (!peer_->Ok()) return;
  peer_->SetResponder([this](const PeerFrame& frame) { return OnFrame(frame); });
  thread_ = std::thread([this] { Run(); });
}

PkmSim::~PkmSim() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // The responder captures this object, so it is taken off before the members go away.
  peer_->SetResponder(nullptr);
}

void PkmSim::SetLoad(int channel, double ohms) {
  std::lock_guard<std::mutex> hold(lock_);
  load_[channel == 2 ? 1 : 0] = ohms;
}

void PkmSim::SetTimeScale(double factor) {
  std::lock_guard<std::mutex> hold(lock_);
  // The factor divides the packet period, so 10 sends ten times as often; zero or a negative value
  // means normal speed.
  timeScale_ = factor > 0 ? factor : 1.0;
}

void PkmSim::SetImage(const PkmSimChannel& ch1, const PkmSimChannel& ch2, const std::string& identity) {
  std::lock_guard<std::mutex> hold(lock_);
  // Both change under one lock, so the codes sent match the calibration being streamed. Later
  // stores and erases touch only image_, and ChannelCode keeps using cal_.
  cal_ = {ch1, ch2};
  image_ = BuildPkmImage(ch1, ch2, identity);
}

std::vector<uint16_t> PkmSim::Image() const {
  std::lock_guard<std::mutex> hold(lock_);
  return image_;
}

void PkmSim::SetImageGap(int64_t packets) {
  std::lock_guard<std::mutex> hold(lock_);
  // At least one packet separates two copies, so the stream bit drops between them unless it is
  // held.
  gap_ = std::max<int64_t>(packets, 1);
}

uint32_t PkmSim::Register(int64_t address) const {
  std::lock_guard<std::mutex> hold(lock_);
  return (address >= 0 && address < 32) ? registers_[static_cast<size_t>(address)] : 0;
}

void PkmSim::SetBench(const PkmBench& bench) {
  std::lock_guard<std::mutex> hold(lock_);
  bench_ = bench;
  // From now on ChannelCode works from the reference currents and bench lines and ignores the
  // loads.
  benchOn_ = true;
}

void PkmSim::ApplyReference(int channel, double volts, double ohms) {
  std::lock_guard<std::mutex> hold(lock_);
  referenceAmps_[channel == 2 ? 1 : 0] = ohms > 0 ? volts / ohms : 0.0;
}

// The caller must already hold lock_; taking the plain mutex again here would deadlock.
double PkmSim::SourceVoltsLocked(int channel) const {
  const double code = registers_[channel == 2 ? 15 : 7];
  return (code - bench_.zeroCode) * bench_.voltsPerCode;
}

double PkmSim::SourceVolts(int channel) const {
  std::lock_guard<std::mutex> hold(lock_);
  return SourceVoltsLocked(channel);
}

double PkmSim::MeterVolts(int channel) const {
  // The meter loads the output, so it reads the source voltage divided between the source
  // resistance and its own.
  return SourceVolts(channel) * kPkmMeterOhms / (kPkmMeterOhms + kPkmSourceOhms);
}

void PkmSim::CorruptWordOfCopy(int64_t copy, int64_t word) {
  std::lock_guard<std::mutex> hold(lock_);
  corruptCopy_ = copy;
  corruptWord_ = word;
}

void PkmSim::HoldStreamBit(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  holdStream_ = on;
}

// Stops only the packets; OnFrame still accepts register writes.
void PkmSim::Stall(bool on) { stall_ = on; }

void PkmSim::Vanish() {
  stop_ = true;
  // The sending thread is ended before the peer goes away, so no Send runs during or after it.
  if (thread_.joinable()) thread_.join();
  peer_->Vanish();
}

// Called on the peer's thread for every good frame (register writes in the order the
// program sends them: 31 down to 0, so registers 30 and 31 are in place when 1 comes).
Bytes PkmSim::OnFrame(const PeerFrame& frame) {
  if (!frame.registerWrite || frame.address < 0 || frame.address >= 32) return {};
  std::lock_guard<std::mutex> hold(lock_);
  registers_[static_cast<size_t>(frame.address)] = frame.value;
  // Other registers are just kept; only a write to register 1 acts, using what registers 30 and 31
  // hold by then.
  if (frame.address != 1) return {};
  const uint32_t offset = registers_[30];
  if ((frame.value & kStoreBit) != 0 && offset + 2 < 2 * kPkmImageWords && offset % 2 == 0) {
    // Register 30 is a byte offset and the low half of register 31 goes first: 0x00020001 at
    // offset 8 puts 1 in word 4 and 2 in word 5.
    image_[offset / 2] = static_cast<uint16_t>(registers_[31]);
    image_[offset / 2 + 1] = static_cast<uint16_t>(registers_[31] >> 16);
    ++stores_;
  }
  // Erasing needs the guard value in register 30 and clears the whole image, identity included. If
  // the same frame also stores, the store comes first and is wiped too.
  if ((frame.value & kEraseBit) != 0 && static_cast<int64_t>(offset) == eraseGuard_) {
    std::fill(image_.begin(), image_.end(), uint16_t{0});
    ++erases_;
  }
  return {};
}

// Reads shared state without locking, so the caller has to hold lock_, as NextPacket does.
int32_t PkmSim::ChannelCode(int channel) const {
  const size_t c = channel == 2 ? 1 : 0;
  const size_t base = c == 0 ? 0 : 8;  // registers 3..7 or 11..15
  const uint32_t rl = registers_[3 + base];
  const uint32_t pga = registers_[4 + base];
  const bool shorted = registers_[6 + base] == 1;
  const double dac = registers_[7 + base];
  const PkmSimChannel& cal = cal_[c];
  if (benchOn_) {
    const size_t block = RangeBlock(rl, pga);
    const double amps = shorted ? 0.0 : referenceAmps_[c];
    const double code = bench_.adcGain[block] * amps + bench_.adcOffset[block];
    auto clipped = static_cast<int32_t>(std::clamp(std::lround(code), long{kCodeMin}, long{kCodeMax}));
    // Divided after clipping, so fast-mode codes stay within -2097152 to 2097151.
    if (registers_[5] == kFastAdcMode) clipped /= 4;
    return clipped;
  }

  double volts = 0.0;
  // Equal DAC codes would divide by zero; the output then counts as 0 V.
  if (cal.plusDac != cal.minusDac) {
    const double mid = (cal.plusDac + cal.minusDac) / 2.0;
    // The two calibrated DAC codes lie 80 V apart around 0 V: with 60000 and 5000 the middle is
    // 32500, and code 60000 gives +40 V.
    volts = (dac - mid) * 80.0 / (cal.plusDac - cal.minusDac);
  }
  const double amps = (shorted || load_[c] <= 0) ? 0.0 : volts / load_[c];
  const PkmSimRange& line = cal.range[RangeBlock(rl, pga)];
  double code = 0.0;
  if (line.plusI != line.minusI) {
    // A straight line through the range's two calibration points. By default, 40 V across 1 megohm
    // is 40 uA, which block 0 turns into -3999500 + 4160260 = 160760. With no current the code is
    // that line's own zero, here 750.
    code = line.minusAdc + (amps - line.minusI) * (line.plusAdc - line.minusAdc) / (line.plusI - line.minusI);
  }
  auto clipped = static_cast<int32_t>(std::clamp(std::lround(code), long{kCodeMin}, long{kCodeMax}));
  if (registers_[5] == kFastAdcMode) clipped /= 4;
  return clipped;
}

Bytes PkmSim::NextPacket() {
  std::lock_guard<std::mutex> hold(lock_);
  const int64_t cycle = kPkmStreamedWords + gap_;
  // Tested with >= because SetImageGap may shorten the cycle while the position is already past
  // its new end.
  if (position_ >= cycle) position_ = 0;
  if (position_ == 0) ++copies_;
  uint16_t status = 0;
  uint16_t word = 0;
  if (position_ < kPkmStreamedWords) {
    status = kStreamBit;
    // Sync marks the first word of a copy, which lets a reader find where the image starts.
    if (position_ == 0) status |= kSyncBit;
    word = image_[static_cast<size_t>(position_)];
    // Flips one bit in the outgoing packet only; the stored image and other copies are unaffected.
    if (copies_ == corruptCopy_ && position_ == corruptWord_) word ^= 0x0100;
  } else if (holdStream_) {
    // Gap packets then still claim to stream, with word 0 and no sync bit.
    status = kStreamBit;
  }
  ++position_;
  return MakePkmPacket(status, word, ChannelCode(1), ChannelCode(2));
}

void PkmSim::Run() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now();
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double periodMs = 0.0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      const bool running = (registers_[1] & kRunBit) != 0 && registers_[2] != 0;
      // Register 2 counts in steps of 10 microseconds: 100 gives 1 ms at normal speed. A zero
      // leaves the period at 0, which counts as not running.
      if (running) periodMs = registers_[2] * 0.01 / timeScale_;
    }
    const Clock::time_point now = Clock::now();
    if (periodMs <= 0.0 || stall_) {
      next = now;  // a start or a resume begins a fresh schedule
      continue;
    }
    const auto period = std::chrono::duration<double, std::milli>(periodMs);
    // Dropping a large backlog avoids a long flood of late packets after the thread was held up.
    if (std::chrono::duration<double, std::milli>(now - next).count() > kMaxLagMs) next = now;
    // The pass sleeps about 1 ms, so shorter periods need several packets at once: at 0.1 ms, ten
    // or so. The cap leaves any remainder to later passes.
    for (int64_t burst = 0; burst < kMaxBurst && next <= now && !stop_; ++burst) {
      // NextPacket has released the lock before Send runs, so a slow Send does not hold up
      // register writes. A failed Send is not counted, yet its image word is passed over.
      if (peer_->Send(NextPacket())) ++sent_;
      // Steps from the planned time and not from now, so sleep jitter does not lower the average
      // rate.
      next += std::chrono::duration_cast<Clock::duration>(period);
    }
  }
}

}  // namespace sim
