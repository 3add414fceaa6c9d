// The picoammeters' readout texts: the values of the readings panel's boxes, kept in
// the text column of the hit-area table at fixed slots, and the stability and
// overload texts that auto-range acts on.
//
//   box          hit id ch1 / ch2   status slot   value slot
//   CURRENT      1990 / 2071        id + 2        id + 3
//   MAXIMUM +    1999 / 2080                      id + 3
//   MAXIMUM -    2008 / 2089                      id + 3
//   RESISTANCE   2017 / 2098                      id + 3
#pragma once
#include <cstdint>

constexpr int64_t kPkmCh1CurrentBox = 1990;
constexpr int64_t kPkmCh1PeakPlusBox = 1999;
constexpr int64_t kPkmCh1PeakMinusBox = 2008;
constexpr int64_t kPkmCh1ResistanceBox = 2017;
constexpr int64_t kPkmCh2CurrentBox = 2071;
constexpr int64_t kPkmCh2PeakPlusBox = 2080;
constexpr int64_t kPkmCh2PeakMinusBox = 2089;
constexpr int64_t kPkmCh2ResistanceBox = 2098;
constexpr int64_t kPkmBoxStatusSlot = 2;
constexpr int64_t kPkmBoxValueSlot = 3;
constexpr int64_t kPkmOverloadCode = 8367787;  // |code| above it is an overload

// Writes the boxes' texts of channel 1 and, on a PKM620, channel 2: the null-corrected
// current, the peaks ("OVR" when their number reaches 10000 in the range's unit), the
// resistance, "---" while the link is down, "OVERRANGE+"/"OVERRANGE-" over the
// current on an overload, and "Stable" in the status slot. Main thread. Returns 0.
int64_t PKM_UpdateReadouts();
