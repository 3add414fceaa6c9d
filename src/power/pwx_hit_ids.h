// The power analysers' own hit ids: the ids of their panels. The shapes and the shared
// ids are in graph/hit_ids.h.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

inline constexpr int64_t kHitPwxConnect = 802;
inline constexpr int64_t kHitPwxSynthSignal = 820;
inline constexpr int64_t kHitPwxViewMode = 829;
inline constexpr int64_t kHitPwxLayout = 1261;
inline constexpr int64_t kHitPwxView = 1297;
inline constexpr int64_t kHitPwxSettings = 1306;
inline constexpr int64_t kHitPwxCalibration = 1315;
inline constexpr int64_t kHitPwxVoltRangeUp = 1324;
inline constexpr int64_t kHitPwxVoltRangeDown = 1325;
inline constexpr int64_t kHitPwxVoltageTrace = 1326;
inline constexpr int64_t kHitPwxCurrentRangeUp = 1333;
inline constexpr int64_t kHitPwxCurrentRangeDown = 1334;
inline constexpr int64_t kHitPwxCurrentTrace = 1335;
inline constexpr int64_t kHitPwxVoltGain = 1378;
inline constexpr int64_t kHitPwxCurrentGain = 1387;
inline constexpr SelectorHitIds kHitPwxTimebase{1396};
inline constexpr SelectorHitIds kHitPwxAcquisition{1405};
inline constexpr int64_t kHitPwxValueTable = 1414;
