/*
 * Plays the instrument's side of the wire: bytes go in, are cut into checked frames, and either
 * change a register or earn a signature packet. The registers are the shared state, so a frame
 * acts on whatever earlier frames left there, even within the same write. A packet is computed
 * afresh for each answered poll, from the bench lines in calibration mode and from generator,
 * device and calibration text otherwise. Both paths end in one step that numbers the packet and
 * applies the requested faults. Scaling here runs backwards, from volts to raw codes.
 */
#include "sim/fake_sgx_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace sim {

namespace {

// A frame is four big-endian words: command or address, value high, value low, check. The check is
// the sum of the first three plus the bias, modulo 65536, so 80 01 00 00 00 02 is followed by D5
// 58.
constexpr size_t kFrameBytes = 8;
constexpr uint16_t kFrameBias = 0x5555;
constexpr unsigned kEnableBit = 0x2;
constexpr unsigned kCalibrationModeBit = 0x10;
constexpr unsigned kHighRangeBit = 0x20;
constexpr double kDiodeDropVolts = 0.6;
constexpr uint16_t kRailMillivolts = 5000;
constexpr double kPi = 3.14159265358979323846;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void PutBe16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

void PutBe32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  PutBe16(out, static_cast<uint16_t>(v >> 16));
  PutBe16(out, static_cast<uint16_t>(v & 0xFFFF));
}

// The instrument's reading of its calibration text: "key=value" lines, last one wins.
long long Reading(const std::string& text, const std::string& key) {
  long long value = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // The strict size test keeps line[key.size()] inside the line. It also skips the empty line
    // found between CR and LF.
    if (line.size() > key.size() && line[key.size()] == '=') {
      bool same = true;
      for (size_t i = 0; i < key.size() && same; ++i) {
        same = std::toupper(static_cast<unsigned char>(line[i])) ==
               std::toupper(static_cast<unsigned char>(key[i]));
      }
      // No break here, so a later line with the same key replaces the value. A missing key, or one
      // with no number after it, reads as 0.
      if (same) value = std::strtoll(line.c_str() + key.size() + 1, nullptr, 10);
    }
    start = end + 1;
  }
  return value;
}

// Volts = (code + offset) x gain, from the readings at +10 V and -10 V; a gain out of
// (0, limit] counts as 1 with offset 0.
void Scale(long long plus10, long long minus10, double limit, double& gain, double& offset) {
  // Readings of 2800000 and 400000 give a gain of 20 / 2400000 and an offset of -1600000, so the
  // first reading scales back to +10 V. Equal readings skip the division and leave the gain at 0,
  // which the limit test below turns into 1.
  gain = 0;
  offset = 0;
  if (plus10 != minus10) {
    gain = 20.0 / static_cast<double>(plus10 - minus10);
    offset = -10.0 / gain - static_cast<double>(minus10);
  }
  if (gain <= 0 || gain > limit) {
    gain = 1;
    offset = 0;
  }
}

// The main DAC's signed code from register 3 as the firmware reads the host's frames:
// the host sends a negative value as the four bytes of its divisions by 2^24, 2^16 and
// 2^8 truncating toward zero (-27015 as 00 00 97 79), so a 16-bit word with its top bit
// set is read back that way; a plain 32-bit two's complement value is taken as it is.
int32_t MainDacCode(uint32_t wire) {
  if (wire < 0x8000 || wire > 0xFFFF) return static_cast<int32_t>(wire);
  // For 0x9779 the quotient is 151 - 256 = -105 and the low part 121 - 256 = -135, giving -105 *
  // 256 - 135 = -27015. A zero low byte means no remainder, so nothing is taken off for it.
  const int32_t quotient = static_cast<int32_t>(wire >> 8) - 256;
  const int32_t low = static_cast<int32_t>(wire & 0xFF);
  return quotient * 256 + (low != 0 ? low - 256 : 0);
}

// Inverse of the scaling set up by Scale, times the divisor: with gain 1, offset 0 and divisor 4,
// 2.5 V becomes code 10. The clamp must come before the cast, because converting a double outside
// the int32 range is undefined.
int32_t RawCode(double volts, double gain, double offset, double divisor) {
  const double code = std::round((volts / gain - offset) * divisor);
  return static_cast<int32_t>(std::clamp(code, -2147483648.0, 2147483647.0));
}

}  // namespace

std::string MakeSgxPacket(const uint16_t header[3], const int32_t* x, const int32_t* y,
                          uint16_t checkBias) {
  std::string packet;
  for (int w = 0; w < 3; ++w) PutBe16(packet, header[w]);
  for (size_t k = 0; k < kSgxSimPoints; ++k) {
    PutBe32(packet, x[k]);
    PutBe32(packet, y[k]);
  }
  // Summed before the check word is appended, so the check does not cover itself. Unlike the
  // command frames, a good packet has no fixed bias in its sum.
  uint32_t sum = 0;
  for (size_t at = 0; at < packet.size(); at += 2) {
    sum += Be16(reinterpret_cast<const uint8_t*>(packet.data()) + at);
  }
  PutBe16(packet, static_cast<uint16_t>(sum + checkBias));
  return packet;
}

std::string SgxUserText(const uint16_t* eeprom, size_t words) {
  std::string text;
  for (size_t w = 128; w < words && w < 1024; ++w) {
    // Word 0x4241 gives "AB" and 0x0041 gives just "A", so zero padding between pieces of text
    // closes up.
    if ((eeprom[w] & 0xFF) != 0) text += static_cast<char>(eeprom[w] & 0xFF);
    if ((eeprom[w] >> 8) != 0) text += static_cast<char>(eeprom[w] >> 8);
  }
  return text;
}

SgxBench DefaultSgxBench() {
  SgxBench b{};
  b.highZeroCode = 837;
  b.highCodesPerVolt = 2793.5;   // +10 V at 28772, -10 V at -27098
  b.lowZeroCode = 1046;
  b.lowCodesPerVolt = 28461;     // +1 V at 29507, -1 V at -27415
  b.biasZeroCode = 16180;
  b.biasCodesPerVolt = 1303;     // +10 V at 29210, -10 V at 3150
  b.adc0PerVolt = 120000;
  b.adc0Offset = 1600000;
  b.adc1PerVolt = 104000;
  b.adc1Offset = 2400000;
  return b;
}

// The bench stands outside the instrument: it stays when the instrument loses power.
void SgxInstrument::Reset() {
  // Assigning a fresh object clears registers, the partial frame, faults, device and counters at
  // once. The bench has to be copied out first or it would go back to its default.
  const SgxBench bench = bench_;
  *this = SgxInstrument();
  bench_ = bench;
}

bool SgxInstrument::CalibrationMode() const { return (Register(1) & kCalibrationModeBit) != 0; }

double SgxInstrument::RedCalibrationVolts() const {
  const double code = MainDacCode(Register(3));
  if ((Register(1) & kHighRangeBit) != 0) return (code - bench_.highZeroCode) / bench_.highCodesPerVolt;
  return (code - bench_.lowZeroCode) / bench_.lowCodesPerVolt;
}

double SgxInstrument::GeneratorBias(const std::string& cal) const {
  // The bias DAC: codes per volt around register 21's 0 V code.
  double biasGain = static_cast<double>(Reading(cal, "DCBIAS@10V") - Reading(cal, "DCBIAS@-10V")) / 20.0;
  // Missing calibration lines read as 0 and end up here as one code per volt. With readings 29210
  // and 3150 the gain is 1303, so register 20 at 17483 and register 21 at 16180 mean 1 V.
  if (biasGain <= 0 || biasGain > 65535.0 / 20.0) biasGain = 1;
  return (static_cast<int32_t>(Register(20)) - static_cast<int32_t>(Register(21))) / biasGain;
}

double SgxInstrument::SocketVolts(SgxSocket socket, const std::string& calibrationText) const {
  if (socket == SgxSocket::Blue) {
    // Uses the bench's own line and not the calibration text, so a wrong text does not move this
    // voltage.
    return (static_cast<int32_t>(Register(20)) - bench_.biasZeroCode) / bench_.biasCodesPerVolt;
  }
  return CalibrationMode() ? RedCalibrationVolts() : GeneratorBias(calibrationText);
}

void SgxInstrument::SetDevice(SgxDevice device, double ohms) {
  device_ = device;
  deviceOhms_ = ohms;
}

void SgxInstrument::SetFault(SgxFault fault, int count) {
  switch (fault) {
    case SgxFault::BadCheck: badChecks_ = count; break;
    // Only BadCheck counts packets. For this fault any non-zero count spoils a single packet,
    // since Finish clears the flag.
    case SgxFault::ByteSlip: slip_ = count != 0; break;
    case SgxFault::Silence: silent_ = count != 0; break;
  }
}

uint32_t SgxInstrument::Register(unsigned address) const {
  auto it = registers_.find(address);
  // Looks up without inserting, so a register that was never written reads as 0.
  return it == registers_.end() ? 0 : it->second;
}

std::string SgxInstrument::Receive(const uint8_t* bytes, size_t count,
                                   const std::string& calibrationText) {
  pending_.append(reinterpret_cast<const char*>(bytes), count);
  std::string answer;
  size_t at = 0;
  for (; at + kFrameBytes <= pending_.size(); at += kFrameBytes) {
    const auto* f = reinterpret_cast<const uint8_t*>(pending_.data()) + at;
    const uint16_t check = static_cast<uint16_t>(Be16(f) + Be16(f + 2) + Be16(f + 4) + kFrameBias);
    // A refused frame is still skipped as 8 whole bytes. There is no search for the next frame
    // start, so a byte lost by the sender shifts every frame that follows until Reset.
    if (check != Be16(f + 6)) {
      ++refused_;
      continue;
    }
    if (f[0] & 0x80) {
      const unsigned address = static_cast<unsigned>(((f[0] & 0x7F) << 8) | f[1]);
      registers_[address] = (static_cast<uint32_t>(Be16(f + 2)) << 16) | Be16(f + 4);
    } else if (Be16(f) == 0 && (Register(1) & (kEnableBit | kCalibrationModeBit)) != 0 && !silent_) {
      // Each poll in the same write adds its own packet to the answer, built from the registers as
      // they stand at that frame.
      answer += Packet(calibrationText);
    }
  }
  // Keeps the 0 to 7 bytes of an unfinished frame for the next call.
  pending_.erase(0, at);
  return answer;
}

std::string SgxInstrument::Packet(const std::string& cal) {
  int32_t x[kSgxSimPoints], y[kSgxSimPoints];
  if (CalibrationMode()) {
    // A DC output: every point the same raw readings.
    const double volts = RedCalibrationVolts();
    const auto raw = [volts](double perVolt, double offset) {
      return static_cast<int32_t>(std::clamp(std::round(perVolt * volts + offset), -2147483648.0, 2147483647.0));
    };
    std::fill(x, x + kSgxSimPoints, raw(bench_.adc0PerVolt, bench_.adc0Offset));
    std::fill(y, y + kSgxSimPoints, raw(bench_.adc1PerVolt, bench_.adc1Offset));
    return Finish(x, y);
  }
  double g0, o0, g1, o1;
  Scale(Reading(cal, "ADC0@10V"), Reading(cal, "ADC0@-10V"), 100.0, g0, o0);
  Scale(Reading(cal, "ADC1@10V"), Reading(cal, "ADC1@-10V"), 100.0, g1, o1);
  const double amplitude = static_cast<int32_t>(Register(6)) / 1000.0;
  // Held to at least 1 ohm because the current is divided by it below.
  const double source = std::max<double>(static_cast<int32_t>(Register(8)), 1.0);
  // Registers 11 and 12 multiply into the factor on the raw codes; an unset one would make every
  // code 0, hence the floor of 1.
  double divisor = static_cast<double>(Register(11)) * static_cast<double>(Register(12));
  if (divisor < 1) divisor = 1;
  const double bias = GeneratorBias(cal);

  for (size_t k = 0; k < kSgxSimPoints; ++k) {
    // The 64 points span one full sine period without repeating its start: k = 16 is the positive
    // peak, k = 48 the negative one.
    const double drive = bias + amplitude * std::sin(2.0 * kPi * static_cast<double>(k) / kSgxSimPoints);
    double volts = drive, amps = 0;   // open
    switch (device_) {
      case SgxDevice::Open: break;
      case SgxDevice::Short: volts = 0; amps = drive / source; break;
      case SgxDevice::Resistor:
        // A divider with the source resistor: 1 V through 1000 + 1000 ohms gives 0.5 mA and 0.5 V
        // across the device.
        amps = drive / (source + deviceOhms_);
        volts = amps * deviceOhms_;
        break;
      case SgxDevice::Diode:
        // Up to 0.6 V, and for all negative drive, the diode stays open. At 1.6 V through 1000
        // ohms it carries 1 mA and holds 0.6 V.
        if (drive > kDiodeDropVolts) {
          volts = kDiodeDropVolts;
          amps = (drive - kDiodeDropVolts) / source;
        }
        break;
    }
    // The program takes volts from the Y channel and amperes from Y - X over the
    // source resistor.
    y[k] = RawCode(volts, g1, o1, divisor);
    x[k] = RawCode(volts - amps * source, g0, o0, divisor);
  }
  return Finish(x, y);
}

std::string SgxInstrument::Finish(const int32_t* x, const int32_t* y) {
  const uint16_t header[3] = {static_cast<uint16_t>(packets_), kRailMillivolts, 0};
  // The first header word is the packet counter cut to 16 bits. A bias of 1 makes the check word
  // wrong while leaving the points intact.
  std::string packet = MakeSgxPacket(header, x, y, badChecks_ > 0 ? 1 : 0);
  if (badChecks_ > 0) --badChecks_;
  if (slip_) {
    // Cut after the check word is in place, so 519 bytes go out and the reader sees everything
    // moved by one byte.
    packet.erase(0, 1);
    slip_ = false;
  }
  ++packets_;
  return packet;
}

}  // namespace sim
