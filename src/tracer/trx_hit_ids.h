// The curve tracer's own hit ids: its device-type buttons, the tiles of its control
// column and the ids that only set a help topic. The shapes (ButtonHitIds,
// SelectorHitIds) and the shared ids are in graph/hit_ids.h.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"
#include "ribbon/ribbon_ids.h"

// Device-type buttons k = 0..15 (NPN, PNP, N-enh, P-enh, N-depl, P-depl, N-JFET,
// P-JFET, diode, zener, SCR, triac Q1..Q4, opto): ribbon 1099 + 9k; the panel item is
// the button's shown-flag slot (ribbon/ribbon_ids.h: 208 + 18k), its dot nine below.
inline constexpr int64_t kTrxDeviceTypeButtons = kRibbonDeviceTypeCount;
constexpr ButtonHitIds TRX_DeviceTypeHitIds(int64_t k) {
  return ALL_ButtonWithDot(1099 + 9 * k, kRibbonIdFirstDeviceType + kRibbonIdDeviceTypeStep * k);
}
// The control column's tiles.
inline constexpr SelectorHitIds kHitTrxTestType{1558};
inline constexpr SelectorHitIds kHitTrxMaxVoltage{1567};
inline constexpr SelectorHitIds kHitTrxMaxCurrent{1576};
inline constexpr SelectorHitIds kHitTrxMaxPower{1585};
inline constexpr SelectorHitIds kHitTrxStepSize{1594};
inline constexpr SelectorHitIds kHitTrxStepOffset{1603};
inline constexpr SelectorHitIds kHitTrxSteps{1612};
inline constexpr SelectorHitIds kHitTrxRunFile{1621};
inline constexpr int64_t kHitTrxRunStatus = 1765;      // the status tile; + 1 .. + 6 texts
// Ids that only move the help viewer (any curve-tracer control may carry them):
// cursors, device types, connection, collector supply, step generator, displayed
// results, live values.
inline constexpr int64_t kHitTrxTopicCursors = 1476;
inline constexpr int64_t kHitTrxTopicDeviceTypes = 1494;
inline constexpr int64_t kHitTrxTopicConnection = 1503;
inline constexpr int64_t kHitTrxTopicCollector = 1512;
inline constexpr int64_t kHitTrxTopicStepGenerator = 1521;
inline constexpr int64_t kHitTrxTopicResults = 1530;
inline constexpr int64_t kHitTrxTopicLiveValues = 1539;
