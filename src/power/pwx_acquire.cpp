// The PWX700 block path, the synthetic feed and the result texts.
#include "power/pwx_acquire.h"

#include <atomic>
#include <cmath>

#include "links/links_state.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "power/pwx_block.h"
#include "power/pwx_link.h"
#include "power/pwx_state.h"
#include "power/pwx_synth.h"

namespace {

// Sample blocks pass from the ring into running sums, and from there into the published results
// and their texts. The feed fills a block and then moves LastWholeBlock on to it; the block path
// follows one block behind, adds each block's energy and peaks, and turns the sums into results
// when the window is full. Both are meant to be polled, so a backlog is worked off over successive
// calls.
constexpr int64_t kBlockMs = 100;
constexpr int kValueDecimals = 3;

struct ValueSlot {
  int64_t slot;
  const std::atomic<double>* value;
  const char* unit;  // nullptr: the slot's unit text is left alone
};

const ValueSlot kResultSlots[] = {
    {kPwxSlotUrms, &PWX_Urms, "V"},
    {kPwxSlotIrms, &PWX_Irms, "A"},
    {kPwxSlotActivePower, &PWX_ActivePower, "W"},
    {kPwxSlotApparentPower, &PWX_ApparentPower, "VA"},
    {kPwxSlotReactivePower, &PWX_ReactivePower, "VAr"},
    {kPwxSlotPowerFactor, &PWX_PowerFactor, nullptr},
    {kPwxSlotFrequency, &PWX_Frequency, nullptr},
    {kPwxSlotVoltagePeakPos, &PWX_VoltagePeakPos, "V"},
    {kPwxSlotVoltagePeakNeg, &PWX_VoltagePeakNeg, "V"},
    {kPwxSlotCurrentPeakPos, &PWX_CurrentPeakPos, "A"},
    {kPwxSlotCurrentPeakNeg, &PWX_CurrentPeakNeg, "A"},
};

// Indexes wrap at both ends of the ring: with 200 blocks, the one before 0 is 199.
int64_t PreviousBlock(int64_t block) { return block == 0 ? kPwxRingBlocks - 1 : block - 1; }
int64_t NextBlock(int64_t block) { return block == kPwxRingBlocks - 1 ? 0 : block + 1; }

// Needs at least one summed block, since it divides by the sample count. With 100 V, 1 A and a
// mean power of 60 W it gives 100 VA, 80 VAr and a power factor of 0.6. The peaks are not reset
// here.
void PublishWindow() {
  const auto n = static_cast<double>(PWX_AcqSampleCount);
  const double u = std::sqrt(PWX_AcqSumV2 / n);
  const double i = std::sqrt(PWX_AcqSumI2 / n);
  const double p = PWX_AcqSumP / n;
  const double s = u * i;
  PWX_Urms = u;
  PWX_Irms = i;
  PWX_ActivePower = p;
  PWX_ApparentPower = s;
  // Rounding can leave |p| slightly above s; the test keeps the root's argument positive. The
  // result carries no sign.
  PWX_ReactivePower = p * p < s * s ? std::sqrt(s * s - p * p) : 0.0;
  PWX_PowerFactor = s > 0.0 ? p / s : 0.0;
  PWX_WriteResultTexts();
  PWX_AcqSumV2 = PWX_AcqSumI2 = PWX_AcqSumP = 0.0;
  PWX_AcqBlockCount = 0;
  PWX_AcqSampleCount = 0;
}

void RaisePeaks() {
  if (PWX_BlkVoltageMax > PWX_VoltagePeakPos) PWX_VoltagePeakPos = PWX_BlkVoltageMax;
  if (PWX_BlkVoltageMin < PWX_VoltagePeakNeg) PWX_VoltagePeakNeg = PWX_BlkVoltageMin;
  if (PWX_BlkCurrentMax > PWX_CurrentPeakPos) PWX_CurrentPeakPos = PWX_BlkCurrentMax;
  if (PWX_BlkCurrentMin < PWX_CurrentPeakNeg) PWX_CurrentPeakNeg = PWX_BlkCurrentMin;
}

}  // namespace

int64_t PWX_WriteResultTexts() {
  for (const ValueSlot& r : kResultSlots) {
    PWX_ReadoutValue[r.slot] = plat::FormatFixed(r.value->load(), kValueDecimals);
    if (r.unit != nullptr) PWX_ReadoutUnit[r.slot] = r.unit;
  }
  return 0;
}

int64_t PWX_FeedSyntheticBlock() {
  if (PWX_RecordRequest != 1 || status_USB != 0 || PWX_ReceiveStepActive()) return 0;
  if (plat::ElapsedMs() <= PWX_SynthStartTime + kBlockMs) return 0;
  // Adding the period instead of taking the current time keeps the average rate: with a start of
  // 1000 and a clock of 1350, three calls make blocks and the fourth makes none.
  PWX_SynthStartTime += kBlockMs;
  const int64_t block = NextBlock(LastWholeBlock);
  PWX_SynthesizeBlock(block);
  // Stored after the samples are written; the release pairs with the acquire loads below, so a
  // reader that sees the index also sees the block's samples.
  LastWholeBlock.store(block, std::memory_order_release);
  return 1;
}

bool PWX_BlockWaiting() {
  return PreviousBlock(LastWholeBlock.load(std::memory_order_acquire)) != PWX_NewestBlock;
}

int64_t PWX_RunBlockPath() {
  // The block written last is processed only once the following one exists.
  if (PreviousBlock(LastWholeBlock.load(std::memory_order_acquire)) == PWX_NewestBlock) return 0;
  const int64_t block = NextBlock(PWX_ProcessedBlock);
  PWX_ProcessedBlock = block;

  const bool timed = PWX_TimingStatsFlag == 1;
  const int64_t start = timed ? plat::ElapsedMs() : 0;
  PWX_ProcessBlock(block);
  if (timed) {
    PWX_BlockProcessTime = plat::ElapsedMs() - start;
    PWX_PerfTimeSum += PWX_BlockProcessTime;
    PWX_PerfSum += 1;
    if (PWX_BlockProcessTime > PWX_PerfPeak) PWX_PerfPeak = PWX_BlockProcessTime;
  }

  constexpr auto n = static_cast<double>(PWX_SamplesPerBlock);
  // Squaring the rms and multiplying by n restores the block's sum of squares, so the window's rms
  // is exact: blocks of 3 V and 4 V give 3.54 V, not 3.5 V.
  PWX_AcqSumV2 += PWX_BlkVoltageRms * PWX_BlkVoltageRms * n;
  PWX_AcqSumI2 += PWX_BlkCurrentRms * PWX_BlkCurrentRms * n;
  PWX_AcqSumP += PWX_BlkPowerMean * n;
  RaisePeaks();
  PWX_AcqBlockCount += 1;
  PWX_AcqSampleCount += PWX_SamplesPerBlock;
  // A factor lowered in mid-window publishes at the next block, still divided by the samples
  // really summed.
  if (PWX_AcqBlockCount >= PWX_AcquisitionFactor) PublishWindow();

  PWX_NewestBlock = block;
  return 1;
}
