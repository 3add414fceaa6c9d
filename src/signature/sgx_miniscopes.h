// Mini-scopes of the signature analysers: one small picture per test-plan record (its
// golden and, once judged, its DUT signature, its name, position and generator
// settings), and the graph area that shows the scope, the mini-scope slots, the
// applied generator settings and the PCB view.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kSgxMiniImage = 5833;

// Re-creates image 5833 (24-bit, black) at width x height and draws record `record`
// of a plan whose last row is rowCount into it: the plan's file name for row 1, "END"
// for rowCount + 1, the plot and captions for rows 2..rowCount, the background only
// otherwise. Below 60 pixels either way the image stays black (at least 1 x 1) and
// the result is that of creating it; a record with amplitude 0 gets no curves.
// Main thread. Returns 0 after drawing.
int64_t SGX_DrawMiniScope(int64_t width, int64_t height, int64_t record, int64_t rowCount);

// The bottom caption of a record from its stored amplitude (mV), resistance (ohms)
// and frequency (Hz): "Vpk=200mV, Z=10kohms, f=50Hz". Pure.
std::string SGX_MiniScopeCaption(int64_t amplitudeMv, int64_t ohms, int64_t hz);

// Draws the graph area into image: the view layout first, then the scope overlay (or
// "SGX - No Scope Data"), the slots (slot i of k showing record current - (k - 1) / 2
// + i as kept by the last scope redraw), the applied settings caption, and the PCB
// panel when the view has one. Main thread. Returns 0.
int64_t SGX_DrawMiniScopes(int64_t image);
