// The curve tracer's small read-outs: the live read-out texts of the ribbon tiles and
// the status box, the settings summary of the shown run for the graph's overlay, and
// the framed status box of the status tile.
#include "tracer/trx_readouts.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "common/help.h"
#include "common/translate.h"
#include "core/family_ops.h"
#include "core/settings.h"
#include "core/text.h"
#include "graph/draw_pass.h"
#include "graph/graph_state.h"
#include "graph/hit_areas.h"
#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/numtext.h"
#include "tracer/trx_display.h"
#include "tracer/trx_extents.h"
#include "tracer/trx_run_state.h"
#include "tracer/trx_state.h"
#include "tracer/trx_wake.h"

namespace {

constexpr int64_t kStatusFont = 19;
constexpr double kBaseVoltageLimit = 1.5;
// The smoothed read-outs keep this much of their distance to the reading per
// millisecond (a sixteenth of it goes each millisecond), however often they are updated.
constexpr double kSmoothingKeepPerMs = 15.0 / 16.0;
// Closer than this to the reading (V, A) the average shows the reading's own digits:
// it is taken as settled on it.
constexpr double kSmoothingSettled = 1e-9;

// The smoothed readings: an exponential average of the live readings over the time
// since the link came up, last updated at `at` (ms; main thread only).
struct Smoothed {
  bool primed = false;
  bool settled = true;
  int64_t at = 0;
  double vc = 0.0, vr = 0.0, ic = 0.0, vb = 0.0;
};
Smoothed smoothed;

// Moves the average towards the readings by the time passed since its last update.
void FollowReadings(double vc, double vr, double ic, double vb) {
  const int64_t now = plat::ElapsedMs();
  if (!smoothed.primed) {
    smoothed = {true, true, now, vc, vr, ic, vb};
    return;
  }
  const double keep = std::pow(kSmoothingKeepPerMs, static_cast<double>(std::max<int64_t>(now - smoothed.at, 0)));
  double* values[4] = {&smoothed.vc, &smoothed.vr, &smoothed.ic, &smoothed.vb};
  const double targets[4] = {vc, vr, ic, vb};
  bool settled = true;
  for (int k = 0; k < 4; ++k) {
    *values[k] = targets[k] + (*values[k] - targets[k]) * keep;
    settled = settled && std::fabs(*values[k] - targets[k]) <= kSmoothingSettled;
  }
  if (settled) {
    for (int k = 0; k < 4; ++k) *values[k] = targets[k];
  }
  smoothed.settled = settled;
  smoothed.at = now;
}

std::string Fixed3(double value) { return plat::FormatFixed(value, 3); }

// The base-voltage read-out: beyond +-1.5 V the value is only shown as out of range.
std::string BaseVoltageText(double volts) {
  if (volts > kBaseVoltageLimit) return ">+1.50 V";
  if (volts < -kBaseVoltageLimit) return "<-1.50 V";
  return Fixed3(volts) + " V";
}

void SetScaledTexts(double vc, double vr, double ic, double vb) {
  TRX_CollectorVoltageText = Fixed3(vc) + " V";
  TRX_DutTileText2 = Fixed3(vr) + " V";
  TRX_CollectorCurrentText = Fixed3(ic * 1000.0) + " mA";
  TRX_DutTileText = BaseVoltageText(vb);
}

// A frame's sum over the samples it holds, as a whole ADC code; a divisor of 0 acts
// as 1.
std::string RawText(int64_t sum, int64_t divisor) {
  const double code = static_cast<double>(sum) / static_cast<double>(divisor == 0 ? 1 : divisor);
  return plat::FormatInt(static_cast<int64_t>(std::llround(code)));
}

// A number without needless decimals: 0 as "0", else 3 decimals with trailing zeros
// and then a bare point removed.
std::string ShortNumber(double value) {
  if (value == 0.0) return "0";
  std::string text = plat::FormatFixed(value, 3);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string PulseText(double seconds) {
  if (seconds == 0.0) return "Continuous";
  return "Pulsed " + ShortNumber(seconds * 1000000.0) + " us";
}

}  // namespace

int64_t TRX_UpdateLiveReadouts() {
  std::lock_guard<std::mutex> hold(CommsMutex);
  const std::string mode = ALL_LowerCase(liveReadings);
  const double vc = TRX_LiveVC, vr = TRX_LiveVR, ic = TRX_LiveIC, vb = TRX_LiveVB;
  if (mode != "smoothed") smoothed.primed = false;   // a new average when it comes back
  if (mode == "realtime") {
    SetScaledTexts(vc, vr, ic, vb);
  } else if (mode == "smoothed") {
    FollowReadings(vc, vr, ic, vb);
    SetScaledTexts(smoothed.vc, smoothed.vr, smoothed.ic, smoothed.vb);
  } else if (mode == "raw") {
    TRX_CollectorVoltageText = RawText(TRX_LiveSumVC, TRX_ReadoutDivisorB);
    TRX_DutTileText2 = RawText(TRX_LiveSumVR, TRX_ReadoutDivisorC);
    TRX_CollectorCurrentText = RawText(TRX_LiveSumIC, TRX_TimingReg11Minus10);
    TRX_DutTileText = RawText(TRX_LiveSumVB, TRX_ReadoutDivisorA);
  }
  if (status_USB == 0) {
    // No link: nothing live to show, and the average starts afresh with the next one.
    smoothed.primed = false;
    TRX_CollectorVoltageText = "-";
    TRX_DutTileText2 = "-";
    TRX_CollectorCurrentText = "-";
    TRX_DutTileText = "-";
  }
  return 0;
}

int64_t TRX_LiveReadoutsDue() {
  if (!smoothed.primed || smoothed.settled) return kNothingDue;
  return smoothed.at + kTrxDisplayFollowMs;
}

int64_t TRX_FormatRunSettingsSummary() {
  TRX_RunSettingsText[0] = ShortNumber(TRX_PlanCollectorMaxVoltage[0]) + " V";

  const double current = TRX_PlanCollectorMaxCurrent[0];
  const double m = std::fabs(current);
  if (m >= 1.0) {
    TRX_RunSettingsText[1] = ShortNumber(current) + " A";
  } else if (m >= 0.001) {
    TRX_RunSettingsText[1] = ShortNumber(current * 1000.0) + " mA";
  } else {
    TRX_RunSettingsText[1] = ShortNumber(current * 1000000.0) + " uA";
  }

  const double ohms = TRX_PlanCollectorResistorOhms[0];
  const double r = std::fabs(ohms);
  if (r >= 1000000.0) {
    TRX_RunSettingsText[2] = ShortNumber(ohms / 1000000.0) + " MR";
  } else if (r >= 1000.0) {
    TRX_RunSettingsText[2] = ShortNumber(ohms / 1000.0) + " kR";
  } else {
    TRX_RunSettingsText[2] = ShortNumber(ohms) + " R";
  }

  TRX_RunSettingsText[3] = PulseText(TRX_PlanCollectorPulseLength[0]);
  TRX_RunSettingsText[4] = PulseText(TRX_PlanBaseGatePulseLength[0]);
  TRX_RunSettingsText[5] = ShortNumber(TRX_PlanSampleRate[0]) + " Hz";
  return 0;
}

int64_t TRX_DrawRunStatusBox(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height,
                             int64_t hitId, int64_t textColour, int64_t backColour,
                             int64_t frameColour) {
  std::string texts[7];
  for (int64_t i = 1; i <= 6; ++i) {
    const int64_t id = hitId + i;
    if (id >= 0 && id < kHitAreaSlots) texts[i] = HitAreaText[id];
  }
  ALL_SetHitArea(hitId, x, y, x + width, y + height);

  SharedDrawPass pass(output);
  if (!pass.Open()) return 0;
  plat::SetDrawingFont(kStatusFont);
  plat::Box(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
            static_cast<int>(height), frameColour);
  plat::Box(static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(width - 2),
            static_cast<int>(height - 2), backColour);

  const double w = static_cast<double>(width);
  // Top of a line whose value text is `value`, at fraction f of the box's height.
  auto top = [&](double f, const std::string& value) {
    const double h = plat::TextHeight(value);
    return static_cast<int>(std::floor(static_cast<double>(y) + static_cast<double>(height) * f - h / 2.0));
  };
  auto at = [&](double fx) { return static_cast<int>(std::floor(static_cast<double>(x) + fx)); };
  auto draw = [&](int px, int py, const std::string& text) {
    plat::DrawText(px, py, text, textColour, backColour);
  };

  const std::string line1 = " " + ALL_Translate("Run Status") + ": " + texts[1];
  const std::string line2 = " " + ALL_Translate("Last Sweep Ended By") + ": " + texts[2];
  draw(at(1), top(0.125, line1), line1);
  draw(at(1), top(0.375, line2), line2);

  const std::string vc = " " + texts[3], vr = " " + texts[4];
  const std::string ic = " " + texts[5], vbText = " " + texts[6];
  draw(at(1), top(0.625, vc), " Vc:");
  draw(at(w * 0.15 + 1), top(0.625, vc), vc);
  draw(at(w / 2 + 1), top(0.625, vr), " Vr:");
  draw(at(w * 0.65 + 1), top(0.625, vr), vr);
  draw(at(1), top(0.875, ic), " Ic:");
  draw(at(w * 0.15 + 1), top(0.875, ic), ic);
  draw(at(w / 2 + 1), top(0.875, vbText), " Vb:");
  draw(at(w * 0.65 + 1), top(0.875, vbText), vbText);
  return 0;
}

int64_t TRX_OpenHelpTopic(int64_t topic) {
  ALL_ShowHelp(topic);
  return 0;
}
