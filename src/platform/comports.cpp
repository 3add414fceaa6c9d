// The COM-number table "settings/comports.txt" and the texts of the COM-port scan.
#include "platform/comports.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/files.h"

namespace plat {

namespace {

// ChooseStableDevicePath tests both prefixes at position 0 of a link; the closing slash keeps a
// folder whose name merely begins alike from matching.
constexpr std::string_view kByIdPrefix = "/dev/serial/by-id/";
constexpr std::string_view kByPathPrefix = "/dev/serial/by-path/";
constexpr std::string_view kDefaultProduct = "Communications Port";
// Must stay the folder part of kComPortTableFile: SaveTableLocked creates this folder and then
// writes the table to that path.
constexpr const char* kSettingsFolder = "settings";

// Serialises every read-modify-write of the table file within the process.
std::mutex& TableLock() {
  // The mutex is not recursive. The Locked helpers expect their caller to hold it, and a function
  // that takes it must not call another one that does, or the thread blocks on itself.
  static std::mutex lock;
  return lock;
}

// The result is a view into the caller's characters, so that text must outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// "COM12" -> 12; 0 for anything else.
int64_t ParseComKey(std::string_view key) {
  // "COM" plus one to three digits, so the number stays below 1000 and cannot overflow. "COM007"
  // gives 7; "COM0" and "COM256" pass this test but fail the range check at the end.
  if (key.size() < 4 || key.size() > 6) return 0;
  if (std::toupper(static_cast<unsigned char>(key[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(key[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(key[2])) != 'M') {
    return 0;
  }
  int64_t number = 0;
  for (size_t i = 3; i < key.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return 0;
    number = number * 10 + (key[i] - '0');
  }
  return (number >= 1 && number <= kMaxComNumber) ? number : 0;
}

// Upper-case hexadecimal id padded to 4 digits ("1a86" -> "1A86", "403" -> "0403").
std::string HexId(std::string_view id) {
  // An empty id becomes "0000"; one longer than 4 digits keeps its full length.
  std::string out;
  for (char c : Trim(id)) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  while (out.size() < 4) out.insert(out.begin(), '0');
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Table as stored now; a missing file is an empty table. False when the file exists
// but cannot be read: a table written then would drop every entry it holds, so it
// must not be replaced.
bool LoadTableLocked(ComPortMap& table) {
  // Cleared before anything can fail, so a false return leaves an empty table; ComPortDevice
  // relies on this when it ignores the result.
  table.clear();
  if (FileSize(kComPortTableFile) == -1) return true;
  std::vector<std::string> lines;
  if (!ReadTextLines(kComPortTableFile, lines)) return false;
  table = ParseComPortTable(lines);
  return true;
}

// Writes the whole file anew, so the table passed in must be the complete one, loaded under the
// same hold of TableLock.
bool SaveTableLocked(const ComPortMap& table) {
  if (!CreateFolders(kSettingsFolder)) return false;
  return ReplaceFileAtomic(kComPortTableFile, FormatComPortTable(table));
}

}  // namespace

ComPortMap ParseComPortTable(const std::vector<std::string>& lines) {
  ComPortMap table;
  for (const std::string& line : lines) {
    // Split at the first "=", so a path may itself contain one: "com7 = /dev/a=b" gives 7 and
    // "/dev/a=b". Skipped lines do not enter the map, so the next save leaves them out of the
    // file.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const int64_t number = ParseComKey(Trim(std::string_view(line).substr(0, eq)));
    const std::string_view path = Trim(std::string_view(line).substr(eq + 1));
    if (number == 0 || path.empty()) continue;
    table[number] = std::string(path);
  }
  return table;
}

std::string FormatComPortTable(const ComPortMap& table) {
  std::string text;
  for (const auto& [number, path] : table) {
    // Lines end in CR LF, as in the program's other key=value files.
    text += "COM" + std::to_string(number) + "=" + path + "\r\n";
  }
  return text;
}

// Gaps are filled before the table grows: with 1, 2 and 4 taken the result is 3. A removed number
// is therefore given out again.
int64_t LowestFreeComNumber(const ComPortMap& table) {
  for (int64_t n = 1; n <= kMaxComNumber; ++n) {
    if (table.find(n) == table.end()) return n;
  }
  return 0;
}

std::string ChooseStableDevicePath(std::string_view devNode, const std::vector<std::string>& links,
                                   const std::set<std::string>& sharedLinks) {
  // Two full passes, so a by-id link wins even when a by-path link stands earlier in the list.
  for (const std::string& link : links) {
    if (link.rfind(kByIdPrefix, 0) == 0 && sharedLinks.count(link) == 0) return link;
  }
  for (const std::string& link : links) {
    if (link.rfind(kByPathPrefix, 0) == 0) return link;
  }
  return std::string(devNode);
}

std::string UsbInstanceId(std::string_view vendorId, std::string_view productId,
                          std::string_view serialOrLocation) {
  return "USB\\VID_" + HexId(vendorId) + "&PID_" + HexId(productId) + "\\" +
         std::string(serialOrLocation);
}

ComPortTexts BuildComPortTexts(const SerialDeviceInfo& device, int64_t comNumber) {
  ComPortTexts texts;
  const std::string_view product = Trim(device.product);
  texts.friendlyName = std::string(product.empty() ? kDefaultProduct : product) + " (COM" +
                       std::to_string(comNumber) + ")";
  if (device.bus == "usb") {
    texts.hardwareId = "USB\\VID_" + HexId(device.vendorId) + "&PID_" + HexId(device.productId) +
                       "&REV_" + HexId(device.revision);
    // A serial of blanks only counts as none, and the location takes its place.
    const std::string_view serial = Trim(device.serial);
    texts.instanceId = UsbInstanceId(device.vendorId, device.productId,
                                     serial.empty() ? std::string_view(device.location) : serial);
  } else {
    // Bus "pnp" with hardware name "00:01" gives "PNP\00:01"; only the bus is upper-cased.
    texts.hardwareId = UpperCase(device.bus) + "\\" + device.hardwareName;
    texts.instanceId = texts.hardwareId;
  }
  texts.location = device.location;
  texts.deviceNode = device.devNode;
  texts.parentId = device.parentId;
  return texts;
}

std::string ComPortDevice(int64_t comNumber) {
  if (comNumber < 1 || comNumber > kMaxComNumber) return "";
  std::lock_guard<std::mutex> hold(TableLock());
  ComPortMap table;
  LoadTableLocked(table);  // unreadable: no entry
  const auto it = table.find(comNumber);
  return it == table.end() ? "" : it->second;
}

std::vector<int64_t> AssignComNumbers(const std::vector<std::string>& stablePaths) {
  // Runs parallel to stablePaths, index by index; an entry still 0 has no number.
  std::vector<int64_t> numbers(stablePaths.size(), 0);
  std::lock_guard<std::mutex> hold(TableLock());
  ComPortMap table;
  const bool readable = LoadTableLocked(table);
  std::vector<size_t> fresh;  // entries given a new number by this call
  for (size_t i = 0; i < stablePaths.size(); ++i) {
    if (stablePaths[i].empty()) continue;
    // The map runs in ascending order, so a path stored under several numbers gets the lowest.
    for (const auto& [number, path] : table) {
      if (path == stablePaths[i]) {
        numbers[i] = number;
        break;
      }
    }
    if (numbers[i] != 0 || !readable) continue;  // an unreadable table takes no entry
    const int64_t number = LowestFreeComNumber(table);
    if (number == 0) continue;  // all numbers taken: the device stays without one
    // Entered at once, so later paths in this call see it. With 1=A and 3=B stored, the list C, B,
    // D gives 2, 3, 4: D finds 2 already taken.
    table[number] = stablePaths[i];
    numbers[i] = number;
    fresh.push_back(i);
  }
  // When every path was already known, the file is not written at all.
  if (!fresh.empty() && !SaveTableLocked(table)) {
    // Numbers that were not stored would not be found again by the opener.
    for (size_t i : fresh) numbers[i] = 0;
  }
  return numbers;
}

bool SetComPortEntry(int64_t comNumber, std::string_view devicePath) {
  if (comNumber < 1 || comNumber > kMaxComNumber || Trim(devicePath).empty()) return false;
  std::lock_guard<std::mutex> hold(TableLock());
  ComPortMap table;
  if (!LoadTableLocked(table)) return false;
  // Replaces only this number's entry; the same path under another number stays there.
  table[comNumber] = std::string(Trim(devicePath));
  return SaveTableLocked(table);
}

bool RemoveComPortEntry(int64_t comNumber) {
  std::lock_guard<std::mutex> hold(TableLock());
  ComPortMap table;
  if (!LoadTableLocked(table)) return false;
  // Nothing to erase means the goal is already met, so the file is left alone. A number out of
  // range also ends here, since the parser admits none.
  if (table.erase(comNumber) == 0) return true;
  return SaveTableLocked(table);
}

}  // namespace plat
