// The shared hit ids of the main display: every id under which a shared drawer
// registers something clickable and on which the shared dispatcher acts, written here
// once, with the id shapes every family uses. A family's own ids live in its folder
// (tracer/trx_hit_ids.h, picoammeter/pkm_panel_ids.h, power/pwx_hit_ids.h,
// signature/sgx_hit_ids.h). Ids 1..kLastTestedHitId are tested on a press
// (graph_state.h).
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
inline constexpr int64_t kHitGraphTitle = 1485;          // the main graph's title box
inline constexpr int64_t kHitOverviewMarkerA = 2299;   // picoammeter overview strip
inline constexpr int64_t kHitOverviewMarkerB = 2308;
inline constexpr int64_t kHitSubGraphSplitter = 2317;  // top edge of the sub-graph strip

// --- the session-file tile: arrows previous / next, the file (value box), two
// captions, "Goto First" (below left) and "Goto Last" (below right)
inline constexpr SelectorHitIds kHitSessionTile{2386};
