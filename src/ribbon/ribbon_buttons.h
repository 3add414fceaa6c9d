// The ribbon button procedures shared by the models, and the picoammeter's gang
// buttons. Every button follows one protocol: (output, mode, area x, area y, area
// width, area height), all signed 64-bit, returns 0. output is the image drawn into
// (0 when the caller does not draw); mode 1 builds the button's images from the
// current palette, 2 to 6 draw one of its looks, 7 performs its action, 8 draws it in
// the customisation panel, 9 toggles its shown flag in RibbonShown. Main thread only.
// The number after each name is the button's customisation id in RibbonShown.
#pragma once
#include <cstdint>

int64_t ALL_RibbonConnectButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 10
int64_t ALL_RibbonPngButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);          // 154
int64_t ALL_RibbonCsvButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);          // 28
int64_t ALL_RibbonSaveSetupButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);    // 46
int64_t ALL_RibbonLoadSetupButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);    // 64
int64_t ALL_RibbonCursorXButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 82
int64_t ALL_RibbonCursorYButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 100
int64_t ALL_RibbonCursorSlopeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);  // 118
int64_t ALL_RibbonKeyXButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);         // 586
int64_t ALL_RibbonKeyYButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);         // 604
int64_t ALL_RibbonKeyLargeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 622
int64_t ALL_RibbonKeyOrderButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // KeyOrder
int64_t ALL_RibbonGraphKeysButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);    // 649
int64_t ALL_RibbonCursorMeasButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // CursorMeasurements
int64_t ALL_RibbonBitStepButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 532
int64_t ALL_RibbonHfeGmButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);        // 550
int64_t ALL_RibbonEarlyButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);        // 568
int64_t ALL_RibbonInfoButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);         // 793
int64_t ALL_RibbonCommsButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);        // 496
int64_t ALL_RibbonSettingsButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 172
int64_t ALL_RibbonHelpButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);         // 127
int64_t ALL_RibbonAdvancedButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 1
int64_t ALL_RibbonLogoButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);         // 190
int64_t ALL_RibbonHvButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);           // 136
int64_t ALL_RibbonRunStopButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 163
int64_t ALL_RibbonPauseButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);        // 181
int64_t PKM_RibbonGangRangeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);    // 757
int64_t PKM_RibbonGangSourceButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // 775
