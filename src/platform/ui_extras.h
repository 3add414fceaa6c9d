// Window background colours, image gadgets, progress bars and the scripted activation of a window.
// Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

namespace plat {

// Paints the window's inner area (where no gadget or drawing screen covers it) in a
// colour 0x00BBGGRR; -1 gives the window system's colour back.
void SetWindowColour(int64_t window, int64_t colour);
// The colour set last, -1 when none was set or the window does not exist.
int64_t WindowColour(int64_t window);

// A gadget that shows a numbered image of the drawing layer (draw.h), scaled to the
// gadget's size, or nothing for image 0 or an image that does not exist. The gadget
// shows the pixels the image had when it was set: SetGadgetState(gadget, image) shows
// an image anew (also the same number after the image was redrawn or recreated) and
// GetGadgetState gives the number shown. Clicks on it queue nothing. Returns the
// gadget's number, 0 on failure (see ButtonGadget in ui.h).
int64_t ImageGadget(int64_t window, int64_t number, int x, int y, int w, int h, int64_t image);

// A button that stays down when clicked and comes up at the next click: each click
// toggles its state (GetGadgetState 1 down, 0 up) and queues kEventGadget with
// kEventTypeClick; SetGadgetState sets it and queues nothing. Returns the gadget's
// number, 0 on failure (see ButtonGadget in ui.h).
int64_t ToggleButtonGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                           std::string_view text);

// A progress bar from `minimum` to `maximum`: SetGadgetState sets its value (held
// within the range), GetGadgetState gives it. Queues no events. Returns the gadget's
// number, 0 on failure (see ButtonGadget in ui.h).
int64_t ProgressBarGadget(int64_t window, int64_t number, int x, int y, int w, int h, int64_t minimum,
                          int64_t maximum);

// Scripted window step (see ui.h): makes the window the active window, as a click on
// it would; the window that loses the focus queues kEventDeactivate.
void ScriptActivateWindow(int64_t window);

}  // namespace plat
