// The picoammeters' auto-range.
#include "picoammeter/pkm_autorange.h"

#include "picoammeter/calibration/pkm_cal_state.h"

#include <cmath>

#include "core/settings.h"
#include "links/links_state.h"
#include "picoammeter/pkm_controls.h"
#include "picoammeter/pkm_state.h"

namespace {

// Moves a channel's range index by one step once enough packets in a row call for it.
// PKM_AutoRange takes the pending flag, picks the channels that qualify and points a Channel at
// each one's globals; RunChannel copies these into an input, lets PKM_AutoRangeRule count and
// decide, and stores a changed index. The counters live outside the rule, so a run carries over
// from call to call.
struct Channel {
  int64_t* rangeIndex;
  const std::atomic<double>* reading;
  const std::atomic<int64_t>* overrange;
  const std::string* overloadText;
  int64_t* upCount;
  int64_t* downCount;
};

// Runs one channel's rule; true when its range changed.
bool RunChannel(const Channel& ch) {
  PkmAutoRangeInput in;
  in.reading = *ch.reading;
  in.rangeIndex = *ch.rangeIndex;
  // An index outside the table gives full scale 0, which the rule reads as 0 percent instead of
  // dividing by it.
  in.fullScale = (in.rangeIndex >= 0 && in.rangeIndex < kPkmRangeCount) ? PKM_RangeFullScale[in.rangeIndex] : 0.0;
  in.overload = !ch.overloadText->empty() || *ch.overrange == 1;
  in.upThreshold = upThreshold;
  in.downThreshold = downThreshold;
  in.measurementCount = measurementCount;
  const int64_t next = PKM_AutoRangeRule(in, ch.upCount, ch.downCount);
  if (next == *ch.rangeIndex) return false;
  *ch.rangeIndex = next;
  return true;
}

}  // namespace

int64_t PKM_AutoRangeRule(const PkmAutoRangeInput& in, int64_t* upCount, int64_t* downCount) {
  const double percent = in.fullScale > 0 ? std::fabs(in.reading) / in.fullScale * 100.0 : 0.0;
  const bool canGoUp = in.rangeIndex < kPkmMaxRangeIndex;
  // At the top index an overloaded packet fails this test and the next one too, so it clears both
  // counters.
  if ((in.overload && canGoUp) || (percent >= in.upThreshold && canGoUp)) {
    ++*upCount;
    *downCount = 0;
    // With measurementCount 3, the third such packet in a row returns the next index; a count of 0
    // or less switches on the first.
    if (*upCount >= in.measurementCount) {
      *upCount = 0;
      *downCount = 0;
      return in.rangeIndex + 1;
    }
  } else if (percent <= in.downThreshold && in.rangeIndex > 0 && !in.overload) {
    ++*downCount;
    *upCount = 0;
    if (*downCount >= in.measurementCount) {
      *upCount = 0;
      *downCount = 0;
      return in.rangeIndex - 1;
    }
  } else {
    *upCount = 0;
    *downCount = 0;
  }
  return in.rangeIndex;
}

int64_t PKM_AutoRange() {
  // Reading and clearing in one step keeps a flag raised just afterwards for the next call.
  if (PKM_AutoRangePending.exchange(0) == 0) return 0;
  // Readings of a calibration of no instrument (0 A before the download) would send
  // the ranges hunting.
  if (PKM_CalInEffect != 1) return 0;
  if (PKM_RangeFullScale[kPkmMaxRangeIndex] == 0) PKM_InitRangeTable();

  if (modeChanOne == 1 && status_USB == 1) {
    const Channel ch1{&PKM_Ch1RangeIndex, &PKM_Ch1Reading,       &PKM_Ch1Overrange,
                      &PKM_Ch1OverloadText, &PKM_AutoRangeCountCh1, &PKM_Ch1AutoRangeCount};
    if (RunChannel(ch1)) {
      if (PKM_GangRange == 1) PKM_Ch2RangeIndex = PKM_Ch1RangeIndex;
      PKM_UpdateControls();
    }
  }
  if (PKM_IsDualChannelModel() && modeChanTwo == 1 && status_USB == 1) {
    const Channel ch2{&PKM_Ch2RangeIndex, &PKM_Ch2Reading,       &PKM_Ch2Overrange,
                      &PKM_Ch2OverloadText, &PKM_AutoRangeCountCh2, &PKM_Ch2AutoRangeCount};
    if (RunChannel(ch2)) PKM_UpdateControls();
  }
  return 0;
}
