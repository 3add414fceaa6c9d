// The frame of the main graph: grid with ticks and tick labels, the X and Y axis
// titles and the key rows. Each routine opens and closes its own drawing pass on the
// output image (ending any raster pass still open), so none is called inside another
// pass. Coordinates are pixels of the image; colours 0x00BBGGRR. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Font of the tick labels (Calibri 10 pt bold).
constexpr int64_t kGridFont = 20;

// Draws xLines + 1 vertical and yLines + 1 horizontal lines over the rectangle, its
// edges included, in lineColour. With tickLength t != 0 the lines reach t pixels left
// of and below the rectangle and the labels TickLabelsY (right-aligned t pixels left
// of x, middle on the line) and TickLabelsX (centred under the line) are drawn in
// textColour on backgroundColour, font 20. An empty rectangle draws nothing. Returns 0.
int64_t ALL_DrawGraphGrid(int64_t output, int64_t x, int64_t y, int64_t width,
                          int64_t height, int64_t xLines, int64_t yLines,
                          int64_t lineColour, int64_t textColour,
                          int64_t backgroundColour, int64_t tickLength);

// Draws symbol, subscript (lowered by a sixth of its height) and caption side by side,
// centred in the band (x, y, width, height), in colour, the pass's default font, no
// background. Returns 0.
int64_t ALL_DrawXAxisTitle(int64_t output, int64_t x, int64_t y, int64_t width,
                           int64_t height, std::string_view symbol,
                           std::string_view subscript, std::string_view caption,
                           int64_t colour);

// Draws symbol, subscript and caption turned to read upwards, one after the other,
// centred on the band's vertical middle with their left edge offset pixels left of x
// (a negative offset places them right of x); the subscript is moved a third of the
// caption's height towards the baseline. width is not used. Returns 0.
int64_t ALL_DrawYAxisTitle(int64_t output, int64_t x, int64_t y, int64_t width,
                           int64_t height, std::string_view symbol,
                           std::string_view subscript, std::string_view caption,
                           int64_t colour, int64_t offset);

// Draws one key row: for each trace first..last with a name, a 10-pixel sample line
// 4 pixels wide in its colour (a vector pass on the composed display, image 43) and
// " " + its name in graphText (a pass on output), one entry every step pixels from x;
// unnamed traces take no room. width is not used. Returns 0.
int64_t ALL_DrawGraphKey(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height,
                         int64_t first, int64_t last, int64_t step);
