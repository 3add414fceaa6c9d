// Block processing of the power analysers' sample ring: the statistics of one
// 100 ms block and the frequency from the rising zero crossings of a low-pass
// filtered copy of the voltage.
#pragma once
#include <cstdint>

// Low-pass filter of the frequency measurement: second order, unit gain at 0 Hz,
//   y = b0 v + b1 x1 + b2 x2 - a1 y1 - a2 y2
constexpr double kPwxFilterB0 = 0.000216526932;
constexpr double kPwxFilterB1 = 0.000433053865;
constexpr double kPwxFilterB2 = 0.000216526932;
constexpr double kPwxFilterA1 = -1.996193404543;
constexpr double kPwxFilterA2 = 0.997059512274;
constexpr int64_t kPwxPeriodsPerMeasurement = 50;

// Processes ring block `block` (0..199): sets the block values (extremes, means, rms,
// mean power), runs the filter and crossing state over its 1600 voltage samples
// (a new PWX_Frequency at every 50th rising crossing after the one that opened the
// span) and appends one history entry while fewer than 1,000,000 are held. A block
// outside 0..199 does nothing. Main thread. Returns 0.
int64_t PWX_ProcessBlock(int64_t block);
