// The widgets drawn on the main display and on panel images: the spin selector tile,
// the text button, the graph title strip, the table row, the notification badge, and
// captions with subscripts. Each draws into the image `output` (into the caller's pass
// while IsDrawingStarted is 1, else in a pass of its own) and registers the hit areas
// of its clickable parts; a widget of zero or negative size draws and registers
// nothing. Colours 0x00BBGGRR; fonts are the program's numbered fonts. Main thread.
#pragma once
#include <cstdint>
#include <string_view>

// The selector tile: a button at each end (marker "-+": minus and plus, "<>": arrows,
// anything else: plain), the value cell across the middle row and four caption cells
// in the top and bottom rows, texts from HitAreaText[baseId + 3 .. + 7] ("{...}" a
// subscript; in the bottom cells a "#" selects the bold font and is not drawn; the
// top-left text is cut where it would reach the top-right one), framed in frameColour. Registers baseId + 1 (left button), + 2 (right button), + 3 (value),
// + 4 / + 5 (top left / right), + 6 / + 7 (bottom left / right), each its box plus one
// pixel right and below. Returns 0.
int64_t ALL_DrawSpinSelector(int64_t output, int64_t x, int64_t y, int64_t width,
                             int64_t height, int64_t baseId, std::string_view marker,
                             int64_t ink, int64_t buttonPaper, int64_t cellPaper,
                             int64_t frameColour);

// A push button: a border box, the paper inside it and the text centred in font 18
// (also when wider than the button). Registers id over (x, y) .. (x + width, y +
// height). Returns 0.
int64_t ALL_DrawTextButton(int64_t output, int64_t x, int64_t y, int64_t width,
                           int64_t height, int64_t id, std::string_view text, int64_t ink,
                           int64_t paper, int64_t border);

// The graph title strip: a 144-pixel label box (" " + label in stripPaper on
// labelPaper), then " " + value in valueInk on stripPaper, and a 1-pixel line of
// labelPaper under the strip's whole width; font 9. Registers baseId + 8 over the
// label box. Returns 0.
int64_t ALL_DrawLabelValueBox(int64_t output, int64_t x, int64_t y, int64_t width,
                              int64_t height, int64_t baseId, std::string_view label,
                              std::string_view value, int64_t valueInk, int64_t stripPaper,
                              int64_t labelPaper);

// One table row laid out by TableColumnWidth / TableColumnAlign / TableCellText: each
// column a box of paper with its text in ink at the top, aligned "Left", "Centre" or
// "Right" (no text for any other alignment), 1 pixel between columns; the first width
// of 0 ends the row, a column reaching past x + width is cut there, and none starts
// beyond it. Font 9. Registers nothing. Returns 0.
int64_t ALL_DrawTableRow(int64_t output, int64_t x, int64_t y, int64_t width, int64_t height,
                         int64_t ink, int64_t paper);

// A red disc around (x, y) with the text in white, in the pass's current font; nothing
// for an empty text. Registers nothing. Returns 0.
int64_t ALL_DrawBadge(int64_t output, int64_t x, int64_t y, std::string_view text);

// The width in pixels that ALL_DrawMarkupText covers with the same arguments. Measures
// in the open pass (or on a scratch image when none is open) and leaves mainFont
// selected.
int64_t ALL_MeasureMarkupText(std::string_view text, int64_t mainFont, int64_t subFont);

// Draws a caption at (x, y) in ink on paper: parts between "{" and "}" in subFont,
// their bottoms level with the main text's, the braces not drawn; a "{" without a
// later "}" is an ordinary character. Draws into the open pass only, and leaves
// mainFont selected.
void ALL_DrawMarkupText(int64_t x, int64_t y, std::string_view text, int64_t ink,
                        int64_t paper, int64_t mainFont, int64_t subFont);
