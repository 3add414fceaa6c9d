// The windowed drawing screen of the main window and the display size.
#include "graph/screen.h"

#include <cmath>

#include "core/core_state.h"
#include "core/images.h"
#include "graph/graph_state.h"
#include "platform/draw.h"
#include "platform/ui.h"

int64_t DisplayWidth;
int64_t ScreenHeight;

namespace {

int64_t Scaled(int pixels, double factor) {
  return static_cast<int64_t>(std::lround(static_cast<double>(pixels) * factor));
}

}  // namespace

void ALL_ResetScreenState() {
  DisplayWidth = 0;
  ScreenHeight = 0;
}

int64_t ALL_OpenDrawingScreen() {
  MainWindowWidth = DisplayWidth;
  MainWindowHeight = ScreenHeight;
  if (MainWindowWidth <= 0 || MainWindowHeight <= 0) {
    // No size known yet (first open after start-up): take the window's.
    MainWindowWidth = Scaled(plat::WindowInnerWidth(kMainWindow), kDesktopScaleX);
    MainWindowHeight = Scaled(plat::WindowInnerHeight(kMainWindow), kDesktopScaleY);
    DisplayWidth = MainWindowWidth;
    ScreenHeight = MainWindowHeight;
  }
  if (MainWindowWidth <= 0 || MainWindowHeight <= 0) return 0;

  if (plat::OpenScreen(kMainWindow, 0, 0, static_cast<int>(MainWindowWidth),
                       static_cast<int>(MainWindowHeight))) {
    ScreenOpenFlag = 1;
    // The panel icons follow the palette, which may have changed while it was closed.
    ALL_LoadPanelIcons();
  } else {
    plat::MessageBox("Error", "Can't open windowed screen!");
  }
  return 0;
}

int64_t ALL_CloseDrawingScreen() {
  const int width = plat::WindowInnerWidth(kMainWindow);
  const int height = plat::WindowInnerHeight(kMainWindow);
  MainWindowWidth = width;
  MainWindowHeight = height;
  DisplayWidth = Scaled(width, kDesktopScaleX);
  ScreenHeight = Scaled(height, kDesktopScaleY);
  if (ScreenOpenFlag == 1) plat::CloseScreen();
  ScreenOpenFlag = 0;
  return 0;
}
