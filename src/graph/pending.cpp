// Placeholders of the graph engine's scaling, cursor and trace-colour procedures until
// the graph engine lands: each does nothing and returns its failure value. The values
// they will own are kept here too, at their initial values.
#include "graph/axis_scale.h"
#include "graph/traces.h"

DragCursor CursorXA;
DragCursor CursorXB;
double GraphXSign = 0.0;
double GraphXFullScaleMantissa = 0.0;
double GraphXDecade = 0.0;
double GraphYSign = 0.0;
double GraphYFullScaleMantissa = 0.0;
double GraphYDecade = 0.0;
double GraphXMin = 0.0;
double GraphXMax = 0.0;
double GraphYMin = 0.0;
double GraphYMax = 0.0;

int64_t ALL_ComputeNiceScale(double, double, std::string_view) { return 0; }
int64_t ALL_SelectAxisPrefix() { return 0; }
int64_t ALL_SetGraphRange(double, double, double, double) { return 0; }
int64_t ALL_SetDefaultTraceColours() { return 0; }
