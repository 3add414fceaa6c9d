// Placeholders of the graph engine's scaling, cursor and trace-colour procedures until
// the graph engine lands: each does nothing and returns its failure value.
#include "graph/axis_scale.h"
#include "graph/traces.h"

int64_t ALL_ComputeNiceScale(double, double, std::string_view) { return 0; }
int64_t ALL_SelectAxisPrefix() { return 0; }
int64_t ALL_SetGraphRange(double, double, double, double) { return 0; }
int64_t ALL_SetDefaultTraceColours() { return 0; }
