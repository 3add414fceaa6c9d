// What every family's periodic procedure does besides its own work: a pending resize,
// the mouse on the main display and the link's data rates.
#pragma once
#include <cstdint>

// How one family wants the housekeeping done.
struct TickHousekeeping {
  // Lays the display out again after a resize, screen included; nullptr: the drawing
  // screen is closed and opened again at the window's new size.
  void (*relayout)() = nullptr;
  // True while a window of the family takes the input, so presses on the main display
  // wait; nullptr: never.
  bool (*mouseHeld)() = nullptr;
  // The family turns the byte counts into rates itself (ALL_UpdateDataRates) at a
  // point of its own pass, so the housekeeping leaves them.
  bool ownRates = false;
};

// Rate interval of the comms readout, ms.
constexpr int64_t kDataRateIntervalMs = 1000;

// One pass of the housekeeping: on ResizePendingFlag clears it and redoes the screen
// (h.relayout or a close and open); then the mouse (ALL_HandleMouseInput) unless
// h.mouseHeld says no; then, unless h.ownRates, the data rates as below. Main thread.
// Returns 0.
int64_t ALL_RunTickHousekeeping(const TickHousekeeping& h = {});

// Once kDataRateIntervalMs have passed since RateTimerStart, turns the link's byte
// counts into CommsTxRate / CommsRxRate (kB over the interval, whatever time really
// passed) and restarts the interval; else nothing. Main thread.
void ALL_UpdateDataRates();
