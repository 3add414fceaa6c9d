// Rows of standard controls in the PWX70's calibration window (window 2362): the
// instrument's identity fields and the bench-multimeter row. They only create the
// controls with their captions, sizes and first contents; the window reads and handles
// them. Widths and offsets are multiples of unit rounded to whole pixels; every control
// is h pixels high. Main thread, while the window is being built.
#pragma once
#include <cstdint>

// Numbers of the identity text fields: serial, product, certificate and protocol id.
constexpr int64_t kPwxCalSerialField = 3006;
constexpr int64_t kPwxCalProductField = 3007;
constexpr int64_t kPwxCalCertField = 3008;
constexpr int64_t kPwxCalProtocolField = 3009;

// The multimeter row's controls, in the order the calibration window uses them.
struct PwxDmmPanel {
  int64_t address = 0;   // editable text: dmmIPAddress
  int64_t connect = 0;   // button "Connect"
  int64_t range = 0;     // combo box of 13 ranges, "10V" chosen
  int64_t measure = 0;   // button "Measure"
  int64_t reading = 0;   // read-only text, empty
  int64_t spare = 0;     // read-only text, empty
};

// Two rows of label and text field from (x, y), the second h + 2 lower: "Serial ID->"
// and "Product ID->", then "Cal.Cert ID->" and "Protocol ID->", the fields 3006..3009
// filled from DeviceId and activeInstrument. Returns 0.
int64_t PWX_CreateCalIdFields(int64_t x, int64_t y, double unit, int64_t h);

// One row at (x, y): "DMM>", the address, Connect, the range combo, Measure and two
// read-only fields, their numbers stored in panel. Returns 0.
int64_t PWX_CreateDmmPanel(PwxDmmPanel* panel, int64_t x, int64_t y, double unit, int64_t h);
