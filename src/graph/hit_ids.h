// The hit ids of the main display: every id under which a drawer registers something
// clickable and on which the dispatcher acts, written here once. Drawers register
// these names and the dispatchers switch on them; no other file writes a hit id as a
// number. Ids 1..kLastTestedHitId are tested on a press (graph_state.h).
#pragma once
#include <cstdint>

// A ribbon button's ids: its button in the main ribbon, its item in the customisation
// panel (also its RibbonShown entry) and the item's shown/hidden dot nine below the
// item. 0 = the button has no such id.
struct ButtonHitIds {
  int64_t ribbon = 0;
  int64_t panel = 0;
  int64_t dot = 0;
};

// A button whose panel item has a dot id (panel - 9).
constexpr ButtonHitIds ALL_ButtonWithDot(int64_t ribbon, int64_t panel) {
  return {ribbon, panel, panel - 9};
}

// A spin selector's ids (graph/widgets.h): base + 1 and + 2 the arrow boxes, + 3 the
// value box, + 4 / + 5 the captions above it, + 6 / + 7 the captions below. The base
// itself is not registered.
struct SelectorHitIds {
  int64_t base = 0;
  constexpr int64_t left() const { return base + 1; }
  constexpr int64_t right() const { return base + 2; }
  constexpr int64_t value() const { return base + 3; }
  constexpr int64_t aboveLeft() const { return base + 4; }
  constexpr int64_t aboveRight() const { return base + 5; }
  constexpr int64_t belowLeft() const { return base + 6; }
  constexpr int64_t belowRight() const { return base + 7; }
};

// A graph cursor's ids: base + 1 the grip that nudges the value down (left or lower),
// + 2 the grip that nudges it up, + 3 the label. The base is not registered.
struct CursorHitIds {
  int64_t base = 0;
  constexpr int64_t nudgeDown() const { return base + 1; }
  constexpr int64_t nudgeUp() const { return base + 2; }
  constexpr int64_t label() const { return base + 3; }
};

// --- shared ribbon buttons
inline constexpr ButtonHitIds kHitAdvanced{1063, 1, 0};
inline constexpr ButtonHitIds kHitConnect{1423, 10, 0};
inline constexpr ButtonHitIds kHitCsv = ALL_ButtonWithDot(883, 28);
inline constexpr ButtonHitIds kHitSaveSetup = ALL_ButtonWithDot(892, 46);
inline constexpr ButtonHitIds kHitLoadSetup = ALL_ButtonWithDot(901, 64);
inline constexpr ButtonHitIds kHitCursorX = ALL_ButtonWithDot(937, 82);
inline constexpr ButtonHitIds kHitCursorY = ALL_ButtonWithDot(946, 100);
inline constexpr ButtonHitIds kHitCursorSlope = ALL_ButtonWithDot(955, 118);
inline constexpr ButtonHitIds kHitHelp{1081, 127, 0};
inline constexpr ButtonHitIds kHitHv{1774, 136, 0};
inline constexpr ButtonHitIds kHitPng = ALL_ButtonWithDot(874, 154);
inline constexpr ButtonHitIds kHitRunStop{847, 163, 0};
inline constexpr ButtonHitIds kHitSettings{1072, 172, 0};
inline constexpr ButtonHitIds kHitPause{856, 181, 0};
inline constexpr ButtonHitIds kHitLogo{1090, 190, 0};
// The comms readout registers the ribbon id; the panel item has a dot id but no dot.
inline constexpr ButtonHitIds kHitComms = ALL_ButtonWithDot(1009, 496);
inline constexpr ButtonHitIds kHitBitStep = ALL_ButtonWithDot(982, 532);
inline constexpr ButtonHitIds kHitHfeGm = ALL_ButtonWithDot(991, 550);
inline constexpr ButtonHitIds kHitEarly = ALL_ButtonWithDot(1000, 568);
// Buttons that live only in the customisation panel (Graph Keys and Cursor Meas have a
// dot id, but no dot is drawn).
inline constexpr ButtonHitIds kHitKeyX{0, 586, 0};
inline constexpr ButtonHitIds kHitKeyY{0, 604, 0};
inline constexpr ButtonHitIds kHitKeyLarge{0, 622, 0};
inline constexpr ButtonHitIds kHitKeyOrder{0, 631, 0};
inline constexpr ButtonHitIds kHitGraphKeys = ALL_ButtonWithDot(0, 649);
inline constexpr ButtonHitIds kHitCursorMeas = ALL_ButtonWithDot(0, 667);
inline constexpr ButtonHitIds kHitInfo = ALL_ButtonWithDot(2377, 793);

// --- the graph: cursors, crosshair switch, drag grips
inline constexpr CursorHitIds kHitCursorXA{1657};
inline constexpr CursorHitIds kHitCursorXB{1666};
inline constexpr CursorHitIds kHitCursorYA{1675};
inline constexpr CursorHitIds kHitCursorYB{1684};
inline constexpr int64_t kHitCrosshair = 838;
inline constexpr int64_t kHitOverviewMarkerA = 2299;   // picoammeter overview strip
inline constexpr int64_t kHitOverviewMarkerB = 2308;
inline constexpr int64_t kHitSubGraphSplitter = 2317;  // top edge of the sub-graph strip

// --- the session-file tile: arrows previous / next, the file (value box), two
// captions, "Goto First" (below left) and "Goto Last" (below right)
inline constexpr SelectorHitIds kHitSessionTile{2386};

// --- the curve tracer
// Device-type buttons k = 0..15 (NPN, PNP, N-enh, P-enh, N-depl, P-depl, N-JFET,
// P-JFET, diode, zener, SCR, triac Q1..Q4, opto): ribbon 1099 + 9k, panel 208 + 18k,
// dot 199 + 18k.
inline constexpr int64_t kTrxDeviceTypeButtons = 16;
constexpr ButtonHitIds ALL_TrxDeviceTypeHitIds(int64_t k) {
  return ALL_ButtonWithDot(1099 + 9 * k, 208 + 18 * k);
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
// The graph's title box, and ids that only move the help viewer (any curve-tracer
// control may carry them): cursors, device types, connection, collector supply, step
// generator, displayed results, live values.
inline constexpr int64_t kHitTrxGraphTitle = 1485;
inline constexpr int64_t kHitTrxTopicCursors = 1476;
inline constexpr int64_t kHitTrxTopicDeviceTypes = 1494;
inline constexpr int64_t kHitTrxTopicConnection = 1503;
inline constexpr int64_t kHitTrxTopicCollector = 1512;
inline constexpr int64_t kHitTrxTopicStepGenerator = 1521;
inline constexpr int64_t kHitTrxTopicResults = 1530;
inline constexpr int64_t kHitTrxTopicLiveValues = 1539;

// --- the picoammeters' control and readings panels
inline constexpr SelectorHitIds kHitPkmCh1Range{1972};
inline constexpr SelectorHitIds kHitPkmCh1Source{1981};
inline constexpr SelectorHitIds kHitPkmCh2Range{2053};
inline constexpr SelectorHitIds kHitPkmCh2Source{2062};
inline constexpr SelectorHitIds kHitPkmSampleRate{2107};
inline constexpr SelectorHitIds kHitPkmAveraging{2152};
inline constexpr SelectorHitIds kHitPkmTimebase{2179};
inline constexpr SelectorHitIds kHitPkmYScale{2206};
inline constexpr int64_t kHitPkmCh1Input = 1953;        // group captions: topic only
inline constexpr int64_t kHitPkmCh1SourceGroup = 1962;
inline constexpr int64_t kHitPkmCh1Readings = 1971;
inline constexpr int64_t kHitPkmCh2Input = 2034;
inline constexpr int64_t kHitPkmCh2SourceGroup = 2043;
inline constexpr int64_t kHitPkmCh2Readings = 2052;
inline constexpr int64_t kHitPkmCh1Min = 1999;
inline constexpr int64_t kHitPkmCh1Max = 2008;
inline constexpr int64_t kHitPkmCh2Min = 2080;
inline constexpr int64_t kHitPkmCh2Max = 2089;
inline constexpr int64_t kHitPkmCh1Null = 2116;
inline constexpr int64_t kHitPkmCh2Null = 2125;
inline constexpr int64_t kHitPkmCh1SourceOnOff = 2161;
inline constexpr int64_t kHitPkmCh2SourceOnOff = 2170;
inline constexpr int64_t kHitPkmCh1Short = 2188;
inline constexpr int64_t kHitPkmCh2Short = 2197;
inline constexpr int64_t kHitPkmYScaleAuto = 2213;
inline constexpr int64_t kHitPkmYAxisMode0 = 2224;      // modes 0..3 at steps of 9
inline constexpr int64_t kHitPkmTimeLabelMode0 = 2260;  // modes 0..3 at steps of 9
inline constexpr ButtonHitIds kHitGangRange = ALL_ButtonWithDot(2359, 757);
inline constexpr ButtonHitIds kHitGangSource = ALL_ButtonWithDot(2368, 775);

// --- the power analysers' panels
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

// --- the signature analysers' panels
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
inline constexpr int64_t kHitSgxListFirstRow = 2612;    // rows 0..49: 2612 + k
inline constexpr int64_t kSgxListRows = 50;
inline constexpr ButtonHitIds kHitSgxOpen = ALL_ButtonWithDot(0, 739);
