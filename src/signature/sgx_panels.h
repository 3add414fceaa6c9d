// The signature analysers' ribbon panels: the mode ribbon across the top, the control
// panel at the left, the tools panel in the customisation column, and their Open
// button. Each draws into the composed display image inside its area in a pass of its
// own and registers the signature analysers' hit ids of graph/hit_ids.h. Main thread
// only.
#pragma once
#include <cstdint>
#include <string>

#include "ribbon/ribbon_buttons.h"

// Connect, Comms, Advanced and PNG (each while shown), Open, the mode selector BASIC /
// AUTO / ADV (AUTO selected for "Basic" with the automatic freeze on, and for
// "Basic-Auto"), in Advanced the plan's file name and the record counter, and at the
// right Settings, Help and the logo. Returns 0.
int64_t SGX_DrawModeRibbon(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// SIGNAL GENERATOR (Voltage, Impedance, Frequency and the peak current), MUX, OUTPUT,
// TEST CONTROLS (Advanced only), Sessions and the status lines. Returns 0.
int64_t SGX_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// "Export functions" with PNG and CSV, "Setup functions" with Save and Load Setup, in
// their customisation form. Returns 0.
int64_t SGX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The Open button: mode 1 builds images 2360 and 2361, mode 8 draws it with its shown
// dot (ids 739 and 730), modes 7 and 9 open the test-plan requester. Returns 0.
RibbonButtonProcedure SGX_RibbonOpenButton;

// The peak-current line of the generator: "Ipk: 10.0 mA", "Ipk: 100 uA"; 0 without a
// resistance. Pure.
std::string SGX_PeakCurrentText(double amplitudeMv, double ohms);
// A generator value with its unit, V / kohms / kHz from 1000 up: (800, "mV", "V")
// -> "800 mV", (1000, ...) -> "1 V". Pure.
std::string SGX_ValueWithUnit(double value, const char* unit, const char* thousandUnit);
