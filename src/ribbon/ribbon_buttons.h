// The ribbon button procedures shared by the models. Every button follows one
// protocol (ribbon_protocol.h): (output, mode, area x, area y, area width, area
// height), all signed 64-bit, returns 0. output is the image drawn into (0 when the
// caller does not draw); mode 1 builds the button's images from the
// current palette, 2 to 6 draw one of its looks, 7 performs its action, 8 draws it in
// the customisation panel, 9 toggles its shown flag in RibbonShown. Main thread only.
// The number after each name is the button's customisation id in RibbonShown.
#pragma once
#include <cstdint>

// The signature of every button procedure:
// (output, mode, area x, area y, area width, area height) -> 0.
using RibbonButtonProcedure = int64_t(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);

RibbonButtonProcedure ALL_RibbonConnectButton;      // 10
RibbonButtonProcedure ALL_RibbonPngButton;          // 154
RibbonButtonProcedure ALL_RibbonCsvButton;          // 28
RibbonButtonProcedure ALL_RibbonSaveSetupButton;    // 46
RibbonButtonProcedure ALL_RibbonLoadSetupButton;    // 64
RibbonButtonProcedure ALL_RibbonCommsButton;        // 496
RibbonButtonProcedure ALL_RibbonSettingsButton;     // 172
RibbonButtonProcedure ALL_RibbonHelpButton;         // 127
RibbonButtonProcedure ALL_RibbonAdvancedButton;     // 1
RibbonButtonProcedure ALL_RibbonLogoButton;         // 190
RibbonButtonProcedure ALL_RibbonHvButton;           // 136
RibbonButtonProcedure ALL_RibbonRunStopButton;      // 163
RibbonButtonProcedure ALL_RibbonPauseButton;        // 181
