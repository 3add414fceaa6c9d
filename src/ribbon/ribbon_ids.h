// Customisation ids of the ribbon buttons: each button's slot in RibbonShown, the id
// under which the per-model set-up shows or hides it and setup files carry its shown
// flag; it is also the hit id of the button in the customisation panel, and the id
// nine below it that of its shown/hidden dot. Then the hit ids under which the buttons
// register in the main ribbon. The numbers come from the hit-id table
// (graph/hit_ids.h); these are the names the ribbon's set-up and drawers use.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

constexpr int64_t kRibbonIdAdvanced = kHitAdvanced.panel;
constexpr int64_t kRibbonIdConnect = kHitConnect.panel;
constexpr int64_t kRibbonIdCsv = kHitCsv.panel;
constexpr int64_t kRibbonIdSaveSetup = kHitSaveSetup.panel;
constexpr int64_t kRibbonIdLoadSetup = kHitLoadSetup.panel;
constexpr int64_t kRibbonIdCursorX = kHitCursorX.panel;
constexpr int64_t kRibbonIdCursorY = kHitCursorY.panel;
constexpr int64_t kRibbonIdCursorSlope = kHitCursorSlope.panel;
constexpr int64_t kRibbonIdHelp = kHitHelp.panel;
constexpr int64_t kRibbonIdHv = kHitHv.panel;
constexpr int64_t kRibbonIdPng = kHitPng.panel;
constexpr int64_t kRibbonIdRunStop = kHitRunStop.panel;
constexpr int64_t kRibbonIdSettings = kHitSettings.panel;
constexpr int64_t kRibbonIdPause = kHitPause.panel;
constexpr int64_t kRibbonIdLogo = kHitLogo.panel;
// The shown-flag slots of the curve tracer's sixteen device-type buttons, kept in
// every setup file's shared object (ribbon_setup_members.cpp), evenly spaced; the
// tracer's hit ids take their panel ids from here (tracer/trx_hit_ids.h).
constexpr int64_t kRibbonIdFirstDeviceType = 208;
constexpr int64_t kRibbonIdDeviceTypeStep = 18;
constexpr int64_t kRibbonDeviceTypeCount = 16;
constexpr int64_t ALL_RibbonIdDeviceType(int64_t k) {
  return kRibbonIdFirstDeviceType + kRibbonIdDeviceTypeStep * k;
}
constexpr int64_t kRibbonIdNpn = ALL_RibbonIdDeviceType(0);
constexpr int64_t kRibbonIdPnp = ALL_RibbonIdDeviceType(1);
constexpr int64_t kRibbonIdNenh = ALL_RibbonIdDeviceType(2);
constexpr int64_t kRibbonIdPenh = ALL_RibbonIdDeviceType(3);
constexpr int64_t kRibbonIdNdepl = ALL_RibbonIdDeviceType(4);
constexpr int64_t kRibbonIdPdepl = ALL_RibbonIdDeviceType(5);
constexpr int64_t kRibbonIdNjfet = ALL_RibbonIdDeviceType(6);
constexpr int64_t kRibbonIdPjfet = ALL_RibbonIdDeviceType(7);
constexpr int64_t kRibbonIdDiode = ALL_RibbonIdDeviceType(8);
constexpr int64_t kRibbonIdZener = ALL_RibbonIdDeviceType(9);
constexpr int64_t kRibbonIdScr = ALL_RibbonIdDeviceType(10);
constexpr int64_t kRibbonIdTriacQ1 = ALL_RibbonIdDeviceType(11);
constexpr int64_t kRibbonIdTriacQ2 = ALL_RibbonIdDeviceType(12);
constexpr int64_t kRibbonIdTriacQ3 = ALL_RibbonIdDeviceType(13);
constexpr int64_t kRibbonIdTriacQ4 = ALL_RibbonIdDeviceType(14);
constexpr int64_t kRibbonIdOpto = ALL_RibbonIdDeviceType(15);
static_assert(kRibbonIdFirstDeviceType + (kRibbonDeviceTypeCount - 1) * kRibbonIdDeviceTypeStep ==
              kRibbonIdOpto, "the device-type ids are evenly spaced");
constexpr int64_t kRibbonIdComms = kHitComms.panel;
constexpr int64_t kRibbonIdResetGraph = 514;   // no button or hit area of its own; kept in setup files
constexpr int64_t kRibbonIdBitStep = kHitBitStep.panel;
constexpr int64_t kRibbonIdHfeGm = kHitHfeGm.panel;
constexpr int64_t kRibbonIdEarly = kHitEarly.panel;
constexpr int64_t kRibbonIdKeyX = kHitKeyX.panel;
constexpr int64_t kRibbonIdKeyY = kHitKeyY.panel;
constexpr int64_t kRibbonIdKeyLarge = kHitKeyLarge.panel;
constexpr int64_t kRibbonIdGraphKeys = kHitGraphKeys.panel;
constexpr int64_t kRibbonIdInfo = kHitInfo.panel;
constexpr int64_t kRibbonIdKeyOrder = kHitKeyOrder.panel;     // self-drawn panel button; its state is KeyOrder
constexpr int64_t kRibbonIdCursorMeas = kHitCursorMeas.panel;   // self-drawn panel button; CursorMeasurements

// Hit id of the shown/hidden dot of a panel button.
constexpr int64_t ALL_RibbonDotId(int64_t customisationId) { return customisationId - 9; }

// --- main-ribbon hit ids (each the first id of a block of nine)
constexpr int64_t kRibbonHitRunStop = kHitRunStop.ribbon;
constexpr int64_t kRibbonHitPause = kHitPause.ribbon;
constexpr int64_t kRibbonHitPng = kHitPng.ribbon;
constexpr int64_t kRibbonHitCsv = kHitCsv.ribbon;
constexpr int64_t kRibbonHitSaveSetup = kHitSaveSetup.ribbon;
constexpr int64_t kRibbonHitLoadSetup = kHitLoadSetup.ribbon;
constexpr int64_t kRibbonHitCursorX = kHitCursorX.ribbon;
constexpr int64_t kRibbonHitCursorY = kHitCursorY.ribbon;
constexpr int64_t kRibbonHitCursorSlope = kHitCursorSlope.ribbon;
constexpr int64_t kRibbonHitBitStep = kHitBitStep.ribbon;
constexpr int64_t kRibbonHitHfeGm = kHitHfeGm.ribbon;
constexpr int64_t kRibbonHitEarly = kHitEarly.ribbon;
constexpr int64_t kRibbonHitComms = kHitComms.ribbon;      // registered by the comms readout
constexpr int64_t kRibbonHitAdvanced = kHitAdvanced.ribbon;
constexpr int64_t kRibbonHitSettings = kHitSettings.ribbon;
constexpr int64_t kRibbonHitHelp = kHitHelp.ribbon;
constexpr int64_t kRibbonHitLogo = kHitLogo.ribbon;
constexpr int64_t kRibbonHitConnect = kHitConnect.ribbon;
constexpr int64_t kRibbonHitHv = kHitHv.ribbon;
constexpr int64_t kRibbonHitInfo = kHitInfo.ribbon;
