// The curve tracer's sixteen device-type ribbon buttons, under the ribbon-button
// protocol of ribbon/ribbon_buttons.h: mode 1 builds the images from a
// "graphics/1x/dut_" file, mode 7 selects the device type, mode 9 toggles the shown
// flag. Each returns 0. Main thread only. The number is the customisation id.
#pragma once
#include <cstdint>

int64_t TRX_RibbonNpnButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);       // 208
int64_t TRX_RibbonPnpButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);       // 226
int64_t TRX_RibbonNenhButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 244
int64_t TRX_RibbonPenhButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 262
int64_t TRX_RibbonNdeplButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 280
int64_t TRX_RibbonPdeplButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 298
int64_t TRX_RibbonNjfetButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 316
int64_t TRX_RibbonPjfetButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 334
int64_t TRX_RibbonDiodeButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 352
int64_t TRX_RibbonZenerButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);     // 370
int64_t TRX_RibbonScrButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);       // 388
int64_t TRX_RibbonTriacQ1Button(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // 406
int64_t TRX_RibbonTriacQ2Button(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // 424
int64_t TRX_RibbonTriacQ3Button(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // 442
int64_t TRX_RibbonTriacQ4Button(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);   // 460
int64_t TRX_RibbonOptoButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t width, int64_t height);      // 478
