// The picoammeters' auto-range: each channel with auto-range on moves to the next
// larger range after measurementCount consecutive packets that are overloaded,
// overranged or at or above upThreshold % of full scale, and to the next smaller one
// after as many at or below downThreshold % without an overload.
#pragma once
#include <cstdint>

// One channel's rule, on its own values. Returns the range index after this packet
// and updates the two counters (up: towards larger ranges, down: towards smaller).
// Pure.
struct PkmAutoRangeInput {
  double reading = 0.0;         // averaged current, A, without the null correction
  double fullScale = 0.0;       // of the current range, A
  bool overload = false;        // overload text not empty, or the overrange flag
  int64_t rangeIndex = 0;
  double upThreshold = 0.0;     // percent of full scale
  double downThreshold = 0.0;
  int64_t measurementCount = 0;
};
int64_t PKM_AutoRangeRule(const PkmAutoRangeInput& in, int64_t* upCount, int64_t* downCount);

// Acts once per decoded packet (PKM_AutoRangePending, which it clears): for channel 1
// and, on a PKM620, channel 2, while their auto-range is on, the link is up and a
// calibration of the instrument is in effect (PKM_CalInEffect); a range
// change goes through PKM_UpdateControls (with gang range, channel 2 follows channel
// 1's change before its own rule runs). Main thread. Returns 0.
int64_t PKM_AutoRange();
