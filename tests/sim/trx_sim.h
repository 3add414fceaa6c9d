// A simulated curve tracer on a pseudo-terminal, built on PtyPeer and written from the
// wire layouts alone: it checks every register-write frame, keeps the register image,
// switches its high voltage, runs one ramp per sweep block from the configured
// registers through a simple device (an NPN transistor, a diode, or nothing), sends
// 32-byte status frames with the run state, stop code and HV bit, and streams its
// 1024-byte calibration image two bytes per frame. It can be told to stall, to corrupt
// frames or calibration copies, to halt a ramp from its front panel, or to vanish.
//
// Its instrument model (the scales its calibration image states):
//   collector voltage ADC 1 mV per code; base voltage ADC 0.1 mV per code;
//   collector current ADC 2e-8 A per code in range 0, ten times more per range;
//   base DAC 10000 codes per volt; base current DAC 1e10 codes per ampere in base
//   range 0, ten times fewer per range.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/pty_peer.h"

namespace sim {

// The status word's run states and bits, as the simulated firmware sends them.
constexpr int64_t kSimIdling = 0, kSimPreRamp = 1, kSimRamping = 2, kSimStopping = 3;

// The 71 calibration lines that match the instrument model above, as the program
// stores them: CR LF line ends, zero bytes up to 1024.
std::string TrxSimCalibrationImage();

// The calibration bench: the instrument's true converters (each linear with a gain
// and an offset, deliberately not those of the image above) and the wiring of the
// calibration test set.
struct TrxBench {
  // step generator DACs at BLUE: volts = code x gain + offset in voltage mode;
  // amperes = code x gain + offset in current mode, per base range 0..3
  double activeVoltGain = 0.003876, activeVoltOffset = -12.52;
  double idleVoltGain = 0.00385, idleVoltOffset = -12.40;
  double activeAmpGain[4] = {1.436e-8, 1.436e-7, 1.436e-6, 1.436e-5};
  double activeAmpOffset[4] = {-4.65e-5, -4.65e-4, -4.65e-3, -4.65e-2};
  double idleAmpGain[4] = {1.43e-8, 1.43e-7, 1.43e-6, 1.43e-5};
  double idleAmpOffset[4] = {-4.6e-5, -4.6e-4, -4.6e-3, -4.6e-2};
  // ADCs: volts (amperes) = code x gain + offset
  double vbGain = -0.00083, vbOffset = 0.005;
  double vcGain = 0.00101, vcOffset = 0.02;
  double icGain[4] = {2.02e-8, 2.02e-7, 2.02e-6, 2.02e-5};
  double icOffset[4] = {1e-7, 1e-6, 1e-5, 1e-4};
  // the collector input's parallel resistance and the test set's resistor per range
  double parallelOhms = 500000.0;
  double rangeOhms[4] = {10000.0, 1000.0, 100.0, 10.0};
};

class TrxSim {
 public:
  enum class Device { Npn, Diode, Open };
  // What the terminals are wired to: a device under test, or the calibration test set
  // (BLUE to the meter; BLUE and RED joined to the meter; a range's resistor from RED
  // to BLACK beside the parallel one).
  enum class Wiring { Device, BlueToMeter, BlueRedToMeter, RangeResistor };

  // A simulated instrument registered as "COM" + comNumber, sending frames at
  // `framesPerSecond` (0: as fast as the pty takes them).
  explicit TrxSim(int64_t comNumber, int64_t framesPerSecond = 500);
  ~TrxSim();
  TrxSim(const TrxSim&) = delete;
  TrxSim& operator=(const TrxSim&) = delete;

  bool Ok() const { return peer_.Ok(); }
  PtyPeer& Peer() { return peer_; }

  // --- the instrument
  void SetDevice(Device device);
  void SetRampEntries(int64_t entries);      // ramping frames per step (at least 1)
  void SetCalibrationImage(std::string image);  // padded or cut to 1024 bytes
  std::string CalibrationImage() const;
  // The next `copies` copies of the image each carry one changed byte (a different
  // one in each copy), so that no two consecutive copies agree.
  void CorruptCalibrationCopies(int64_t copies);

  // --- the calibration bench
  void SetWiring(Wiring wiring, int64_t resistorRange = 0);
  const TrxBench& Bench() const { return bench_; }
  // What the bench meter shows now: BLUE's volts in voltage mode, its amperes in
  // current mode (0 unless the meter is wired).
  double MeterReading() const;
  int64_t UploadWords() const;       // store words taken since the start

  // --- faults
  void Stall(bool stalled);            // no frames while stalled
  void CorruptFrames(int64_t count);   // the next `count` frames fail their check
  void RemoteHalt();                   // the running ramp ends with stop code 1
  void Vanish();                       // the device disappears

  // --- what the instrument saw and did
  bool HvOn() const;
  int64_t RunState() const;
  int64_t StopCode() const;
  int64_t RampsStarted() const;
  int64_t RampsFinished() const;     // ended by a stop code of their own
  int64_t StopCodeAcks() const;      // register-1 writes with bit 4 while a code was latched
  int64_t Blocks() const;            // whole register blocks applied (register 0 written)
  int64_t Erases() const;            // erase requests with the expected guard
  uint32_t Register(int64_t address) const;
  void SetEraseGuard(uint32_t guard);

 private:
  struct Ramp {
    int64_t vLimit = 0;      // collector voltage limit code, signed
    int64_t iLimit = 0;      // collector current limit code (positive side)
    int64_t iLimitNeg = 0;   // negative side, signed
    int64_t baseCode = 0;    // active level code
    bool voltageMode = false;
    int64_t baseRange = 0;
    int64_t collectorRange = 0;
  };

  Bytes NextFrame(int64_t index);
  void TakeFrame(const PeerFrame& frame);
  void ApplyBlock();
  void StartRamp();
  void RampSample(int32_t* vc, int32_t* ic, int32_t* vb);
  uint16_t NextCalWord(bool* marker);
  double BlueVolts() const;
  double BlueAmps() const;
  void BenchBlock(uint32_t control);
  void BenchSample(int32_t* vc, int32_t* ic, int32_t* vb);

  mutable std::mutex lock_;   // everything below; taken inside the peer's lock
  uint32_t regs_[32] = {};
  Device device_ = Device::Npn;
  int64_t rampEntries_ = 20;
  bool hv_ = false;
  int64_t runState_ = kSimIdling;
  int64_t stopCode_ = 0;
  int64_t preRampLeft_ = 0;
  int64_t entry_ = 0;
  int64_t pendingStop_ = 0;      // code the Stopping frame will report
  bool haltRequested_ = false;
  Ramp ramp_;
  int64_t rampsStarted_ = 0, rampsFinished_ = 0, acks_ = 0, blocks_ = 0, erases_ = 0;
  uint32_t eraseGuard_ = 0xE2A5;
  std::string image_;
  int64_t calWord_ = 0;          // word of the image sent next, 0..511
  int64_t calCopy_ = 0;          // copies started
  int64_t corruptCopies_ = 0;
  bool corruptThisCopy_ = false;
  bool stalled_ = false;
  int64_t corruptFrames_ = 0;
  TrxBench bench_;
  Wiring wiring_ = Wiring::Device;
  int64_t resistorRange_ = 0;
  bool supplyRunning_ = false;
  double supplyVolts_ = 0.0, supplyTarget_ = 0.0;
  int64_t uploadWords_ = 0;

  PtyPeer peer_;   // last: its thread calls back into the members above
};

}  // namespace sim
