// Test hooks of the drawing layer, for the platform's own headless tests only; the
// program never calls them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Puts the system's mouse pointer at the window's inner position (x, y), as the user
// moving the mouse there would (WindowMouseX/Y read it while scripting is off).
void MoveMouseForTest(int64_t window, int x, int y);
// Renders what the open screen shows into a new 24-bit image of that number; 0 when no
// screen is open.
int64_t GrabShownScreenForTest(int64_t number);
// Off: texts are painted by the toolkit's own text drawing, shaped at every call (what
// the cached glyphs must match); either way the cache of shaped texts is emptied.
void SetShapedTextCacheForTest(bool on);
// The number of shaped texts kept.
size_t ShapedTextCountForTest();
// The number of repaints of some tiles (BeginDamagedRepaint) that held, so far.
uint64_t DamagedRepaintsForTest();
// The tile digests of the last dry fingerprint, row by row.
std::vector<uint64_t> DryTileDigestsForTest();

// Fills the box (corner x, y and size) of image `number` with Qt's own fillRect: in its
// Source mode with the colour opaque, or blended (SourceOver) with the colour's alpha.
// What the layer's own fills must give. False when there is no such image. Main thread.
bool QtFillForTest(int64_t number, int x, int y, int width, int height, int64_t colour, bool blend);

// Every pixel of image `number` as 0xAARRGGBB, row by row; empty when there is none.
// Main thread.
std::vector<uint32_t> ImagePixelsForTest(int64_t number);

}  // namespace plat
