// COM-port enumeration: the table rows and their string routines.
#include <gtest/gtest.h>

#include <string>

#include "links/com_scan.h"
#include "platform/comports.h"
#include "support/program_folder.h"

namespace {

// The result is the text between the first and the second backslash, or up to the end if there is
// no second. A leading backslash counts as the first, and two in a row enclose an empty part.
TEST(ComScan, SecondPathComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"USB\\VID_1A86&PID_7523\\5&2A0E&0&2", "VID_1A86&PID_7523"},
      {"ROOT\\PORTS", "PORTS"},
      {"no backslash", ""},
      {"\\leading", "leading"},
      {"A\\\\B", ""},
      {"", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ALL_GetSecondPathComponent(text), want) << text;
}

// The flag needs vendor 1A86 and product 7523 together; the revision plays no part.
TEST(ComScan, Ch340Flag) {
  const std::pair<const char*, const char*> cases[] = {
      {"USB\\VID_1A86&PID_7523&REV_0264", "Yes"},
      {"usb\\vid_1a86&pid_7523&rev_0254", "Yes"},  // letter case does not matter
      {"USB\\VID_1A86&PID_5523&REV_0264", "No"},   // the vendor alone is not enough
      {"USB\\VID_0403&PID_7523", "No"},
      {"", "No"},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(ALL_GetCh340Flag(id), want) << id;
}

// The port number 5 appears only in the friendly name, as "(COM5)". The vendor part is cut from
// the instance id, the third text, and so lacks the revision that the hardware id carries.
TEST(ComScan, RowCarriesTheTextsTheVendorPartAndTheFlag) {
  const plat::SerialDeviceInfo ch340{"/dev/ttyUSB0", "usb",       "1-2",      "1a86",
                                     "7523",         "0264",      "",         "USB Serial",
                                     "1-2:1.0",      "USB\\VID_1D6B&PID_0002\\usb1"};
  const ComPortRow row = ALL_MakeComPortRow(plat::BuildComPortTexts(ch340, 5));
  EXPECT_EQ(row, (ComPortRow{"USB Serial (COM5)", "USB\\VID_1A86&PID_7523&REV_0264",
                             "USB\\VID_1A86&PID_7523\\1-2:1.0", "1-2:1.0", "/dev/ttyUSB0",
                             "USB\\VID_1D6B&PID_0002\\usb1", "VID_1A86&PID_7523", "Yes"}));
}

// Whatever this machine has: the listed rows name their COM numbers, which the table
// file now holds, and every row after them is empty.
TEST(ComScan, ScanFillsRowsInOrderAndEmptiesTheRest) {
  // Gives the scan a folder of its own for the table file.
  testsupport::ProgramFolder folder;
  ComPortTable table;
  // Filled beforehand, so that a row the scan forgets to empty is noticed.
  for (ComPortRow& row : table) row.fill("stale");
  const int64_t listed = ALL_ScanComPorts(table);
  // Zero is valid, as a machine may have no ports. The upper bound is asserted because the count
  // decides which rows are read as listed.
  ASSERT_GE(listed, 0);
  ASSERT_LE(listed, kComPortRows);
  for (int64_t r = 0; r < kComPortRows; ++r) {
    const ComPortRow& row = table[static_cast<size_t>(r)];
    if (r >= listed) {
      EXPECT_EQ(row, ComPortRow{}) << "row " << r;
      continue;
    }
    const std::string& name = row[kComFieldFriendlyName];
    // The last "(COM" is taken, since the device's own description might contain the same text.
    // Skipping its four characters leaves "5)" for COM5, and the conversion stops at the bracket.
    const size_t open = name.rfind("(COM");
    ASSERT_NE(open, std::string::npos) << name;
    const int64_t number = std::stoll(name.substr(open + 4));
    // The number must lead back to a device, which shows that the scan stored the assignment and
    // did not just print it.
    EXPECT_NE(plat::ComPortDevice(number), "") << name;
    EXPECT_EQ(row[kComFieldVidPid], ALL_GetSecondPathComponent(row[kComFieldInstanceId]));
  }
}

}  // namespace
