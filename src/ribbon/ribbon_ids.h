// Customisation ids of the ribbon buttons: each button's slot in RibbonShown, the id
// under which the per-model set-up shows or hides it and setup files carry its shown
// flag; it is also the hit id of the button in the customisation panel, and the id
// nine below it that of its shown/hidden dot. Then the hit ids under which the buttons
// register in the main ribbon. The one table of these numbers.
#pragma once
#include <cstdint>

constexpr int64_t kRibbonIdAdvanced = 1;
constexpr int64_t kRibbonIdConnect = 10;
constexpr int64_t kRibbonIdCsv = 28;
constexpr int64_t kRibbonIdSaveSetup = 46;
constexpr int64_t kRibbonIdLoadSetup = 64;
constexpr int64_t kRibbonIdCursorX = 82;
constexpr int64_t kRibbonIdCursorY = 100;
constexpr int64_t kRibbonIdCursorSlope = 118;
constexpr int64_t kRibbonIdHelp = 127;
constexpr int64_t kRibbonIdHv = 136;
constexpr int64_t kRibbonIdPng = 154;
constexpr int64_t kRibbonIdRunStop = 163;
constexpr int64_t kRibbonIdSettings = 172;
constexpr int64_t kRibbonIdPause = 181;
constexpr int64_t kRibbonIdLogo = 190;
// The curve tracer's sixteen device-type buttons: 208, 226, ... 478.
constexpr int64_t kRibbonIdNpn = 208;
constexpr int64_t kRibbonIdPnp = 226;
constexpr int64_t kRibbonIdNenh = 244;
constexpr int64_t kRibbonIdPenh = 262;
constexpr int64_t kRibbonIdNdepl = 280;
constexpr int64_t kRibbonIdPdepl = 298;
constexpr int64_t kRibbonIdNjfet = 316;
constexpr int64_t kRibbonIdPjfet = 334;
constexpr int64_t kRibbonIdDiode = 352;
constexpr int64_t kRibbonIdZener = 370;
constexpr int64_t kRibbonIdScr = 388;
constexpr int64_t kRibbonIdTriacQ1 = 406;
constexpr int64_t kRibbonIdTriacQ2 = 424;
constexpr int64_t kRibbonIdTriacQ3 = 442;
constexpr int64_t kRibbonIdTriacQ4 = 460;
constexpr int64_t kRibbonIdOpto = 478;
constexpr int64_t kRibbonIdFirstDeviceType = kRibbonIdNpn;
constexpr int64_t kRibbonIdDeviceTypeStep = 18;
constexpr int64_t kRibbonDeviceTypeCount = 16;
static_assert(kRibbonIdFirstDeviceType + (kRibbonDeviceTypeCount - 1) * kRibbonIdDeviceTypeStep ==
              kRibbonIdOpto, "the device-type ids are evenly spaced");
constexpr int64_t kRibbonIdComms = 496;
constexpr int64_t kRibbonIdResetGraph = 514;   // no button of its own; kept in setup files
constexpr int64_t kRibbonIdBitStep = 532;
constexpr int64_t kRibbonIdHfeGm = 550;
constexpr int64_t kRibbonIdEarly = 568;
constexpr int64_t kRibbonIdKeyX = 586;
constexpr int64_t kRibbonIdKeyY = 604;
constexpr int64_t kRibbonIdKeyLarge = 622;
constexpr int64_t kRibbonIdGraphKeys = 649;
constexpr int64_t kRibbonIdGangRange = 757;
constexpr int64_t kRibbonIdGangSource = 775;
constexpr int64_t kRibbonIdInfo = 793;
constexpr int64_t kRibbonIdKeyOrder = 631;     // self-drawn panel button; its state is KeyOrder
constexpr int64_t kRibbonIdCursorMeas = 667;   // self-drawn panel button; CursorMeasurements

// Hit id of the shown/hidden dot of a panel button.
constexpr int64_t ALL_RibbonDotId(int64_t customisationId) { return customisationId - 9; }

// --- main-ribbon hit ids (each the first id of a block of nine)
constexpr int64_t kRibbonHitRunStop = 847;
constexpr int64_t kRibbonHitPause = 856;
constexpr int64_t kRibbonHitPng = 874;
constexpr int64_t kRibbonHitCsv = 883;
constexpr int64_t kRibbonHitSaveSetup = 892;
constexpr int64_t kRibbonHitLoadSetup = 901;
constexpr int64_t kRibbonHitCursorX = 937;
constexpr int64_t kRibbonHitCursorY = 946;
constexpr int64_t kRibbonHitCursorSlope = 955;
constexpr int64_t kRibbonHitBitStep = 982;
constexpr int64_t kRibbonHitHfeGm = 991;
constexpr int64_t kRibbonHitEarly = 1000;
constexpr int64_t kRibbonHitComms = 1009;      // registered by the comms readout
constexpr int64_t kRibbonHitAdvanced = 1063;
constexpr int64_t kRibbonHitSettings = 1072;
constexpr int64_t kRibbonHitHelp = 1081;
constexpr int64_t kRibbonHitLogo = 1090;
constexpr int64_t kRibbonHitConnect = 1423;
constexpr int64_t kRibbonHitHv = 1774;
constexpr int64_t kRibbonHitGangRange = 2359;
constexpr int64_t kRibbonHitGangSource = 2368;
constexpr int64_t kRibbonHitInfo = 2377;
