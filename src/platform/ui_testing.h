// Test hooks of the windowing layer, for headless tests only; the program never
// calls them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// True when the gadget exists and is not hidden (HideGadget), whether or not its
// window is shown.
bool GadgetShownForTest(int64_t gadget);

// A window step that holds the script until `ready` returns true or `limitMs` have
// passed since it reached the head of the script (WaitEvent asks on each call; the
// time is real time, also while a test holds ElapsedMs); the
// steps behind it wait with it. A step that runs out of time counts as skipped. With
// `ready` null it waits the whole time and is not counted.
void ScriptWaitForTest(std::function<bool()> ready, int64_t limitMs);

// A window step that stands for the user doing nothing for `ms` of real time: while
// it is at the head of the script WaitEvent waits as long as its caller asks (the
// scripted pace does not shorten the window's sleeps); the first WaitEvent after the
// time takes it. For measuring what an idle window does.
void ScriptIdleForTest(int64_t ms);

// A user's edit of a string gadget whose text `text` gives when the step is taken (a
// test reads what a simulated meter shows at that moment and types it).
void ScriptSetGadgetTextFromTest(int64_t gadget, std::function<std::string()> text);

// The text and background colours (0x00BBGGRR) of a window's menu bar; false when
// the window has none.
bool MenuBarColoursForTest(int64_t window, int64_t* text, int64_t* paper);

}  // namespace plat
