// A signature analyser as the fake D2XX library plays it: it takes the register-write
// and command frames that the program writes, keeps its registers, and answers each
// poll with a 520-byte signature packet of a device under test (open, short, resistor
// or diode) driven by its generator, scaled back into raw codes with the calibration
// text of its EEPROM's user area, so that the program's scaling gives the device's
// volts and amperes again. Faults on request: bad check words, a lost byte, silence.
// While the calibration wizard holds it in the calibration mode it plays a calibration
// bench instead (SgxBench): DC outputs at its sockets and the ADCs' raw readings.
// Also the packet builder of the tests. Not thread-safe: the library calls it under
// its own lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace sim {

constexpr size_t kSgxSimPacketBytes = 520;
constexpr size_t kSgxSimPoints = 64;

// A packet of three header words and 64 points (x[k], y[k] for point k + 1), with the
// check word the sum of words 0..517 plus checkBias (0: a good packet).
std::string MakeSgxPacket(const uint16_t header[3], const int32_t* x, const int32_t* y,
                          uint16_t checkBias = 0);

// The user area's text of EEPROM words 128..1023: low byte, then high byte, zero bytes
// left out.
std::string SgxUserText(const uint16_t* eeprom, size_t words);

// The instrument's analog side as the calibration bench sees it. In the calibration
// mode (register 1 bit 4 set; bit 5 selects the high output range, as the wizard's 48
// and 16 do) the main DAC's signed code in register 3 (negative codes read back from
// the host's frame form) drives the RED socket, in each range on its own line, and
// every point of a packet carries the ADCs' raw readings of that output. The DC-bias
// DAC's code in register 20 drives the BLUE socket in every mode.
struct SgxBench {
  double highZeroCode, highCodesPerVolt;   // RED in the high range (register 1 = 48)
  double lowZeroCode, lowCodesPerVolt;     // RED in the low range (register 1 = 16)
  double biasZeroCode, biasCodesPerVolt;   // BLUE
  double adc0PerVolt, adc0Offset;          // raw ADC0 (X) point = per volt x RED volts + offset
  double adc1PerVolt, adc1Offset;          // raw ADC1 (Y) point
};
// Lines near the wizard's default codes, with raw points that stay positive.
SgxBench DefaultSgxBench();

enum class SgxSocket { Red = 0, Blue = 1 };

enum class SgxDevice { Open = 0, Short = 1, Resistor = 2, Diode = 3 };
enum class SgxFault { BadCheck = 1, ByteSlip = 2, Silence = 3 };

class SgxInstrument {
 public:
  void Reset();
  void SetDevice(SgxDevice device, double ohms);
  // BadCheck: the next `count` packets carry a wrong check word; ByteSlip: the next
  // packet loses its first byte; Silence: count != 0 stops the answers, 0 resumes.
  void SetFault(SgxFault fault, int count);
  void SetBench(const SgxBench& bench) { bench_ = bench; }
  // Takes bytes written to the device; returns the bytes it answers with. Polls are
  // answered once register 1 holds the enable bit (bit 1, set by the connection) or
  // the calibration mode (bit 4, which the wizard's range values set in place of it).
  std::string Receive(const uint8_t* bytes, size_t count, const std::string& calibrationText);
  // The DC volts a meter reads at a socket now: RED in the calibration mode from the
  // bench, otherwise the generator's bias (its sine's mean); BLUE from the bench.
  double SocketVolts(SgxSocket socket, const std::string& calibrationText) const;
  uint32_t Register(unsigned address) const;
  int PacketsSent() const { return packets_; }
  int FramesRefused() const { return refused_; }

 private:
  std::string Packet(const std::string& calibrationText);
  // The packet of these points with the faults asked for.
  std::string Finish(const int32_t* x, const int32_t* y);
  bool CalibrationMode() const;
  double RedCalibrationVolts() const;
  // The generator's DC bias in volts, read back with the calibration text's DC-bias line.
  double GeneratorBias(const std::string& calibrationText) const;

  std::map<unsigned, uint32_t> registers_;
  std::string pending_;   // bytes of a frame not yet whole
  SgxBench bench_ = DefaultSgxBench();
  SgxDevice device_ = SgxDevice::Open;
  double deviceOhms_ = 1000.0;
  int badChecks_ = 0;
  bool slip_ = false;
  bool silent_ = false;
  int packets_ = 0;
  int refused_ = 0;       // frames with a wrong check word
};

}  // namespace sim
