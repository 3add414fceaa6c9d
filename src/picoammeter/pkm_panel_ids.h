// Hit ids of the picoammeters' control and readings panels. A selector tile with base
// B registers B + 1 ([-]), B + 2 ([+]) and B + 3 .. B + 7 (its text cells); a readout
// box with id K keeps its texts in HitAreaText K + 1 (title), K + 2 (status), K + 3
// (value) and K + 4 (button label).
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

inline constexpr int64_t kPkmRange1Base = 1972;
inline constexpr int64_t kPkmSource1Base = 1981;
inline constexpr int64_t kPkmRange2Base = 2053;
inline constexpr int64_t kPkmSource2Base = 2062;
inline constexpr int64_t kPkmRateBase = 2107;
inline constexpr int64_t kPkmAveragingBase = 2152;
inline constexpr int64_t kPkmTimebaseBase = 2179;
inline constexpr int64_t kPkmYScaleBase = 2206;
inline constexpr int64_t kPkmNull1 = 2116;
inline constexpr int64_t kPkmNull2 = 2125;
inline constexpr int64_t kPkmSourceButton1 = 2161;
inline constexpr int64_t kPkmSourceButton2 = 2170;
inline constexpr int64_t kPkmShort1 = 2188;
inline constexpr int64_t kPkmShort2 = 2197;
inline constexpr int64_t kPkmYAxisFirst = 2224;    // AUTO; CENTRE, POS, NEG every 9 ids
inline constexpr int64_t kPkmXLabelFirst = 2260;   // WINDOW; ELAPSED, LOCAL, UTC every 9 ids

inline constexpr int64_t kPkmCurrent1 = 1990;
inline constexpr int64_t kPkmMaxPositive1 = 1999;
inline constexpr int64_t kPkmMaxNegative1 = 2008;
inline constexpr int64_t kPkmResistance1 = 2017;
inline constexpr int64_t kPkmCurrent2 = 2071;
inline constexpr int64_t kPkmMaxPositive2 = 2080;
inline constexpr int64_t kPkmMaxNegative2 = 2089;
inline constexpr int64_t kPkmResistance2 = 2098;

// The dual picoammeter's gang buttons: ribbon button, customisation-panel item (its
// shown-flag slot) and dot.
inline constexpr ButtonHitIds kHitGangRange = ALL_ButtonWithDot(2359, 757);
inline constexpr ButtonHitIds kHitGangSource = ALL_ButtonWithDot(2368, 775);
inline constexpr int64_t kRibbonIdGangRange = kHitGangRange.panel;
inline constexpr int64_t kRibbonIdGangSource = kHitGangSource.panel;
inline constexpr int64_t kRibbonHitGangRange = kHitGangRange.ribbon;
inline constexpr int64_t kRibbonHitGangSource = kHitGangSource.ribbon;
