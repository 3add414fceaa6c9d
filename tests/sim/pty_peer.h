// A serial instrument on a pseudo-terminal, for tests in-process. The peer creates a
// pty, registers its far end as "COM" + n in the working folder's COM table (the
// test's program folder), checks every 8-byte frame the program sends (check word,
// register-write or command), keeps a register image, and sends back what the test
// scripts: fixed-size packets (once, streamed at a line rate, or in answer to every
// frame), JSON lines, silence, misaligned or corrupted bytes, or a vanished port.
//
// The frame rules are written here again on purpose, independently of the program's
// own builder, so that a fault there shows up as a bad frame here.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// One frame received from the program.
struct PeerFrame {
  std::array<uint8_t, 8> bytes{};
  bool checkOk = false;       // check word matches
  bool registerWrite = false; // bit 7 of byte 0 set
  int64_t address = 0;        // register writes: 15-bit address
  uint32_t value = 0;         // register writes: the value
  int64_t commandWord = -1;   // command frames: the 16-bit word
  int64_t atMs = 0;           // peer clock (ms since the peer started) when complete
};

class PtyPeer {
 public:
  // Creates the pty (raw, so that no byte is translated) and registers it as
  // "COM" + comNumber. Ok() tells whether all of that worked.
  explicit PtyPeer(int64_t comNumber);
  ~PtyPeer();  // stops, closes the pty and removes the COM entry
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool Ok() const { return master_ >= 0; }
  int64_t ComNumber() const { return comNumber_; }
  const std::string& DevicePath() const { return devicePath_; }
  int64_t NowMs() const;  // peer clock

  // --- what the program sent
  std::vector<PeerFrame> Frames() const;
  // The blocks of registers 0..31 written since the last ClearFrames, in order: a block
  // is complete when register 0 is written (the last of a block's writes), and holds
  // the latest value of every register up to then.
  std::vector<std::array<uint32_t, 32>> RegisterBlocks() const;
  size_t FrameCount() const;
  int64_t BadFrameCount() const;
  int64_t PollCount() const;                 // command frames with word 0
  uint32_t Register(int64_t address) const;  // peer's register image (0..32767)
  void ClearFrames();
  // Waits until at least `count` frames arrived; false on time-out.
  bool WaitForFrames(size_t count, int64_t timeoutMs) const;

  // --- what the peer sends (any thread)
  // Writes bytes now (whole, or false after 2 s).
  bool Send(const Bytes& bytes);
  bool SendText(std::string_view text);
  // Streams packets made by `next`(index 0, 1, ...) at `bytesPerSecond` (whole packets
  // as soon as the line would have carried them) until Silence(). 0 = no pacing.
  void Stream(std::function<Bytes(int64_t)> next, int64_t bytesPerSecond);
  void Silence();
  int64_t PacketsStreamed() const { return streamed_.load(); }
  // Called on the peer's thread for every good frame; its bytes are sent back.
  void SetResponder(std::function<Bytes(const PeerFrame&)> responder);

  // --- the port's life
  // The device disappears: the pty is closed, as when a USB adapter is unplugged.
  void Vanish();
  // True while the program holds the far end open.
  bool FarEndOpen() const;
  // Waits until the program has closed its end; false on time-out.
  bool WaitForFarEndClosed(int64_t timeoutMs) const;
  // Waits until the program has closed its end and every byte it sent has been taken
  // into Frames(); false on time-out.
  bool WaitForDrained(int64_t timeoutMs) const;
  // Bytes of a frame begun but not completed (a torn frame once drained).
  size_t PartialBytes() const;

 private:
  void Run();
  void TakeBytes(const uint8_t* bytes, size_t count);
  bool WriteAll(const uint8_t* bytes, size_t count, int64_t timeoutMs);
  void StopThread();

  int64_t comNumber_;
  std::string devicePath_;
  int master_ = -1;
  std::chrono::steady_clock::time_point start_;

  mutable std::mutex lock_;  // frames, registers, partial frame, stream, responder
  std::vector<PeerFrame> frames_;
  std::vector<uint32_t> registers_;
  std::vector<uint8_t> partial_;
  int64_t badFrames_ = 0;
  int64_t polls_ = 0;
  std::function<Bytes(int64_t)> streamNext_;
  int64_t streamRate_ = 0;
  int64_t streamStartMs_ = 0;
  int64_t streamBytesSent_ = 0;
  std::function<Bytes(const PeerFrame&)> responder_;

  std::mutex writeLock_;  // one writer at a time on the pty
  std::atomic<int64_t> streamed_{0};
  std::atomic<bool> taking_{false};  // between a read of the pty and its frames stored
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- packets of the serial instruments (wire layouts of the families)

// Curve-tracer status frame, 32 bytes: status word, calibration word, the signed
// 32-bit sums IC, VC, VR, VB, ten unused bytes, and the check word over words 0..14.
Bytes MakeTrxPacket(uint16_t status, uint16_t calWord, int32_t ic, int32_t vc, int32_t vr, int32_t vb);
// Picoammeter packet, 16 bytes: status word, calibration word, an unused word, the
// 24-bit channel codes (two's complement), a third 24-bit value and the byte sum.
Bytes MakePkmPacket(uint16_t status, uint16_t calWord, int32_t ch1, int32_t ch2, int32_t third = 0);
// The same packet with one bit of its check flipped, so that it fails.
Bytes Corrupted(Bytes packet);
// Power-analyser result message: {"t":"r", member: value, ...} and LF.
std::string MakePwxResultLine(const std::vector<std::pair<std::string, double>>& members);
// Power-analyser sample message: {"t":"s","pts":n,"d":"<base64>"} and LF; the data
// are little-endian 32-bit floats, voltage then current per pair.
std::string MakePwxSampleLine(const std::vector<float>& volts, const std::vector<float>& amps);
std::string Base64(const Bytes& bytes);

}  // namespace sim
