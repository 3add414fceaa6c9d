// The signatures on the scope: the scope redraw (static scope image, status mark,
// legend and the nine mini-scopes around the current record) and the panel redraw
// (golden, DUT and live signatures on a copy of the scope image, with the stability
// check and its status line), and the stored signatures of a test-plan record.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int64_t kSgxScopeOverlayImage = 5834;
constexpr int64_t kSgxBlackImage = 5850;
// Copies of the nine mini-scopes of the last scope redraw: record current + d in image
// kSgxKeptMiniImage + 4 + d (d = -4 .. 4).
constexpr int64_t kSgxKeptMiniImage = 5870;

// Columns of a record's stored signatures: the golden block and the DUT block.
constexpr int64_t kGoldenCountColumn = 31;
constexpr int64_t kDutCountColumn = 319;

// Reads the signature whose point count stands in countColumn of the plan's row (pairs
// X, Y from countColumn + 1) into x[1..] and y[1..]. The count is held to 0..128 and
// to the pairs the table's columns hold; text that is no number reads as 0. Point 1
// is read whatever the count. Returns the count. Main thread.
int64_t SGX_ReadPlanSignature(int64_t row, int64_t countColumn, float* x, float* y);

// Draws points 1..SGX_PointCount of SGX_LiveScaledX/Y as a closed polyline on image,
// scaled so that fullScaleX volts and fullScaleY amperes reach the edge of the
// plotting box of a width x height image with the margin; points beyond it land on its
// edge, the first point is held to the image only. Nothing for a size below 1, a
// missing image or a full scale of 0. The sixth argument is not used. Main thread.
// Returns 0.
int64_t SGX_DrawClippedLine(int64_t width, int64_t height, int64_t margin, int64_t image,
                            int64_t colour, int64_t unused, float fullScaleX, float fullScaleY);

// Writes text on image at (width / 2 + 20, height - margin / 2 - 20) in
// SGX_ForegroundColour; the colour argument is not used. Main thread. Returns 0.
int64_t SGX_DrawScopeStatusText(int64_t width, int64_t height, int64_t margin, int64_t image,
                                int64_t colour, std::string_view text);

// The scope redraw: clears SGX_ScopeRedrawFlag, raises SGX_PanelRedrawFlag, renders
// the scope with its status mark and legend, and the nine mini-scopes. Main thread.
void SGX_RunScopeRedraw();

// The panel redraw: clears SGX_PanelRedrawFlag and rebuilds image 5834 from the scope
// image (on black while SGX_PendingRedraws counts down) with the mode's stored
// signatures and, while connected, the live one, its stability check and status line.
// Main thread.
void SGX_RunPanelRedraw();
