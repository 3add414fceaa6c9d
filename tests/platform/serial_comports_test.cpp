// The COM-number table and the texts of the COM-port scan.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/comports.h"
#include "support/child_process.h"
#include "support/program_folder.h"

namespace {

// A bad line is skipped without spoiling the rest. The prefix may be in lower case, blanks around
// the name and the path are dropped, and numbers run from 1 to 255. Writing sorts by number, uses
// capitals and ends each line with CR LF.
TEST(ComPortTable, ParsesOnlyWellFormedLinesAndWritesThemBackInOrder) {
  const std::vector<std::string> lines = {
      "COM7=/dev/serial/by-id/usb-first",
      "com3 = /dev/ttyS0 ",
      "COM0=/dev/zero-is-no-number",
      "COM256=/dev/beyond-the-last",
      "COMx=/dev/not-a-number",
      "COM4=",
      "no equals sign",
      "",
      "COM7=/dev/serial/by-id/usb-later",  // a later line for the same number wins
  };
  const plat::ComPortMap table = plat::ParseComPortTable(lines);
  EXPECT_EQ(table, (plat::ComPortMap{{3, "/dev/ttyS0"}, {7, "/dev/serial/by-id/usb-later"}}));
  EXPECT_EQ(plat::FormatComPortTable(table),
            "COM3=/dev/ttyS0\r\nCOM7=/dev/serial/by-id/usb-later\r\n");
}

// With 1, 2 and 4 taken the answer is 3, not 5. Zero means that no number is free, which is
// unambiguous because COM0 is not a valid entry.
TEST(ComPortTable, LowestFreeNumberFillsGapsFromOne) {
  EXPECT_EQ(plat::LowestFreeComNumber({}), 1);
  EXPECT_EQ(plat::LowestFreeComNumber({{1, "a"}, {2, "b"}, {4, "d"}}), 3);
  plat::ComPortMap full;
  for (int64_t n = 1; n <= plat::kMaxComNumber; ++n) full[n] = "x";
  EXPECT_EQ(plat::LowestFreeComNumber(full), 0);
}

// The kind of link decides, not its place in the list: by-id first, then by-path, and the bare
// node when neither is there. The optional third argument lists links that must not be used.
TEST(ComPortTable, StableNamePrefersById) {
  const std::string node = "/dev/ttyUSB0";
  const std::string byPath = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
  const std::string byId = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
  EXPECT_EQ(plat::ChooseStableDevicePath(node, {byPath, byId}), byId);
  EXPECT_EQ(plat::ChooseStableDevicePath(node, {"/dev/other-link", byPath}), byPath);
  EXPECT_EQ(plat::ChooseStableDevicePath(node, {}), node);
  // Two identical adapters without a serial number claim the same by-id link: each is
  // then named by its port, so that both keep a number of their own.
  EXPECT_EQ(plat::ChooseStableDevicePath(node, {byPath, byId}, {byId}), byPath);
  // With its only link ruled out, the device falls back to its node name.
  EXPECT_EQ(plat::ChooseStableDevicePath(node, {byId}, {byId}), node);
}

// The steps build on one another through the table stored in the program folder. Each result
// stands at the same index as its device in the argument.
TEST(ComPortTable, NumbersStayWithTheirDevicesAndFreedNumbersAreReused) {
  testsupport::ProgramFolder folder;
  const std::string a = "/dev/serial/by-id/usb-a", b = "/dev/serial/by-id/usb-b";
  const std::string c = "/dev/serial/by-id/usb-c", d = "/dev/serial/by-id/usb-d";

  EXPECT_EQ(plat::AssignComNumbers({a, b}), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(testsupport::ReadAll(folder.Path() + "settings/comports.txt"),
            "COM1=" + a + "\r\nCOM2=" + b + "\r\n");
  // Known devices keep their numbers in any order; a new one gets the next free.
  EXPECT_EQ(plat::AssignComNumbers({b, c, a}), (std::vector<int64_t>{2, 3, 1}));
  EXPECT_EQ(plat::ComPortDevice(3), c);

  // Frees the number of device a. The next call names only d, which takes 1, while b and c keep 2
  // and 3 although they are absent from that call.
  ASSERT_TRUE(plat::RemoveComPortEntry(1));
  EXPECT_EQ(plat::ComPortDevice(1), "");
  EXPECT_EQ(plat::AssignComNumbers({d}), (std::vector<int64_t>{1}));
  // A hand-made entry is kept and its number is not handed out again.
  ASSERT_TRUE(plat::SetComPortEntry(4, "/dev/pts/99"));
  // Taken by now are 1 (d), 2 (b), 3 (c) and 4 (the hand-made entry), so the new device gets 5.
  EXPECT_EQ(plat::AssignComNumbers({"/dev/serial/by-id/usb-e"}), (std::vector<int64_t>{5}));
  EXPECT_EQ(plat::ComPortDevice(4), "/dev/pts/99");
}

// A table the program may not read is not replaced by one that drops its entries.
TEST(ComPortTable, AnUnreadableTableIsNeverReplaced) {
  testsupport::ProgramFolder folder;
  const std::string table = "COM1=/dev/serial/by-id/usb-a\r\nCOM7=/dev/pts/3\r\n";
  testsupport::WriteAll("settings/comports.txt", table);
  // Both folders are opened to everyone so that only the file's own mode 0 stands in the way. A
  // process that can write to the folder could still replace the file by renaming another over it,
  // and that is what must not happen.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod("settings", 0777), 0);
  ASSERT_EQ(::chmod("settings/comports.txt", 0), 0);
  // Root can read a file whatever its mode, so the calls are made in a child without such rights.
  // A failed EXPECT there would not reach this process, so the child reports through its exit
  // status alone.
  const testsupport::ChildEnd end = testsupport::RunChildWithoutRights([] {
    // Zero in the result marks a device that got no number. All four calls must fail, the lookup
    // by giving an empty path.
    const bool refused = plat::AssignComNumbers({"/dev/serial/by-id/usb-new"}) == std::vector<int64_t>{0} &&
                         !plat::SetComPortEntry(9, "/dev/pts/9") && !plat::RemoveComPortEntry(7) &&
                         plat::ComPortDevice(7).empty();
    _exit(refused ? 0 : 1);
  });
  ::chmod("settings/comports.txt", 0644);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // Compared as whole text, so a table rewritten with the same entries but other bytes would fail
  // too. It can be read only after the mode is restored above.
  EXPECT_EQ(testsupport::ReadAll("settings/comports.txt"), table);
}

// The instance id is the hardware id without its revision, followed by the serial number or, if
// that is empty, by the location.
TEST(ComPortTexts, BuiltFromTheDeviceAndItsNumber) {
  struct Case {
    const char* what;
    // The rows fill these structs by position and with plain strings, so a reordered member would
    // still compile but put texts in the wrong fields.
    plat::SerialDeviceInfo device;
    int64_t com;
    plat::ComPortTexts want;
  };
  // Vendor and product ids are put in capitals and the revision is padded to four digits: "1a86"
  // becomes 1A86 and "264" becomes 0264. The "pnp" row has no ids, so its bus and location form
  // both the hardware and the instance id, and a stock name replaces the empty product text.
  const Case cases[] = {
      {"CH340 without a serial number: identified by its location",
       {"/dev/ttyUSB0", "usb", "1-1.2", "1a86", "7523", "264", "", "USB Serial", "1-1.2:1.0",
        "USB\\VID_1D6B&PID_0002\\usb1"},
       5,
       {"USB Serial (COM5)", "USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523\\1-1.2:1.0",
        "1-1.2:1.0", "/dev/ttyUSB0", "USB\\VID_1D6B&PID_0002\\usb1"}},
      {"FTDI adapter with a serial number",
       {"/dev/ttyUSB1", "usb", "3-2", "0403", "6001", "0600", "A50285BI", "FT232R USB UART", "3-2:1.0",
        "USB\\VID_8087&PID_0024\\3-1"},
       12,
       {"FT232R USB UART (COM12)", "USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001\\A50285BI",
        "3-2:1.0", "/dev/ttyUSB1", "USB\\VID_8087&PID_0024\\3-1"}},
      {"on-board port without a product text",
       {"/dev/ttyS0", "pnp", "00:01", "", "", "", "", "", "00:01", "/devices/pnp0"},
       1,
       {"Communications Port (COM1)", "PNP\\00:01", "PNP\\00:01", "00:01", "/dev/ttyS0", "/devices/pnp0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const plat::ComPortTexts got = plat::BuildComPortTexts(c.device, c.com);
    EXPECT_EQ(got.friendlyName, c.want.friendlyName);
    EXPECT_EQ(got.hardwareId, c.want.hardwareId);
    EXPECT_EQ(got.instanceId, c.want.instanceId);
    EXPECT_EQ(got.location, c.want.location);
    EXPECT_EQ(got.deviceNode, c.want.deviceNode);
    EXPECT_EQ(got.parentId, c.want.parentId);
  }
}

}  // namespace
