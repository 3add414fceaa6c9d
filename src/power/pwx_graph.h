// The power analysers' value table and graph preparation.
#pragma once
#include <cstdint>

// Fills the readout table (values "0.000", units, symbols, descriptions), sets the
// default trace colours, loads the panel background and computes the layout. Main
// thread. Returns 0.
int64_t PWX_InitValueTable();

// Before each PWX70 redraw: fills the trace store with the voltage and current
// waveforms and scales both axes (current tick labels into AxisTitleTexts). Main
// thread. Returns 0.
int64_t PWX_DrawGraph();
