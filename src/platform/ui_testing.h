// Test hooks of the windowing layer, for headless tests only; the program never
// calls them.
#pragma once
#include <cstdint>

namespace plat {

// Vertical scroll position in pixels of a web view gadget (0 at the top of the page);
// -1 when the gadget is not a web view.
int WebViewScrollForTest(int64_t gadget);

}  // namespace plat
