// The comms status readout that the ribbon's Comms button shows in place of an icon:
// the calibration-download or USB state, the transmit and receive rates and the link
// in use, in a 72 x 70 tile. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// A rate in kB/s as the readout writes it: the whole number (fraction cut off) from
// 1000 on, 1 decimal from 100, 2 from 10, else 3; "." as the decimal point. Pure.
std::string ALL_FormatCommsRate(double rate);

// The readout's four lines for the active model: the calibration-download text or
// "Cal:---" ("USB:OK" / "USB:---" for a USB-linked family), or while a serial link is
// down after a loss "No reply" (a Connect that no instrument answered) or "Link lost", "TX:" + rate + "kB/s",
// "RX:" + rate + "kB/s", and "COM" + the model's port ("USB" for a USB-linked
// family). Reads the globals only.
std::array<std::string, 4> ALL_CommsStatusLines();

// Draws the readout at (x, y): the four lines (font 21) in textColour on paperColour
// over width x height, a 22-pixel caption strip "Comms" under it, and two separators
// in lineColour down its first and last columns; registers hit id 1009 over
// (x, y) .. (x + width, y + height + 22). Draws into the caller's pass while
// IsDrawingStarted is 1. Returns 0.
int64_t ALL_DrawCommsStatusText(int64_t output, int64_t x, int64_t y, int64_t width,
                                int64_t height, int64_t textColour, int64_t paperColour,
                                int64_t lineColour);
