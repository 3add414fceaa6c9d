// The power analysers' input ranges, the graph's timebase and the acquisition time.
//
//   voltage range (V)  300 150  80  40  20  10     current range (A)  10  5  2  1  0.5  0.25
//   PGA gain code        1   2   4   8  16  32     PGA gain code       1  2  4  8  16   32
//   timebase index 0..6: "100ms" "200ms" "500ms" "1s" "2s" "5s" "10s" (graph window)
//   acquisition index 0..2: "100ms" "1s" "10s" = 1, 10, 100 blocks per result window
#pragma once
#include <cstdint>

// One step of a range (all main thread, return 0). "Up" is the next smaller range
// (higher gain), "Down" the next larger; the ends stay where they are. The tests use
// thresholds, so a value slightly off the ladder still steps to its neighbour.
int64_t PWX_NextVoltRangeUp();
int64_t PWX_NextVoltRangeDown();
int64_t PWX_NextCurrentRangeUp();
int64_t PWX_NextCurrentRangeDown();

// The range application of every PWX_Tick pass: a voltage range that differs from
// PWX_LastVoltageRange is noted, sets PWX_VoltageGainCode and the active gain and
// offset from the calibration's store when it is one of the six ranges exactly (any
// other value keeps them) and is sent with
// PWX70_SendCommandRegisters; then the same for the current. Main thread. Returns 0.
int64_t PWX_ApplyRanges();

// Clamps PWX_TimebaseIndex to 0..6 and sets PWX_TimebaseText and PWX_TimebaseSeconds.
// Main thread. Returns 0.
int64_t PWX_ApplyTimebase();

// Clamps PWX_AcquisitionIndex to 0..2, sets label, seconds and factor, and restarts
// the acquisition window (sums and counts 0, positive peaks -1e38, negative peaks
// 1e38). Main thread. Returns 0.
int64_t PWX_ApplyAcquisition();
