// COM numbers for serial devices. Linux names serial devices by path, the program by
// "COM" + number, so the layer keeps a persistent table "settings/comports.txt" of
// lines "COMn=<device path>" (COM7=/dev/serial/by-id/usb-...). A scan gives every
// present serial device its entry, or the lowest free number from 1 up, stored under
// its stable /dev/serial/by-id (or by-path) name; opening "COM" + n looks n up.
// Only a number ever selects a device.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr const char* kComPortTableFile = "settings/comports.txt";
constexpr int64_t kMaxComNumber = 255;  // COM1 .. COM255

// --- pure helpers of the table file

using ComPortMap = std::map<int64_t, std::string>;  // COM number -> device path

// Reads "COMn=path" lines ("com" in any letter case, n 1..kMaxComNumber, a non-empty
// path). Blank, malformed or out-of-range lines are skipped; a later line for the
// same number wins.
ComPortMap ParseComPortTable(const std::vector<std::string>& lines);
// One "COMn=path" line per entry, CR LF-terminated, in ascending number order.
std::string FormatComPortTable(const ComPortMap& table);
// Lowest number from 1 up that has no entry; 0 when all kMaxComNumber are taken.
int64_t LowestFreeComNumber(const ComPortMap& table);
// The name a device keeps across re-plugging: its /dev/serial/by-id link when it has
// one that no other present device claims too (identical adapters without a serial
// number share one), else its /dev/serial/by-path link, else the device node itself.
std::string ChooseStableDevicePath(std::string_view devNode, const std::vector<std::string>& links,
                                   const std::set<std::string>& sharedLinks = {});

// What the scan learns of one serial device. USB devices fill the USB fields (texts as
// udev gives them: ids in hexadecimal without "0x"); other devices leave them empty.
struct SerialDeviceInfo {
  std::string devNode;       // "/dev/ttyUSB0"
  std::string bus;           // "usb", "pci", "pnp", ... (subsystem of the hardware)
  std::string hardwareName;  // sysfs name of the hardware device ("1-1.2", "00:01")
  std::string vendorId;      // USB idVendor, "1a86"
  std::string productId;     // USB idProduct, "7523"
  std::string revision;      // USB bcdDevice, "0264"
  std::string serial;        // USB serial number, may be empty
  std::string product;       // product text ("USB Serial"), may be empty
  std::string location;      // where the device sits ("1-1.2:1.0")
  std::string parentId;      // identity of the device above it (a hub, a controller)
};

// The six identifying texts of the COM-port table (Settings window, Comms page).
struct ComPortTexts {
  std::string friendlyName;  // "<product> (COMn)"
  std::string hardwareId;    // "USB\VID_1A86&PID_7523&REV_0264"
  std::string instanceId;    // "USB\VID_1A86&PID_7523\<serial or location>"
  std::string location;
  std::string deviceNode;
  std::string parentId;
};

// Builds the texts of one device listed as COM comNumber. Ids are upper-case
// hexadecimal padded to 4 digits; a device without a product text is named
// "Communications Port"; a USB device without a serial number is identified by its
// location. Non-USB devices: "<BUS>\<hardware name>" for both ids. Pure.
ComPortTexts BuildComPortTexts(const SerialDeviceInfo& device, int64_t comNumber);

// Identity text of a USB device as used for instance and parent ids. Pure.
std::string UsbInstanceId(std::string_view vendorId, std::string_view productId,
                          std::string_view serialOrLocation);

// --- the table file in the working folder (any thread; calls are serialised). A table
// file that exists but cannot be read (its rights) is never replaced: it gives no
// entries, new numbers are not given (0) and changes fail.

// Device path stored for COM comNumber; "" when there is none.
std::string ComPortDevice(int64_t comNumber);
// Numbers for a list of stable device paths: the number already stored for a path,
// else the lowest free number, which is stored. The table is written once. A path
// that cannot get a number (table full, file not writable) gets 0.
std::vector<int64_t> AssignComNumbers(const std::vector<std::string>& stablePaths);
// Stores (replaces) one entry; false when the number is out of range, the path empty
// or the file cannot be written. For test set-ups and simulators.
bool SetComPortEntry(int64_t comNumber, std::string_view devicePath);
// Removes one entry; true when the number has no entry afterwards.
bool RemoveComPortEntry(int64_t comNumber);

// --- the scan (libudev)

struct ScannedComPort {
  int64_t comNumber = 0;
  ComPortTexts texts;
};

// Lists every present serial device (ttyUSB*, ttyACM* and other tty devices with a
// hardware device behind them), gives each its COM number and returns them in
// ascending COM order. False (and `ports` untouched) when the device list cannot be
// had. Any thread; it reads udev and writes the table file.
bool ScanSerialPorts(std::vector<ScannedComPort>& ports);

}  // namespace plat
