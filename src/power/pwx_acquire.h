// The PWX700 block path: the synthetic feed that clocks one block per 100 ms into the
// ring, the processing of each new block, the acquisition window of 1, 10 or 100
// blocks and the results it publishes; and the readout texts of the results, which
// both models show.
#pragma once
#include <cstdint>

// Readout slots of the results (PWX_ReadoutValue and PWX_ReadoutUnit).
constexpr int64_t kPwxSlotUrms = 1;
constexpr int64_t kPwxSlotIrms = 2;
constexpr int64_t kPwxSlotActivePower = 3;
constexpr int64_t kPwxSlotApparentPower = 4;
constexpr int64_t kPwxSlotReactivePower = 5;
constexpr int64_t kPwxSlotPowerFactor = 6;
constexpr int64_t kPwxSlotFrequency = 8;
constexpr int64_t kPwxSlotVoltagePeakPos = 13;
constexpr int64_t kPwxSlotVoltagePeakNeg = 14;
constexpr int64_t kPwxSlotCurrentPeakPos = 15;
constexpr int64_t kPwxSlotCurrentPeakNeg = 16;

// Rewrites the readout texts from the result values: slots 1-6, 8 and 13-16 get the
// value with exactly 3 decimals; the unit texts of slots 1-5 ("V", "A", "W", "VA",
// "VAr") and 13-16 ("V", "V", "A", "A") are set, those of 6 and 8 left alone.
// Main thread (the texts are drawn there). Returns 0.
int64_t PWX_WriteResultTexts();

// The synthetic feed, once per pass for both models: while PWX_RecordRequest is 1, no
// link is up (status_USB 0, no receive pass under way) and the clock is past
// PWX_SynthStartTime + 100, advances the synthetic clock by 100 ms and LastWholeBlock
// by one block and fills that block. At most one block per call. Main thread.
// Returns 1 when a block was made, 0 otherwise.
int64_t PWX_FeedSyntheticBlock();

// The block path, once per pass for the PWX700: when the block before LastWholeBlock
// is not PWX_NewestBlock, processes the next block, adds it to the acquisition window
// and the running peaks, publishes the window's results once it holds
// PWX_AcquisitionFactor blocks, and makes the block the newest. At most one block
// per call. Main thread. Returns 1 when a block was processed, 0 otherwise.
int64_t PWX_RunBlockPath();

// True when PWX_RunBlockPath has a block to process. Main thread.
bool PWX_BlockWaiting();
