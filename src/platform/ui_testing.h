// Test hooks of the windowing layer, for headless tests only; the program never
// calls them.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Vertical scroll position in pixels of a web view gadget (0 at the top of the page);
// -1 when the gadget is not a web view.
int WebViewScrollForTest(int64_t gadget);

// The colour 0x00BBGGRR of a gadget's pixel (x, y) as the gadget draws itself now; -1
// outside it or for no gadget.
int64_t GadgetPixelForTest(int64_t gadget, int x, int y);

// A window step (ui.h) that runs `step` when WaitEvent takes it: a test looks at an
// open dialog between the user's scripted actions.
void ScriptRunForTest(std::function<void()> step);

// The text and background colours (0x00BBGGRR) of a window's menu bar; false when
// the window has none.
bool MenuBarColoursForTest(int64_t window, int64_t* text, int64_t* paper);

}  // namespace plat
