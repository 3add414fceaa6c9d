// Test hooks of the drawing layer, for the platform's own headless tests only; the
// program never calls them.
#pragma once
#include <cstddef>
#include <cstdint>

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

}  // namespace plat
