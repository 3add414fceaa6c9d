/*
 * Checks opening, closing and polling the FTDI link against the fake D2XX library. The fake
 * records each call as text and keeps the bytes written, so the tests can compare exact call
 * sequences and frames. Beside these they check status_USB, the time stamps and the message boxes,
 * with the clock replaced where a time matters. An open runs from loading the library through
 * finding the device to setting it up, and the failure table stops it at different stages.
 */
#include "links/ftdi_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ftdi_fixture.h"
#include "links/links_state.h"
#include "platform/files.h"
#include "platform/ftdi.h"

namespace {

using ftditest::FtdiTest;
using ftditest::kInstrumentPid;
using ftditest::kInstrumentVid;
using Calls = std::vector<std::string>;

TEST_F(FtdiTest, OpensTheInstrumentFoundAfterItsUsbIdentityIsAdded) {
  // 0403:6015 is not in the driver's own list: only the second count finds it.
  fake_.AddDevice(kInstrumentVid, kInstrumentPid);
  // A standing clock lets both time stamps be compared exactly.
  plat::SetElapsedMsSourceForTest([] { return int64_t{4200}; });

  SGX_OpenFtdi(kSgxOpenBaud);

  // The whole list is compared, so an extra, missing or reordered call fails the test. The
  // settings follow FT_Open because they need its handle.
  EXPECT_EQ(fake_.Calls(),
            (Calls{"FT_CreateDeviceInfoList()", "FT_SetVIDPID(0x0403,0x6015)",
                   "FT_CreateDeviceInfoList()", "FT_GetDeviceInfoDetail(0)", "FT_Open(0)",
                   "FT_SetBaudRate(250000)", "FT_SetDataCharacteristics(8,0,0)",
                   "FT_SetFlowControl(0,0,0)", "FT_SetUSBParameters(32768,32768)",
                   "FT_SetTimeouts(1000,1000)"}));
  EXPECT_EQ(status_USB, 1);
  EXPECT_TRUE(fake_.DeviceOpen());
  EXPECT_EQ(SGX_OpenTime, 4200);
  EXPECT_EQ(SGX_LastGoodTime, 4200);
  EXPECT_TRUE(plat::ShownDialogs().empty());

  // The close uses the handle of the open (the fake refuses any other), and a second
  // close does not reach the library.
  fake_.ClearCalls();
  SGX_CloseFtdi();
  SGX_CloseFtdi();
  EXPECT_EQ(fake_.Calls(), Calls{"FT_Close()"});
  EXPECT_FALSE(fake_.DeviceOpen());
  EXPECT_EQ(status_USB, 0);
}

TEST_F(FtdiTest, FailedOpensReportAndLeaveTheLinkDown) {
  const std::string kNoLibrary = "Error - SGX #0005 | FTD2XX.DLL failed to open.";
  struct Case {
    const char* what;
    std::function<void(sim::FakeD2xx&)> script;
    std::string box;
    // Tells how far the open got: with no device found the library is unloaded again, while a
    // refused FT_Open leaves it loaded.
    bool libraryLoadedAfter;
  } cases[] = {
      {"library missing", [](sim::FakeD2xx&) { plat::SetFtdiLibraryNameForTest("libftd2xx_absent.so"); },
       kNoLibrary, false},
      {"a function missing", [](sim::FakeD2xx&) { plat::SetFtdiLibraryNameForTest("libftd2xx_partial.so"); },
       kNoLibrary, false},
      {"a path instead of a name",
       [](sim::FakeD2xx&) { plat::SetFtdiLibraryNameForTest(ZELO_TEST_BIN_DIR "/sim/d2xx/libftd2xx.so"); },
       kNoLibrary, false},
      {"no device", [](sim::FakeD2xx&) {},
       "Info - SGX #0056 | No USB detected, please check instrument is connected via USB.", false},
      {"open refused",
       [](sim::FakeD2xx& fake) {
         fake.AddDevice(kInstrumentVid, kInstrumentPid);
         fake.Fail("FT_Open", 3);
       },
       "Info - SGX #0004 | No USB. USB instrument port not detected, please check USB "
       "connection and/or powersupply for instrument.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty fake and an unloaded library, so that the open has to load by
    // the name now set. The script must come after these resets, as they would undo it.
    fake_.Reset();
    plat::FtdiUnload();
    plat::SetFtdiLibraryNameForTest("");
    plat::ClearShownDialogs();
    c.script(fake_);
    status_USB = 1;  // as left by an earlier connection: the failure must clear it

    SGX_OpenFtdi(kSgxOpenBaud);

    EXPECT_EQ(Boxes(), Calls{c.box});
    EXPECT_EQ(status_USB, 0);
    EXPECT_FALSE(fake_.DeviceOpen());
    EXPECT_EQ(plat::FtdiIsLoaded(), c.libraryLoadedAfter);
    // A failed open must not go on to configure the port.
    EXPECT_TRUE(fake_.Calls("FT_SetBaudRate").empty());
  }
}

TEST_F(FtdiTest, LibraryInTheWorkingFolderIsRefused) {
  // Same file, found the same way; only the working folder differs.
  ASSERT_TRUE(plat::SetWorkingFolder(ZELO_TEST_BIN_DIR "/sim/d2xx"));
  // The result is kept and checked only after the folder is set back, so a failed expectation
  // cannot leave later tests in the wrong folder. The second load shows that the folder alone
  // caused the refusal.
  const bool loadedThere = plat::FtdiLoad();
  ASSERT_TRUE(plat::SetWorkingFolder(folder_.Path()));
  EXPECT_FALSE(loadedThere);
  EXPECT_TRUE(plat::FtdiLoad());
}

TEST_F(FtdiTest, PollSendsTheCommandFrameOnlyWhenDueAndLinked) {
  int64_t now = 10000;
  plat::SetElapsedMsSourceForTest([&now] { return now; });
  fake_.AddDevice(kInstrumentVid, kInstrumentPid);
  SGX_OpenFtdi(kSgxOpenBaud);
  ASSERT_EQ(status_USB, 1);

  status_USB = 0;
  // The last poll is 1000 ms old, far beyond the 250 ms interval, so only the link status can hold
  // the frame back. A skipped poll must not move LastPollTime either.
  LastPollTime = 9000;
  SGX_PollInstrument(250, 0);
  EXPECT_EQ(fake_.Written(), "");
  EXPECT_EQ(LastPollTime, 9000);

  status_USB = 1;
  // One millisecond short of the interval.
  LastPollTime = now - 249;
  SGX_PollInstrument(250, 0);
  EXPECT_EQ(fake_.Written(), "");

  // Now exactly 250 ms have passed: the limit itself counts as due.
  now += 1;
  SGX_PollInstrument(250, 0);
  // The length is given because the frame starts with zero bytes; without it the string would end
  // at the first one and be empty.
  EXPECT_EQ(fake_.Written(), std::string("\x00\x00\x00\x00\x00\x00\x55\x55", 8));
  EXPECT_EQ(LastPollTime, now);
}

}  // namespace
