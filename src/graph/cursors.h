// The graph cursors on screen: the four measuring cursors with their label boxes,
// grips and hit areas, the slope line between them, the crosshair box that follows a
// press inside the plot, and the texts of the slope readout. Cursor values and pixels
// are kept by ALL_SetGraphRange (axis_scale.h); globals in graph_state.h. Colours
// 0x00BBGGRR. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "graph/hit_ids.h"

// Font of the cursor labels (Calibri 10 pt).
constexpr int64_t kCursorFont = 9;

// Base hit ids of the cursors; + 1 left (X) or lower (Y) grip, + 2 right or upper
// grip, + 3 label. The bases themselves are not registered.
constexpr int64_t kCursorXABaseId = kHitCursorXA.base;
constexpr int64_t kCursorXBBaseId = kHitCursorXB.base;
constexpr int64_t kCursorYABaseId = kHitCursorYA.base;
constexpr int64_t kCursorYBBaseId = kHitCursorYB.base;

// Clamps each cursor's Pixel to one pixel outside the plot (Plot.. globals), and
// draws the enabled ones with their labels and hit areas over GraphPlotRect (XB, XA,
// YB, YA), a clamped one in yellow; then, with the slope on and all four enabled, the
// slope line between the crossings. An empty plot draws and registers nothing.
// Returns 0.
int64_t ALL_DrawCursors(int64_t output);

// The X cursor label's value text: (value + GraphXOffset) / GraphXPrefixMultiplier
// with 3, 2, 1 or 0 decimals as its magnitude is below 10, 100, 1000 or not (chosen
// before rounding: 9.9996 gives "10.000"). A multiplier that is 0 or not finite
// counts as 1. Reads the globals; pure otherwise.
std::string ALL_FormatCursorValue(double value);

// One vertical cursor at x = pixel over the plot (x, y, width, height): a dashed line
// from the plot's bottom to rowOffset above its top, a label box 6 x boxHeight wide
// above that, its label centred in textColour, and chevron grips at both ends;
// registers baseId + 1 (left grip), + 2 (right grip), + 3 (label text's width).
// Opens its own pass (font 9). Returns 0.
int64_t ALL_DrawXCursorLine(int64_t output, int64_t baseId, int64_t x, int64_t y,
                            int64_t width, int64_t height, double pixel,
                            std::string_view label, int64_t lineColour,
                            int64_t textColour, int64_t rowOffset, int64_t boxHeight);

// One horizontal cursor at y = pixel: a dashed line from x to columnOffset right of
// x + width, a label box boxWidth x 4 boxWidth right of that, its label, and grips
// above and below; registers baseId + 1 (lower grip), + 2 (upper grip), + 3 (label).
// Opens its own pass (font 9). Returns 0.
int64_t ALL_DrawYCursorLine(int64_t output, int64_t baseId, int64_t x, int64_t y,
                            int64_t width, int64_t height, double pixel,
                            std::string_view label, int64_t lineColour,
                            int64_t textColour, int64_t columnOffset, int64_t boxWidth);

// While CrosshairOn and PlotPressActive are 1: moves the box's corner (CrosshairX/Y)
// to the mouse on each axis where the mouse lies within (x, y, width, height), and
// draws the box between the press point and that corner in colour. Returns 0.
int64_t ALL_DrawCrosshair(int64_t output, int64_t x, int64_t y, int64_t width,
                          int64_t height, int64_t colour);

// What the slope readout needs of the graph: the axes' units ("V", "A" or other) and
// quantity codes (such as "ic", "ib", "tib"; compared in lower case).
struct SlopeAxes {
  std::string xUnit;
  std::string yUnit;
  std::string xQuantity;
  std::string yQuantity;
};

// Sets SlopeText and SlopeValueText for the slope dx / dy named by the axes: "Slope:
// " and "---" when dy is 0 or the slope is not finite; else the name and the value
// with 3 decimals, a space, the SI prefix and the unit. Returns 0.
int64_t ALL_ComposeSlopeTexts(double dx, double dy, const SlopeAxes& axes);

// ALL_ComposeSlopeTexts with the active model's graph axes (none: the unit texts of
// the axes name the slope). Drawing nothing. Returns 0.
int64_t ALL_DrawSlopeMeasurement(double dx, double dy);
