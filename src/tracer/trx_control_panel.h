// The curve tracer's two columns: the control panel (device-type buttons and tiles) and
// the tools panel (the optional buttons with their shown/hidden dots, in groups). Main
// thread only.
#pragma once
#include <cstdint>

// The left column: device-type buttons, then the groups of ribbon tiles. Returns 0.
int64_t TRX_DrawControlPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The customisation column: the curve tracer's buttons in their panel looks, under
// group headings. Returns 0.
int64_t TRX_DrawToolsPanel(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
