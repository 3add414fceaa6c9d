// The picoammeters' panel commands: what a click on the control panel, the readings
// panel and the gang buttons does, one table of hit ids walked by one loop. Main
// thread.
#pragma once
#include <cstdint>

// The fixed Y scale (1 .. 27) closest, on a logarithmic scale, to the amperes per
// division the automatic scale shows now (GraphYFullScaleMantissa x GraphYDecade /
// GraphYDivisions); 1 when nothing is shown yet (0 or no divisions); the smaller
// index on a tie. Main thread.
int64_t PKM_FindBestYScale();

// Amperes per division of fixed Y scale index 1 .. 27 (1e-12 .. 5e-4 in 1-2-5 steps).
// Pure.
double PKM_YScaleAmpsPerDivision(int64_t index);

// Performs the picoammeter action of a hit id of its panels or gang buttons and sets
// the help topic of the id (18 inputs and sampling, 19 sources, 20 display, 21
// results); 1 when the id is the family's, else 0 (also for a channel-2 id on a
// PKM600).
int64_t PKM_HandlePanelCommand(int64_t hitId);
