// The picoammeters' readout texts.
#include "picoammeter/pkm_readouts.h"

#include <cmath>
#include <string>

#include "common/units.h"
#include "core/settings.h"
#include "graph/graph_state.h"
#include "links/links_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_state.h"
#include "platform/numtext.h"

namespace {

// Turns the latest measurements into the strings shown in the readings panel. PKM_UpdateReadouts
// bundles one channel's globals into a Channel and UpdateChannel applies the same rules to either
// channel. Nothing is drawn here: the results wait in HitAreaText until PKM_DrawReadoutBox reads
// them.
constexpr const char* kNotConnected = "---";
constexpr double kPeakOverflow = 10000.0;  // in the range's unit

// Numbers are copied, but the last two members point at the channel's global strings, so
// UpdateChannel writes straight through to them.
struct Channel {
  int64_t currentBox, peakPlusBox, peakMinusBox, resistanceBox;
  double reading;
  int64_t nullActive;
  double nullOffset;
  int64_t rangeIndex;
  int64_t decimals;
  double peakPlus, peakMinus, resistance;
  int64_t stableThreshold;
  double rateOfChange;
  int64_t adcCode;
  std::string* stabilityText;
  std::string* overloadText;
};

std::string PeakText(double peak, int64_t rangeIndex, int64_t decimals) {
  const std::string text = PKM_FormatCurrent(peak, rangeIndex, decimals);
  // The limit is tested on the number read back from the finished text, so unit scaling and
  // rounding are already included; the sign does not matter.
  return std::fabs(plat::LeadingDouble(text)) >= kPeakOverflow ? "OVR" : text;
}

void UpdateChannel(const Channel& ch, bool connected) {
  // The null offset corrects the current only; the peaks are shown as stored.
  const double value = ch.nullActive == 1 ? ch.reading - ch.nullOffset : ch.reading;
  std::string& current = HitAreaText[ch.currentBox + kPkmBoxValueSlot];
  current = connected ? PKM_FormatCurrent(value, ch.rangeIndex, ch.decimals) : kNotConnected;
  HitAreaText[ch.peakPlusBox + kPkmBoxValueSlot] =
      connected ? PeakText(ch.peakPlus, ch.rangeIndex, ch.decimals) : kNotConnected;
  HitAreaText[ch.peakMinusBox + kPkmBoxValueSlot] =
      connected ? PeakText(ch.peakMinus, ch.rangeIndex, ch.decimals) : kNotConnected;
  // A resistance of 0 stands for no value and shows the same dashes as a missing link.
  HitAreaText[ch.resistanceBox + kPkmBoxValueSlot] =
      (connected && ch.resistance != 0) ? ALL_FormatValueWithUnit(ch.resistance, "R", 3, 1) : kNotConnected;

  // The threshold counts in ten-thousandths: 50 means a rate below 0.005. Zero or less turns the
  // stable text off.
  const bool stable = ch.stableThreshold > 0 &&
                      std::fabs(ch.rateOfChange) < static_cast<double>(ch.stableThreshold) / 10000.0;
  *ch.stabilityText = stable ? "Stable" : "";
  // A positive code past the overload level is "OL-", a negative one "OL+".
  if (std::llabs(ch.adcCode) > kPkmOverloadCode) {
    *ch.overloadText = ch.adcCode > 0 ? "OL-" : "OL+";
  } else {
    ch.overloadText->clear();
  }

  std::string& status = HitAreaText[ch.currentBox + kPkmBoxStatusSlot];
  // Cleared before the link check, so a lost connection cannot leave an old "Stable" on the box.
  status.clear();
  if (!connected) return;
  // Replaces the number already written through the reference, so this must follow the formatting
  // above.
  if (*ch.overloadText == "OL+") current = "OVERRANGE+";
  if (*ch.overloadText == "OL-") current = "OVERRANGE-";
  if (!ch.stabilityText->empty()) status = *ch.stabilityText;
}

}  // namespace

int64_t PKM_UpdateReadouts() {
  const bool connected = status_USB == 1;
  UpdateChannel({kPkmCh1CurrentBox, kPkmCh1PeakPlusBox, kPkmCh1PeakMinusBox, kPkmCh1ResistanceBox,
                 PKM_Ch1Reading, PKM_Ch1NullActive, PKM_Ch1NullOffset, PKM_Ch1RangeIndex, decimalPlaces,
                 PKM_Ch1PeakPositive, PKM_Ch1PeakNegative, PKM_Ch1Resistance, PKM_Ch1StableThreshold,
                 PKM_Ch1RateOfChange, PKM_Ch1AdcCode, &PKM_Ch1StabilityText, &PKM_Ch1OverloadText},
                connected);
  // On a single-channel model the channel-2 slots and texts are left untouched.
  if (PKM_IsDualChannelModel()) {
    UpdateChannel({kPkmCh2CurrentBox, kPkmCh2PeakPlusBox, kPkmCh2PeakMinusBox, kPkmCh2ResistanceBox,
                   PKM_Ch2Reading, PKM_Ch2NullActive, PKM_Ch2NullOffset, PKM_Ch2RangeIndex,
                   PKM_DecimalPlacesCh2, PKM_Ch2PeakPositive, PKM_Ch2PeakNegative, PKM_Ch2Resistance,
                   PKM_Ch2StableThreshold, PKM_Ch2RateOfChange, PKM_Ch2AdcCode, &PKM_Ch2StabilityText,
                   &PKM_Ch2OverloadText},
                  connected);
  }
  return 0;
}
