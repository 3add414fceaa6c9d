// Geometry of the signature analysers' graph area: where the scope, the mini-scopes
// and the PCB view go for the mode and the display view, and the size at which the
// scope and mini-scope images are rendered.
#pragma once
#include <cstdint>
#include <string_view>

// Width and height of the scope image for a graph area: half the area less the
// 2-pixel gap in the "Advanced" mode, the whole area otherwise; each at least 100.
// The layout and the panel sizing both use it, so that they agree. Pure.
struct SgxImageSize {
  int64_t width = 0;
  int64_t height = 0;
};
SgxImageSize SGX_ScopeImageSize(std::string_view mode, int64_t areaWidth, int64_t areaHeight);

// Lays out GraphLayout for SGX_Mode and SGX_DisplayView: the scope pane, the scope
// image size, the mini-scope slots (an unknown view gives nine) and the PCB pane.
// Main thread. Returns 0.
int64_t SGX_ComputeViewLayout();

// Sizes the scope image and the nine mini-scope images from GraphLayout; raises the
// scope and panel redraw requests only when the scope image size changed. Main
// thread, before each composition. Returns 0.
int64_t SGX_ComputePanelSizes();
