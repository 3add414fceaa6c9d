// The COM-port scan: a thin walk over udev's tty devices. The texts are built by the
// pure BuildComPortTexts (comports.cpp); the numbers come from the COM table.
#include <libudev.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/comports.h"

namespace plat {

namespace {

std::string Text(const char* value) { return value != nullptr ? value : ""; }

std::string SysAttr(udev_device* device, const char* name) {
  return device != nullptr ? Text(udev_device_get_sysattr_value(device, name)) : "";
}

// The hardware device behind a tty: its first ancestor that is not one of the serial
// core's own port devices. nullptr for virtual terminals and pseudo-terminals.
udev_device* HardwareBehind(udev_device* tty) {
  udev_device* parent = udev_device_get_parent(tty);
  while (parent != nullptr && Text(udev_device_get_subsystem(parent)) == "serial-base") {
    parent = udev_device_get_parent(parent);
  }
  return parent;
}

// One present serial device, or false when the tty is not one the scan lists.
bool DescribeDevice(udev_device* tty, SerialDeviceInfo& info, std::vector<std::string>& links) {
  const std::string node = Text(udev_device_get_devnode(tty));
  udev_device* hardware = HardwareBehind(tty);
  if (node.empty() || hardware == nullptr) return false;
  // The legacy 8250 driver registers placeholder ports on the platform bus whether a
  // UART exists or not; real ones sit on pnp, pci, usb and the like.
  if (Text(udev_device_get_subsystem(hardware)) == "platform") return false;

  info.devNode = node;
  info.bus = Text(udev_device_get_subsystem(hardware));
  info.hardwareName = Text(udev_device_get_sysname(hardware));
  info.location = info.hardwareName;
  info.parentId = Text(udev_device_get_devpath(udev_device_get_parent(hardware)));
  info.product = Text(udev_device_get_property_value(tty, "ID_MODEL_FROM_DATABASE"));

  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  if (usb != nullptr) {
    info.bus = "usb";
    info.vendorId = SysAttr(usb, "idVendor");
    info.productId = SysAttr(usb, "idProduct");
    info.revision = SysAttr(usb, "bcdDevice");
    info.serial = SysAttr(usb, "serial");
    if (const std::string product = SysAttr(usb, "product"); !product.empty()) info.product = product;
    udev_device* iface = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_interface");
    info.location = Text(udev_device_get_sysname(iface != nullptr ? iface : usb));
    info.hardwareName = Text(udev_device_get_sysname(usb));
    udev_device* hub = udev_device_get_parent_with_subsystem_devtype(usb, "usb", "usb_device");
    info.parentId = hub != nullptr
                        ? UsbInstanceId(SysAttr(hub, "idVendor"), SysAttr(hub, "idProduct"),
                                        Text(udev_device_get_sysname(hub)))
                        : Text(udev_device_get_devpath(udev_device_get_parent(usb)));
  }

  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_device_get_devlinks_list_entry(tty)) {
    links.push_back(Text(udev_list_entry_get_name(entry)));
  }
  return true;
}

}  // namespace

bool ScanSerialPorts(std::vector<ScannedComPort>& ports) {
  udev* context = udev_new();
  if (context == nullptr) return false;
  udev_enumerate* walk = udev_enumerate_new(context);
  if (walk == nullptr || udev_enumerate_add_match_subsystem(walk, "tty") < 0 ||
      udev_enumerate_scan_devices(walk) < 0) {
    if (walk != nullptr) udev_enumerate_unref(walk);
    udev_unref(context);
    return false;
  }

  std::vector<SerialDeviceInfo> devices;
  std::vector<std::vector<std::string>> deviceLinks;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk)) {
    udev_device* tty = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
    if (tty == nullptr) continue;
    SerialDeviceInfo info;
    std::vector<std::string> links;
    if (DescribeDevice(tty, info, links)) {
      devices.push_back(std::move(info));
      deviceLinks.push_back(std::move(links));
    }
    udev_device_unref(tty);  // also releases the parents looked up from it
  }
  udev_enumerate_unref(walk);
  udev_unref(context);

  // A link that two present devices claim (identical adapters without a serial number)
  // would give both one COM number: such devices are named by their port instead.
  std::set<std::string> seen, shared;
  for (const auto& links : deviceLinks) {
    for (const std::string& link : links) {
      if (!seen.insert(link).second) shared.insert(link);
    }
  }
  std::vector<std::string> stablePaths;
  for (size_t i = 0; i < devices.size(); ++i) {
    stablePaths.push_back(ChooseStableDevicePath(devices[i].devNode, deviceLinks[i], shared));
  }

  const std::vector<int64_t> numbers = AssignComNumbers(stablePaths);
  std::vector<ScannedComPort> found;
  for (size_t i = 0; i < devices.size(); ++i) {
    if (numbers[i] == 0) continue;  // no number: it cannot be opened, so it is not listed
    found.push_back({numbers[i], BuildComPortTexts(devices[i], numbers[i])});
  }
  std::sort(found.begin(), found.end(),
            [](const ScannedComPort& a, const ScannedComPort& b) { return a.comNumber < b.comNumber; });
  ports = std::move(found);
  return true;
}

}  // namespace plat
