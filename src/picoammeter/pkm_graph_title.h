// The picoammeters' graph title: the GRAPH TITLE strip over their graph opens the
// graph-title dialog, whose Update changes only the title shown (no file). Main thread.
#pragma once
#include <cstdint>

// Runs the graph-title dialog with pkmGraphTitle; Update makes the typed text
// pkmGraphTitle, Cancel and the other ways out change nothing. Returns 0.
int64_t PKM_GraphTitleWindow();
