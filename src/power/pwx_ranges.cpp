// Range steps, range application, timebase and acquisition time.
#include "power/pwx_ranges.h"

#include <algorithm>
#include <iterator>

#include "power/calibration/pwx_cal_state.h"
#include "power/pwx_link.h"
#include "power/pwx_state.h"

namespace {

// Steps the input ranges and applies the chosen range, timebase and acquisition time to the shared
// state. The step methods change only the range value; PWX_ApplyRanges later compares it with the
// last applied one, looks up gain code and calibration, and sends the command registers. Steps
// called up lead to smaller ranges, steps called down to larger ones. The timebase and acquisition
// methods limit their index before using it on parallel tables.
struct RangeGain {
  double range;
  int64_t gainCode;
};
constexpr RangeGain kVoltageRanges[] = {{300, 1}, {150, 2}, {80, 4}, {40, 8}, {20, 16}, {10, 32}};
constexpr RangeGain kCurrentRanges[] = {{10, 1}, {5, 2}, {2, 4}, {1, 8}, {0.5, 16}, {0.25, 32}};

// A step chain: the first threshold test that holds gives the new range.
struct Step {
  double threshold;
  double range;
};
// Up: "below threshold" tests; down: "at least threshold" tests.
constexpr Step kVoltUp[] = {{20.01, 10}, {40.01, 20}, {80.01, 40}, {150.01, 80}, {300.01, 150}};
constexpr Step kVoltDown[] = {{150, 300}, {80, 150}, {40, 80}, {20, 40}, {10, 20}};
// Thresholds lie just above the ranges, so an exact value matches its own entry: 0.5 is below
// 0.501 and becomes 0.25, and 0.25 stays.
constexpr Step kCurrentUp[] = {{0.501, 0.25}, {1.01, 0.5}, {2.01, 1}, {5.01, 2}, {10.01, 5}};
// Largest first, because the first match wins: 2 fails the test against 5, meets 2 and becomes 5.
// The top range maps to itself.
constexpr Step kCurrentDown[] = {{5, 10}, {2, 5}, {1, 2}, {0.5, 1}, {0.25, 0.5}};

template <size_t N>
void StepBelow(double* range, const Step (&chain)[N]) {
  for (const Step& s : chain) {
    if (*range < s.threshold) {
      *range = s.range;
      // Without leaving here one call would run on through the chain: 10 V would pass 20, 40 and
      // 80 and end at 150.
      return;
    }
  }
}

template <size_t N>
void StepAtLeast(double* range, const Step (&chain)[N]) {
  for (const Step& s : chain) {
    if (*range >= s.threshold) {
      *range = s.range;
      return;
    }
  }
}

// A channel's range application: what it reads and what it sets.
struct Channel {
  double* range;
  double* last;
  int64_t* gainCode;
  const RangeGain (&table)[6];
  // Both stores must follow the order of the table, since one index serves all three.
  const double* storeGain;     // per range index, from the calibration
  const double* storeOffset;
  double* activeGain;
  double* activeOffset;
};

void ApplyRange(const Channel& c) {
  // An unchanged range sends nothing, so repeated calls cost no register traffic.
  if (*c.range == *c.last) return;
  *c.last = *c.range;
  for (size_t i = 0; i < std::size(c.table); ++i) {
    // The match is exact; a range missing from the table keeps the old gain and calibration,
    // though the registers are still sent.
    if (c.table[i].range != *c.range) continue;
    *c.gainCode = c.table[i].gainCode;
    *c.activeGain = c.storeGain[i];
    *c.activeOffset = c.storeOffset[i];
  }
  PWX70_SendCommandRegisters();
}

constexpr const char* kTimebaseTexts[] = {"100ms", "200ms", "500ms", "1s", "2s", "5s", "10s"};
constexpr double kTimebaseSeconds[] = {0.1, 0.2, 0.5, 1, 2, 5, 10};
constexpr const char* kAcquisitionLabels[] = {"100ms", "1s", "10s"};
constexpr double kAcquisitionSeconds[] = {0.1, 1, 10};
// One block stands for 0.1 s, so 1 s takes 10 blocks and 10 s takes 100.
constexpr int64_t kAcquisitionBlocks[] = {1, 10, 100};
constexpr double kPeakStart = 1e38;

}  // namespace

int64_t PWX_NextVoltRangeUp() {
  StepBelow(&PWX_VoltageRange, kVoltUp);
  return 0;
}

int64_t PWX_NextVoltRangeDown() {
  StepAtLeast(&PWX_VoltageRange, kVoltDown);
  return 0;
}

int64_t PWX_NextCurrentRangeUp() {
  StepBelow(&PWX_CurrentRange, kCurrentUp);
  return 0;
}

int64_t PWX_NextCurrentRangeDown() {
  StepAtLeast(&PWX_CurrentRange, kCurrentDown);
  return 0;
}

int64_t PWX_ApplyRanges() {
  ApplyRange({&PWX_VoltageRange, &PWX_LastVoltageRange, &PWX_VoltageGainCode, kVoltageRanges, PWX_CalVoltageGain,
              PWX_CalVoltageOffset, &PWX_VoltageCalGain, &PWX_VoltageCalOffset});
  ApplyRange({&PWX_CurrentRange, &PWX_LastCurrentRange, &PWX_CurrentGain, kCurrentRanges, PWX_CalCurrentGain,
              PWX_CalCurrentOffset, &PWX_CurrentCalGain, &PWX_CurrentCalOffset});
  return 0;
}

int64_t PWX_ApplyTimebase() {
  // The limited index is written back: 9 becomes 6 and selects "10s".
  PWX_TimebaseIndex = std::clamp<int64_t>(PWX_TimebaseIndex, 0, std::size(kTimebaseTexts) - 1);
  PWX_TimebaseText = kTimebaseTexts[PWX_TimebaseIndex];
  PWX_TimebaseSeconds = kTimebaseSeconds[PWX_TimebaseIndex];
  return 0;
}

int64_t PWX_ApplyAcquisition() {
  PWX_AcquisitionIndex = std::clamp<int64_t>(PWX_AcquisitionIndex, 0, std::size(kAcquisitionLabels) - 1);
  PWX_AcquisitionLabel = kAcquisitionLabels[PWX_AcquisitionIndex];
  PWX_AcquisitionSeconds = kAcquisitionSeconds[PWX_AcquisitionIndex];
  PWX_AcquisitionFactor = kAcquisitionBlocks[PWX_AcquisitionIndex];

  // Sums and counts start again, so that blocks gathered under the former time do not mix with the
  // new one.
  PWX_AcqSumV2 = PWX_AcqSumI2 = PWX_AcqSumP = 0.0;
  PWX_AcqBlockCount = 0;
  PWX_AcqSampleCount = 0;
  // Each peak starts at the far opposite end, so ordinary readings lie beyond it and can replace
  // it.
  PWX_VoltagePeakPos = -kPeakStart;
  PWX_CurrentPeakPos = -kPeakStart;
  PWX_VoltagePeakNeg = kPeakStart;
  PWX_CurrentPeakNeg = kPeakStart;
  return 0;
}
