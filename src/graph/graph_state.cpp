// Storage and initial values of the graph engine's state.
#include "graph/graph_state.h"

#include "graph/axis_scale.h"
#include "graph/screen.h"

#include <algorithm>

std::string HitAreaText[kHitAreaSlots];
int64_t HitAreaLeft[kHitAreaSlots];
int64_t HitAreaTop[kHitAreaSlots];
int64_t HitAreaRight[kHitAreaSlots];
int64_t HitAreaBottom[kHitAreaSlots];

std::string TickLabelsX[kAxisTextSlots];
std::string TickLabelsY[kAxisTextSlots];
std::string AxisTitleTexts[kAxisTextSlots];

int64_t TracePointCount[kTraceAttributeSlots];
int64_t TraceColour[kTraceAttributeSlots];
double TraceWidth[kTraceAttributeSlots];
std::string TraceStyle[kTraceAttributeSlots];
// The point arrays are about 8 MB each: static storage (zeroed at load), never the stack.
double TraceX[kTraceSlots][kTracePointSlots];
double TraceY[kTraceSlots][kTracePointSlots];
int64_t TracePointFlag[kTraceSlots][kTracePointSlots];
std::string TraceName[kTraceSlots];
int64_t DefaultTraceColours[kDefaultTraceColourSlots];

int64_t TableColumnWidth[kTableColumnSlots];
std::string TableColumnAlign[kTableColumnSlots];
std::string TableCellText[kTableColumnSlots];

int64_t GraphKeysFlag = 1;
int64_t CursorMeasurements = 1;
int64_t CursorTableCache = -1;
int64_t GraphXDivisions = 5;
int64_t GraphXSubDivisions = 5;
int64_t GraphYDivisions = 5;
int64_t GraphYMinorPerMajor = 5;
int64_t subGraphHeight = 120;
int64_t ScreenOpenFlag = 0;

DragCursor CursorXA;
DragCursor CursorXB;
double GraphXSign, GraphXFullScaleMantissa, GraphXDecade;
double GraphYSign, GraphYFullScaleMantissa, GraphYDecade;
double GraphXMin, GraphXMax, GraphYMin, GraphYMax;

void ALL_ResetGraphState() {
  CursorXA = DragCursor{};
  CursorXB = DragCursor{};
  GraphXSign = GraphXFullScaleMantissa = GraphXDecade = 0.0;
  GraphYSign = GraphYFullScaleMantissa = GraphYDecade = 0.0;
  GraphXMin = GraphXMax = GraphYMin = GraphYMax = 0.0;
  ALL_ResetScreenState();
  timeDisplayMode = 0;
  for (std::string& text : HitAreaText) text.clear();
  std::ranges::fill(HitAreaLeft, 0);
  std::ranges::fill(HitAreaTop, 0);
  std::ranges::fill(HitAreaRight, 0);
  std::ranges::fill(HitAreaBottom, 0);

  for (std::string& text : TickLabelsX) text.clear();
  for (std::string& text : TickLabelsY) text.clear();
  for (std::string& text : AxisTitleTexts) text.clear();

  std::ranges::fill(TracePointCount, 0);
  std::ranges::fill(TraceColour, 0);
  std::ranges::fill(TraceWidth, 0.0);
  for (std::string& text : TraceStyle) text.clear();
  for (auto& points : TraceX) std::ranges::fill(points, 0.0);
  for (auto& points : TraceY) std::ranges::fill(points, 0.0);
  for (auto& flags : TracePointFlag) std::ranges::fill(flags, 0);
  for (std::string& text : TraceName) text.clear();
  std::ranges::fill(DefaultTraceColours, 0);

  std::ranges::fill(TableColumnWidth, 0);
  for (std::string& text : TableColumnAlign) text.clear();
  for (std::string& text : TableCellText) text.clear();

  GraphKeysFlag = 1;
  CursorMeasurements = 1;
  CursorTableCache = -1;
  GraphXDivisions = 5;
  GraphXSubDivisions = 5;
  GraphYDivisions = 5;
  GraphYMinorPerMajor = 5;
  subGraphHeight = 120;
  ScreenOpenFlag = 0;
}

int64_t timeDisplayMode = 0;
