// The simulated curve tracer.
#include "sim/trx_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

constexpr size_t kImageBytes = 1024;
constexpr int64_t kImageWords = 512;

// Instrument model (see the header).
constexpr double kVcVoltsPerCode = 0.001;
constexpr double kVbVoltsPerCode = 0.0001;
constexpr double kIcAmpsPerCodeRange0 = 2e-8;
constexpr double kBaseCodesPerVolt = 10000.0;
constexpr double kBaseCodesPerAmpRange0 = 1e10;

// Device models.
constexpr double kNpnGain = 100.0;
constexpr double kNpnKnee = 0.05;        // V: the saturation region's width
constexpr double kNpnEarly = 1e-3;       // relative rise of the current per volt
constexpr double kVbeOn = 0.65;          // V
constexpr double kDiodeIs = 1e-12;       // A
constexpr double kDiodeNVt = 0.05;       // V

// Register and bit numbers of the configuration block.
constexpr int64_t kControl = 1;
constexpr uint32_t kBitRun = 1u << 0, kBitStop = 1u << 1, kBitHvStart = 1u << 2,
                   kBitHvStop = 1u << 3, kBitAck = 1u << 4, kBitErase = 1u << 14,
                   kBitUpload = 1u << 15, kBitHvOn = 1u << 16;
constexpr uint32_t kNegativeBias = 4294967295u;

// A limit code as the program encodes it: negative codes carry 4294967295 added.
int64_t LimitCode(uint32_t slot) {
  return slot > 0x7FFFFFFFu ? static_cast<int64_t>(slot) - kNegativeBias : static_cast<int64_t>(slot);
}

std::string NumberText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

std::string TrxSimCalibrationImage() {
  std::vector<double> v(71, 0.0);
  // Base/gate DACs, Active (lines 0, 1, 4, 5) and Idle (2, 3, 6, 7): +-10 V points.
  for (int k : {0, 2}) {
    v[k] = 10, v[k + 1] = 10 * kBaseCodesPerVolt;
    v[k + 4] = -10, v[k + 5] = -10 * kBaseCodesPerVolt;
  }
  // Base voltage ADC: +-1.25 V points.
  v[8] = 1.25, v[10] = 1.25 / kVbVoltsPerCode, v[11] = -1.25, v[13] = -1.25 / kVbVoltsPerCode;
  // Base current DACs: 20 mA, 2 mA (lines in mA), 200 uA, 20 uA (lines in uA).
  struct Block {
    int first;
    double amps, unit;
    int range;
  };
  for (const Block& b : {Block{14, 0.02, 1e3, 3}, Block{22, 0.002, 1e3, 2}, Block{30, 2e-4, 1e6, 1},
                         Block{38, 2e-5, 1e6, 0}}) {
    const double code = b.amps * kBaseCodesPerAmpRange0 / std::pow(10.0, b.range);
    for (int k : {0, 2}) {
      v[b.first + k] = b.amps * b.unit, v[b.first + k + 1] = code;
      v[b.first + k + 4] = -b.amps * b.unit, v[b.first + k + 5] = -code;
    }
  }
  // Collector voltage ADC: +-10 V.
  v[46] = 10, v[47] = 10 / kVcVoltsPerCode, v[48] = -10, v[49] = -10 / kVcVoltsPerCode;
  // Collector current: a negligible parasitic resistance in parallel, and per range a
  // resistor of 10000 / 10^r ohms read at +-10 V.
  v[50] = 1e15;
  for (int r = 0; r < 4; ++r) {
    const int b = 51 + 5 * r;
    const double ohms = 10000.0 / std::pow(10.0, r);
    const double amps = 10.0 / ohms;
    const double code = amps / (kIcAmpsPerCodeRange0 * std::pow(10.0, r));
    v[b] = ohms;
    v[b + 1] = code, v[b + 2] = 10 / kVcVoltsPerCode;
    v[b + 3] = -code, v[b + 4] = -10 / kVcVoltsPerCode;
  }
  std::string image;
  for (double x : v) image += NumberText(x) + "\r\n";
  image.resize(kImageBytes, '\0');
  return image;
}

TrxSim::TrxSim(int64_t comNumber, int64_t framesPerSecond)
    : image_(TrxSimCalibrationImage()), peer_(comNumber) {
  peer_.SetResponder([this](const PeerFrame& f) {
    TakeFrame(f);
    return Bytes{};
  });
  peer_.Stream([this](int64_t index) { return NextFrame(index); }, framesPerSecond * 32);
}

TrxSim::~TrxSim() { peer_.Silence(); }

void TrxSim::SetDevice(Device device) {
  std::lock_guard<std::mutex> hold(lock_);
  device_ = device;
}

void TrxSim::SetRampEntries(int64_t entries) {
  std::lock_guard<std::mutex> hold(lock_);
  rampEntries_ = std::max<int64_t>(entries, 1);
}

void TrxSim::SetCalibrationImage(std::string image) {
  image.resize(kImageBytes, '\0');
  std::lock_guard<std::mutex> hold(lock_);
  image_ = std::move(image);
}

std::string TrxSim::CalibrationImage() const {
  std::lock_guard<std::mutex> hold(lock_);
  return image_;
}

void TrxSim::CorruptCalibrationCopies(int64_t copies) {
  std::lock_guard<std::mutex> hold(lock_);
  corruptCopies_ = copies;
}

void TrxSim::Stall(bool stalled) {
  std::lock_guard<std::mutex> hold(lock_);
  stalled_ = stalled;
}

void TrxSim::CorruptFrames(int64_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  corruptFrames_ = count;
}

void TrxSim::RemoteHalt() {
  std::lock_guard<std::mutex> hold(lock_);
  haltRequested_ = true;
}

void TrxSim::Vanish() { peer_.Vanish(); }

bool TrxSim::HvOn() const {
  std::lock_guard<std::mutex> hold(lock_);
  return hv_;
}

int64_t TrxSim::RunState() const {
  std::lock_guard<std::mutex> hold(lock_);
  return runState_;
}

int64_t TrxSim::StopCode() const {
  std::lock_guard<std::mutex> hold(lock_);
  return stopCode_;
}

int64_t TrxSim::RampsStarted() const {
  std::lock_guard<std::mutex> hold(lock_);
  return rampsStarted_;
}

int64_t TrxSim::RampsFinished() const {
  std::lock_guard<std::mutex> hold(lock_);
  return rampsFinished_;
}

int64_t TrxSim::StopCodeAcks() const {
  std::lock_guard<std::mutex> hold(lock_);
  return acks_;
}

int64_t TrxSim::Blocks() const {
  std::lock_guard<std::mutex> hold(lock_);
  return blocks_;
}

int64_t TrxSim::Erases() const {
  std::lock_guard<std::mutex> hold(lock_);
  return erases_;
}

uint32_t TrxSim::Register(int64_t address) const {
  std::lock_guard<std::mutex> hold(lock_);
  return address >= 0 && address < 32 ? regs_[address] : 0;
}

void TrxSim::SetEraseGuard(uint32_t guard) {
  std::lock_guard<std::mutex> hold(lock_);
  eraseGuard_ = guard;
}

// Peer thread, inside the peer's lock: every good frame from the program.
void TrxSim::TakeFrame(const PeerFrame& frame) {
  if (!frame.registerWrite || frame.address >= 32) return;
  std::lock_guard<std::mutex> hold(lock_);
  regs_[frame.address] = frame.value;
  if (frame.address == kControl && (frame.value & kBitAck) != 0 && stopCode_ != 0) {
    stopCode_ = 0;
    ++acks_;
  }
  if (frame.address == 0) ApplyBlock();  // a block is sent from 31 down to 0
}

void TrxSim::ApplyBlock() {
  ++blocks_;
  const uint32_t control = regs_[kControl];
  if ((control & kBitHvStart) != 0) hv_ = true;
  if ((control & kBitHvStop) != 0 || (control & kBitHvOn) == 0) hv_ = false;
  if ((control & kBitErase) != 0 && regs_[30] == eraseGuard_) {
    ++erases_;
    image_.assign(kImageBytes, '\0');
  }
  if ((control & kBitUpload) != 0 && regs_[30] + 3 < kImageBytes) {
    for (uint32_t k = 0; k < 4; ++k) image_[regs_[30] + k] = static_cast<char>((regs_[31] >> (8 * k)) & 0xFF);
    ++uploadWords_;
  }
  if (wiring_ != Wiring::Device) return BenchBlock(control);
  if ((control & kBitStop) != 0 || !hv_) {
    runState_ = kSimIdling;
    preRampLeft_ = 0;
  }
  if ((control & kBitRun) != 0 && hv_) StartRamp();
}

void TrxSim::StartRamp() {
  ramp_.voltageMode = regs_[26] == 0;
  ramp_.collectorRange = std::min<int64_t>(regs_[23], 3);
  ramp_.baseRange = std::min<int64_t>(regs_[24], 3);
  ramp_.vLimit = regs_[25] == 1 ? LimitCode(regs_[12]) : LimitCode(regs_[13]);
  ramp_.iLimit = LimitCode(regs_[15]);
  ramp_.iLimitNeg = LimitCode(regs_[14]);
  // A negative level code reaches the wire by a split that a positive code can share,
  // so the model takes the level's size and the sign from the collector's polarity.
  ramp_.baseCode = std::abs(static_cast<int64_t>(static_cast<int32_t>(regs_[17])));
  runState_ = kSimPreRamp;
  preRampLeft_ = 2;
  entry_ = 0;
  haltRequested_ = false;
  ++rampsStarted_;
}

// One ramp sample: the collector voltage steps linearly to its limit over the ramp's
// entries; the device gives the current.
void TrxSim::RampSample(int32_t* vc, int32_t* ic, int32_t* vb) {
  const double vcCode = static_cast<double>(ramp_.vLimit) * static_cast<double>(entry_ + 1) /
                        static_cast<double>(rampEntries_);
  const double volts = vcCode * kVcVoltsPerCode;
  double amps = 0.0;
  double baseVolts = 0.0;
  if (device_ == Device::Npn) {
    const double ib = ramp_.voltageMode ? 0.0
                                        : static_cast<double>(ramp_.baseCode) /
                                              (kBaseCodesPerAmpRange0 / std::pow(10.0, ramp_.baseRange));
    amps = kNpnGain * ib * (1.0 - std::exp(-std::fabs(volts) / kNpnKnee)) * (1.0 + kNpnEarly * std::fabs(volts));
    if (volts < 0) amps = -amps;
    baseVolts = ib > 0 ? kVbeOn : 0.0;
  } else if (device_ == Device::Diode) {
    amps = kDiodeIs * (std::exp(std::min(volts, 5.0) / kDiodeNVt) - 1.0);
  }
  const double icCode = amps / (kIcAmpsPerCodeRange0 * std::pow(10.0, ramp_.collectorRange));
  *vc = static_cast<int32_t>(std::lround(vcCode));
  *ic = static_cast<int32_t>(std::lround(std::clamp(icCode, -2e9, 2e9)));
  *vb = static_cast<int32_t>(std::lround(baseVolts / kVbVoltsPerCode));
}

void TrxSim::SetWiring(Wiring wiring, int64_t resistorRange) {
  std::lock_guard<std::mutex> hold(lock_);
  wiring_ = wiring;
  resistorRange_ = std::clamp<int64_t>(resistorRange, 0, 3);
  supplyRunning_ = false;
  supplyVolts_ = 0.0;
  runState_ = kSimIdling;
}

int64_t TrxSim::UploadWords() const {
  std::lock_guard<std::mutex> hold(lock_);
  return uploadWords_;
}

// The step generator's level code: the Offset DAC when the idle level is forced, else
// the Active DAC.
double TrxSim::BlueVolts() const {
  if (regs_[26] != 0) return 0.0;   // current mode into the ammeter
  const bool idle = (regs_[kControl] & (1u << 6)) != 0;
  const double code = static_cast<double>(static_cast<int32_t>(idle ? regs_[16] : regs_[17]));
  return idle ? code * bench_.idleVoltGain + bench_.idleVoltOffset : code * bench_.activeVoltGain + bench_.activeVoltOffset;
}

double TrxSim::BlueAmps() const {
  if (regs_[26] == 0) return 0.0;
  const bool idle = (regs_[kControl] & (1u << 6)) != 0;
  const size_t r = std::min<size_t>(regs_[24], 3);
  const double code = static_cast<double>(static_cast<int32_t>(idle ? regs_[16] : regs_[17]));
  return idle ? code * bench_.idleAmpGain[r] + bench_.idleAmpOffset[r]
              : code * bench_.activeAmpGain[r] + bench_.activeAmpOffset[r];
}

double TrxSim::MeterReading() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (wiring_ != Wiring::BlueToMeter && wiring_ != Wiring::BlueRedToMeter) return 0.0;
  return regs_[26] == 0 ? BlueVolts() : BlueAmps();
}

// A block on the bench: a run request with the high voltage on starts the pulsed
// supply towards the voltage limit of its polarity (registers 13 / 12, read through the
// bench's Vc converter); a stop or the high voltage off ends it.
void TrxSim::BenchBlock(uint32_t control) {
  if ((control & kBitStop) != 0 || !hv_) {
    supplyRunning_ = false;
    supplyVolts_ = 0.0;
    runState_ = kSimIdling;
  }
  if ((control & kBitRun) != 0 && hv_) {
    const int64_t code = regs_[25] == 1 ? LimitCode(regs_[12]) : LimitCode(regs_[13]);
    supplyTarget_ = static_cast<double>(code) * bench_.vcGain + bench_.vcOffset;
    supplyVolts_ = 0.0;
    supplyRunning_ = true;
    runState_ = kSimRamping;
    ++rampsStarted_;
  }
}

// One frame's codes on the bench; a running supply climbs to its target in
// rampEntries_ frames and holds there.
void TrxSim::BenchSample(int32_t* vc, int32_t* ic, int32_t* vb) {
  if (supplyRunning_) {
    const double step = supplyTarget_ / static_cast<double>(rampEntries_);
    supplyVolts_ = std::fabs(supplyVolts_ + step) >= std::fabs(supplyTarget_) ? supplyTarget_ : supplyVolts_ + step;
  }
  const double blue = BlueVolts();
  double red = 0.0, amps = 0.0;
  const size_t r = static_cast<size_t>(resistorRange_);
  if (wiring_ == Wiring::BlueRedToMeter) red = blue;
  if (wiring_ == Wiring::RangeResistor) {
    red = supplyVolts_;
    amps = red * (1.0 / bench_.parallelOhms + 1.0 / bench_.rangeOhms[r]);
  }
  const size_t cr = std::min<size_t>(regs_[23], 3);
  *vb = static_cast<int32_t>(std::lround((blue - bench_.vbOffset) / bench_.vbGain));
  *vc = static_cast<int32_t>(std::lround((red - bench_.vcOffset) / bench_.vcGain));
  *ic = static_cast<int32_t>(std::lround(std::clamp((amps - bench_.icOffset[cr]) / bench_.icGain[cr], -2e9, 2e9)));
}

uint16_t TrxSim::NextCalWord(bool* marker) {
  *marker = calWord_ == 0;
  if (calWord_ == 0) {
    ++calCopy_;
    corruptThisCopy_ = corruptCopies_ > 0;
    if (corruptThisCopy_) --corruptCopies_;
  }
  const size_t at = static_cast<size_t>(2 * calWord_);
  uint8_t lo = static_cast<uint8_t>(image_[at]);
  uint8_t hi = static_cast<uint8_t>(image_[at + 1]);
  // A corrupted copy changes the byte whose place follows the copy count.
  const size_t bad = static_cast<size_t>(calCopy_ % static_cast<int64_t>(kImageBytes));
  if (corruptThisCopy_ && bad == at) lo ^= 0x01;
  if (corruptThisCopy_ && bad == at + 1) hi ^= 0x01;
  calWord_ = (calWord_ + 1) % kImageWords;
  return static_cast<uint16_t>((hi << 8) | lo);
}

// Peer thread, inside the peer's lock: the frame sent next. A ramp goes Pre-ramp (two
// frames), Ramping (one frame per entry), Stopping (the frame that first carries the
// stop code), then Idling with the code latched until the program acknowledges it.
Bytes TrxSim::NextFrame(int64_t) {
  std::lock_guard<std::mutex> hold(lock_);
  if (stalled_) return {};
  int32_t vc = 0, ic = 0, vb = 0;
  const int64_t sentState = runState_;
  if (wiring_ != Wiring::Device) {
    BenchSample(&vc, &ic, &vb);
  } else switch (runState_) {
    case kSimPreRamp:
      if (--preRampLeft_ <= 0) runState_ = kSimRamping;
      break;
    case kSimRamping:
      RampSample(&vc, &ic, &vb);
      ++entry_;
      if (haltRequested_) {
        pendingStop_ = 1;   // REMOTE/MANUAL REQUEST
      } else if (ic > ramp_.iLimit || ic < ramp_.iLimitNeg) {
        pendingStop_ = ic > 0 ? 6 : 5;   // RAMP +I / -I EXCEEDED
      } else if (entry_ >= rampEntries_) {
        pendingStop_ = ramp_.vLimit < 0 ? 3 : 4;   // RAMP -V / +V EXCEEDED
      }
      if (pendingStop_ != 0) runState_ = kSimStopping;
      break;
    case kSimStopping:
      stopCode_ = pendingStop_;
      if (pendingStop_ != 1) ++rampsFinished_;
      pendingStop_ = 0;
      runState_ = kSimIdling;
      break;
    default:
      break;
  }
  bool marker = false;
  const uint16_t cal = NextCalWord(&marker);
  const uint16_t status =
      static_cast<uint16_t>(sentState | (hv_ ? 4 : 0) | (stopCode_ << 4) | (marker ? 0x8000 : 0));
  // Sums of as many ADC samples as the timing registers say (11 - 10 for VC and IC,
  // 4 - 29 for VB, one for VR).
  const int64_t n = std::max<int64_t>(static_cast<int64_t>(regs_[11]) - regs_[10], 1);
  const int64_t nb = std::max<int64_t>(static_cast<int64_t>(regs_[4]) - regs_[29], 1);
  Bytes frame = MakeTrxPacket(status, cal, static_cast<int32_t>(ic * n), static_cast<int32_t>(vc * n), vc,
                              static_cast<int32_t>(vb * nb));
  if (corruptFrames_ > 0) {
    --corruptFrames_;
    return Corrupted(frame);
  }
  return frame;
}

}  // namespace sim
