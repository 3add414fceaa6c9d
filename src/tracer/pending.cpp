// Placeholders of the curve tracer's procedures that later work builds (panels and
// device-type buttons): each does nothing and returns its failure value.
#include "tracer/trx_ribbon.h"

// Gives the device-type buttons and four drawing procedures bodies that ignore their arguments and
// return 0. The sixteen button procedures share one six-argument signature, so the command and
// panel tables can hold them as pointers and call them with an output, a mode and an area. They
// touch no shared state, so they need no order of calls.
int64_t TRX_RibbonNpnButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
// A press (mode 7) or a dot (mode 9) changes neither TRX_DeviceType nor RibbonShown here;
// DeviceTypeCommand still sets the help topic and, after a press, applies the control values.
int64_t TRX_RibbonPnpButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonNenhButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonPenhButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonNdeplButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonPdeplButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonNjfetButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonPjfetButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonDiodeButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonZenerButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonScrButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonTriacQ1Button(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonTriacQ2Button(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonTriacQ3Button(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_RibbonTriacQ4Button(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
// Last here as in kDeviceTypeButtons, whose order must follow the hit ids; the control panel's own
// table puts it before the thyristor.
int64_t TRX_RibbonOptoButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }

#include "tracer/trx_display.h"

int64_t TRX_DrawControlPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_DrawToolsPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t TRX_DrawCursorTableOnGraph(int64_t) { return 0; }
int64_t TRX_DrawCursorPanel(int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
