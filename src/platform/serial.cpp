// Serial ports over the Linux terminal interface (termios), one lock per port object.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/comports.h"

namespace plat {

namespace {

struct Port {
  std::mutex lock;    // held around every use of fd, gone, baud and the bell
  int fd = -1;        // open device, -1 when closed
  bool gone = false;  // the device went away; fd stays open until CloseSerialPort
  int64_t baud = 0;   // rate of the open device (bits per second)
  // A pipe that ends WaitSerialInput: a byte written to bell[1] makes bell[0]
  // readable. Made at the first use, kept for the life of the process.
  int bell[2] = {-1, -1};
};

constexpr int64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

// The whole-call bound of a write of `count` bytes at `baud`.
std::chrono::milliseconds WriteAllowance(int64_t count, int64_t baud) {
  const int64_t lineMs = baud > 0 ? count * kBitsPerByte * 1000 / baud : 0;
  return std::chrono::milliseconds(kSerialWriteBaseMs + 2 * lineMs);
}

std::array<Port, kSerialPortObjects>& Ports() {
  static std::array<Port, kSerialPortObjects> ports;
  return ports;
}

bool ValidObject(int64_t port) { return port >= 0 && port < kSerialPortObjects; }

// Errors by which the terminal driver says that the device is no longer there.
bool DeviceGoneError(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// The terminal driver's speed constant for a rate; B0 when it has none.
speed_t SpeedConstant(int64_t baud) {
  struct Rate {
    int64_t baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {
      {1200, B1200},       {2400, B2400},       {4800, B4800},       {9600, B9600},
      {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
      {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
      {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
      {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000},
      {4000000, B4000000},
  };
  for (const Rate& rate : kRates) {
    if (rate.baud == baud) return rate.speed;
  }
  return B0;
}

// Notes a hang-up of the device (USB adapter unplugged, far end of a pseudo-terminal
// closed). Port lock held.
void CheckHangupLocked(Port& p) {
  if (p.fd < 0 || p.gone) return;
  pollfd probe{p.fd, 0, 0};
  if (::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    p.gone = true;
  }
}

// Makes the object's bell when it has none; false when no pipe can be made. Port lock
// held.
bool BellLocked(Port& p) {
  if (p.bell[0] >= 0) return true;
  int ends[2];
  if (::pipe(ends) != 0) return false;
  for (int end : ends) {
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  p.bell[0] = ends[0];
  p.bell[1] = ends[1];
  return true;
}

// Rings the bell: a sleeping WaitSerialInput returns. A full pipe already rings.
void RingLocked(Port& p) {
  if (!BellLocked(p)) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t put = ::write(p.bell[1], &byte, 1);
}

void CloseLocked(Port& p) {
  // The waiting reader wakes before the descriptor it polls goes away.
  if (p.fd >= 0) RingLocked(p);
  if (p.fd >= 0) ::close(p.fd);  // also drops the flock
  p.fd = -1;
  p.gone = false;
  p.baud = 0;
}

// Raw 8N1 without handshake; reads return at once with what is queued (VMIN 0,
// VTIME 0), so that no read ever waits.
bool ApplyLineSettings(int fd, speed_t speed) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Opens and configures the device; returns the descriptor or -1 with *error set.
int OpenDevice(const std::string& path, speed_t speed, SerialOpenError* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    *error = SerialOpenError::NoSuchPort;
    return -1;
  }
  if (!S_ISCHR(st.st_mode)) {
    *error = SerialOpenError::NotCharacterDevice;
    return -1;
  }
  // Non-blocking so that the open does not wait for a carrier on the modem lines.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == EBUSY                                     ? SerialOpenError::Busy
             : (errno == ENOENT || DeviceGoneError(errno))      ? SerialOpenError::NoSuchPort
                                                                 : SerialOpenError::Failed;
    return -1;
  }
  // The path may have changed between stat and open: test what was really opened.
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || ::isatty(fd) == 0) {
    ::close(fd);
    *error = SerialOpenError::NotCharacterDevice;
    return -1;
  }
  // Exclusive: the lock keeps out cooperating programs (and privileged ones, which
  // TIOCEXCL does not stop); TIOCEXCL keeps out every other unprivileged open.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    *error = SerialOpenError::Busy;
    return -1;
  }
  ::ioctl(fd, TIOCEXCL);
  if (!ApplyLineSettings(fd, speed)) {
    ::close(fd);
    *error = SerialOpenError::Failed;
    return -1;
  }
  // The descriptor stays non-blocking: reads never wait anyway (VMIN 0), and a write
  // waits in poll() with a bound instead of inside the driver without one.
  // Pseudo-terminals have no modem lines and refuse this; real adapters raise both.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);
  // A fresh open starts with empty queues: bytes left from an earlier session of the
  // same device would only misalign the first packets.
  ::tcflush(fd, TCIOFLUSH);
  return fd;
}

}  // namespace

bool OpenSerialPort(int64_t port, int64_t comNumber, int64_t baud, SerialOpenError* error) {
  SerialOpenError ignored = SerialOpenError::None;
  SerialOpenError* result = error != nullptr ? error : &ignored;
  *result = SerialOpenError::None;
  if (!ValidObject(port)) {
    *result = SerialOpenError::BadObject;
    return false;
  }
  Port& p = Ports()[static_cast<size_t>(port)];
  {
    // Closed first, so that reopening the same device is not refused as busy.
    std::lock_guard<std::mutex> hold(p.lock);
    CloseLocked(p);
  }
  std::string path = ComPortDevice(comNumber);
  if (path.empty() && comNumber >= 1 && comNumber <= kMaxComNumber) {
    std::vector<ScannedComPort> found;
    ScanSerialPorts(found);  // numbers devices that have none yet
    path = ComPortDevice(comNumber);
  }
  if (path.empty()) {
    *result = SerialOpenError::NoSuchPort;
    return false;
  }
  const speed_t speed = SpeedConstant(baud);
  if (speed == B0) {
    *result = SerialOpenError::UnsupportedBaud;
    return false;
  }
  std::lock_guard<std::mutex> hold(p.lock);
  CloseLocked(p);
  const int fd = OpenDevice(path, speed, result);
  if (fd < 0) return false;
  p.fd = fd;
  p.gone = false;
  p.baud = baud;
  RingLocked(p);   // a reader asleep on the closed object starts now
  return true;
}

bool IsSerialPortOpen(int64_t port) {
  if (!ValidObject(port)) return false;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  CheckHangupLocked(p);
  return p.fd >= 0 && !p.gone;
}

int64_t SerialBytesWaiting(int64_t port) {
  if (!ValidObject(port)) return 0;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  if (p.fd < 0 || p.gone) return 0;
  int queued = 0;
  if (::ioctl(p.fd, FIONREAD, &queued) != 0) {
    if (DeviceGoneError(errno)) p.gone = true;
    return 0;
  }
  return queued > 0 ? queued : 0;
}

int64_t ReadSerialPort(int64_t port, void* bytes, int64_t count) {
  if (!ValidObject(port) || bytes == nullptr || count <= 0) return 0;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  if (p.fd < 0 || p.gone) return 0;
  for (;;) {
    const ssize_t got = ::read(p.fd, bytes, static_cast<size_t>(count));
    if (got > 0) return got;
    if (got == 0) return 0;  // nothing queued (VMIN 0) or hung up (seen by IsSerialPortOpen)
    if (errno == EINTR) continue;
    if (DeviceGoneError(errno)) p.gone = true;
    return 0;
  }
}

int64_t WriteSerialPort(int64_t port, const void* bytes, int64_t count, int64_t unitBytes) {
  if (!ValidObject(port) || bytes == nullptr || count <= 0) return 0;
  if (unitBytes < 1) unitBytes = 1;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  if (p.fd < 0 || p.gone) return 0;
  const auto* from = static_cast<const uint8_t*>(bytes);
  int64_t done = 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + WriteAllowance(count, p.baud);
  // A unit begun at the deadline may still be finished, within one more stall bound.
  const auto hardEnd = deadline + std::chrono::milliseconds(kSerialWriteStallMs);
  // The stall bound runs from the last byte the device took.
  auto stallEnd = start + std::chrono::milliseconds(kSerialWriteStallMs);
  while (done < count) {
    const auto now = Clock::now();
    if ((done % unitBytes == 0 && now >= deadline) || now >= hardEnd) break;  // too slow
    const ssize_t put = ::write(p.fd, from + done, static_cast<size_t>(count - done));
    if (put > 0) {
      done += put;
      stallEnd = Clock::now() + std::chrono::milliseconds(kSerialWriteStallMs);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Output queue full: wait for room, but not past a bound.
      const auto until = std::min(stallEnd, done % unitBytes == 0 ? deadline : hardEnd);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) break;  // stalled: what was taken so far is the result
      pollfd room{p.fd, POLLOUT, 0};
      ::poll(&room, 1, static_cast<int>(left.count()) + 1);
      continue;
    }
    if (put < 0 && DeviceGoneError(errno)) p.gone = true;
    break;  // gone, or an error that a retry would not cure
  }
  return done;
}

void CloseSerialPort(int64_t port) {
  if (!ValidObject(port)) return;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  CloseLocked(p);
}

SerialWait WaitSerialInput(int64_t port, int64_t ms, bool input) {
  if (!ValidObject(port)) return SerialWait::Gone;
  Port& p = Ports()[static_cast<size_t>(port)];
  pollfd fds[2] = {{-1, POLLIN, 0}, {-1, POLLIN, 0}};
  bool gone = false;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (!BellLocked(p)) return SerialWait::Gone;
    fds[0].fd = p.bell[0];
    gone = p.fd < 0 || p.gone;
    if (!gone && input) fds[1].fd = p.fd;   // a negative descriptor is not polled
  }
  const int timeout = static_cast<int>(std::clamp<int64_t>(ms, 0, 60000));
  const int ready = ::poll(fds, 2, timeout);
  if (ready <= 0) return gone ? SerialWait::Gone : SerialWait::Timeout;   // EINTR too
  if ((fds[0].revents & POLLIN) != 0) {
    char drain[64];
    while (::read(fds[0].fd, drain, sizeof drain) > 0) {
    }
    return SerialWait::Interrupted;
  }
  if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.fd == fds[1].fd) p.gone = true;
    return SerialWait::Gone;
  }
  return SerialWait::Input;
}

void InterruptSerialWait(int64_t port) {
  if (!ValidObject(port)) return;
  Port& p = Ports()[static_cast<size_t>(port)];
  std::lock_guard<std::mutex> hold(p.lock);
  RingLocked(p);
}

std::string SerialPortName(int64_t comNumber) { return "COM" + std::to_string(comNumber); }

}  // namespace plat
