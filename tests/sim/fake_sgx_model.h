// A signature analyser as the fake D2XX library plays it: it takes the register-write
// and command frames that the program writes, keeps its registers, and answers each
// poll with a 520-byte signature packet of a device under test (open, short, resistor
// or diode) driven by its generator, scaled back into raw codes with the calibration
// text of its EEPROM's user area, so that the program's scaling gives the device's
// volts and amperes again. Faults on request: bad check words, a lost byte, silence.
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

enum class SgxDevice { Open = 0, Short = 1, Resistor = 2, Diode = 3 };
enum class SgxFault { BadCheck = 1, ByteSlip = 2, Silence = 3 };

class SgxInstrument {
 public:
  void Reset();
  void SetDevice(SgxDevice device, double ohms);
  // BadCheck: the next `count` packets carry a wrong check word; ByteSlip: the next
  // packet loses its first byte; Silence: count != 0 stops the answers, 0 resumes.
  void SetFault(SgxFault fault, int count);
  // Takes bytes written to the device; returns the bytes it answers with. Register 1
  // bit 1 (the enable bit) must be set for polls to be answered.
  std::string Receive(const uint8_t* bytes, size_t count, const std::string& calibrationText);
  uint32_t Register(unsigned address) const;
  int PacketsSent() const { return packets_; }
  int FramesRefused() const { return refused_; }

 private:
  std::string Packet(const std::string& calibrationText);

  std::map<unsigned, uint32_t> registers_;
  std::string pending_;   // bytes of a frame not yet whole
  SgxDevice device_ = SgxDevice::Open;
  double deviceOhms_ = 1000.0;
  int badChecks_ = 0;
  bool slip_ = false;
  bool silent_ = false;
  int packets_ = 0;
  int refused_ = 0;       // frames with a wrong check word
};

}  // namespace sim
