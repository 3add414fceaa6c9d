// Serial ports opened by COM number, on pseudo-terminals standing in for devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/comports.h"
#include "platform/serial.h"
#include "sim/pty_peer.h"
#include "support/program_folder.h"
#include "support/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kObject = 3;
constexpr int64_t kOtherObject = 4;
constexpr int64_t kCom = 7;
constexpr int64_t kBaud = 115200;

class SerialPortTest : public ::testing::Test {
 protected:
  void TearDown() override {
    plat::CloseSerialPort(kObject);
    plat::CloseSerialPort(kOtherObject);
  }

  // Waits until `count` bytes are queued on the object.
  static bool WaitQueued(int64_t count) {
    return testsupport::WaitFor([count] { return plat::SerialBytesWaiting(kObject) >= count; });
  }

  testsupport::ProgramFolder folder_;
};

TEST_F(SerialPortTest, CarriesBytesBothWaysAndNeverWaitsForInput) {
  sim::PtyPeer peer(kCom);
  ASSERT_TRUE(peer.Ok());
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kBaud));
  EXPECT_TRUE(plat::IsSerialPortOpen(kObject));
  EXPECT_TRUE(peer.FarEndOpen());

  // Nothing queued: a read returns at once with nothing.
  uint8_t buffer[64] = {};
  const auto before = Clock::now();
  EXPECT_EQ(plat::ReadSerialPort(kObject, buffer, sizeof buffer), 0);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50));

  // Raw bytes, including the ones a terminal would translate (CR, LF, XON, XOFF).
  const sim::Bytes sent = {0x0D, 0x0A, 0x11, 0x13, 0x00, 0xFF, 0x7F, 0x03};
  ASSERT_TRUE(peer.Send(sent));
  ASSERT_TRUE(WaitQueued(8));
  EXPECT_EQ(plat::SerialBytesWaiting(kObject), 8);
  EXPECT_EQ(plat::ReadSerialPort(kObject, buffer, 5), 5);  // at most what was asked
  EXPECT_EQ(plat::ReadSerialPort(kObject, buffer + 5, sizeof buffer - 5), 3);
  EXPECT_EQ(sim::Bytes(buffer, buffer + 8), sent);

  const uint8_t poll[8] = {0, 0, 0, 0, 0, 0, 0x55, 0x55};
  EXPECT_EQ(plat::WriteSerialPort(kObject, poll, 8), 8);
  ASSERT_TRUE(peer.WaitForFrames(1, testsupport::kWaitLimitMs));
  EXPECT_EQ(peer.PollCount(), 1);

  plat::CloseSerialPort(kObject);
  EXPECT_FALSE(plat::IsSerialPortOpen(kObject));
  EXPECT_TRUE(peer.WaitForFarEndClosed(testsupport::kWaitLimitMs));
  EXPECT_EQ(plat::WriteSerialPort(kObject, poll, 8), 0);  // a closed port takes nothing
}

TEST_F(SerialPortTest, RefusesWhatIsNotAFreeSerialDevice) {
  sim::PtyPeer peer(kCom);
  ASSERT_TRUE(peer.Ok());
  testsupport::WriteAll(folder_.Path() + "plain.txt", "not a device");
  ASSERT_TRUE(plat::SetComPortEntry(20, folder_.Path() + "plain.txt"));
  ASSERT_TRUE(plat::SetComPortEntry(21, "/dev/null"));  // a character device, not a terminal
  ASSERT_TRUE(plat::SetComPortEntry(22, folder_.Path() + "missing"));

  struct Case {
    const char* what;
    int64_t object;
    int64_t com;
    int64_t baud;
    plat::SerialOpenError want;
  };
  const Case cases[] = {
      {"regular file", kObject, 20, kBaud, plat::SerialOpenError::NotCharacterDevice},
      {"character device that is no terminal", kObject, 21, kBaud, plat::SerialOpenError::NotCharacterDevice},
      {"entry whose device is missing", kObject, 22, kBaud, plat::SerialOpenError::NoSuchPort},
      {"number without an entry", kObject, 250, kBaud, plat::SerialOpenError::NoSuchPort},
      {"number out of range", kObject, 0, kBaud, plat::SerialOpenError::NoSuchPort},
      {"rate the driver does not have", kObject, kCom, 123456, plat::SerialOpenError::UnsupportedBaud},
      {"object out of range", plat::kSerialPortObjects, kCom, kBaud, plat::SerialOpenError::BadObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::SerialOpenError error = plat::SerialOpenError::None;
    EXPECT_FALSE(plat::OpenSerialPort(c.object, c.com, c.baud, &error));
    EXPECT_EQ(error, c.want);
    EXPECT_FALSE(plat::IsSerialPortOpen(c.object));
  }

  // Exclusive: a second object cannot open the device while the first holds it, and
  // can once it is closed.
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kBaud));
  plat::SerialOpenError error = plat::SerialOpenError::None;
  EXPECT_FALSE(plat::OpenSerialPort(kOtherObject, kCom, kBaud, &error));
  EXPECT_EQ(error, plat::SerialOpenError::Busy);
  plat::CloseSerialPort(kObject);
  EXPECT_TRUE(plat::OpenSerialPort(kOtherObject, kCom, kBaud));
}

TEST_F(SerialPortTest, AVanishedDeviceReadsAsClosed) {
  sim::PtyPeer peer(kCom);
  ASSERT_TRUE(peer.Ok());
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kBaud));
  ASSERT_TRUE(peer.Send({1, 2, 3}));
  ASSERT_TRUE(WaitQueued(3));

  peer.Vanish();
  EXPECT_FALSE(plat::IsSerialPortOpen(kObject));
  EXPECT_EQ(plat::SerialBytesWaiting(kObject), 0);
  uint8_t buffer[8];
  EXPECT_EQ(plat::ReadSerialPort(kObject, buffer, sizeof buffer), 0);
  EXPECT_EQ(plat::WriteSerialPort(kObject, buffer, sizeof buffer), 0);
  plat::CloseSerialPort(kObject);  // still releases the device
  EXPECT_FALSE(plat::IsSerialPortOpen(kObject));
}

TEST_F(SerialPortTest, CloseOnOneThreadWhileAnotherWritesLeavesWholeWrites) {
  sim::PtyPeer peer(kCom);
  ASSERT_TRUE(peer.Ok());
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kBaud));

  std::atomic<bool> stop{false};
  std::atomic<int64_t> accepted{0};
  std::atomic<int64_t> refused{0};
  std::thread writer([&] {
    const uint8_t poll[8] = {0, 0, 0, 0, 0, 0, 0x55, 0x55};
    while (!stop) {
      const int64_t n = plat::WriteSerialPort(kObject, poll, 8);
      EXPECT_TRUE(n == 0 || n == 8);
      if (n == 8) ++accepted;
      if (n == 0) ++refused;
    }
  });
  ASSERT_TRUE(peer.WaitForFrames(20, testsupport::kWaitLimitMs));
  plat::CloseSerialPort(kObject);
  const int64_t atClose = accepted;
  // The writer goes on writing to the closed port for a while.
  EXPECT_TRUE(testsupport::WaitFor([&refused] { return refused >= 20; }));
  stop = true;
  writer.join();

  // Nothing was taken after the close (a write that held the lock as the close came
  // may have been counted just after it was read).
  EXPECT_LE(accepted, atClose + 1);
  ASSERT_TRUE(peer.WaitForFarEndClosed(testsupport::kWaitLimitMs));
  // The last bytes reach the peer.
  EXPECT_TRUE(testsupport::WaitFor([&] { return peer.PollCount() == accepted; }))
      << peer.PollCount() << " of " << accepted << " polls arrived";
  EXPECT_EQ(peer.BadFrameCount(), 0);
}

// A device that takes nothing (its far end never reads): a write gives up after the
// stall bound with what the driver took, instead of holding the port lock for ever.
TEST_F(SerialPortTest, AWriteToAStalledDeviceGivesUp) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  char name[128] = {};
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
  ASSERT_TRUE(plat::SetComPortEntry(kCom, name));
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kBaud));

  const std::vector<uint8_t> block(4 * 1024 * 1024, 0x5A);  // far more than a pty holds
  auto write = std::async(std::launch::async, [&] {
    return plat::WriteSerialPort(kObject, block.data(), static_cast<int64_t>(block.size()));
  });
  const bool returned = write.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) ::close(master);  // frees a write stuck in the driver, so the test ends
  const int64_t written = write.get();
  EXPECT_TRUE(returned) << "the write did not give up";
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int64_t>(block.size()));

  // The port lock is free again: another thread's close is not held up.
  const auto before = Clock::now();
  plat::CloseSerialPort(kObject);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500));
  if (returned) ::close(master);
}

// A device that takes a few bytes now and then never stalls for the stall bound, yet
// must not hold the port lock for as long as it likes: the whole write is bounded by
// a deadline from its size, and it is given up only between two frames.
TEST_F(SerialPortTest, AWriteToASlowDeviceEndsAtItsDeadlineBetweenFrames) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  char name[128] = {};
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
  ASSERT_TRUE(plat::SetComPortEntry(kCom, name));
  // At 4 Mbit/s the 160000 bytes below take 400 ms on the line: a deadline of about
  // 1 s. The device reads 4096 bytes every 200 ms, so the whole block would take it
  // several seconds once the pty's own buffer is full.
  constexpr int64_t kFastBaud = 4000000;
  ASSERT_TRUE(plat::OpenSerialPort(kObject, kCom, kFastBaud));
  std::atomic<bool> stop{false};
  std::thread device([&] {
    std::vector<char> buffer(4096);
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (::read(master, buffer.data(), buffer.size()) < 0 && errno != EAGAIN) break;
    }
  });
  ASSERT_EQ(::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK), 0);

  constexpr int64_t kFrame = 8;
  const std::vector<uint8_t> block(160000, 0x5A);
  const auto before = Clock::now();
  const int64_t written = plat::WriteSerialPort(kObject, block.data(), static_cast<int64_t>(block.size()), kFrame);
  const auto took = Clock::now() - before;
  stop = true;
  device.join();
  ::close(master);

  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int64_t>(block.size()));
  EXPECT_EQ(written % kFrame, 0) << "given up inside a frame";
  // The deadline (about 1 s) and one stall bound at most to finish a frame.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
}

}  // namespace
