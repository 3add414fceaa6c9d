// The automatic adjustment of a channel's source DAC: two trial codes (5950 and 400),
// each read by the multimeter after it settled, a line through the two points, the
// codes of the target readings +-39.989 V (the meter's 10 MOhm against the source's
// 2.7 kOhm: 40.000 V at the output), and a verifying reading of each.
//
//   step  caption              action
//   1     "Setting +40V..."    upper code 5950 sent (calibration mode on)
//   2                          waits until more than 7000 ms passed
//   3     "Reading +V..."      reading of the upper code
//   4, 5, 6                    the same for the lower code 400 ("Setting -40V...",
//                              "Reading -V...")
//   7     "Calculating..."     the fit; "ERROR" ends it when it has no finite result
//   8 .. 13                    each new code sent, settled and read ("Verify +V...",
//                              "Reading +V...", "Verify -V...", "Reading -V...")
//   14    "+V 0.123%\n-V -0.045%"  the errors of the verifying readings; tick shown
// A reading that fails or is not finite ends it with "ERROR" as well; an ended
// adjustment enables its button again.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kPkmAutoUpperTrial = 5950;
constexpr int64_t kPkmAutoLowerTrial = 400;
constexpr int64_t kPkmAutoSettleMs = 7000;
constexpr double kPkmAutoTarget = 39.989;
constexpr int64_t kPkmAutoCodeMax = 6398;

// Performs the step of channel 1 or 2 that its step variable names and sets the next
// (none when idle or the channel is neither). Main thread, inside the window's loop.
void PKM_StepSourceAutoAdjust(int64_t channel);

// When the adjustments next have work (ms of the clock the caller reads, `now`): a
// settling channel when its time is up, one with a step to take at once; kNothingDue
// when both are idle. Main thread.
int64_t PKM_SourceAutoAdjustDue(int64_t now);

// Both channels idle (the window closed under a running adjustment). Main thread.
void PKM_ResetSourceAutoAdjust();

// The code for a target reading from the line through (cu, vu) and (cl, vl): rounded
// half away from zero, held to 0 .. 6398; false when the line gives no finite code
// (equal readings, non-finite ones). Pure.
bool PKM_AutoAdjustCode(int64_t cu, double vu, int64_t cl, double vl, double target, int64_t* code);

// The result caption of two verifying readings. Pure.
std::string PKM_AutoAdjustResultText(double upper, double lower);
