// The pseudo-terminal peer.
#include "sim/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/comports.h"

namespace sim {

namespace {

// A background thread polls the master side of a pseudo-terminal, cuts the incoming bytes into
// 8-byte frames, records them, and writes back the responder's replies and any streamed packets.
// Test threads read the recorded state or wait on it by polling in 1 ms steps. One mutex guards
// frames, registers and stream state; a second lets one writer at a time onto the pty, so a slow
// write does not block readers of the record. The free functions at the end build instrument
// packets and message lines and need no peer.
constexpr size_t kFrameBytes = 8;
constexpr int64_t kRegisters = 32768;
constexpr int kPassMs = 1;
constexpr int64_t kSendTimeoutMs = 2000;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void PutBe16(Bytes& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}

void PutBe32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Keeps the low 24 bits of the two's complement value, so -1 becomes FF FF FF, and a code outside
// the 24-bit range wraps instead of being clipped.
void PutBe24(Bytes& out, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v) & 0xFFFFFFu;
  for (int i = 0; i < 3; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (16 - 8 * i));
}

// The check word is 0x5555 plus the first three words, modulo 65536. For example, 80 01 00 01 00
// 00 writes 0x00010000 to register 1 and needs the check D5 57; a poll of six zero bytes needs 55
// 55. The fields are filled in even when the check fails, so callers look at checkOk first.
PeerFrame DecodeFrame(const uint8_t* b) {
  PeerFrame f;
  std::memcpy(f.bytes.data(), b, kFrameBytes);
  const uint32_t sum = Be16(b) + Be16(b + 2) + Be16(b + 4) + 0x5555u;
  f.checkOk = static_cast<uint16_t>(sum) == Be16(b + 6);
  f.registerWrite = (b[0] & 0x80) != 0;
  if (f.registerWrite) {
    f.address = ((b[0] & 0x7F) << 8) | b[1];
    f.value = (static_cast<uint32_t>(b[2]) << 24) | (static_cast<uint32_t>(b[3]) << 16) |
              (static_cast<uint32_t>(b[4]) << 8) | b[5];
  } else {
    f.commandWord = Be16(b);
  }
  return f;
}

}  // namespace

// Every early return leaves master_ at -1, which is what Ok() tests, and starts no thread.
PtyPeer::PtyPeer(int64_t comNumber)
    : comNumber_(comNumber), start_(std::chrono::steady_clock::now()), registers_(kRegisters, 0) {
  // Non-blocking, so that a full pty gives EAGAIN and WriteAll can time out instead of hanging in
  // write.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) return;
  char name[128] = {};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return;
  }
  // Raw mode from the start, so that bytes sent before the program configures the
  // port are not translated; the pty keeps the settings while the master is open.
  const int far = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (far < 0) {
    ::close(master);
    return;
  }
  termios tio{};
  ::tcgetattr(far, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(far, TCSANOW, &tio);
  ::close(far);
  if (!plat::SetComPortEntry(comNumber, name)) {
    ::close(master);
    return;
  }
  // A non-empty path also tells the destructor that the COM entry exists and has to be removed.
  devicePath_ = name;
  // Set before the thread starts, because Run uses the descriptor without a lock.
  master_ = master;
  thread_ = std::thread([this] { Run(); });
}

// The thread is joined before the descriptor it polls is closed. After Vanish the descriptor is
// already gone, but the COM entry is still removed here.
PtyPeer::~PtyPeer() {
  StopThread();
  if (master_ >= 0) ::close(master_);
  if (!devicePath_.empty()) plat::RemoveComPortEntry(comNumber_);
}

int64_t PtyPeer::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

// Can be called twice, as by Vanish and then the destructor, since a joined thread is no longer
// joinable. It must not be called from the peer's own thread, so not from a responder or a stream
// function: a thread cannot join itself.
void PtyPeer::StopThread() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<PeerFrame> PtyPeer::Frames() const {
  std::lock_guard<std::mutex> hold(lock_);
  return frames_;
}

// Replays a copy of the frames from all zeros, without resetting between blocks. Writes 5=7, 0=1,
// 0=2 give two blocks, both with 7 in register 5. A register not written since ClearFrames reads 0
// here even if Register() still returns its older value.
std::vector<std::array<uint32_t, 32>> PtyPeer::RegisterBlocks() const {
  std::vector<std::array<uint32_t, 32>> blocks;
  std::array<uint32_t, 32> current{};
  for (const PeerFrame& f : Frames()) {
    if (!f.registerWrite || f.address >= 32) continue;
    current[static_cast<size_t>(f.address)] = f.value;
    if (f.address == 0) blocks.push_back(current);
  }
  return blocks;
}

size_t PtyPeer::FrameCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return frames_.size();
}

int64_t PtyPeer::BadFrameCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return badFrames_;
}

int64_t PtyPeer::PollCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return polls_;
}

uint32_t PtyPeer::Register(int64_t address) const {
  std::lock_guard<std::mutex> hold(lock_);
  return (address >= 0 && address < kRegisters) ? registers_[static_cast<size_t>(address)] : 0;
}

// The register image and the bytes of an unfinished frame stay, so clearing in the middle of a
// frame does not shift the frames after it.
void PtyPeer::ClearFrames() {
  std::lock_guard<std::mutex> hold(lock_);
  frames_.clear();
  badFrames_ = 0;
  polls_ = 0;
}

// Frames with a wrong check word count too, since TakeBytes stores them all.
bool PtyPeer::WaitForFrames(size_t count, int64_t timeoutMs) const {
  const int64_t until = NowMs() + timeoutMs;
  while (FrameCount() < count) {
    if (NowMs() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
  }
  return true;
}

// Holding writeLock_ for the whole buffer keeps packets of different threads from mixing. The
// time-out starts once the lock is held, and at least one write is tried. After false, part of the
// bytes may already have gone out.
bool PtyPeer::WriteAll(const uint8_t* bytes, size_t count, int64_t timeoutMs) {
  std::lock_guard<std::mutex> hold(writeLock_);
  if (master_ < 0) return false;
  const int64_t until = NowMs() + timeoutMs;
  size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(master_, bytes + done, count - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    // EAGAIN means the pty is full and EINTR that a signal came in; both are retried until the
    // time-out.
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (NowMs() > until) return false;
    pollfd room{master_, POLLOUT, 0};
    ::poll(&room, 1, kPassMs);
  }
  return true;
}

bool PtyPeer::Send(const Bytes& bytes) { return WriteAll(bytes.data(), bytes.size(), kSendTimeoutMs); }

bool PtyPeer::SendText(std::string_view text) {
  return WriteAll(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kSendTimeoutMs);
}

// Restarts the pacing clock and the packet index. Run calls `next` with lock_ held, so it must not
// call methods that take that mutex, such as Register or Frames; it is not recursive.
void PtyPeer::Stream(std::function<Bytes(int64_t)> next, int64_t bytesPerSecond) {
  std::lock_guard<std::mutex> hold(lock_);
  streamNext_ = std::move(next);
  streamRate_ = bytesPerSecond;
  streamStartMs_ = NowMs();
  streamBytesSent_ = 0;
  streamed_ = 0;
}

// A packet already taken from the stream function may still go out after this returns.
void PtyPeer::Silence() {
  std::lock_guard<std::mutex> hold(lock_);
  streamNext_ = nullptr;
}

// TakeBytes calls the responder under this same lock, so once this returns the old responder is
// neither running nor called again. A responder must not call back into methods that take lock_.
void PtyPeer::SetResponder(std::function<Bytes(const PeerFrame&)> responder) {
  std::lock_guard<std::mutex> hold(lock_);
  responder_ = std::move(responder);
}

// Joining first keeps Run off a closed descriptor, and writeLock_ lets a Send in progress finish.
// Later writes find -1 and fail.
void PtyPeer::Vanish() {
  StopThread();
  std::lock_guard<std::mutex> hold(writeLock_);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

// poll reports POLLHUP even when no events are asked for, so a result of 0 means that the far end
// is open.
bool PtyPeer::FarEndOpen() const {
  if (master_ < 0) return false;
  pollfd probe{master_, 0, 0};
  return ::poll(&probe, 1, 0) == 0 || (probe.revents & POLLHUP) == 0;
}

bool PtyPeer::WaitForFarEndClosed(int64_t timeoutMs) const {
  const int64_t until = NowMs() + timeoutMs;
  while (FarEndOpen()) {
    if (NowMs() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
  }
  return true;
}

bool PtyPeer::WaitForDrained(int64_t timeoutMs) const {
  const int64_t until = NowMs() + timeoutMs;
  for (;;) {
    // Input first, then the reader's state: bytes still queued show as input until
    // the reader has read them, and from then on as `taking_` until they are stored.
    pollfd probe{master_, POLLIN, 0};
    const bool queued = master_ >= 0 && ::poll(&probe, 1, 0) > 0 && (probe.revents & POLLIN) != 0;
    if (!FarEndOpen() && !queued && !taking_) return true;
    if (NowMs() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
  }
}

size_t PtyPeer::PartialBytes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return partial_.size();
}

// Frames are cut at fixed 8-byte steps with no search for a boundary: 20 new bytes give two frames
// and leave 4 for the next call, and one lost byte shifts all that follow. A frame with a bad
// check is stored but changes no register and gets no reply.
void PtyPeer::TakeBytes(const uint8_t* bytes, size_t count) {
  std::vector<Bytes> replies;
  {
    std::lock_guard<std::mutex> hold(lock_);
    partial_.insert(partial_.end(), bytes, bytes + count);
    size_t used = 0;
    for (; partial_.size() - used >= kFrameBytes; used += kFrameBytes) {
      PeerFrame frame = DecodeFrame(partial_.data() + used);
      frame.atMs = NowMs();
      if (!frame.checkOk) {
        ++badFrames_;
      } else if (frame.registerWrite) {
        registers_[static_cast<size_t>(frame.address)] = frame.value;
      } else if (frame.commandWord == 0) {
        ++polls_;
      }
      if (frame.checkOk && responder_) replies.push_back(responder_(frame));
      frames_.push_back(frame);
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(used));
  }
  // Sent after lock_ is released, because a write can wait up to 2 s and other threads need the
  // record meanwhile.
  for (const Bytes& reply : replies) {
    if (!reply.empty()) WriteAll(reply.data(), reply.size(), kSendTimeoutMs);
  }
}

void PtyPeer::Run() {
  uint8_t buffer[4096];
  while (!stop_) {
    pollfd wait{master_, POLLIN, 0};
    ::poll(&wait, 1, kPassMs);
    // Tested before the hang-up, so that bytes the program sent just before closing are still
    // read.
    if ((wait.revents & POLLIN) != 0) {
      taking_ = true;  // before the read, so that a drain wait never sees neither
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got > 0) TakeBytes(buffer, static_cast<size_t>(got));
      taking_ = false;
    } else if ((wait.revents & POLLHUP) != 0) {
      // The program's end is closed (not opened yet, or closed again): the master
      // reports a hang-up at once, so wait instead of spinning. Nobody listens: what
      // the line carried meanwhile is lost, as with a real port, and not queued up
      // for a later reader (a backlog of seconds would keep this thread writing, and
      // deaf to the program's frames, long after the program opens its end).
      std::this_thread::sleep_for(std::chrono::milliseconds(kPassMs));
      std::lock_guard<std::mutex> hold(lock_);
      if (streamNext_ && streamRate_ > 0) {
        // Time without a listener counts as sent: 100 ms at 16000 bytes/s adds 1600 bytes. The
        // maximum keeps a count that is already ahead from going back.
        streamBytesSent_ = std::max(streamBytesSent_, (NowMs() - streamStartMs_) * streamRate_ / 1000);
      }
      continue;
    }

    // Streaming: every packet the line would have carried by now.
    for (;;) {
      Bytes packet;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (!streamNext_) break;
        int64_t allowed = 0;
        if (streamRate_ > 0) {
          allowed = (NowMs() - streamStartMs_) * streamRate_ / 1000;
          // A packet goes out as soon as the count is below the allowance. With 16-byte packets at
          // 1600 bytes/s the first goes at 1 ms and the second at 11 ms, when the allowance
          // reaches 17.
          if (streamBytesSent_ >= allowed) break;
        }
        // The index advances only after a successful write, so a packet that failed is followed by
        // a call with the same index.
        packet = streamNext_(streamed_.load());
        if (packet.empty() && streamRate_ > 0) {
          // A paced instrument that sends nothing now (a stalled simulator): the
          // line stays quiet for this time, and the pass goes back to reading the
          // program's frames instead of asking again until the time is made up.
          streamBytesSent_ = std::max(streamBytesSent_, allowed);
          break;
        }
        streamBytesSent_ += static_cast<int64_t>(packet.size());
      }
      // Unpaced streams give up on a full pty and go on at the next pass.
      if (!WriteAll(packet.data(), packet.size(), streamRate_ > 0 ? kSendTimeoutMs : kPassMs)) break;
      ++streamed_;
      if (streamRate_ == 0) break;  // one packet per pass keeps the reader in the loop
    }
  }
}

// The check is 0x5555 plus the fifteen words before it, modulo 65536, so an all-zero packet ends
// in 55 55.
Bytes MakeTrxPacket(uint16_t status, uint16_t calWord, int32_t ic, int32_t vc, int32_t vr, int32_t vb) {
  Bytes p(32, 0);
  PutBe16(p, 0, status);
  PutBe16(p, 2, calWord);
  PutBe32(p, 4, static_cast<uint32_t>(ic));
  PutBe32(p, 8, static_cast<uint32_t>(vc));
  PutBe32(p, 12, static_cast<uint32_t>(vr));
  PutBe32(p, 16, static_cast<uint32_t>(vb));
  uint32_t sum = 0x5555;
  for (size_t i = 0; i < 30; i += 2) sum += Be16(p.data() + i);
  PutBe16(p, 30, static_cast<uint16_t>(sum));
  return p;
}

// The last byte is the plain sum of the other fifteen, modulo 256. With ch1 = -1 and all else 0
// the sum is 765, which leaves FD.
Bytes MakePkmPacket(uint16_t status, uint16_t calWord, int32_t ch1, int32_t ch2, int32_t third) {
  Bytes p(16, 0);
  PutBe16(p, 0, status);
  PutBe16(p, 2, calWord);
  PutBe24(p, 6, ch1);
  PutBe24(p, 9, ch2);
  PutBe24(p, 12, third);
  uint32_t sum = 0;
  for (size_t i = 0; i < 15; ++i) sum += p[i];
  p[15] = static_cast<uint8_t>(sum);
  return p;
}

// The last byte belongs to the check in both packet formats, so the data stay as they were.
Bytes Corrupted(Bytes packet) {
  if (!packet.empty()) packet.back() ^= 0x01;
  return packet;
}

// Each group of three bytes gives four characters, and a short last group is filled with '=': the
// single byte 0x4D becomes "TQ==".
std::string Base64(const Bytes& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kAlphabet[(triple >> 18) & 63]);
    out.push_back(kAlphabet[(triple >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=');
  }
  return out;
}

// Names go in unescaped, so they must not hold quotes or backslashes, and values must be finite,
// since JSON has no form for infinity or NaN.
std::string MakePwxResultLine(const std::vector<std::pair<std::string, double>>& members) {
  std::string line = "{\"t\":\"r\"";
  for (const auto& [name, value] : members) {
    char number[64];
    std::snprintf(number, sizeof number, "%.9g", value);
    line += ",\"" + name + "\":" + number;
  }
  return line + "}\n";
}

// The longer vector is cut to the shorter: 3 volts and 2 amps give pts 2, 16 data bytes and 24
// Base64 characters.
std::string MakePwxSampleLine(const std::vector<float>& volts, const std::vector<float>& amps) {
  const size_t pairs = std::min(volts.size(), amps.size());
  Bytes data;
  auto putFloat = [&data](float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));  // little-endian
  };
  for (size_t k = 0; k < pairs; ++k) {
    putFloat(volts[k]);
    putFloat(amps[k]);
  }
  return "{\"t\":\"s\",\"pts\":" + std::to_string(pairs) + ",\"d\":\"" + Base64(data) + "\"}\n";
}

}  // namespace sim
