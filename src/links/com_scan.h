// COM-port enumeration for the Comms page of the Settings window: every present
// serial device with its identifying texts, so that the user can pick the port
// number of the instrument's USB serial adapter (the CH340 adapter is flagged).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/comports.h"

constexpr int64_t kComPortRows = 20;
constexpr int64_t kComPortFields = 8;

// Fields of one row, in this order.
constexpr int64_t kComFieldFriendlyName = 0;  // "<product> (COMn)"
constexpr int64_t kComFieldHardwareId = 1;    // "USB\VID_1A86&PID_7523&REV_0264"
constexpr int64_t kComFieldInstanceId = 2;    // "USB\VID_1A86&PID_7523\<serial>"
constexpr int64_t kComFieldLocation = 3;
constexpr int64_t kComFieldDeviceNode = 4;    // "/dev/ttyUSB0"
constexpr int64_t kComFieldParentId = 5;
constexpr int64_t kComFieldVidPid = 6;        // second component of the instance id
constexpr int64_t kComFieldCh340 = 7;         // "Yes" for the CH340 adapter, else "No"

using ComPortRow = std::array<std::string, kComPortFields>;
using ComPortTable = std::array<ComPortRow, kComPortRows>;

// Lists the present serial devices into the table, one row each in COM order (at most
// 20); the rows after them are empty texts. Returns the number listed, or -1 (table
// untouched) when the device list cannot be had. Main thread (it may number new
// devices in the COM table).
int64_t ALL_ScanComPorts(ComPortTable& table);

// The row of one device: the six texts, the instance id's second component and the
// CH340 flag. Pure.
ComPortRow ALL_MakeComPortRow(const plat::ComPortTexts& texts);

// The part of the text between its first and second backslash; everything after the
// first when there is no second; "" when there is none. Pure.
std::string ALL_GetSecondPathComponent(std::string_view text);

// "Yes" when the upper-cased hardware id contains both "VID_1A86" and "PID_7523" (the
// CH340 USB serial chip), otherwise "No". Pure.
std::string ALL_GetCh340Flag(std::string_view hardwareId);
