// The curve tracer's sixteen device-type ribbon buttons, under the ribbon-button
// protocol of ribbon/ribbon_buttons.h: mode 1 builds the images from a
// "graphics/1x/dut_" file, mode 7 selects the device type, mode 9 toggles the shown
// flag. Each returns 0. Main thread only. The number is the customisation id.
#pragma once
#include <cstdint>

#include "ribbon/ribbon_buttons.h"

RibbonButtonProcedure TRX_RibbonNpnButton;      // 208
RibbonButtonProcedure TRX_RibbonPnpButton;      // 226
RibbonButtonProcedure TRX_RibbonNenhButton;     // 244
RibbonButtonProcedure TRX_RibbonPenhButton;     // 262
RibbonButtonProcedure TRX_RibbonNdeplButton;    // 280
RibbonButtonProcedure TRX_RibbonPdeplButton;    // 298
RibbonButtonProcedure TRX_RibbonNjfetButton;    // 316
RibbonButtonProcedure TRX_RibbonPjfetButton;    // 334
RibbonButtonProcedure TRX_RibbonDiodeButton;    // 352
RibbonButtonProcedure TRX_RibbonZenerButton;    // 370
RibbonButtonProcedure TRX_RibbonScrButton;      // 388
RibbonButtonProcedure TRX_RibbonTriacQ1Button;  // 406
RibbonButtonProcedure TRX_RibbonTriacQ2Button;  // 424
RibbonButtonProcedure TRX_RibbonTriacQ3Button;  // 442
RibbonButtonProcedure TRX_RibbonTriacQ4Button;  // 460
RibbonButtonProcedure TRX_RibbonOptoButton;     // 478
