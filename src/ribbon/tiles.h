// Tiles shared by several families: the session-file browser (a selector showing the
// session file on display or live data) and the cursor read-out table (one row per
// enabled cursor, the differences and the slope). Main thread only.
#pragma once
#include <cstdint>

#include "graph/hit_ids.h"

// Base hit id of the session-file tile: + 1 previous, + 2 next, + 3 the file (value
// box), + 4 / + 5 captions above, + 6 "Goto First", + 7 "Goto Last".
constexpr int64_t kSessionTileBaseId = kHitSessionTile.base;
// Frame colour of the file tiles (grey).
constexpr int64_t kFileTileFrame = 0x757575;

// In modes 2 and 3 (others: nothing, the cursor stays): one flow item as wide as the
// area and 72 high, a "<>" selector whose value box shows "..live Data.." while no
// session is loaded, else the name (no folder) of SessionFileList[SessionFileIndex],
// or "File Name" when the index lies outside the list. Writes HitAreaText 2389..2393,
// registers 2387..2393, moves the cursor on. Returns 0.
int64_t ALL_DrawRibbonTileSessionFile(int64_t image, int64_t mode, int64_t x, int64_t y,
                                      int64_t width, int64_t height);

// From the right column's left edge (RightRibbonLayout.X) at the cursor's y: rows of
// 288 x 16 (labels right-aligned in 120 pixels, values left-aligned in 205) for each
// enabled cursor ("XA : " ..., value + X offset for X, divided by the axis's prefix
// multiplier, 3 decimals, a blank and the unit), the X and Y differences when both
// cursors of the axis are on, and the slope row while CursorSlopeActive is 1; papers
// alternate from tablePaperEven. The cursor's y ends below the last row. mode, x,
// width and height are not used. Returns 0.
int64_t ALL_DrawCursorReadoutTile(int64_t image, int64_t mode, int64_t x, int64_t y,
                                  int64_t width, int64_t height);
