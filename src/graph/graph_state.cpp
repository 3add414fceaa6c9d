// Storage and initial values of the graph engine's state.
#include "graph/graph_state.h"

#include <algorithm>

#include "graph/screen.h"
#include "platform/large_block.h"

std::string HitAreaText[kHitAreaSlots];
int64_t HitAreaLeft[kHitAreaSlots];
int64_t HitAreaTop[kHitAreaSlots];
int64_t HitAreaRight[kHitAreaSlots];
int64_t HitAreaBottom[kHitAreaSlots];
int64_t HitAreaUnderMouse;

int64_t MouseX, MouseY;
int64_t PlotPressActive, PlotPressX, PlotPressY;

std::string TickLabelsX[kAxisTextSlots];
std::string TickLabelsY[kAxisTextSlots];
std::string AxisTitleTexts[kAxisTextSlots];
std::string GraphXUnit, GraphYUnitLabel, GraphY2UnitLabel;

namespace tracestore {
// The attribute arrays have 1001 slots but the point arrays below hold 33 traces, so an index that
// is valid here, such as 40, lies outside x, y and flag.
int64_t pointCount[kTraceAttributeSlots];
int64_t colour[kTraceAttributeSlots];
double width[kTraceAttributeSlots];
std::string style[kTraceAttributeSlots];
// The point arrays are about 8 MB each: static storage (zeroed at load), never the stack.
double (&x)[kTraceSlots][kTracePointSlots] = plat::LargeArray<double[kTraceSlots][kTracePointSlots]>();
// Each of these arrays takes 33 x 32001 x 8 = 8,448,264 bytes; the five made through LargeArray
// come to about 42 MB.
double (&y)[kTraceSlots][kTracePointSlots] = plat::LargeArray<double[kTraceSlots][kTracePointSlots]>();
int64_t (&flag)[kTraceSlots][kTracePointSlots] = plat::LargeArray<int64_t[kTraceSlots][kTracePointSlots]>();
}  // namespace tracestore
uint64_t TraceStoreChanges;
// A read-only view of the same storage, not a copy: a write through this name does not compile,
// while a change made through tracestore shows here at once.
const int64_t (&TracePointCount)[kTraceAttributeSlots] = tracestore::pointCount;
const int64_t (&TraceColour)[kTraceAttributeSlots] = tracestore::colour;
// Unlike its neighbours this is a plain writable array, so changing a text colour does not step
// TraceStoreChanges.
int64_t TraceTextColour[kTraceAttributeSlots];
const double (&TraceWidth)[kTraceAttributeSlots] = tracestore::width;
const std::string (&TraceStyle)[kTraceAttributeSlots] = tracestore::style;
double TraceStepValue[kTraceAttributeSlots];
// Binds to whatever tracestore::x refers to at this moment, so it must stay below that definition;
// initialisation within one source file runs from top to bottom.
const double (&TraceX)[kTraceSlots][kTracePointSlots] = tracestore::x;
const double (&TraceY)[kTraceSlots][kTracePointSlots] = tracestore::y;
const int64_t (&TracePointFlag)[kTraceSlots][kTracePointSlots] = tracestore::flag;
double (&TraceValueX)[kTraceSlots][kTracePointSlots] = plat::LargeArray<double[kTraceSlots][kTracePointSlots]>();
double (&TraceValueY)[kTraceSlots][kTracePointSlots] = plat::LargeArray<double[kTraceSlots][kTracePointSlots]>();
std::string TraceName[kTraceSlots];
int64_t KeyEntryCount;
int64_t DefaultTraceColours[kDefaultTraceColourSlots];

int64_t TableColumnWidth[kTableColumnSlots];
std::string TableColumnAlign[kTableColumnSlots];
std::string TableCellText[kTableColumnSlots];

int64_t IsDrawingStarted;

double GraphXSign, GraphXFullScaleMantissa, GraphXDecade, GraphXPrefixMultiplier;
double GraphYSign, GraphYFullScaleMantissa, GraphYDecade, GraphYPrefixMultiplier;
std::string GraphXUnitPrefix, GraphYUnitPrefix;
double GraphXUnitsPerPixel, GraphYUnitsPerPixel, GraphXOffset;
double GraphXMin, GraphXMax, GraphYMin, GraphYMax;
double GraphRangeX0, GraphRangeX1, GraphRangeY0, GraphRangeY1;

DragCursor CursorXA, CursorXB, CursorYA, CursorYB;
DragCursor CursorXLink, CursorYLink, CursorXMode, CursorYMode;
DragCursor OverviewMarkerA, OverviewMarkerB, SubGraphSplitter;

int64_t CursorSlopeActive, CrosshairOn, CrosshairX, CrosshairY;
std::string SlopeText, SlopeValueText;

PlotRect GraphPlotRect;
int64_t PlotLeft, PlotTop, PlotWidth, PlotHeight;
int64_t GraphAreaX, GraphAreaY, GraphAreaWidth, GraphAreaHeight;

LayoutArea TopRibbonLayout, LeftRibbonLayout, SmorgasbordLayout, RightRibbonLayout;
LayoutArea BottomRibbonLayout, GraphLayout, SubGraphLayout;

int64_t PanelRectX, PanelRectY, PanelRectW, PanelRectH;
int64_t GraphPanelX, GraphPanelY, GraphPanelWidth, GraphPanelHeight;
int64_t SubGraphPanelX, SubGraphPanelY, SubGraphPanelWidth, SubGraphPanelHeight;
int64_t SubGraphAreaX, SubGraphAreaY, SubGraphAreaWidth, SubGraphAreaHeight;

int64_t GraphKeysFlag;
int64_t CursorMeasurements;
int64_t CursorTableCache;
int64_t GraphXDivisions;
int64_t GraphXSubDivisions;
int64_t GraphYDivisions;
int64_t GraphYMinorPerMajor;
int64_t subGraphHeight;
int64_t ScreenOpenFlag;
int64_t timeDisplayMode;
int64_t MetadataOverlayMode;

namespace {

// Writes the store directly instead of through the setters of trace_store.h, and therefore has to
// step the change counter itself.
void ResetTraceStore() {
  std::ranges::fill(tracestore::pointCount, 0);
  std::ranges::fill(tracestore::colour, 0);
  std::ranges::fill(TraceTextColour, 0);
  std::ranges::fill(tracestore::width, 0.0);
  for (std::string& text : tracestore::style) text.clear();
  // Stepped, not set to 0: a counter that went back could meet the value an older drawing was made
  // at, and that drawing would pass as current although the store is now empty.
  ++TraceStoreChanges;
  std::ranges::fill(TraceStepValue, 0.0);
  // The trace store's pages go back to the system: zero again, and no memory until a
  // trace fills them.
  plat::ZeroLargeArray(tracestore::x);
  plat::ZeroLargeArray(tracestore::y);
  plat::ZeroLargeArray(tracestore::flag);
  // The data values are dropped together with the pixel points, so no value outlives the point it
  // belongs to.
  plat::ZeroLargeArray(TraceValueX);
  plat::ZeroLargeArray(TraceValueY);
  for (std::string& text : TraceName) text.clear();
  // Goes with the names cleared above: an empty name is not in the key, so the count must be 0 as
  // well.
  KeyEntryCount = 0;
  std::ranges::fill(DefaultTraceColours, 0);
}

void ResetAxes() {
  // A zero multiplier means that no scale has been computed yet; ALL_FormatCursorValue counts it
  // as 1, so it does not divide by it.
  GraphXSign = GraphXFullScaleMantissa = GraphXDecade = GraphXPrefixMultiplier = 0.0;
  GraphYSign = GraphYFullScaleMantissa = GraphYDecade = GraphYPrefixMultiplier = 0.0;
  GraphXUnitPrefix.clear();
  GraphYUnitPrefix.clear();
  GraphXUnitsPerPixel = GraphYUnitsPerPixel = GraphXOffset = 0.0;
  GraphXMin = GraphXMax = GraphYMin = GraphYMax = 0.0;
  GraphRangeX0 = GraphRangeX1 = GraphRangeY0 = GraphRangeY1 = 0.0;
  for (std::string& text : TickLabelsX) text.clear();
  for (std::string& text : TickLabelsY) text.clear();
  for (std::string& text : AxisTitleTexts) text.clear();
  GraphXUnit.clear();
  GraphYUnitLabel.clear();
  GraphY2UnitLabel.clear();
}

void ResetCursorsAndAreas() {
  // The list holds addresses because the loop must change the globals, not copies. A DragCursor
  // added to this file is reset only if it is also named here.
  for (DragCursor* c : {&CursorXA, &CursorXB, &CursorYA, &CursorYB, &CursorXLink,
                        &CursorYLink, &CursorXMode, &CursorYMode, &OverviewMarkerA,
                        &OverviewMarkerB, &SubGraphSplitter}) {
    *c = DragCursor{};
  }
  CursorSlopeActive = CrosshairOn = CrosshairX = CrosshairY = 0;
  SlopeText.clear();
  SlopeValueText.clear();
  // With an empty rectangle the next ALL_DrawGraph draws no plot and only works out the new
  // rectangle; the graph appears with the redraw after that.
  GraphPlotRect = PlotRect{};
  PlotLeft = PlotTop = PlotWidth = PlotHeight = 0;
  GraphAreaX = GraphAreaY = GraphAreaWidth = GraphAreaHeight = 0;
  for (LayoutArea* a : {&TopRibbonLayout, &LeftRibbonLayout, &SmorgasbordLayout,
                        &RightRibbonLayout, &BottomRibbonLayout, &GraphLayout,
                        &SubGraphLayout}) {
    *a = LayoutArea{};
  }
  // The panel rectangles are separate integers rather than structs, so each of the sixteen has to
  // be listed by name to be cleared.
  for (int64_t* v : {&PanelRectX, &PanelRectY, &PanelRectW, &PanelRectH, &GraphPanelX,
                     &GraphPanelY, &GraphPanelWidth, &GraphPanelHeight, &SubGraphPanelX,
                     &SubGraphPanelY, &SubGraphPanelWidth, &SubGraphPanelHeight,
                     &SubGraphAreaX, &SubGraphAreaY, &SubGraphAreaWidth, &SubGraphAreaHeight}) {
    *v = 0;
  }
}

}  // namespace

// Can be run again at any time between drawings: it overwrites every global with a fixed value,
// except TraceStoreChanges, which moves on by one.
void ALL_ResetGraphState() {
  ALL_ResetScreenState();
  timeDisplayMode = 0;
  MetadataOverlayMode = 0;
  for (std::string& text : HitAreaText) text.clear();
  std::ranges::fill(HitAreaLeft, 0);
  std::ranges::fill(HitAreaTop, 0);
  // A right edge of 0 marks an entry as empty, so this fill alone already empties the table; the
  // other edges are cleared to leave no old pixels behind.
  std::ranges::fill(HitAreaRight, 0);
  std::ranges::fill(HitAreaBottom, 0);
  HitAreaUnderMouse = 0;
  MouseX = MouseY = 0;
  PlotPressActive = PlotPressX = PlotPressY = 0;

  ResetTraceStore();
  ResetAxes();
  ResetCursorsAndAreas();

  std::ranges::fill(TableColumnWidth, 0);
  for (std::string& text : TableColumnAlign) text.clear();
  for (std::string& text : TableCellText) text.clear();
  // A 1 left standing here would make SharedDrawPass look for a caller's pass instead of opening
  // its own.
  IsDrawingStarted = 0;

  // Static storage starts at 0, so the non-zero defaults from here on hold only once this function
  // has run.
  GraphKeysFlag = 1;
  CursorMeasurements = 1;
  // Here -1, not 0, stands for an empty cache, so zeroing this with the rest would not mark it as
  // empty.
  CursorTableCache = -1;
  // DrawGrids multiplies divisions by sub-divisions, so these defaults give 5 x 5 = 25 minor steps
  // on each axis; on a plot 900 pixels wide that is a major step of 180 and a minor one of 36.
  GraphXDivisions = 5;
  GraphXSubDivisions = 5;
  GraphYDivisions = 5;
  GraphYMinorPerMajor = 5;
  subGraphHeight = 120;
  ScreenOpenFlag = 0;
}
