/*
 * Exercises storing text in the instrument's EEPROM against the scripted fake D2XX library:
 * packing into 16-bit words, the file round trip, single failing words and the locking. The text
 * area is the 896 words 128..1023, 1792 bytes; the words below it are the head. EepromTest opens
 * the link before each test, and the tests then compare the fake's memory and recorded calls with
 * the files, the log and the message boxes. Failures are scripted by function name with a number
 * of calls to let through first, so the expected addresses rest on words being handled in
 * ascending order.
 */
#include "links/eeprom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ftdi_fixture.h"
#include "links/ftdi_link.h"
#include "links/links_state.h"
#include "support/program_folder.h"

namespace {

using ftditest::FtdiTest;
using ftditest::kInstrumentPid;
using ftditest::kInstrumentVid;

constexpr unsigned kIoError = 4;

// The low byte comes first: "K1" is 0x4B then 0x31 and gives the word 0x314B. Unpacking drops zero
// bytes wherever they stand, so the padding disappears, but so does a zero inside the text.
TEST(EepromText, PacksTwoBytesPerWordLowFirstAndUnpacksWithoutZeros) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<uint16_t> firstWords;  // the rest must be 0
    std::string unpacked;
  } cases[] = {
      {"ten bytes fill five words", "K1=2\r\nK2=3", {0x314B, 0x323D, 0x0A0D, 0x324B, 0x333D}, "K1=2\r\nK2=3"},
      {"odd length leaves a zero high byte", "abc", {0x6261, 0x0063}, "abc"},
      {"zero bytes vanish on the way back", std::string("\0A", 2), {0x4100}, "A"},
      {"empty", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EepromUserArea words = SGX_PackEepromText(c.text);
    // The whole area is compared, not just the listed words. The assertion stops at the first
    // wrong word instead of reporting hundreds.
    for (size_t i = 0; i < words.size(); ++i) {
      const uint16_t expected = i < c.firstWords.size() ? c.firstWords[i] : 0;
      ASSERT_EQ(words[i], expected) << "word " << i;
    }
    EXPECT_EQ(SGX_UnpackEepromText(words), c.unpacked);
  }
  // A text longer than the area is cut after 1792 bytes.
  std::string longText;
  // Eight bytes more than fit.
  for (int i = 0; i < 1800; ++i) longText += static_cast<char>('a' + i % 26);
  EXPECT_EQ(SGX_UnpackEepromText(SGX_PackEepromText(longText)), longText.substr(0, 1792));
}

class EepromTest : public FtdiTest {
 protected:
  void SetUp() override {
    FtdiTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the code below would go on with an unusable fake.
    if (HasFatalFailure()) return;
    fake_.AddDevice(kInstrumentVid, kInstrumentPid);
    SGX_OpenFtdi(kSgxOpenBaud);
    ASSERT_EQ(status_USB, 1);
    // The open makes library calls of its own; the tests count only what follows.
    fake_.ClearCalls();
  }
};

TEST_F(EepromTest, CalibrationFileRoundTripsThroughTheUserArea) {
  // Ten characters fill words 128..132. The rest of the area must still change from 0xFFFF to 0,
  // or remains of a longer old text would be read back behind the new one.
  for (unsigned w = 0; w < 1024; ++w) fake_.SetEeprom(w, 0xFFFF);  // old contents everywhere
  const std::string cal = "SGX_A=1.25";
  testsupport::WriteAll("SGX_cal.txt", cal);

  EXPECT_EQ(SGX_WriteFileToEeprom("SGX_cal.txt"), 0);
  EXPECT_EQ(fake_.Calls("FT_WriteEE").size(), 896u);
  EXPECT_EQ(fake_.Eeprom(127), 0xFFFF);  // the head is not touched
  EXPECT_EQ(fake_.Eeprom(128), 0x4753);  // "SG"
  EXPECT_EQ(fake_.Eeprom(132), 0x3532);  // "25"
  for (unsigned w = 133; w < 1024; ++w) ASSERT_EQ(fake_.Eeprom(w), 0) << "word " << w;

  EXPECT_EQ(SGX_WriteEepromToFile("dump.txt"), 0);
  EXPECT_EQ(testsupport::ReadAll("dump.txt"), cal);
  EXPECT_TRUE(plat::ShownDialogs().empty());
}

TEST_F(EepromTest, HeadReadStopsAtTheFirstFailedWordAndLogsIt) {
  // Word 129 holds 0x1081 in the device, so reading one word too far would show in the image.
  for (unsigned w = 0; w <= 129; ++w) fake_.SetEeprom(w, static_cast<uint16_t>(0x1000 + w));
  SGX_ReadEeprom();
  for (unsigned w = 0; w <= 128; ++w) ASSERT_EQ(SGX_EepromImage[w], 0x1000 + w) << "word " << w;
  EXPECT_EQ(SGX_EepromImage[129], 0);  // only words 0..128 are read

  // The value 7 tells untouched words apart from those the first read left, such as 0x1005 in word
  // 5.
  std::fill(std::begin(SGX_EepromImage), std::end(SGX_EepromImage), uint16_t{7});
  // Five reads, addresses 0..4, succeed and the sixth fails.
  fake_.Fail("FT_ReadEE", kIoError, 1, /*skip=*/5);
  SGX_ReadEeprom();
  EXPECT_EQ(SGX_EepromImage[4], 0x1004);
  EXPECT_EQ(SGX_EepromImage[5], 7);   // the failed word and all after it keep their values
  EXPECT_EQ(SGX_EepromImage[6], 7);
  EXPECT_NE(testsupport::ReadAll("log.txt").find("FT_ReadEE failed at address 5 ftStatus=4"),
            std::string::npos);
}

TEST_F(EepromTest, RefusedWordsAreReportedAndTheRestStillWritten) {
  testsupport::WriteAll("SGX_cal.txt", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The first ten writes reach words 128..137. A failed write must not end the loop: the message
  // counts 3 refusals out of all 896 words.
  fake_.Fail("FT_WriteEE", kIoError, 3, /*skip=*/10);  // words 138, 139, 140
  plat::ScriptAnswerMessage(plat::kAnswerOk);

  EXPECT_EQ(SGX_WriteFileToEeprom("SGX_cal.txt"), -1);

  ASSERT_EQ(plat::ShownDialogs().size(), 1u);
  EXPECT_EQ(plat::ShownDialogs()[0].title, "Error - SGX EEPROM");
  EXPECT_EQ(plat::ShownDialogs()[0].icon, plat::MessageIcon::Error);
  EXPECT_NE(plat::ShownDialogs()[0].text.find("3 of 896"), std::string::npos);
  EXPECT_NE(testsupport::ReadAll("log.txt").find("FT_WriteEE failed at address 138 ftStatus=4"),
            std::string::npos);
  EXPECT_EQ(fake_.Eeprom(137), 0x4A49);  // "IJ", before the failures
  EXPECT_EQ(fake_.Eeprom(138), 0);
  // Word 141 lies 13 words into the area, so it takes characters 26 and 27 of the text.
  EXPECT_EQ(fake_.Eeprom(141), 0x5251);  // "QR", after them
}

TEST_F(EepromTest, FailedDumpKeepsTheFileOnDisk) {
  testsupport::WriteAll("SGX_cal.txt", "good calibration");
  // The dump fails partway, at word 128 + 300 = 428. The old file survives only if it is not
  // replaced before all the words have been read.
  fake_.Fail("FT_ReadEE", kIoError, 1, /*skip=*/300);
  EXPECT_EQ(SGX_WriteEepromToFile("SGX_cal.txt"), -1);
  EXPECT_EQ(testsupport::ReadAll("SGX_cal.txt"), "good calibration");
  EXPECT_NE(testsupport::ReadAll("log.txt").find("FT_ReadEE failed at address 428"), std::string::npos);
}

// Set by the fake library's call hook: device calls that found FtdiMutex free.
std::atomic<int> gCallsChecked{0};
// Counted on the probe thread, while gCallsChecked is counted on the thread making the device
// call; hence both are atomic.
std::atomic<int> gCallsWithoutMutex{0};

// Runs inside the fake's library calls. Getting the lock here means that nobody held it during the
// call. Calls other than these three are ignored, which keeps the expected total exact.
void CheckMutexHeld(const char* function) {
  const std::string name = function;
  if (name != "FT_ReadEE" && name != "FT_WriteEE" && name != "FT_Close") return;
  // Asked from another thread: the caller's own thread may not test its own lock.
  std::thread probe([] {
    if (FtdiMutex.try_lock()) {
      // Released at once, so that a violation is counted and does not block the next user of the
      // mutex.
      FtdiMutex.unlock();
      ++gCallsWithoutMutex;
    }
  });
  probe.join();
  ++gCallsChecked;
}

TEST_F(EepromTest, EveryEepromCallAndTheCloseHoldFtdiMutex) {
  testsupport::WriteAll("SGX_cal.txt", "x");
  gCallsChecked = 0;
  gCallsWithoutMutex = 0;
  fake_.SetCallHook(&CheckMutexHeld);

  SGX_ReadEeprom();
  SGX_WriteFileToEeprom("SGX_cal.txt");
  SGX_WriteEepromToFile("dump.txt");
  SGX_CloseFtdi();

  fake_.SetCallHook(nullptr);
  // The head read takes 129 words, the restore and the dump 896 each, and the close is one call:
  // 1922. An exact total also shows that the hook really ran.
  EXPECT_EQ(gCallsChecked, 129 + 896 + 896 + 1);
  EXPECT_EQ(gCallsWithoutMutex, 0);
}

TEST_F(EepromTest, CloseOnAnotherThreadStopsTheWritesCleanly) {
  // The comms thread may drop the link while a restore runs: no call may then use
  // the closed handle, and the restore reports the words it could not write.
  testsupport::WriteAll("SGX_cal.txt", "calibration");
  plat::ScriptAnswerMessage(plat::kAnswerOk);
  // The threads may interleave in any way: the close can come before, between or after the writes.
  // So the restore's return value is not checked, and the answer to its error box is scripted
  // although it may not be needed.
  std::thread closer([] { SGX_CloseFtdi(); });
  SGX_WriteFileToEeprom("SGX_cal.txt");
  closer.join();
  EXPECT_EQ(status_USB, 0);
  for (const std::string& call : fake_.Calls()) {
    EXPECT_TRUE(call.rfind("FT_WriteEE(", 0) == 0 || call == "FT_Close()") << call;
  }
  // Every FT_WriteEE came before the FT_Close.
  const auto calls = fake_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "FT_Close()");
}

}  // namespace
