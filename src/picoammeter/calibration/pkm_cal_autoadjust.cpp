// The source auto-adjustment of the calibration window.
#include "picoammeter/calibration/pkm_cal_autoadjust.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "common/number_text.h"
#include "core/family_ops.h"
#include "links/dmm_client.h"
#include "links/links_state.h"
#include "picoammeter/calibration/pkm_cal_autoadjust_testing.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_state.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "picoammeter/calibration/pkm_cal_upload.h"
#include "picoammeter/pkm_state.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace {

// Carries each channel's source adjustment through numbered steps, one per call, so the settling
// waits do not block the window's loop. The channel's step variable says what comes next, while
// trial codes and readings wait in gChannel and the fitted codes travel through the window's code
// fields. Sending a code stamps the clock, the waiting steps compare against that stamp, and the
// due function tells the loop when another call is worthwhile. The channels keep separate steps
// and values but share one multimeter and the calibration mode flag.
constexpr const char* kMeterRange = "100V";

// Working values of one channel between passes.
struct Adjustment {
  int64_t stamp = 0;             // clock of the last code sent, ms
  int64_t cu = 0, cl = 0;        // trial codes
  double vu = 0, vl = 0;         // their readings
  double wu = 0, wl = 0;         // the verifying readings
};

// Index 0 is channel 1. A reset leaves old values here, which is harmless because a run rewrites
// each value before a later step reads it.
Adjustment gChannel[2];
std::function<int64_t()> gClock;

int64_t Now() { return gClock ? gClock() : plat::ElapsedMs(); }

int64_t& StepOf(int64_t c) { return c == 0 ? PKM_CalSourceStepCh1 : PKM_CalSourceStepCh2; }

void Caption(int64_t c, const std::string& text) { plat::SetGadgetText(kPkmCalAutoAdjustButton[c], text); }

// Leaves the caption alone, so the result or "ERROR" stays readable after the button is enabled
// again.
void End(int64_t c) {
  StepOf(c) = 0;
  plat::DisableGadget(kPkmCalAutoAdjustButton[c], false);
}

void Error(int64_t c) {
  Caption(c, "ERROR");
  End(c);
}

void Send(int64_t c, int64_t code) {
  (c == 0 ? PKM_CalValueA : PKM_CalValueB) = code;
  PKM_SendCalSettings();
  // Stamped after the send returns, so time spent sending does not shorten the settling wait.
  gChannel[c].stamp = Now();
}

// Strictly greater: 7000 ms after the stamp is still too early, 7001 ms is enough. The + 1 in
// PKM_SourceAutoAdjustDue matches this.
bool Settled(int64_t c) { return Now() - gChannel[c].stamp > kPkmAutoSettleMs; }

// A reading into `field` and `value`; false (the adjustment ended with "ERROR") when
// the meter gave none or a value that is not finite.
bool Read(int64_t c, int64_t field, double* value) {
  ALL_MeasureWithDmm(kMeterRange);
  // Checked before anything is stored, so a failed reading leaves both the field and `value` as
  // they were.
  if (DmmReadingValid != 1 || !std::isfinite(DmmReading)) {
    Error(c);
    return false;
  }
  *value = DmmReading;
  plat::SetGadgetText(field, PKM_CalTenPlaceText(DmmReading));
  return true;
}

// The verifying steps take the code from the field text, so a code edited there after the fit is
// the one that is sent.
int64_t FieldCode(int64_t field) { return PKM_CalLeadingInteger(plat::GetGadgetText(field)); }

// Both codes are computed before either field is written, so a failed fit never leaves one new
// code beside an old one.
void Fit(int64_t c, const PkmCalDacRow& upper, const PkmCalDacRow& lower) {
  const Adjustment& a = gChannel[c];
  int64_t up = 0, down = 0;
  if (!PKM_AutoAdjustCode(a.cu, a.vu, a.cl, a.vl, kPkmAutoTarget, &up) ||
      !PKM_AutoAdjustCode(a.cu, a.vu, a.cl, a.vl, -kPkmAutoTarget, &down)) {
    Error(c);
    return;
  }
  plat::SetGadgetText(upper.code, PKM_CalIntegerText(up));
  plat::SetGadgetText(lower.code, PKM_CalIntegerText(down));
  StepOf(c) = 8;
}

}  // namespace

bool PKM_AutoAdjustCode(int64_t cu, double vu, int64_t cl, double vl, double target, int64_t* code) {
  // Equal readings would make the slope divide by zero. NaN passes this test and is caught by the
  // finite check below.
  if (vu == vl) return false;
  // With 5950 read as 37.5 V and 400 as -37.5 V the slope is 5550 / 75 = 74 and the offset 3175;
  // the targets +-39.989 then give 6134.186 and 215.814.
  const double slope = static_cast<double>(cu - cl) / (vu - vl);
  const double offset = static_cast<double>(cu) - slope * vu;
  const double x = slope * target + offset;
  if (!std::isfinite(x)) return false;
  // Rounding and clamping both happen on doubles, so the cast sees only 0 to 6398. The example
  // above yields 6134 and 216.
  const double rounded = x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
  *code = static_cast<int64_t>(std::clamp(rounded, 0.0, static_cast<double>(kPkmAutoCodeMax)));
  return true;
}

// Errors are taken on magnitudes, so a positive percentage means too much voltage on either side:
// -40.029 V shows as 0.100%.
std::string PKM_AutoAdjustResultText(double upper, double lower) {
  const double eu = (std::fabs(upper) - kPkmAutoTarget) / kPkmAutoTarget * 100.0;
  const double el = (std::fabs(lower) - kPkmAutoTarget) / kPkmAutoTarget * 100.0;
  return "+V " + ALL_FormatFixedReal(eu, 3) + "%\n-V " + ALL_FormatFixedReal(el, 3) + "%";
}

// The earlier of the two channels decides. A code sent 3000 ms ago makes its channel due at now +
// 4001, the first millisecond at which Settled holds.
int64_t PKM_SourceAutoAdjustDue(int64_t now) {
  int64_t due = kNothingDue;
  for (int64_t c = 0; c < 2; ++c) {
    switch (StepOf(c)) {
      case 0:
        break;
      case 2:
      case 5:
      case 9:
      case 12:
        // Counted on the adjustment's own clock, handed over as a span from `now`.
        due = std::min(due, now + std::max<int64_t>(0, gChannel[c].stamp + kPkmAutoSettleMs + 1 - Now()));
        break;
      case 1:
      case 3:
      case 4:
      case 6:
      case 7:
      case 8:
      case 10:
      case 11:
      case 13:
      case 14:
        due = std::min(due, now);   // a step taken in the next pass
        break;
      default:
        break;
    }
  }
  return due;
}

void PKM_StepSourceAutoAdjust(int64_t channel) {
  if (channel != 1 && channel != 2) return;
  const int64_t c = channel - 1;
  const PkmCalDacRow& upper = kPkmCalDacRows[c][0];
  const PkmCalDacRow& lower = kPkmCalDacRows[c][1];
  Adjustment& a = gChannel[c];
  // Refers to the same variable that Error and End clear, so a step that may fail must advance it
  // only on success; otherwise an ended run would start again.
  int64_t& step = StepOf(c);
  switch (step) {
    case 1:
      Caption(c, "Setting +40V...");
      plat::SetGadgetText(upper.code, PKM_CalIntegerText(kPkmAutoUpperTrial));
      PKM_CalModeFlag = 1;
      Send(c, kPkmAutoUpperTrial);
      step = 2;
      break;
    case 2:
    case 5:
    case 9:
    case 12:
      // The four waits share this line because the reading step always has the next number.
      // Renumbering must keep each pair adjacent.
      if (Settled(c)) ++step;
      break;
    case 3:
      Caption(c, "Reading +V...");
      if (Read(c, upper.volts, &a.vu)) {
        // Records the constant that was sent, not the field text, so typing in the field cannot
        // skew the fit.
        a.cu = kPkmAutoUpperTrial;
        step = 4;
      }
      break;
    case 4:
      Caption(c, "Setting -40V...");
      plat::SetGadgetText(lower.code, PKM_CalIntegerText(kPkmAutoLowerTrial));
      Send(c, kPkmAutoLowerTrial);
      step = 5;
      break;
    case 6:
      Caption(c, "Reading -V...");
      if (Read(c, lower.volts, &a.vl)) {
        a.cl = kPkmAutoLowerTrial;
        step = 7;
      }
      break;
    case 7:
      Caption(c, "Calculating...");
      // Fit sets the next step itself: 8 on success, 0 through Error.
      Fit(c, upper, lower);
      break;
    case 8:
      Caption(c, "Verify +V...");
      Send(c, FieldCode(upper.code));
      step = 9;
      break;
    case 10:
      Caption(c, "Reading +V...");
      if (Read(c, upper.volts, &a.wu)) step = 11;
      break;
    case 11:
      Caption(c, "Verify -V...");
      Send(c, FieldCode(lower.code));
      step = 12;
      break;
    case 13:
      Caption(c, "Reading -V...");
      if (Read(c, lower.volts, &a.wl)) step = 14;
      break;
    case 14:
      Caption(c, PKM_AutoAdjustResultText(a.wu, a.wl));
      if (plat::GadgetExists(kPkmCalAutoAdjustTick[c])) plat::HideGadget(kPkmCalAutoAdjustTick[c], false);
      End(c);
      break;
    default:
      break;
  }
}

// Touches no gadget, unlike End, because the window may already be gone.
void PKM_ResetSourceAutoAdjust() {
  PKM_CalSourceStepCh1 = 0;
  PKM_CalSourceStepCh2 = 0;
}

void PKM_SetAutoAdjustClockForTest(std::function<int64_t()> clock) { gClock = std::move(clock); }
