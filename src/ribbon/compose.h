// Composition of the main display: the seven display areas (graph_state.h) placed for
// the active model, painted, and filled by the model's drawers into image 43. Main
// thread only.
#pragma once
#include <cstdint>

// Fixed sizes of the areas, pixels.
constexpr int64_t kTopRibbonHeight = 72;
constexpr int64_t kSideColumnWidth = 288;       // left and right columns
constexpr int64_t kToolsColumnWidth = 294;      // the customisation column
constexpr int64_t kBottomStripHeight = 74;
constexpr int64_t kBottomStripHiddenHeight = 50;
constexpr int64_t kSubGraphHiddenHeight = 75;

// A drawer of a side area: (image, x, y, width, height) -> 0; draws inside the
// rectangle it is given and registers its hit areas.
using AreaDrawer = int64_t(int64_t, int64_t, int64_t, int64_t, int64_t);
// A drawer of the graph or the sub-graph: (image) -> 0; it places itself from
// GraphLayout or SubGraphLayout.
using PlacedDrawer = int64_t(int64_t);

// How a model's main display is composed. A model's row names one (its display);
// every member has a default (nothing drawn, the area hidden). Hooks run on the main
// thread inside the composition.
struct DisplayComposition {
  AreaDrawer* topRibbon = nullptr;     // the ribbon across the top
  AreaDrawer* leftColumn = nullptr;    // the control panel at the left
  AreaDrawer* toolsColumn = nullptr;   // the customisation column (Advanced)
  PlacedDrawer* graph = nullptr;       // the graph, drawn whatever its Shown
  PlacedDrawer* subGraph = nullptr;    // the strip under the graph
  AreaDrawer* rightColumn = nullptr;   // the readings column at the right
  AreaDrawer* bottomStrip = nullptr;   // the strip along the bottom
  // Whether the right column and the sub-graph are shown this frame; nullptr: hidden.
  bool (*rightColumnShown)() = nullptr;
  bool (*subGraphShown)() = nullptr;
  bool bottomStripShown = false;
  // The customisation column follows AdvancedFlag at every composition (otherwise it
  // stays as the Advanced button left it).
  bool toolsFollowAdvanced = false;
  // The placed areas are copied into the power analyser's panel rectangles.
  bool copiesPanelRects = false;
  // Main ribbon: the model's own buttons, drawn in the flow after Info; nullptr: none.
  AreaDrawer* mainRibbonExtras = nullptr;
  // Main ribbon: Run/Stop offers no run in state 2 (connected, high voltage off).
  bool runNeedsHighVoltage = false;
};

// Composes the active model's whole display into image 43 at DisplayWidth x
// ScreenHeight: clears the hit areas, sets the areas' sizes and Shown flags, places
// them, paints their backgrounds (masterCanvas around them) and calls the drawers of
// the model's row (named exactly; none: the backgrounds only), which register their
// hit areas. Nothing at all while the drawing screen is closed; an image that cannot
// be made ends it with the hit areas cleared. When the frame would come out exactly as
// the one image 43 already holds, the image is left as it is (the hit areas are made
// anew all the same). Main thread. Returns 0.
int64_t ALL_ComposeMainDisplay();

// True when the last composition found the frame exactly as image 43 holds it (drawing
// it again changed nothing), and since then neither the image, nor the drawing
// screen's size, nor the model changed and the screen stayed open. Whether the rest of
// the state the drawers read is unchanged, the caller knows (the main loop: no event,
// no hand-over, nothing timed came due). Main thread.
bool ALL_DisplaySettled();

// A drawer whose look ends by itself at a clock value (ms; a button busy until then)
// notes it while it draws; the composition keeps the earliest. Main thread.
void ALL_DisplayChangesAt(int64_t ms);
// The earliest clock value noted by the last composition (or since), kNothingDue
// (core/family_ops.h) for none: the frame must be composed again then. Main thread.
int64_t ALL_NextDisplayChange();

// Positions and derived sizes of the seven areas from their Shown flags and fixed
// sizes, DisplayWidth, ScreenHeight and ribbonGap: the top ribbon and the bottom strip
// span the width, the columns run from under the ribbon to the bottom strip, the
// sub-graph sits under the graph, the graph takes the rest. Hidden areas keep their
// places. Main thread. Returns 0.
int64_t ALL_PlaceRibbonAreas();
