// Filling the calibration window from the record; the DAC nudge.
#include "picoammeter/calibration/pkm_cal_refresh.h"

#include <algorithm>
#include <cmath>

#include "picoammeter/calibration/pkm_cal_actions.h"
#include "picoammeter/calibration/pkm_cal_ids.h"
#include "picoammeter/calibration/pkm_cal_text.h"
#include "platform/ui.h"

namespace {

// Upper bound of a nudged code. Only PKM_NudgedDacCode applies it; codes shown from the record are
// not held to it.
constexpr int64_t kNudgeMax = 6398;

// A measured volt or ohm value is shown only when there is one.
bool Shown(double value) { return value != 0.0 && !std::isnan(value); }

}  // namespace

// Returns gadget and text pairs rather than writing to the window, so the caller decides which
// fields to touch. A value that is left out produces no pair, and its field then keeps the text it
// already has.
std::vector<std::pair<int64_t, std::string>> PKM_CalRefreshTexts(const PkmCalibrationRecord& record,
                                                                 const DeviceIdentity& identity) {
  std::vector<std::pair<int64_t, std::string>> out;
  for (int64_t c = 0; c < kPkmCalChannels; ++c) {
    const PkmSourceCal& s = record.Ch[c].Source;
    const PkmCalDacRow& plus = kPkmCalDacRows[c][0];
    const PkmCalDacRow& minus = kPkmCalDacRows[c][1];
    out.emplace_back(plus.code, PKM_CalIntegerText(s.PlusDac));
    out.emplace_back(minus.code, PKM_CalIntegerText(s.MinusDac));
    out.emplace_back(plus.volts, PKM_CalTenPlaceText(s.PlusV));
    out.emplace_back(minus.volts, PKM_CalTenPlaceText(s.MinusV));
  }
  for (int64_t c = 0; c < kPkmCalChannels; ++c) {
    for (int64_t k = 1; k <= kPkmCalRanges; ++k) {
      const PkmRangeCal& r = record.Ch[c].Range[k - 1];
      const PkmCalRangeFacts& facts = kPkmCalRangeFacts[k - 1];
      struct Point {
        double volts, ohms, amps;
        int32_t adc;
      };
      // Index 0 is the plus point and index 1 the minus point. This order must match the sign
      // argument of PKM_CalRangeRow below, or the two rows would swap their values.
      const Point points[2] = {{r.PlusV, r.PlusR, r.PlusI, r.PlusAdc}, {r.MinusV, r.MinusR, r.MinusI, r.MinusAdc}};
      for (int64_t sign = 0; sign < 2; ++sign) {
        const PkmCalRangeRow row = PKM_CalRangeRow(k, c, sign);
        const Point& p = points[sign];
        if (Shown(p.volts)) out.emplace_back(row.volts, PKM_CalFivePlaceText(p.volts));
        // The test is on the unscaled resistance. The record holds ohms and ohmsShown turns them
        // into the range's unit, while the save applies ohmsFactor for the way back.
        if (Shown(p.ohms)) out.emplace_back(row.ohms, PKM_CalFivePlaceText(p.ohms * facts.ohmsShown));
        // Amperes and codes have no such test, so a zero current is written as "0" and overwrites
        // whatever the field showed.
        out.emplace_back(row.amps, PKM_CalTenPlaceText(p.amps * facts.ampsShown));
        out.emplace_back(row.adc, PKM_CalIntegerText(p.adc));
      }
    }
  }
  out.emplace_back(kPkmCalSerialField, identity.SerialID);
  out.emplace_back(kPkmCalProductField, identity.DeviceID);
  out.emplace_back(kPkmCalCertField, identity.CalCertID);
  out.emplace_back(kPkmCalProtocolField, identity.ProtocolID);
  return out;
}

int64_t PKM_RefreshCalibrationWindow() {
  // PKM_CopyCalibration locks CommsMutex and releases it before the first field is written, so the
  // caller must not already hold the lock. The texts are strings of their own and don't depend on
  // the copy.
  for (const auto& [gadget, text] : PKM_CalRefreshTexts(PKM_CopyCalibration(), DeviceId)) {
    if (plat::GadgetExists(gadget)) plat::SetGadgetText(gadget, text);
  }
  return 0;
}

int64_t PKM_NudgedDacCode(const std::string& text, int64_t step) {
  // With a step of 10, "6395" gives 6405 and is held to 6398; with a step of -10, "4" gives -6 and
  // is held to 0. A field without digits counts as 0, so a positive step starts from there.
  return std::clamp<int64_t>(PKM_CalLeadingInteger(text) + step, 0, kNudgeMax);
}

int64_t PKM_NudgeCalDacValue(int64_t step) {
  for (const auto& channel : kPkmCalDacRows) {
    for (const PkmCalDacRow& row : channel) {
      // Either the code field or the Set button of a row selects it, so nudging works after typing
      // as well as after pressing Set.
      if (PKM_CalDacFocus != row.code && PKM_CalDacFocus != row.set) continue;
      if (!plat::GadgetExists(row.code)) return 0;
      // The new code goes into the field before the handler gets the Set event, so the field
      // already shows it when the event is handled.
      plat::SetGadgetText(row.code, PKM_CalIntegerText(PKM_NudgedDacCode(plat::GetGadgetText(row.code), step)));
      PKM_HandleCalibrationWindowEvent(row.set);
      return 0;
    }
  }
  return 0;
}
