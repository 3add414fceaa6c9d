// Register-write and command frames and their sending over either transport.
#include "links/register_frames.h"

#include <array>

#include "core/log.h"
#include "links/byte_order.h"

namespace {

using FrameBlock = std::array<uint8_t, kFrameBlockBytes>;

// Hands one call's frames to the link's transport in one write. The serial write
// holds the port lock for the whole block; the FTDI write holds FtdiMutex. Either way
// the block reaches the wire whole, whatever other threads send at the same time.
// Frames meant for the other transport than the open one are not sent. A failure is
// logged under the name of the procedure that sent the frames (`sender`).
void SendBlock(const char* sender, const uint8_t* bytes, int64_t count, int64_t viaSerial) {
  const RegisterTransport* transport = ActiveTransport.load();
  if (transport != nullptr) {
    if (transport->serial == (viaSerial != 0)) {
      const int64_t written = transport->write(bytes, count);
      if (written < count) {
        ALL_WriteLog("Error ('" + std::string(sender) + "') - " + std::to_string(written) + " of " +
                     std::to_string(count) + " bytes sent over the " + transport->name +
                     ": the device is gone or too slow");
      }
    } else {
      ALL_WriteLog("Error ('" + std::string(sender) + "') - frames for the " +
                   (viaSerial != 0 ? "serial port" : "FTDI device") + " not sent: the open link is the " +
                   transport->name);
    }
  }
  TxByteCount += count;
}

// Slot value of a register; registers outside the image read as 0.
int64_t RegisterValue(int64_t address) {
  return (address >= 0 && address < kRegisterSlots) ? RegisterImage[address] : 0;
}

}  // namespace

uint16_t ALL_FrameCheckWord(const uint8_t* frame) {
  const uint32_t sum = ALL_ReadBe16(frame) + ALL_ReadBe16(frame + 2) + ALL_ReadBe16(frame + 4) +
                       kFrameCheckBias;
  return static_cast<uint16_t>(sum);  // carries beyond 16 bits are dropped
}

void ALL_BuildRegisterFrame(int64_t address, int64_t value, uint8_t* frame) {
  const auto addr = static_cast<uint16_t>(address & kMaxFrameAddress);
  ALL_PutBe16(frame, static_cast<uint16_t>(addr | (kRegisterWriteFlag << 8)));
  // Each value byte is (value / 2^24), (value / 2^16), (value / 2^8) or value, AND 255,
  // the divisions truncating toward zero: the four bytes of a value 0..4294967295, and
  // for a negative value the form the instruments' firmware expects (-1 as 00 00 00 FF).
  frame[2] = static_cast<uint8_t>((value / 16777216) & 0xFF);
  frame[3] = static_cast<uint8_t>((value / 65536) & 0xFF);
  frame[4] = static_cast<uint8_t>((value / 256) & 0xFF);
  frame[5] = static_cast<uint8_t>(value & 0xFF);
  ALL_PutBe16(frame + kFrameCheckOffset, ALL_FrameCheckWord(frame));
}

void ALL_BuildCommandFrame(int64_t commandWord, uint8_t* frame) {
  ALL_PutBe16(frame, static_cast<uint16_t>(commandWord));
  ALL_PutBe32(frame + 2, 0);
  ALL_PutBe16(frame + kFrameCheckOffset, ALL_FrameCheckWord(frame));
}

int64_t ALL_WriteRegisters(int64_t first, int64_t count, int64_t viaSerial) {
  if (status_USB != 1) return 0;
  const bool ascending = count > 0;
  int64_t frames = ascending ? count : -count;
  if (frames > kMaxFramesPerCall) frames = kMaxFramesPerCall;
  // A descending run ends at `first`: -3000 sends first+2047 down to first.
  const int64_t start = ascending ? first : first + frames - 1;

  FrameBlock block;  // this call's own frames; 16 KiB on the caller's stack
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t address = ascending ? start + i : start - i;
    ALL_BuildRegisterFrame(address, RegisterValue(address), block.data() + i * kFrameBytes);
  }
  SendBlock("ALL_WriteRegisters", block.data(), frames * kFrameBytes, viaSerial);
  return 0;
}

int64_t ALL_SendCommandFrame(int64_t commandWord, int64_t viaSerial) {
  if (status_USB != 1) return 0;
  std::array<uint8_t, kFrameBytes> frame;
  ALL_BuildCommandFrame(commandWord, frame.data());
  SendBlock("ALL_SendCommandFrame", frame.data(), kFrameBytes, viaSerial);
  return 0;
}

int64_t ALL_SetMaskBit(int64_t word, int64_t bit, int64_t value) {
  if (bit < 0 || bit > 31) return word;
  const int64_t mask = int64_t{1} << bit;
  if (value == 1) return word | mask;
  if (value == 0) return word & ~mask;
  return word;
}
