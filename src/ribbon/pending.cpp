// Placeholders of the ribbon's buttons and the display composition
// until the ribbon lands: each procedure does nothing and returns its failure value.
#include "ribbon/compose.h"
#include "ribbon/ribbon_buttons.h"

// Supplies do-nothing definitions that satisfy the linker for the display composition, the area
// placement and the ribbon buttons. Each ignores its arguments, touches no shared state and
// returns 0, so a composition leaves image 43 and the hit areas as they were. A button called here
// neither draws nor moves the flow position, and modes 7 and 9 have no effect. A real definition
// of one of these functions has to replace its line here, as two in one program break the
// one-definition rule.
int64_t ALL_ComposeMainDisplay() { return 0; }
int64_t ALL_PlaceRibbonAreas() { return 0; }

// The dispatcher raises ConnectRequestFlag itself after this call, so a Connect press still makes
// its request.
int64_t ALL_RibbonConnectButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonPngButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCsvButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonSaveSetupButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonLoadSetupButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCursorXButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCursorYButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCursorSlopeButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonKeyXButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonKeyYButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonKeyLargeButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonKeyOrderButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonGraphKeysButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCursorMeasButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonBitStepButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonHfeGmButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonEarlyButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonInfoButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonCommsButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
// The Settings window is opened by the dispatcher, not by this procedure, so it does not depend on
// the result here.
int64_t ALL_RibbonSettingsButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonHelpButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonAdvancedButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonLogoButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
// A model's requestHighVoltage hook still runs after this returns, because the dispatcher does not
// look at the result.
int64_t ALL_RibbonHvButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
// Presses of Run/Stop and Pause go from the command table straight to the recorder or the model's
// hook; these two procedures are called only for drawing.
int64_t ALL_RibbonRunStopButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t ALL_RibbonPauseButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t PKM_RibbonGangRangeButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
int64_t PKM_RibbonGangSourceButton(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) { return 0; }
