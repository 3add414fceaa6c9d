// The signature analysers' own hit ids: the ids of their panels and list. The shapes
// and the shared ids are in graph/hit_ids.h.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

// Fixes the numbers that link the drawn areas of the signature panels to the rows of kCommands. A
// selector takes several ids from its base, with "-" at base + 1 and "+" at base + 2, so the ids
// after a base must stay free. Ranges must not overlap, or one click would fit two commands.
inline constexpr SelectorHitIds kHitSgxVoltage{2395};
inline constexpr SelectorHitIds kHitSgxImpedance{2404};
inline constexpr SelectorHitIds kHitSgxFrequency{2413};
inline constexpr int64_t kHitSgxSigNumber = 2422;
inline constexpr int64_t kHitSgxComNumber = 2431;
inline constexpr int64_t kHitSgxModeBasic = 2440;
inline constexpr int64_t kHitSgxModeAuto = 2449;
inline constexpr int64_t kHitSgxModeAdvanced = 2458;
inline constexpr int64_t kHitSgxGood = 2467;
inline constexpr int64_t kHitSgxBad = 2476;
inline constexpr int64_t kHitSgxFreeze = 2485;
inline constexpr int64_t kHitSgxThaw = 2494;
inline constexpr int64_t kHitSgxNextRecord = 2503;
inline constexpr int64_t kHitSgxPrevRecord = 2512;
inline constexpr int64_t kHitSgxFirstRecord = 2521;
inline constexpr int64_t kHitSgxLastRecord = 2530;
inline constexpr int64_t kHitSgxAutoTest = 2539;
inline constexpr int64_t kHitSgxResetTest = 2548;
inline constexpr int64_t kHitSgxOutputA = 2557;
inline constexpr int64_t kHitSgxOutputB = 2566;
inline constexpr int64_t kHitSgxListUp = 2575;
inline constexpr int64_t kHitSgxListDown = 2584;
inline constexpr int64_t kHitSgxListPageUp = 2593;
inline constexpr int64_t kHitSgxListPageDown = 2602;
// The 50 rows take 2612 to 2661, so a new id must lie outside that range.
inline constexpr int64_t kHitSgxListFirstRow = 2612;    // rows 0..49: 2612 + k
// Sets the end of the list's range in kCommands; raising it claims further ids after 2661.
inline constexpr int64_t kSgxListRows = 50;
inline constexpr ButtonHitIds kHitSgxOpen = ALL_ButtonWithDot(0, 739);
