// Placeholders of the graph engine's procedures that other code calls, until the
// graph engine lands them: each does nothing and returns its failure value.
#include "graph/mouse.h"

int64_t ALL_HandleMouseInput() { return 0; }
