// COM-port enumeration and its string routines.
#include "links/com_scan.h"

#include "links/com_scan_testing.h"

#include <cctype>
#include <vector>

namespace {

constexpr std::string_view kCh340Vendor = "VID_1A86";
constexpr std::string_view kCh340Product = "PID_7523";

// Where the device list comes from: the system, or a test's. Main thread.
bool (*gPortSource)(std::vector<plat::ScannedComPort>&) = plat::ScanSerialPorts;

}  // namespace

void ALL_SetComPortSourceForTest(bool (*source)(std::vector<plat::ScannedComPort>& ports)) {
  gPortSource = source != nullptr ? source : plat::ScanSerialPorts;
}

int64_t ALL_ScanComPorts(ComPortTable& table) {
  std::vector<plat::ScannedComPort> ports;
  // The list is fetched before any row is cleared, which is what leaves the table untouched when
  // the source fails.
  if (!gPortSource(ports)) return -1;
  for (ComPortRow& row : table) row.fill("");
  int64_t listed = 0;
  for (const plat::ScannedComPort& port : ports) {
    // Counts listed rows, not devices seen, so skipped unnamed devices do not use up the 20 rows.
    if (listed >= kComPortRows) break;
    if (port.texts.friendlyName.empty()) continue;  // unnamed devices leave no gap
    table[static_cast<size_t>(listed)] = ALL_MakeComPortRow(port.texts);
    ++listed;
  }
  return listed;
}

ComPortRow ALL_MakeComPortRow(const plat::ComPortTexts& texts) {
  ComPortRow row;
  row[kComFieldFriendlyName] = texts.friendlyName;
  row[kComFieldHardwareId] = texts.hardwareId;
  row[kComFieldInstanceId] = texts.instanceId;
  row[kComFieldLocation] = texts.location;
  row[kComFieldDeviceNode] = texts.deviceNode;
  row[kComFieldParentId] = texts.parentId;
  // For example, "USB\VID_1A86&PID_7523\5" gives "VID_1A86&PID_7523".
  row[kComFieldVidPid] = ALL_GetSecondPathComponent(texts.instanceId);
  row[kComFieldCh340] = ALL_GetCh340Flag(texts.hardwareId);
  return row;
}

std::string ALL_GetSecondPathComponent(std::string_view text) {
  const size_t first = text.find('\\');
  if (first == std::string_view::npos) return "";
  const std::string_view rest = text.substr(first + 1);
  // Without a second backslash find returns npos, and substr then takes all the rest. "A\B\C"
  // gives "B", "A\B" also gives "B", and "A\" gives an empty text.
  return std::string(rest.substr(0, rest.find('\\')));
}

std::string ALL_GetCh340Flag(std::string_view hardwareId) {
  std::string upper(hardwareId);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 0x7F can have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Vendor and product are searched separately, so their order and the text between them do not
  // matter.
  const bool ch340 = upper.find(kCh340Vendor) != std::string::npos &&
                     upper.find(kCh340Product) != std::string::npos;
  return ch340 ? "Yes" : "No";
}
