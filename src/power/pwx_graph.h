// The power analysers' waveform graph: the newest stretch of the sample ring as the
// voltage (left axis) and current (right axis) traces of the main graph.
#pragma once
#include <cstdint>

// Before each power-analyser redraw: decimates the timebase's window of the ring (a
// full pass when the decimation is not valid, the timebase or the plot width changed
// or the newest block jumped by more than 10; a scrolled pass for 1..10 new blocks;
// none otherwise), scales both axes symmetrically about zero (the current axis's tick
// labels into AxisTitleTexts 0..4) and fills trace slots 0 (voltage) and 1 (current)
// in pixels; every other slot is left empty. Main thread. Returns 0.
int64_t PWX_DrawGraph();
